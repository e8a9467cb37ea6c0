// The ledger as a player meets it: kalgame started from the main menu on the save ten years into the
// game. With the clock running he opens the ledger from the minimap (the date holds), sorts the clans by
// their provinces, turns back to the graph of the clans' provinces (lines drawn), switches the first
// clan's line off in the legend (its line gone), turns on to the clans again and double-clicks a clan's
// row: the diplomacy view opens on its leader and the date runs again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/application/replaytestkit.h"
#include "tests/support/sampleworld.h"

namespace fs = std::filesystem;
using namespace replaytest;

namespace {

constexpr int32_t kRows = 6;

class KalgameLedgerReplayGlTest : public ::testing::TestWithParam<SScreen>, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        folder = fs::temp_directory_path() / ("kalgame_ledger_" + std::to_string(GetParam().width) + "x" +
                                              std::to_string(GetParam().height));
        fs::remove_all(folder);
        CopySampleWorld(folder);
        fs::create_directories(folder / "save games");
        fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_decade.kdv",
                      folder / "save games" / "akitsu_decade.kdv", fs::copy_options::overwrite_existing);
        SetWindowSize(GetParam().width, GetParam().height);
    }
    void TearDown() override {
        if (!HasFailure() && !folder.empty()) fs::remove_all(folder);
    }
    std::string UnexpectedErrors() const {
        std::istringstream in(ErrorLog());
        std::string line, found;
        while (std::getline(in, line)) {
            if (line.empty() || line.find("Couldn't find texture file: .") != std::string::npos) continue;
            found += line + "\n";
        }
        return found;
    }
    // The text of column k in a row: the row's k-th cell text (each column of the clans page has one).
    static std::string Cell(int32_t row, int32_t column) {
        return "default_listbox_entry#" + std::to_string(row) + "/ledger_default_textbox#" +
               std::to_string(column);
    }
    static std::string LocateCells(int32_t column) {
        std::string steps;
        for (int32_t row = 0; row < kRows; ++row) steps += "locate " + Cell(row, column) + "\n";
        return steps;
    }
    static std::vector<std::string> CellTexts(const std::string& section, int32_t column) {
        std::vector<std::string> texts;
        for (int32_t row = 0; row < kRows; ++row) {
            const std::string text = LocatedText(section, Cell(row, column));
            if (!text.empty()) texts.push_back(text);
        }
        return texts;
    }
};

// A pixel of a drawn line: a saturated colour, not the plot's dark field nor its grey grid.
bool IsLine(int32_t red, int32_t green, int32_t blue) {
    const int32_t high = std::max(red, std::max(green, blue)), low = std::min(red, std::min(green, blue));
    return high > 110 && high - low > 60;
}

TEST_P(KalgameLedgerReplayGlTest, TheLedgerHoldsTheDateSortsDrawsTheGraphAndJumpsToAClan) {
    const std::string script =
        IntoSavedGame(0, 0) + "click icon_topbar_pause\nwait date 3000\nnote running\n" +
        "click minimap_ledger\nwait element ledger 300\nwait 10\nmove at 4 4\nwait 5\nscreenshot clans\n"
        "note opened\nlocate ledger\nlocate ledger/ledger_header\n" +
        LocateCells(0) + "wait 60\nnote held\n" +
        "click ledger/ledger_default_button#2\nwait 5\nnote sorted\n" + LocateCells(2) +
        "click ledger/ledger_default_button#2\nwait 5\nnote reversed\n" + LocateCells(2) +
        "click ledger/prev\nwait 10\nmove at 4 4\nwait 5\nscreenshot graph\nnote graph\n"
        "locate ledger_linegraphs/i00\nlocate ledger_legend_entry#0/ledger_default_textbox\n"
        "click ledger_legend_entry#0/ledger_legend_checkbox\nwait 5\nmove at 4 4\nwait 5\nscreenshot "
        "graph_off\n"
        "note graph_off\n"
        "click ledger/next\nwait 10\nnote clans_again\n" +
        LocateCells(0) +
        "dclick default_listbox_entry#0\nwait element domestic_diplomacy 300\nwait 5\nmove at 4 4\nwait 5\n"
        "screenshot diplomacy\nnote jumped\nlocate ledger\nwait date 3000\nnote later\nquit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(UnexpectedErrors(), "");
    const std::string log = GameLog();
    const std::vector<SNote> notes = ReadNotes(log);
    const SNote* running = FindNote(notes, "running");
    const SNote* opened = FindNote(notes, "opened");
    const SNote* held = FindNote(notes, "held");
    const SNote* jumped = FindNote(notes, "jumped");
    const SNote* later = FindNote(notes, "later");
    ASSERT_TRUE(running && opened && held && jumped && later) << log;

    // Opened on a running game: paused, the date held a second long.
    EXPECT_FALSE(running->paused);
    EXPECT_TRUE(opened->paused);
    EXPECT_EQ(held->date, opened->date);
    const std::vector<std::string> clans = CellTexts(NoteSection(log, "opened"), 0);
    ASSERT_GE(clans.size(), 3u) << log;
    for (size_t i = 1; i < clans.size(); ++i) EXPECT_LE(clans[i - 1], clans[i]) << "by name, " << i;

    // By provinces, ascending, then reversed.
    auto numbers = [&log](const std::string& tag) {
        std::vector<int32_t> out;
        for (const std::string& text : CellTexts(NoteSection(log, tag), 2))
            out.push_back(std::atoi(text.c_str()));
        return out;
    };
    const std::vector<int32_t> sorted = numbers("sorted"), reversed = numbers("reversed");
    ASSERT_GE(sorted.size(), 3u) << log;
    for (size_t i = 1; i < sorted.size(); ++i) EXPECT_LE(sorted[i - 1], sorted[i]) << i;
    for (size_t i = 1; i < reversed.size(); ++i) EXPECT_GE(reversed[i - 1], reversed[i]) << i;
    EXPECT_GT(reversed.front(), sorted.front());

    // The graph: lines in the chart; the first series switched off takes its line away.
    const std::vector<std::pair<std::string, SRect>> located = ReadLocated(NoteSection(log, "graph"));
    const SRect chart = Located(located, "ledger_linegraphs/i00");
    ASSERT_GT(chart.width, 100) << log;
    EXPECT_FALSE(
        LocatedText(NoteSection(log, "graph"), "ledger_legend_entry#0/ledger_default_textbox").empty());
    const SPicture clansPicture = Picture("clans"), graph = Picture("graph"), off = Picture("graph_off");
    const int32_t lines = CountPixels(graph, chart, IsLine), fewer = CountPixels(off, chart, IsLine);
    EXPECT_GT(lines, 200);
    EXPECT_LT(fewer, lines);
    EXPECT_GT(graph.CountChanged(off, chart.x, chart.y, chart.width, chart.height), 20);

    // The clans again, and the double click: the ledger gone, the diplomacy view open, the clock running.
    EXPECT_EQ(CellTexts(NoteSection(log, "clans_again"), 0).size(), clans.size());
    EXPECT_NE(NoteSection(log, "jumped").find("element ledger is not shown"), std::string::npos);
    EXPECT_FALSE(jumped->paused);
    EXPECT_NE(later->date, jumped->date);
    const SPicture diplomacy = Picture("diplomacy");
    EXPECT_GT(diplomacy.CountChanged(clansPicture, 0, 0, diplomacy.width, diplomacy.height), 1000);
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameLedgerReplayGlTest,
                         ::testing::Values(SScreen{1280, 720}, SScreen{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
