// A game saved and loaded goes on exactly as the unbroken game: kalrun plays the sample world straight
// and as two halves through a save, split on days that keep state across days (mid-month, a month's
// last day, the year's last day, mid-battle, mid-march), on one thread and on all; and the two run
// options that make this a tool, check_every= and hashlog=.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/application/kalruntest.h"

namespace {

namespace fs = std::filesystem;

// The summary line without its day count (a continued run counts only its own days).
std::string WithoutDays(const SKalrunResult& run) {
    std::string line;
    for (const auto& entry : run.summary) {
        // The days played and the events fired count this run's own.
        if (entry.first != "days" && entry.first != "events") line += entry.first + "=" + entry.second + " ";
    }
    return line;
}

class KalrunContinueTest : public KalrunTest {
protected:
    // Copies a fixture save of tests/fixtures/game into the world's save folder under `name`.
    void CopyFixture(const std::string& fixture, const std::string& name) {
        fs::create_directories(m_folder / "save games");
        fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game" / (fixture + ".kdv"),
                      SaveFile(name), fs::copy_options::overwrite_existing);
    }
};

TEST_F(KalrunContinueTest, AGameSplitBySaveAndLoadGoesOnExactlyAsTheUnbrokenGame) {
    CopyFixture("akitsu_battle", "battle");
    CopyFixture("akitsu_armies", "armies");
    CopyFixture("akitsu_midgame", "midgame");
    CopyFixture("akitsu_rebels", "rebels");
    CopyFixture("akitsu_autumn", "autumn");
    const struct {
        const char* what;
        const char* load;  // empty: a new game from history
        int days;
        int split;
        const char* seed = "";  // empty: the load's or the new game's generator
    } cases[] = {
        {"mid-month", "", 400, 14},
        {"a month's last day", "", 400, 30},
        {"the year's last day", "", 400, 364},
        {"the first day of a new game", "", 60, 1},
        // Saved on 2 February: the treasuries settle that day, their estimates and averaged incomes
        // carried from January's settlement.
        {"the day the monthly finances settle", "", 60, 32},
        // Saved on day 0: the loaded game's start computes the totals (characters', then provinces') as
        // the new game's does, so the first month agrees.
        {"the day a new game starts", "", 31, 0},
        {"mid-battle", "battle", 60, 20},
        // Saved the day before a month turn with two armies in one province, the beaten one having come
        // last: each army's attrition reads the other's strength, so they must step in the order they came.
        {"two armies sharing a province at the month turn", "battle", 31, 30, "7"},
        // Also the first days after a load of clan leaders at war, whose enemies are not saved.
        {"mid-march", "armies", 60, 5},
        // Kiriyama's walls are due on the 274th day; the levies refill and the betrothed wed in August.
        {"mid-construction", "midgame", 300, 200},
        // Risen rebels whose faction has no leader: their army stands in its province, which no
        // character's army list holds, and draws its attrition at the month turn.
        {"a rebel army without a leader", "rebels", 31, 1},
        // An event of 6 October makes character 71 patient, and the October monthly slot lists a triggered
        // modifier that adds to the monthly honour; his total is not recalculated before the 11th, so the
        // save of 10 October must keep it out of the total that the load computes.
        {"a triggered modifier listed since the last recalculation", "autumn", 45, 7},
        // Early March of the first year: a wife with a child on the way and others counting down to
        // their next test, and a boy lord governed by a regent.
        {"pregnancies under way and a regency", "", 400, 60},
        // Ambitions under way and Nobuhisa's plot with the stakes of his backers: their lists of backed
        // and known plots are rebuilt from the saved ambitions.
        {"ambitions and a backed plot under way", "", 400, 250},
        // The marshals have been on their job actions since the first days: the save carries each one's
        // action and province, and the provinces take the actions' modifiers again when loaded.
        {"councillors on their job actions", "", 60, 12},
        // Missions taken up on the first of February, under way when the game is split.
        {"missions under way", "", 90, 45},
        // Saved on 1 April of the second year: a lord's yearly AI rebuild on the 3rd rates his war targets
        // by his and his rivals' realm strengths, which are sums of the vassals' strengths of the day
        // before; they must come back from the save, not start from nothing.
        {"a yearly AI rebuild reading realm strengths", "", 460, 455},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> start;
        if (*c.load) start.push_back(std::string("load=") + c.load);
        if (*c.seed) start.push_back(std::string("seed=") + c.seed);
        const auto run = [&start](std::vector<std::string> arguments) {
            arguments.insert(arguments.begin(), start.begin(), start.end());
            return arguments;
        };
        const SKalrunResult straight =
            Run(run({"days=" + std::to_string(c.days), "threads=1", "save=straight"}));
        ASSERT_EQ(straight.exitCode, 0) << straight.errors;
        // parallel_min=0: every pass of the runs on all threads is shared out, however few its characters.
        const SKalrunResult all = Run(run({"days=" + std::to_string(c.days), "parallel_min=0", "save=all"}));
        ASSERT_EQ(all.exitCode, 0) << all.errors;
        const SKalrunResult half =
            Run(run({"days=" + std::to_string(c.split), "parallel_min=0", "save=half"}));
        ASSERT_EQ(half.exitCode, 0) << half.errors;
        // The rest needs no seed= or draws=: the save carries the generator's state.
        const std::string rest = "days=" + std::to_string(c.days - c.split);
        const SKalrunResult restOne = Run({"load=half", rest, "threads=1", "save=rest1"});
        ASSERT_EQ(restOne.exitCode, 0) << restOne.errors;
        const SKalrunResult restAll = Run({"load=half", rest, "parallel_min=0", "save=rest"});
        ASSERT_EQ(restAll.exitCode, 0) << restAll.errors;

        const std::string expected = ReadFile(SaveFile("straight"));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(FirstDifferingLine(ReadFile(SaveFile("all")), expected), "") << "all threads";
        EXPECT_EQ(FirstDifferingLine(ReadFile(SaveFile("rest1")), expected), "") << "split, one thread";
        EXPECT_EQ(FirstDifferingLine(ReadFile(SaveFile("rest")), expected), "") << "split, all threads";
        EXPECT_EQ(WithoutDays(all), WithoutDays(straight));
        EXPECT_EQ(WithoutDays(restOne), WithoutDays(straight));
        EXPECT_EQ(WithoutDays(restAll), WithoutDays(straight));
        EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    }
    // The battle case is saved mid-battle, the construction case mid-construction, and the walls are built
    // by its end.
    ASSERT_EQ(Run({"load=battle", "days=20", "save=midbattle"}).exitCode, 0);
    EXPECT_NE(ReadFile(SaveFile("midbattle")).find("land_combat="), std::string::npos);
    // The midgame save's own construction (begun on 1 October 1559) is under way on day 200 and done by
    // day 300; the lords order others meanwhile.
    const std::string savedConstruction = "start_date=\"1559.10.1\"";
    ASSERT_EQ(Run({"load=midgame", "days=200", "save=midbuild"}).exitCode, 0);
    EXPECT_NE(ReadFile(SaveFile("midbuild")).find(savedConstruction), std::string::npos);
    ASSERT_EQ(Run({"load=autumn", "days=7", "save=listed"}).exitCode, 0);
    EXPECT_NE(ReadFile(SaveFile("listed")).find("counted_triggered_modifiers="), std::string::npos);
    ASSERT_EQ(Run({"days=60", "save=expecting"}).exitCode, 0);
    const std::string expecting = ReadFile(SaveFile("expecting"));
    EXPECT_NE(expecting.find("\t\tunborn=\n"), std::string::npos);
    EXPECT_NE(expecting.find("\t\tregent=\n"), std::string::npos);
    ASSERT_EQ(Run({"load=midgame", "days=300", "save=built"}).exitCode, 0);
    EXPECT_EQ(ReadFile(SaveFile("built")).find(savedConstruction), std::string::npos);
}

