// The province panel as a player meets it: kalgame started from the main menu on the armies save as the
// lord of Minase, on a screen of 1280 x 720 and one of 1920 x 1080. A click on Minase slides the panel
// in with the province's name; the temple button opens the picker, a shrine is agreed to and the
// province's levy raised; in Kazahaya the castle button sends the marshal; with nothing selected the
// panel goes. The saved game holds the construction, the raised levy and the marshal's work.
#include <gtest/gtest.h>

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
using namespace replaytest;

namespace {

struct SScreenSize {
    int32_t width, height;
};

// The text of a save's block that follows the line "KEY=" at the start of a line (tabs before it allowed)
// and the position after it, up to its closing brace at the same depth; empty when missing.
std::string BlockAfter(const std::string& text, const std::string& opener, size_t from = 0) {
    const size_t at = text.find(opener, from);
    if (at == std::string::npos) return std::string();
    const size_t open = text.find('{', at);
    if (open == std::string::npos) return std::string();
    int32_t depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) return text.substr(open, i - open + 1);
    }
    return std::string();
}

// The castle block of the numbered province of a save.
std::string CastleOf(const std::string& save, int32_t province) {
    const size_t at = save.find("\n" + std::to_string(province) + "=\n{");
    if (at == std::string::npos) return std::string();
    return BlockAfter(save, "\tcastle=", at);
}

class KalgameProvinceReplayGlTest : public ::testing::TestWithParam<SScreenSize>, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
        folder = fs::temp_directory_path() / ("kalgame_province_" + std::to_string(GetParam().width) + "x" +
                                              std::to_string(GetParam().height));
        fs::remove_all(folder);
        CopySampleWorld(folder);
        fs::create_directories(folder / "save games");
        fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_armies.kdv",
                      folder / "save games" / "akitsu_armies.kdv", fs::copy_options::overwrite_existing);
        // The window the player asks for fills the screen.
        std::string settings = ReadText(folder / "settings.txt");
        settings = std::regex_replace(settings, std::regex(R"(size=\s*\{\s*x=\d+\s*y=\d+\s*\})"),
                                      "size=\n{\n\tx=" + std::to_string(GetParam().width) +
                                          "\n\ty=" + std::to_string(GetParam().height) + "\n}");
        // A slide of two seconds: the frame after the click finds the panel on its way (a frame of a
        // loaded machine takes well under a second), three hundred frames later it is home.
        settings =
            std::regex_replace(settings, std::regex(R"(windowmovetime=[0-9.]+)"), "windowmovetime=2.0");
        std::ofstream(folder / "settings.txt", std::ios::binary) << settings;
    }
    void TearDown() override {
        if (!HasFailure() && !folder.empty()) fs::remove_all(folder);
    }
    int Run(const std::string& script) const {
        return RunKalgame("xvfb-run -a -s '-screen 0 " + std::to_string(GetParam().width) + "x" +
                              std::to_string(GetParam().height) + "x24'",
                          script, "");
    }
    // The steps from the main menu into the armies save as the lord of Minase (the fourth of its list).
    static std::string IntoTheGame() {
        std::string steps =
            "wait element single_player_button 600\nclick single_player_button\n"
            "wait element savedgame_tab 600\nclick savedgame_tab\n";
        for (const char* element : {"save_games_list/save_game#0", "save_characters/frame#3"})
            steps += std::string("wait element ") + element + " 600\nclick " + element + "\n";
        return steps + "wait 5\nclick play_button\nwait screen ingame 1200\nwait 10\n";
    }
    // The game saved from the game menu's save panel under the name.
    static std::string SaveAs(const std::string& name) { return SaveGameSteps(name); }
    // The error log's lines but those the sample save gives on every start.
    std::string UnexpectedErrors() const {
        std::istringstream in(ErrorLog());
        std::string line, found;
        while (std::getline(in, line)) {
            if (line.empty() || line.find("Saved AI of character 9 who has no AI") != std::string::npos ||
                line.find("Couldn't find texture file: .") != std::string::npos)
                continue;
            found += line + "\n";
        }
        return found;
    }
};

