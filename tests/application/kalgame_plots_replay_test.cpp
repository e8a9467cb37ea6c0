// The plots and ninja views and the portrait ring played from the main menu on the ninja save: a clan
// sent to kill a lord through the picker, the map and the target list; an objective taken up and backers
// invited (the diplomacy view opens); the ring around the ruler's portrait and its diplomacy button.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/application/replaytestkit.h"
#include "tests/support/sampleworld.h"

namespace fs = std::filesystem;

namespace {

using namespace replaytest;

struct SScreen {
    int32_t width;
    int32_t height;
};

class KalgamePlotsReplayGlTest : public ::testing::TestWithParam<SScreen>, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        folder = fs::temp_directory_path() / ("kalgame_plots_" + std::to_string(GetParam().width) + "x" +
                                              std::to_string(GetParam().height));
        fs::remove_all(folder);
        CopySampleWorld(folder);
        fs::create_directories(folder / "save games");
        // The ninja save alone, so that it is the first of the list.
        for (const auto& entry : fs::directory_iterator(folder / "save games")) fs::remove(entry.path());
        fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_ninja.kdv",
                      folder / "save games" / "akitsu_ninja.kdv", fs::copy_options::overwrite_existing);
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
    // The place and size a "locate" line gives the element (the last one), all -1 when none.
    static void Located(const std::string& log, const std::string& element, int32_t box[4]) {
        const std::regex pattern("Replay: element " +
                                 std::regex_replace(element, std::regex(R"([#/])"), R"(\$&)") +
                                 R"( at (-?\d+) (-?\d+) size (\d+) (\d+))");
        box[0] = box[1] = box[2] = box[3] = -1;
        for (std::sregex_iterator it(log.begin(), log.end(), pattern), end; it != end; ++it)
            for (int i = 0; i < 4; ++i) box[i] = std::stoi((*it)[i + 1]);
    }
};

TEST_P(KalgamePlotsReplayGlTest, ANinjaMissionAPlotWithBackersAndTheRingAreOrderedFromTheViews) {
    std::string script =
        "wait element single_player_button 600\nclick single_player_button\n"
        "wait element savedgame_tab 600\nclick savedgame_tab\n"
        "wait element save_games_list/save_game#0 600\nclick save_games_list/save_game#0\n"
        "wait element save_characters/frame#0 600\nclick save_characters/frame#0\n"
        "wait 5\nclick play_button\nwait screen ingame 1200\nwait 10\nscreenshot start\n"
        // The ninja view: the first idle clan, the assassination, Minase on the map, its first row.
        "click icon_topbar_ninja\nwait 10\nscreenshot ninja\n"
        "click ninja_entry#0/hire_button\nwait 10\nscreenshot picker\n"
        "click ninja_mission_entry#0/button\nwait 10\nscreenshot mapmode\n"
        "click province 9\nwait 10\nscreenshot targets\n"
        "click character_select_entry#0/portrait_button\nwait 10\nscreenshot confirm\n"
        "locate Description\nclick AgreeButton\nwait 10\n"
        // The plots view: the fourth objective offered, taken up; backers invited.
        "click icon_topbar_plots\nwait 10\nscreenshot plots\n"
        "click available_plot_entry#3/plot_banner\nwait 5\nclick activate\nwait 10\n"
        "locate activate\nscreenshot activated\n"
        "click invite_button\nwait 10\nscreenshot invite\n"
        "click character_select_entry#0/portrait_button\nwait 10\nnote invited\nlocate domestic_diplomacy\n"
        // The ring around the ruler's portrait, and its diplomacy button.
        "click icon_topbar_plots\nwait 5\nclick icon_topbar_plots\nwait 5\n"
        "locate topbar_ruler_portrait\nmove at 300 600\nwait 5\nscreenshot noring\n"
        "rclick topbar_ruler_portrait\nwait 2\nhover GotoDiplomacy\nwait 10\nscreenshot ring\n"
        "locate GotoDiplomacy\nclick GotoDiplomacy\nwait 10\nnote ringed\nlocate domestic_diplomacy\n"
        "click minimap_menu\nwait element menu_save_button 300\nclick menu_save_button\n"
        "wait element game_name 300\nclick game_name\n";
    for (int i = 0; i < 64; ++i) script += "key Backspace\n";
    script += "type ninjas\nclick menu_save/save\nwait file save games/ninjas.kdv\nwait 5\nquit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::string errors = ErrorLog();
    for (const char* source : {"realm_views_plots.gui", "viewelements", "CharacterInteractionWindow"})
        EXPECT_EQ(errors.find(source), std::string::npos) << errors;

    // In the save: the clan's record carries the mission against Minase, and the plot is the player's.
    const std::string saved = ReadText(folder / "save games" / "ninjas.kdv");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(saved, match,
                                  std::regex(R"(ninja=\s*\{\s*ninja_mission=\s*\{([^}]*\}){2}([^}]*)\})")))
        << "no ninja block";
    const std::string first = match.str(0);
    EXPECT_NE(first.find("province=9"), std::string::npos) << first;
    EXPECT_NE(first.find("mission=1"), std::string::npos) << first;
    EXPECT_TRUE(std::regex_search(
        saved,
        std::regex(
            R"(active_objective=\s*\{\s*type="plot_[a-z_]+"\s*scope=\s*\{[^}]*\}\s*parent_scope=\s*\{\s*char=1\s)")))
        << "the player took up no plot";

    const std::string log = GameLog();
    // The invitation's pick and the ring's button both opened the diplomacy view.
    for (const char* tag : {"invited", "ringed"}) {
        const size_t at = log.find(std::string("Replay note: ") + tag + " ");
        ASSERT_NE(at, std::string::npos) << tag;
        const std::string after = log.substr(at, 2000);
        EXPECT_NE(after.find("Replay: element domestic_diplomacy at"), std::string::npos) << tag;
    }

    // What the player sees: the view's rows, the picker, the plot's panel, the ring around the portrait.
    const SPicture start = Picture("start");
    const SPicture ninja = Picture("ninja");
    const SPicture picker = Picture("picker");
    const SPicture plots = Picture("plots");
    const SPicture activated = Picture("activated");
    ASSERT_GT(start.width, GetParam().width * 9 / 10);
    EXPECT_GT(ninja.CountChanged(start, 16, 220, 380, 200), 2000);
    EXPECT_GT(picker.CountChanged(ninja, 440, 170, 320, 280), 2000);
    EXPECT_GT(plots.CountChanged(ninja, 16, 140, 380, 180), 2000);
    EXPECT_GT(activated.CountChanged(plots, 16, 400, 380, 260), 2000);
    int32_t portrait[4];
    Located(log, "topbar_ruler_portrait", portrait);
    ASSERT_GE(portrait[0], 0);
    const SPicture noring = Picture("noring");
    const SPicture ring = Picture("ring");
    // The ring's buttons stand at the portrait's corners, partly over the top bar and the map.
    EXPECT_GT(ring.CountChanged(noring, portrait[0] - 24, portrait[1], portrait[2] + 48, portrait[3] + 24),
              200);
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgamePlotsReplayGlTest,
                         ::testing::Values(SScreen{1280, 720}, SScreen{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
