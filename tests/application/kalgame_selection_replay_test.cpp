// The character selection list played from the main menu: the player opens his character view, asks for
// a marriage, sorts and scrolls the candidates and picks one; the diplomacy view opens on the offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/application/replaytestkit.h"
#include "tests/support/sampleworld.h"

namespace fs = std::filesystem;

namespace {

using namespace replaytest;

struct SScreen {
    int32_t width;
    int32_t height;
};

class KalgameSelectionReplayGlTest : public ::testing::TestWithParam<SScreen>, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        folder = fs::temp_directory_path() / ("kalgame_selection_" + std::to_string(GetParam().width) + "x" +
                                              std::to_string(GetParam().height));
        fs::remove_all(folder);
        CopySampleWorld(folder);
        fs::create_directories(folder / "save games");
        fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_armies.kdv",
                      folder / "save games" / "akitsu_armies.kdv", fs::copy_options::overwrite_existing);
        // The window takes the whole virtual screen.
        const fs::path settings = folder / "settings.txt";
        std::ofstream(settings.string() + ".new", std::ios::binary)
            << std::regex_replace(ReadText(settings), std::regex(R"(size=\s*\{\s*x=\d+\s*y=\d+\s*\})"),
                                  "size=\n{\n\tx=" + std::to_string(GetParam().width) +
                                      "\n\ty=" + std::to_string(GetParam().height) + "\n}");
        fs::rename(settings.string() + ".new", settings);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder);
    }

    // The name a "locate" line gives the element's text, or "" when the element was not shown.
    static std::string LocatedText(const std::string& log, const std::string& element) {
        const std::regex pattern("Replay: element " +
                                 std::regex_replace(element, std::regex(R"([#/])"), R"(\$&)") +
                                 R"( at -?\d+ -?\d+ size \d+ \d+ lines "([^"]*)\")");
        std::smatch match;
        std::string found;
        std::istringstream in(log);
        std::string line;
        // The last of them: the list is located again after each step.
        while (std::getline(in, line))
            if (std::regex_search(line, match, pattern)) found = match[1];
        return found;
    }
    // The lines that locate the first rows' names, with a tag before them in the log.
    static std::string LocateRows(const std::string& tag) {
        std::string steps = "note " + tag + "\n";
        for (int row = 1; row <= 3; ++row)
            steps += "locate character_select_entry#" + std::to_string(row) + "/character_name\n";
        return steps;
    }
    // The log's part after the tag's note.
    static std::string After(const std::string& log, const std::string& tag) {
        const size_t at = log.find("Replay note: " + tag + " ");
        return at == std::string::npos ? std::string() : log.substr(at);
    }
};

// From the main menu into the first save as its first ruler; the ruler's portrait opens his character
// view, whose marriage button opens the list of whom he may marry: the candidates in the character
// list's order, a row for each with its skills, opinions and the AI's answer. A sort button orders the
// rows by name, the wheel scrolls them, a portrait picks its row: the list closes and the diplomacy view
// opens on the offer.
TEST_P(KalgameSelectionReplayGlTest, TheMarriageListIsSortedScrolledAndPickedFrom) {
    const int32_t width = GetParam().width;
    const int32_t height = GetParam().height;
    // The list's window is centred: its rows' area starts 16 and 128 pixels in from its corner.
    int32_t left = width / 2 - 232;
    int32_t top = height / 2 - 260;
    const std::string middle = std::to_string(left + 216) + " " + std::to_string(top + 304);
    const std::string script =
        "wait element single_player_button 600\nclick single_player_button\n"
        "wait element savedgame_tab 600\nclick savedgame_tab\n"
        "wait element save_games_list/save_game#0 600\nclick save_games_list/save_game#0\n"
        "wait element save_characters/frame#0 600\nclick save_characters/frame#0\n"
        "wait 5\nclick play_button\nwait screen ingame 1200\nwait 10\n"
        "click topbar_ruler_portrait\nwait element arrange_marriage 300\nwait 5\n"
        "move at " +
        middle +
        "\nwait 5\nscreenshot before\n"
        "click arrange_marriage\nwait element character_selection 300\nwait 10\n"
        "move at " +
        middle +
        "\nwait 5\nscreenshot opened\n"
        "locate character_selection\nlocate character_list\n" +
        LocateRows("opened") + "click sortbutton_name\nwait 5\nmove at " + middle +
        "\nwait 5\nscreenshot sorted\n" + LocateRows("sorted") + "wheel -3\nwait 5\nscreenshot scrolled\n" +
        LocateRows("scrolled") +
        "click character_select_entry#2/portrait_button\nwait 10\n"
        "note picked\nlocate character_selection\nlocate domestic_diplomacy\nwait 10\nscreenshot "
        "picked\nquit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::string errors = ErrorLog();
    EXPECT_EQ(errors.find("selection.gui"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("tab_views.gui"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("windowbinding"), std::string::npos) << errors;

    const std::string log = GameLog();
    // The window's client area (the pictures' size) may be a little smaller than the screen: the list is
    // centred in it.
    const SPicture opened = Picture("opened");
    ASSERT_GT(opened.width, width * 9 / 10);
    ASSERT_GT(opened.height, height * 9 / 10);
    left = opened.width / 2 - 232;
    top = opened.height / 2 - 260;
    // The list stands where it is laid out, its eight rows of 44 pixels in it.
    EXPECT_NE(log.find("Replay: element character_selection at " + std::to_string(left) + " " +
                       std::to_string(top) + " size 464 512"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Replay: element character_list at " + std::to_string(left + 16) + " " +
                       std::to_string(top + 128) + " size 400 352"),
              std::string::npos);

    // Sorted by name, the rows ascend; the wheel moves them on by three.
    const std::string sorted = After(log, "sorted");
    const std::string scrolled = After(log, "scrolled");
    const std::string sortedOnly = sorted.substr(0, sorted.find("Replay note: scrolled"));
    const std::string a = LocatedText(sortedOnly, "character_select_entry#1/character_name");
    const std::string b = LocatedText(sortedOnly, "character_select_entry#2/character_name");
    const std::string c = LocatedText(sortedOnly, "character_select_entry#3/character_name");
    // Before the sort the rows came in the character list's order, which is not the names' order.
    const std::string opening = After(log, "opened");
    const std::string first = LocatedText(opening.substr(0, opening.find("Replay note: sorted")),
                                          "character_select_entry#1/character_name");
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, a);
    ASSERT_FALSE(a.empty());
    EXPECT_LE(a, b);
    EXPECT_LE(b, c);
    const std::string down = LocatedText(scrolled.substr(0, scrolled.find("Replay note: picked")),
                                         "character_select_entry#1/character_name");
    EXPECT_FALSE(down.empty());
    EXPECT_GE(down, c);

    // Picked: the list has gone and the diplomacy view is open.
    const std::string picked = After(log, "picked");
    EXPECT_NE(picked.find("element character_selection is not shown"), std::string::npos) << picked;
    EXPECT_NE(picked.find("Replay: element domestic_diplomacy at"), std::string::npos) << picked;

    // What the player sees: the list's rows drawn over what was there, and gone again after the pick;
    // sorting and scrolling change the rows' names and portraits.
    const SPicture before = Picture("before");
    const SPicture sortedPicture = Picture("sorted");
    const SPicture scrolledPicture = Picture("scrolled");
    const SPicture after = Picture("picked");
    const int32_t rowsX = left + 16, rowsY = top + 128;
    EXPECT_GT(opened.CountChanged(before, rowsX, rowsY, 400, 352), 400 * 352 / 10);
    EXPECT_GT(sortedPicture.CountChanged(opened, rowsX, rowsY, 400, 352), 500);
    EXPECT_GT(scrolledPicture.CountChanged(sortedPicture, rowsX, rowsY, 400, 352), 500);
    // The list's title bar (above the panel) is gone once a candidate is picked.
    EXPECT_GT(after.CountChanged(opened, left + 16, top + 8, 300, 24), 300);
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameSelectionReplayGlTest,
                         ::testing::Values(SScreen{1280, 720}, SScreen{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