TEST_P(KalgameProvinceReplayGlTest, APanelSlidesInAndItsOrdersReachTheSavedGame) {
    const std::string script =
        IntoTheGame() + "move at 700 200\nwait 5\nscreenshot before\n" +
        // Minase clicked: the panel slides in with the name.
        "click province 9\nwait 1\nlocate bg_province\nwait 300\nmove at 700 200\nwait 5\n"
        "screenshot panel\nlocate province_name\nlocate bg_province\n"
        // The temple button, the picker, the first shrine agreed to.
        "click button_build_temple\nwait element build_buildings_view 100\nwait 5\nscreenshot picker\n"
        "locate build_buildings_view/building_list/label_bg#0\n"
        "click build_buildings_view/building_list/label_bg#0\nwait element AgreeButton 100\nclick "
        "AgreeButton\n"
        "wait 10\nnote built\n"
        // The levy.
        "click button_raise_levy\nwait 10\nnote levy\n"
        // Kazahaya: the castle button sends the marshal.
        "click province 10\nwait 60\nlocate province_name\nclick castle\nwait 10\nnote castle\n"
        "move at 700 200\nwait 5\nscreenshot castle\n"
        // Minase again: the grant list, its first row picked: the grant waits in the diplomacy view.
        "click province 9\nwait 60\nclick grant\nwait element ninja_mission_selection 300\nwait 10\n"
        "move at 700 200\nwait 5\nscreenshot grant\nlocate character_select_entry#0/character_name\n"
        "click character_select_entry#0/portrait_button\nwait 10\nnote granted\n"
        "locate ninja_mission_selection\nlocate domestic_diplomacy\nwait 5\nscreenshot granted\n" +
        // Nothing selected any more: the panel slides out and is gone.
        "key Escape\nwait 150\nlocate bg_province\n" + SaveAs("province") + "quit\n";
    ASSERT_EQ(Run(script), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(UnexpectedErrors(), "");
    const std::string log = GameLog();
    EXPECT_NE(log.find("element province_name at 16 84 size 300 24 lines \"Minase\""), std::string::npos)
        << log;
    EXPECT_NE(log.find("element province_name at 16 84 size 300 24 lines \"Kazahaya\""), std::string::npos);
    EXPECT_NE(log.find("goes on the job action action_improve_castle in province 10"), std::string::npos);
    EXPECT_NE(log.find("element bg_province is not shown"), std::string::npos);
    // The grant list showed a row and closed on the pick, the diplomacy view open on the grant.
    const std::string granted =
        log.substr(log.find("note: granted") == std::string::npos ? log.size() : log.find("note: granted"));
    EXPECT_NE(log.find("element character_select_entry#0/character_name at"), std::string::npos) << log;
    EXPECT_NE(granted.find("element ninja_mission_selection is not shown"), std::string::npos) << granted;
    EXPECT_NE(granted.find("element domestic_diplomacy at"), std::string::npos) << granted;

    // The panel covers the left of the map once open.
    const SPicture before = Picture("before"), panel = Picture("panel");
    // The window fills the screen but for the frame the window system draws around it.
    ASSERT_GT(panel.width, GetParam().width - 64);
    ASSERT_GT(panel.height, GetParam().height - 96);
    auto changed = [](const SPicture& a, const SPicture& b, int32_t x0, int32_t x1) {
        int32_t count = 0;
        for (int32_t y = 100; y < 600; y += 4) {
            for (int32_t x = x0; x < x1; x += 4) {
                int32_t p[3], q[3];
                a.At(x, y, p);
                b.At(x, y, q);
                if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++count;
            }
        }
        return count;
    };
    const int32_t openChange = changed(before, panel, 20, 380);
    EXPECT_GT(openChange, 2000) << "the open panel covers the map at the left";
    // Where the background stood: on its way in from the left, then home.
    const std::regex located(R"(element bg_province at (-?\d+) )");
    std::vector<int32_t> xs;
    for (std::sregex_iterator it(log.begin(), log.end(), located), end; it != end; ++it)
        xs.push_back(std::stoi((*it)[1]));
    ASSERT_EQ(xs.size(), 2u) << log;
    EXPECT_LT(xs[0], 0);
    EXPECT_GT(xs[0], -420);
    EXPECT_EQ(xs[1], 0);
    // The picker stands beside the panel.
    EXPECT_GT(changed(panel, Picture("picker"), 420, 770), 2000);

    const std::string save = ReadText(folder / "save games" / "province.kdv");
    ASSERT_FALSE(save.empty());
    const std::string minase = CastleOf(save, 9);
    // The shrine (the temple list's first building) is going up, paid for, and the levy is out.
    EXPECT_NE(minase.find("building_construction="), std::string::npos) << minase;
    EXPECT_NE(minase.find("date=\"1560.7.20\""), std::string::npos) << "two hundred days from 1 January";
    EXPECT_NE(minase.find("0.000 0.000 0.000"), std::string::npos) << "the levy's troops went into armies";
    EXPECT_NE(minase.find("unit="), std::string::npos);
    // The marshal's work in Kazahaya.
    EXPECT_NE(CastleOf(save, 10).find("building_construction="), std::string::npos);
    EXPECT_NE(BlockAfter(CastleOf(save, 10), "building_construction=").find("character="), std::string::npos)
        << "the marshal builds";
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameProvinceReplayGlTest,
                         ::testing::Values(SScreenSize{1280, 720}, SScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
