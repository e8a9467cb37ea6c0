// A century of the sample world saved and loaded every tenth year, on all threads, ends in the save of the
// century played straight on one thread. This is the slow check (labelled "slow": `ctest -LE slow` leaves
// it out); the short splits of kalrun_continue_test.cpp show the states kept across days, this one what
// only decades of play reach (armies destroyed under their leaders, rebel clans passing on their titles,
// dynasties founded and gone).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/application/kalruntest.h"

namespace {

namespace fs = std::filesystem;

// Ten years of 365 days: a new game starts on 1 January, so every decade is saved on 1 January.
constexpr int32_t DECADE_DAYS = 3650;
constexpr int32_t DECADES = 10;

class KalrunCenturySlowTest : public KalrunTest {
protected:
    void SetUp() override {
        KalrunTest::SetUp();
        // The split game plays in a copy of its own while the straight one goes on in the first.
        m_split = m_folder.string() + "_split";
        fs::remove_all(m_split);
        CopySampleWorld(m_split);
    }
    void TearDown() override {
        fs::remove_all(m_split);
        KalrunTest::TearDown();
    }

    static std::string DecadeSave(int32_t decade) { return "decade" + std::to_string(decade); }

    // The split game's arguments for one decade: all threads and every pass shared out among them.
    static std::vector<std::string> DecadeArguments(int32_t decade, const std::string& threads) {
        std::vector<std::string> arguments = {"days=" + std::to_string(DECADE_DAYS), threads,
                                              "save=" + DecadeSave(decade)};
        if (decade > 1) arguments.push_back("load=" + DecadeSave(decade - 1));
        return arguments;
    }

    // The first day on which the two hash logs differ, with both lines ("" when they agree).
    static std::string FirstDifferingDay(const std::vector<std::string>& actual,
                                         const std::vector<std::string>& expected) {
        for (size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
            if (actual[i] != expected[i]) return "\"" + actual[i] + "\" against \"" + expected[i] + "\"";
        }
        return actual.size() == expected.size() ? "" : "the hash logs are of different lengths";
    }

    // Why the split game's save of the decade differs from the straight one's: the first line, the first
    // day (both games played again over the decade with a hash for every day) and whether the decade
    // played on one thread from the same save parts too (a fault of the load) or not (of the threads).
    std::string ExplainDecade(int32_t decade) const {
        const int32_t end = decade * DECADE_DAYS;
        std::string text = "the split game's save of " + DecadeSave(decade) + " (day " + std::to_string(end) +
                           ") differs from the straight game's at " +
                           FirstDifferingLine(ReadFile(SaveFile(m_split, DecadeSave(decade))),
                                              ReadFile(SaveFile("straight_" + std::to_string(end))));
        // The straight game's days of the decade come only from playing it from its start once more.
        const SKalrunResult straight =
            Run({"days=" + std::to_string(end), "threads=1", "hashlog=straight_hashes.txt"});
        std::vector<std::string> arguments = DecadeArguments(decade, "parallel_min=0");
        arguments.push_back("hashlog=split_hashes.txt");
        const SKalrunResult split = Run(m_split, arguments);
        if (straight.exitCode != 0 || split.exitCode != 0) return text + "\n(the runs again failed)";
        std::vector<std::string> straightDays = TextLines(ReadFile(m_folder / "straight_hashes.txt"));
        const std::vector<std::string> splitDays = TextLines(ReadFile(m_split / "split_hashes.txt"));
        // The split decade's log starts with the day its save was made.
        const size_t first = static_cast<size_t>(end - DECADE_DAYS);
        straightDays.erase(straightDays.begin(), straightDays.begin() + std::min(first, straightDays.size()));
        text += "\nthe first day on which the games part (date and hash, split against straight): " +
                FirstDifferingDay(splitDays, straightDays);
        const SKalrunResult one = Run(m_split, DecadeArguments(decade, "threads=1"));
        const bool oneAgrees = one.exitCode == 0 && ReadFile(SaveFile(m_split, DecadeSave(decade))) ==
                                                        ReadFile(SaveFile("straight_" + std::to_string(end)));
        return text + "\nthe same decade from the same save on one thread " +
               (oneAgrees ? "ends as the straight game: the threads part them"
                          : "parts too: the save or its load parts them");
    }

    fs::path m_split;
};

TEST_F(KalrunCenturySlowTest, ACenturySplitEveryTenthYearEndsInTheStraightSave) {
    // The straight century on one thread keeps its save of every decade for the comparison; the split one
    // plays at the same time, a decade a run, each run going on from the save of the one before.
    const pid_t straightRun = Start({"days=" + std::to_string(DECADES * DECADE_DAYS), "threads=1",
                                     "autosave=" + std::to_string(DECADE_DAYS), "save=straight"});
    std::vector<SKalrunResult> decades;
    std::string splitErrors;  // each run begins its error log anew
    for (int32_t decade = 1; decade <= DECADES; ++decade) {
        decades.push_back(Run(m_split, DecadeArguments(decade, "parallel_min=0")));
        splitErrors += ReadFile(m_split / "logs" / "error.log");
        if (decades.back().exitCode != 0) break;
    }
    const SKalrunResult straight = Finish(straightRun);
    ASSERT_EQ(straight.exitCode, 0) << straight.errors;
    EXPECT_EQ(straight.summary.at("date"), "1660.1.1");

    for (int32_t decade = 1; decade <= DECADES; ++decade) {
        const SKalrunResult& run = decades[decade - 1];
        ASSERT_EQ(run.exitCode, 0) << DecadeSave(decade) << ": " << run.errors;
        const std::string saved = ReadFile(SaveFile(m_split, DecadeSave(decade)));
        ASSERT_FALSE(saved.empty());
        if (saved != ReadFile(SaveFile("straight_" + std::to_string(decade * DECADE_DAYS)))) {
            FAIL() << ExplainDecade(decade);
        }
    }
    // The century's last save is the straight game's.
    EXPECT_EQ(
        FirstDifferingLine(ReadFile(SaveFile(m_split, DecadeSave(DECADES))), ReadFile(SaveFile("straight"))),
        "");
    EXPECT_EQ(decades.back().summary.at("hash"), straight.summary.at("hash"));
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    EXPECT_EQ(splitErrors, "");
}

}  // namespace