TEST_F(KalrunContinueTest, ARebelArmyWithoutALeaderIsReadBackWholeAndCounted) {
    CopyFixture("akitsu_rebels", "rebels");
    const SKalrunResult again = Run({"load=rebels", "days=0", "save=again"});
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_EQ(again.summary.at("armies"), "1");
    EXPECT_EQ(ReadFile(SaveFile("again")), ReadFile(SaveFile("rebels")));
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");

    // An army at the top level that no rebel faction lists is logged with its line and left out.
    std::string save = ReadFile(SaveFile("rebels"));
    const size_t listed = save.find("\tarmy=\n\t{\n\t\tid=1\n\t\ttype=41\n\t}\n");
    ASSERT_NE(listed, std::string::npos);
    save.erase(listed, std::string("\tarmy=\n\t{\n\t\tid=1\n\t\ttype=41\n\t}\n").size());
    std::ofstream(SaveFile("unlisted"), std::ios::binary) << save;
    const SKalrunResult unlisted = Run({"load=unlisted", "days=0", "save=dropped"});
    ASSERT_EQ(unlisted.exitCode, 0) << unlisted.errors;
    EXPECT_EQ(unlisted.summary.at("armies"), "0");
    EXPECT_NE(ReadFile(m_folder / "logs" / "error.log").find("belongs to no rebel faction"),
              std::string::npos);
    EXPECT_EQ(ReadFile(SaveFile("dropped")).find("\narmy="), std::string::npos);
}

