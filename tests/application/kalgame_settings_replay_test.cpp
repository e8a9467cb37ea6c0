// The settings menu played by scripts as a player meets it: opened from the main menu, a volume moved
// and taken back, the next resolution applied (the restart notice, "settings.txt"), the next start's
// window at that size, and the game menu's options in a running game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/application/replaytestkit.h"
#include "tests/support/sampleworld.h"

namespace {

namespace fs = std::filesystem;
using replaytest::ReadText;
using replaytest::SPicture;
using replaytest::SReplayFolder;

struct SScreen {
    int32_t width;
    int32_t height;
    // The size the resolution's increase button leads to in the modes below.
    int32_t nextWidth;
    int32_t nextHeight;
};

// The modes offered besides the virtual screen's own (which reports no refresh rate and is not used).
const char* const MODES = "env BRENNAGARD_TEST_DISPLAY_MODES=1280x720,1600x900,1920x1080";

// A click on the middle of the master volume's track: the dialog (480 x 400) stands in the middle of the
// window, its tabs 76 pixels down, the track from 210 to 410 pixels across, 18 down.
std::string ClickMasterVolume(int32_t width, int32_t height) {
    const int32_t x = (width - 480) / 2 + 310;
    const int32_t y = (height - 400) / 2 + 76 + 26;
    return "click at " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The volume lines of the game log, in order.
std::vector<std::string> VolumeLines(const std::string& log) {
    std::vector<std::string> lines;
    const std::regex pattern(R"(volumes master (\S+) effects)");
    std::smatch match;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (std::regex_search(line, match, pattern)) lines.push_back(match[1]);
    return lines;
}

// The mean brightness of a rectangle.
double Brightness(const SPicture& picture, int32_t x, int32_t y, int32_t w, int32_t h) {
    double mean[3];
    picture.Mean(x, y, w, h, mean);
    return (mean[0] + mean[1] + mean[2]) / 3.0;
}

class KalgameSettingsReplayGlTest : public ::testing::TestWithParam<SScreen>, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        folder = fs::temp_directory_path() / ("kalgame_settings_" + name);
        fs::remove_all(folder);
        CopySampleWorld(folder);
        // Read before the stream opens: opening it empties the file.
        const fs::path path = folder / "settings.txt";
        const std::string settings =
            std::regex_replace(ReadText(path), std::regex(R"(size=\s*\{\s*x=\d+\s*y=\d+\s*\})"),
                               "size=\n{\n\tx=" + std::to_string(GetParam().width) +
                                   "\n\ty=" + std::to_string(GetParam().height) + "\n}");
        ASSERT_NE(settings.find("fullScreen=no"), std::string::npos);
        std::ofstream(path, std::ios::binary) << settings;
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder);
    }
    // The error log without the main menu's known line about a sprite of a later load phase.
    std::string UnexpectedErrors() const {
        std::istringstream in(ErrorLog());
        std::string line, found;
        while (std::getline(in, line))
            if (line.find("GFX_shield_small of load phase") == std::string::npos) found += line + "\n";
        return found;
    }
};

