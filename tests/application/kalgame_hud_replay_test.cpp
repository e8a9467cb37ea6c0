// The minimap and the go-to-province box played from the main menu: the chart with the camera's outline
// on it, the find button's box listing the provinces and clans a prefix matches, Enter going to the
// first province, and a click on the chart moving the camera.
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

class KalgameHudReplayGlTest : public ::testing::TestWithParam<SScreen>, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        folder = fs::temp_directory_path() / ("kalgame_hud_" + std::to_string(GetParam().width) + "x" +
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
        if (!HasFailure()) fs::remove_all(folder);
    }
    // The place and size a "locate" line gives the element (x, y, width, height), false when none.
    static bool Located(const std::string& log, const std::string& element, int32_t out[4]) {
        const std::regex pattern("Replay: element " + element + R"( at (-?\d+) (-?\d+) size (\d+) (\d+))");
        std::smatch match;
        if (!std::regex_search(log, match, pattern)) return false;
        for (int32_t i = 0; i < 4; ++i) out[i] = std::stoi(match[i + 1]);
        return true;
    }
    // The camera reports after the tag's note, in order.
    static std::vector<std::string> Cameras(const std::string& log) {
        std::vector<std::string> found;
        const std::regex pattern(R"(Replay: camera at ([-\d.]+ [-\d.]+ [-\d.]+))");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), pattern); it != std::sregex_iterator();
             ++it)
            found.push_back((*it)[1]);
        return found;
    }
    // Pixels of the rectangle brighter than 230 in every colour (the outline's white).
    static int32_t WhitePixels(const SPicture& picture, int32_t x, int32_t y, int32_t w, int32_t h) {
        int32_t white = 0;
        for (int32_t row = y; row < y + h; ++row) {
            for (int32_t column = x; column < x + w; ++column) {
                int32_t rgb[3];
                picture.At(column, row, rgb);
                if (rgb[0] > 230 && rgb[1] > 230 && rgb[2] > 230) ++white;
            }
        }
        return white;
    }
};

TEST_P(KalgameHudReplayGlTest, TheMinimapAndTheGotoBoxMoveTheMap) {
    const std::string script =
        "wait element single_player_button 600\nclick single_player_button\n"
        "wait element savedgame_tab 600\nclick savedgame_tab\n"
        "wait element save_games_list/save_game#0 600\nclick save_games_list/save_game#0\n"
        "wait element save_characters/frame#0 600\nclick save_characters/frame#0\n"
        "wait 5\nclick play_button\nwait screen ingame 1200\nwait 10\n"
        "report camera\nlocate minimap/minimap_pic\nscreenshot start\n"
        "click minimap/minimap_findprov\nwait element goto_box 100\ntype Mi\nwait 5\n"
        "locate goto_box/provinces\nscreenshot typed\n"
        "key Return\nwait camera 300\nnote went\nlocate goto_box\nreport camera\n"
        "click minimap/minimap_pic\nwait camera 300\nreport camera\nwait 5\nscreenshot clicked\nquit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::string errors = ErrorLog();
    for (const char* source : {"hud.gui", "minimap", "gamegui", "goto", "maininterface"})
        EXPECT_EQ(errors.find(source), std::string::npos) << source << ": " << errors;

    const std::string log = GameLog();
    int32_t chart[4] = {0, 0, 0, 0};
    ASSERT_TRUE(Located(log, "minimap/minimap_pic", chart)) << log;
    EXPECT_EQ(chart[2], 96);
    EXPECT_EQ(chart[3], 44);
    // The chart stands in the lower right corner, on the minimap panel.
    const SPicture start = Picture("start");
    EXPECT_GT(chart[0], start.width - 212);
    EXPECT_GT(chart[1], start.height - 136);
    // The camera sees the whole isles from its starting height: the outline runs along the chart's edges.
    EXPECT_GT(WhitePixels(start, chart[0], chart[1], chart[2], chart[3]), 100);

    // "Mi" lists the provinces and clans beginning with it, each a line of the box's list.
    const SPicture typed = Picture("typed");
    int32_t list[4] = {0, 0, 0, 0};
    ASSERT_TRUE(Located(log, "goto_box/provinces", list)) << log;
    EXPECT_GT(typed.CountChanged(start, list[0], list[1], list[2], 3 * 24), 300)
        << "the match lines are drawn";

    // Enter goes to the first province whose name begins with it: it is selected, the box is gone and
    // the camera moved.
    const std::vector<SNote> notes = ReadNotes(log);
    const SNote* went = FindNote(notes, "went");
    ASSERT_NE(went, nullptr) << log;
    EXPECT_EQ(went->selected.rfind("province ", 0), 0u) << went->selected;
    EXPECT_NE(log.find("element goto_box is not shown"), std::string::npos);
    const std::vector<std::string> cameras = Cameras(log);
    ASSERT_EQ(cameras.size(), 3u) << log;
    EXPECT_NE(cameras[0], cameras[1]) << "the go-to moved the camera";
    // A click on the chart's middle moves it again.
    EXPECT_NE(cameras[1], cameras[2]) << "the minimap click moved the camera";
    EXPECT_GT(Picture("clicked").CountChanged(typed, 0, 0, start.width, start.height / 2), 1000);
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameHudReplayGlTest,
                         ::testing::Values(SScreen{1280, 720}, SScreen{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