TEST_F(KalrunContinueTest, ASaveWithoutTheGeneratorsStateGoesOnFromSeedZeroOrTheGivenSeed) {
    // An older save, made before the generator's state was saved: it starts from seed 0 and no draws
    // as before, or from seed= and draws= when they are given.
    ASSERT_EQ(Run({"days=10", "save=ten"}).exitCode, 0);
    std::string save = ReadFile(SaveFile("ten"));
    const size_t block = save.find("random=\n{\n");
    ASSERT_NE(block, std::string::npos);
    save.erase(block, save.find("}\n", block) + 2 - block);
    std::ofstream(SaveFile("old"), std::ios::binary) << save;
    const SKalrunResult zero = Run({"load=old", "days=0"});
    ASSERT_EQ(zero.exitCode, 0) << zero.errors;
    EXPECT_EQ(zero.summary.at("seed"), "0");
    EXPECT_EQ(zero.summary.at("draws"), "0");
    const SKalrunResult given = Run({"load=old", "days=0", "seed=7", "draws=12"});
    ASSERT_EQ(given.exitCode, 0) << given.errors;
    EXPECT_EQ(given.summary.at("seed"), "7");
    EXPECT_EQ(given.summary.at("draws"), "12");
    // A save with the state goes on from it unless a seed is given.
    const SKalrunResult kept = Run({"load=ten", "days=0"});
    EXPECT_EQ(kept.summary.at("draws"), Run({"days=10"}).summary.at("draws"));
}

TEST_F(KalrunContinueTest, CheckEveryReloadsTheWorldAndTheRunStaysTheSame) {
    CopyFixture("akitsu_battle", "battle");
    const SKalrunResult straight = Run({"load=battle", "days=40", "save=straight"});
    ASSERT_EQ(straight.exitCode, 0) << straight.errors;
    // Saved, loaded as a fresh world and saved again every 3 days, through the battle: the two saves
    // agree each time and the run, going on with the loaded world, ends where the unbroken one does.
    const SKalrunResult checked = Run({"load=battle", "days=40", "check_every=3", "save=checked"});
    ASSERT_EQ(checked.exitCode, 0) << checked.errors;
    EXPECT_EQ(FirstDifferingLine(ReadFile(SaveFile("checked")), ReadFile(SaveFile("straight"))), "");
    EXPECT_EQ(WithoutDays(checked), WithoutDays(straight));
}

TEST_F(KalrunContinueTest, HashLogHasALineADayAndTwoRunsThatPartShowTheDay) {
    ASSERT_EQ(Run({"days=40", "hashlog=straight.txt"}).exitCode, 0);
    const std::vector<std::string> straight = TextLines(ReadFile(m_folder / "straight.txt"));
    // The starting day and one line for each day played: the date and 16 hexadecimal digits.
    ASSERT_EQ(straight.size(), 41u);
    EXPECT_EQ(straight.front().rfind("1560.1.1 ", 0), 0u) << straight.front();
    EXPECT_EQ(straight.back().rfind("1560.2.10 ", 0), 0u) << straight.back();
    EXPECT_EQ(straight.back().size(), std::string("1560.2.10 ").size() + 16);

    // Continued from a save of day 25, the hashes are those of the unbroken run's days from then on.
    ASSERT_EQ(Run({"days=25", "save=half"}).exitCode, 0);
    ASSERT_EQ(Run({"load=half", "days=15", "hashlog=rest.txt"}).exitCode, 0);
    const std::vector<std::string> rest = TextLines(ReadFile(m_folder / "rest.txt"));
    EXPECT_EQ(rest, std::vector<std::string>(straight.begin() + 25, straight.end()));

    // A run that parts from it (another seed) differs from its first day on.
    ASSERT_EQ(Run({"days=3", "seed=5", "hashlog=other.txt"}).exitCode, 0);
    const std::vector<std::string> other = TextLines(ReadFile(m_folder / "other.txt"));
    ASSERT_EQ(other.size(), 4u);
    EXPECT_NE(other[1], straight[1]);
}

}  // namespace