TEST_P(KalgameSettingsReplayGlTest, TheNextResolutionIsAppliedAndTheNextStartHasItAndVolumesGoBack) {
    const SScreen screen = GetParam();
    const std::string script =
        "wait element settings_button 600\nclick settings_button\nwait element ApplyButton 100\nwait 5\n"
        "screenshot video\nlocate resolution_value\n"
        // A volume moved is heard at once and taken back by Back.
        "click settings_tab_3\nwait 3\n" +
        ClickMasterVolume(screen.width, screen.height) +
        "wait 3\nreport volumes\n"
        "screenshot audio\nclick BackButton\nwait 3\nreport volumes\n"
        // The next resolution, applied.
        "click settings_button\nwait element ApplyButton 100\nclick settings_tab_2\nwait 2\n"
        "click increase_resolution_button\nwait 3\nscreenshot next\nclick ApplyButton\n"
        "wait element AgreeButton 100\nwait 3\nlocate Description\nscreenshot applied\nclick "
        "AgreeButton\nwait 3\n"
        "quit\n";
    ASSERT_EQ(RunKalgame(MODES, script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(UnexpectedErrors(), "");
    const std::vector<std::string> volumes = VolumeLines(GameLog());
    ASSERT_EQ(volumes.size(), 2u) << GameLog();
    EXPECT_LT(std::stod(volumes[0]), 90.0);
    EXPECT_GT(std::stod(volumes[0]), 10.0);
    EXPECT_EQ(volumes[1], "100");

    // The dialog stands in the middle of the screen, the notice over the main menu.
    const SPicture video = Picture("video");
    EXPECT_EQ(video.width, screen.width);
    EXPECT_GT(Brightness(video, screen.width / 2 - 200, screen.height / 2 - 150, 400, 300), 15.0);
    const SPicture next = Picture("next");
    const SPicture applied = Picture("applied");
    EXPECT_GT(next.CountChanged(video, screen.width / 2 - 20, screen.height / 2 - 110, 120, 20), 20)
        << "the resolution text did not change";
    EXPECT_GT(applied.CountChanged(next, screen.width / 2 - 330, screen.height / 2 - 130, 300, 150), 2000)
        << "no notice drawn";

    const std::string settings = ReadText(folder / "settings.txt");
    EXPECT_NE(
        settings.find("x=" + std::to_string(screen.nextWidth) + "\n\ty=" + std::to_string(screen.nextHeight)),
        std::string::npos)
        << settings;
    EXPECT_FALSE(fs::exists(folder / "settings.txt.tmp"));

    // The second start opens its window at the applied size.
    ASSERT_EQ(RunKalgame(MODES, "wait element settings_button 600\nwait 5\nscreenshot second\nquit\n", ""),
              0);
    const SPicture second = Picture("second");
    EXPECT_EQ(second.width, screen.nextWidth);
    EXPECT_EQ(second.height, screen.nextHeight);
}

// In a running game the game menu's options open the in-game dialog: the difficulty cannot be changed,
// a volume moved is taken back by Back, which closes the dialog and the menu.
TEST_P(KalgameSettingsReplayGlTest, TheGameMenusOptionsOpenTheInGameDialog) {
    const SScreen screen = GetParam();
    const std::string script =
        "wait screen ingame 1200\nwait 10\nclick minimap_menu\nwait element menu_options_button 100\n"
        "click menu_options_button\nwait element ApplyButton 100\nclick settings_tab_1\nwait 3\n"
        "screenshot options\nlocate decrease_difficulty_button\n"
        "click settings_tab_3\nwait 3\n" +
        ClickMasterVolume(screen.width, screen.height) +
        "wait 3\nreport volumes\n"
        "click BackButton\nwait 3\nreport volumes\nlocate menu_settings_ingame\nscreenshot closed\nquit\n";
    ASSERT_EQ(RunKalgame(MODES, script, "play=9"), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(UnexpectedErrors(), "");
    const std::vector<std::string> volumes = VolumeLines(GameLog());
    ASSERT_EQ(volumes.size(), 2u) << GameLog();
    EXPECT_LT(std::stod(volumes[0]), 90.0);
    EXPECT_EQ(volumes[1], "100");
    const std::string log = GameLog();
    EXPECT_NE(log.find("menu_settings_ingame is not shown"), std::string::npos) << log;
    const SPicture options = Picture("options");
    const SPicture closed = Picture("closed");
    EXPECT_GT(closed.CountChanged(options, screen.width / 2 - 200, screen.height / 2 - 150, 400, 300), 5000)
        << "the dialog did not close";
}

// The first number of the province's "position" list in a positions file.
double FirstPosition(const std::string& text, int32_t province) {
    std::smatch match;
    const std::regex block("\\n" + std::to_string(province) + R"( = \{\s*position = \{ ([-0-9.]+))");
    return std::regex_search(text, match, block) ? std::stod(match[1]) : -1.0;
}

// The nudge tool started from the command line: Minase (9) picked on the map shows its name, the first
// slot moved two steps across, checked, shown in the check colouring and saved; the positions file and
// "nudge_check.bin" keep it, and the tool started again reads both.
TEST_P(KalgameSettingsReplayGlTest, TheNudgeToolMovesChecksAndSavesAProvincesObjects) {
    const double before = FirstPosition(ReadText(folder / "map" / "positions.txt"), 9);
    ASSERT_GT(before, 0.0);
    const std::string script =
        "wait 20\nclick province 9\nwait element nudge_name 100\nwait 3\nlocate nudge_name\nscreenshot "
        "picked\n"
        "click nudge_x_plus\nclick nudge_x_plus\nclick nudge_check\nclick nudge_mapmode\nwait 5\n"
        "screenshot checks\nclick nudge_save\nwait 3\nquit\n";
    ASSERT_EQ(RunKalgame("", script, "nudge"), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(UnexpectedErrors(), "");
    const std::string log = GameLog();
    EXPECT_NE(log.find("element nudge_name at"), std::string::npos) << log;
    EXPECT_NE(log.find("lines \"Minase\""), std::string::npos) << log;
    EXPECT_NE(log.find("Positions saved!."), std::string::npos) << log;
    EXPECT_NEAR(FirstPosition(ReadText(folder / "map" / "positions.txt"), 9), before + 1.0, 1e-6);
    const std::string checks = ReadText(folder / "nudge_check.bin");
    ASSERT_GE(checks.size(), 4u);
    const int32_t count = static_cast<uint8_t>(checks[0]) | static_cast<uint8_t>(checks[1]) << 8;
    ASSERT_EQ(checks.size(), 4u + 4u * static_cast<size_t>(count));
    for (int32_t id = 0; id < count; ++id)
        EXPECT_EQ(checks[4 + static_cast<size_t>(id)], id == 9 ? 1 : 0) << id;

    // Checked Minase is green in the check colouring, the window over the map to the left.
    const SPicture picked = Picture("picked");
    const SPicture coloured = Picture("checks");
    EXPECT_EQ(coloured.width, GetParam().width);
    EXPECT_GT(coloured.CountChanged(picked, 360, 0, GetParam().width - 360, GetParam().height), 10000)
        << "the check colouring did not change the map";

    // Started again, the tool reads the moved place and the check.
    ASSERT_EQ(RunKalgame("",
                         "wait 20\nclick province 9\nwait element nudge_name 100\nwait 3\nlocate nudge_x\n"
                         "click nudge_mapmode\nwait 5\nscreenshot again\nquit\n",
                         "nudge"),
              0);
    char expected[32];
    std::snprintf(expected, sizeof(expected), "lines \"%.3f\"", before + 1.0);
    EXPECT_NE(GameLog().find(expected), std::string::npos) << GameLog();
    EXPECT_EQ(Picture("again").CountChanged(coloured, 360, 0, GetParam().width - 360, GetParam().height), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameSettingsReplayGlTest,
                         ::testing::Values(SScreen{1280, 720, 1600, 900}, SScreen{1920, 1080, 1280, 720}),
                         [](const ::testing::TestParamInfo<SScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
