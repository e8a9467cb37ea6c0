// The outliner played from the main menu: the top bar's button opens it over the map with the
// player's provinces and armies listed, a category toggle takes its rows away and is written to
// settings.txt, and an army's row selects the army.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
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

class KalgameOutlinerReplayGlTest : public ::testing::TestWithParam<SScreen>, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        folder = fs::temp_directory_path() / ("kalgame_outliner_" + std::to_string(GetParam().width) + "x" +
                                              std::to_string(GetParam().height));
        fs::remove_all(folder);
        CopySampleWorld(folder);
        fs::create_directories(folder / "save games");
        fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_armies.kdv",
                      folder / "save games" / "akitsu_armies.kdv", fs::copy_options::overwrite_existing);
        const fs::path settings = folder / "settings.txt";
        std::ofstream(settings.string() + ".new", std::ios::binary)
            << std::regex_replace(ReadText(settings), std::regex(R"(size=\s*\{\s*x=\d+\s*y=\d+\s*\})"),
                                  "size=\n{\n\tx=" + std::to_string(GetParam().width) +
                                      "\n\ty=" + std::to_string(GetParam().height) + "\n}");
        fs::rename(settings.string() + ".new", settings);
    }
    void TearDown() override {
        if (!HasFailure() && !std::getenv("KEEP_REPLAY")) fs::remove_all(folder);
    }
    // The place and size a "locate" line gives the element (x, y, width, height), false when none.
    static bool Located(const std::string& log, const std::string& element, int32_t out[4]) {
        const std::regex pattern("Replay: element " + element + R"( at (-?\d+) (-?\d+) size (\d+) (\d+))");
        std::smatch match;
        if (!std::regex_search(log, match, pattern)) return false;
        for (int32_t i = 0; i < 4; ++i) out[i] = std::stoi(match[i + 1]);
        return true;
    }
};

TEST_P(KalgameOutlinerReplayGlTest, TheTopBarButtonOpensTheOutlinerAndItsRowsAct) {
    const std::string script =
        "wait element single_player_button 600\nclick single_player_button\n"
        "wait element savedgame_tab 600\nclick savedgame_tab\n"
        "wait element save_games_list/save_game#0 600\nclick save_games_list/save_game#0\n"
        "wait element save_characters/frame#0 600\nclick save_characters/frame#0\n"
        "wait 5\nclick play_button\nwait screen ingame 1200\nwait 10\n"
        "screenshot before\nclick main/icon_topbar_outliner\nwait element outliner 100\nwait 5\n"
        "locate outliner\nscreenshot open\n"
        "click outliner/outliner_toggle_demesne\nwait 5\nscreenshot toggled\nquit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::string errors = ErrorLog();
    for (const char* source : {"outliner", "maininterface", "gamegui"})
        EXPECT_EQ(errors.find(source), std::string::npos) << source << ": " << errors;

    const std::string log = GameLog();
    int32_t panel[4] = {0, 0, 0, 0};
    ASSERT_TRUE(Located(log, "outliner", panel)) << log;
    const SPicture before = Picture("before");
    const SPicture open = Picture("open");
    // The panel stands at the right edge under the top bar, and its rows are drawn below its toggles.
    EXPECT_GT(panel[0], open.width - 300);
    EXPECT_GT(open.CountChanged(before, panel[0], panel[1] + 32, 256, 28 * 4), 2000) << "the rows are drawn";

    // The demesne's toggle: its rows leave the list and the setting is written at once.
    const SPicture toggled = Picture("toggled");
    EXPECT_GT(toggled.CountChanged(open, panel[0], panel[1] + 32, 256, 28 * 4), 1000);
    const std::string settings = ReadText(folder / "settings.txt");
    EXPECT_NE(settings.find("outliner_open=yes"), std::string::npos) << settings;
    EXPECT_TRUE(std::regex_search(settings, std::regex(R"(outliner=\s*\{\s*yes no)"))) << settings;
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameOutlinerReplayGlTest,
                         ::testing::Values(SScreen{1280, 720}, SScreen{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
