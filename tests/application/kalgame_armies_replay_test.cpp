// The army window as a player meets it: kalgame started from the main menu on the armies save as the
// lord of Minase, on a screen of 1280 x 720 and one of 1920 x 1080. The lord's army is picked on the
// map: its panel and regiment list are drawn; it is renamed by typing and Return, split through the
// reorganisation window (two armies in the saved game), and the new army is disbanded after its
// question (one army again).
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
using namespace replaytest;

namespace {

// The number of armies the save's character of the id owns (the "army=" blocks of his record).
int32_t ArmiesOf(const std::string& save, int32_t id) {
    const size_t list = save.find("\ncharacter=\n{");
    if (list == std::string::npos) return -1;
    const size_t at = save.find("\n\t" + std::to_string(id) + "=\n\t{", list);
    if (at == std::string::npos) return -1;
    const size_t end = save.find("\n\t}", at);
    int32_t count = 0;
    for (size_t army = save.find("\n\t\t\tarmy=", at); army != std::string::npos && army < end;
         army = save.find("\n\t\t\tarmy=", army + 1))
        ++count;
    return count;
}

class KalgameArmiesReplayGlTest : public ::testing::TestWithParam<SScreen>, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        folder = fs::temp_directory_path() / ("kalgame_armies_" + std::to_string(GetParam().width) + "x" +
                                              std::to_string(GetParam().height));
        fs::remove_all(folder);
        CopySampleWorld(folder);
        fs::create_directories(folder / "save games");
        fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_armies.kdv",
                      folder / "save games" / "akitsu_armies.kdv", fs::copy_options::overwrite_existing);
        std::string settings = ReadText(folder / "settings.txt");
        settings = std::regex_replace(settings, std::regex(R"(size=\s*\{\s*x=\d+\s*y=\d+\s*\})"),
                                      "size=\n{\n\tx=" + std::to_string(GetParam().width) +
                                          "\n\ty=" + std::to_string(GetParam().height) + "\n}");
        std::ofstream(folder / "settings.txt", std::ios::binary) << settings;
    }
    void TearDown() override {
        if (!HasFailure() && !folder.empty()) fs::remove_all(folder);
    }
    static std::string SaveAs(const std::string& name) { return SaveGameSteps(name); }
};

TEST_P(KalgameArmiesReplayGlTest, TheLordsArmyIsRenamedSplitAndDisbanded) {
    std::string script =
        "wait element single_player_button 600\nclick single_player_button\n"
        "wait element savedgame_tab 600\nclick savedgame_tab\n"
        "wait element save_games_list/save_game#0 600\nclick save_games_list/save_game#0\n"
        "wait element save_characters/frame#3 600\nclick save_characters/frame#3\n"
        "wait 5\nclick play_button\nwait screen ingame 1200\nwait 10\n"
        // The Minase Vanguard stands in Minase: its panel and its two groups of regiments.
        "click army 9\nwait element unitpanel 100\nwait 10\nmove at 900 600\nwait 3\nscreenshot panel\n"
        "locate unitpanel\nlocate unitleader\nlocate subunit_amount\nlocate single_unitpanel\n"
        "locate subunit_name#0\nlocate subunit_name#1\n"
        // Renamed: the old name cleared, the new one typed, Return.
        "click unitname\n";
    for (int i = 0; i < 40; ++i) script += "key Backspace\n";
    script +=
        "type Red Banners\nkey Return\nwait 10\n"
        // Split: a new army beside it, the first group moved over, the window closed by dropping the
        // new army from the selection.
        "click newunitbutton\nwait element reorg_window 200\nwait 10\nmove at 900 600\nwait 3\n"
        "screenshot reorg\nlocate reorg_window\nlocate left_list/transferbutton#0\n"
        "click left_list/transferbutton#0\nwait 10\nlocate right_list/transferbutton#0\nscreenshot moved\n"
        "click unitpanel#1/remove_unit_from_selection_button\nwait 10\nnote split\nlocate reorg_window\n" +
        SaveAs("split") +
        // The game menu closed again; one of the two armies picked on the map, disbanded after its question.
        "click minimap_menu\nwait 10\nclick army 9\nwait 10\nlocate unitpanel\nnote picked\n"
        "click disbandbutton\nwait element AgreeButton 100\nwait 3\nscreenshot question\nlocate Description\n"
        "click AgreeButton\nwait 10\nnote disbanded\nlocate unitpanel\n" +
        SaveAs("disbanded") + "quit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::string log = GameLog();
    EXPECT_NE(log.find("lines \"Levy of Minase\""), std::string::npos) << log;
    EXPECT_NE(log.find("size 240 18 lines \"No leader\""), std::string::npos);
    // The question counts the army's men: the levy went over to the new army, the retinue's 2,000 stay.
    EXPECT_NE(log.find("lines \"The army of 2000 men goes home. Of 0 levy"), std::string::npos) << log;
    EXPECT_NE(log.find("Replay note: disbanded (date 1560.1.1, screen ingame"), std::string::npos) << log;

    const std::string split = ReadText(folder / "save games" / "split.kdv");
    ASSERT_FALSE(split.empty());
    EXPECT_EQ(ArmiesOf(split, 9), 2) << "the lord's army was split in two";
    EXPECT_NE(split.find("name=\"Red Banners\""), std::string::npos) << "the typed name was taken";
    const std::string disbanded = ReadText(folder / "save games" / "disbanded.kdv");
    ASSERT_FALSE(disbanded.empty());
    EXPECT_EQ(ArmiesOf(disbanded, 9), 1) << "one of the two armies went home";

    // The panel is drawn over the map at its place.
    const SPicture panel = Picture("panel");
    ASSERT_GT(panel.width, GetParam().width * 9 / 10);
    const SRect placed = Located(ReadLocated(log), "unitpanel", 0);
    EXPECT_EQ(placed.width, 320);
    EXPECT_EQ(placed.height, 118);
    // At the right of the screen, clear of the map's middle.
    EXPECT_EQ(placed.x, panel.width - 332);
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameArmiesReplayGlTest,
                         ::testing::Values(SScreen{1280, 720}, SScreen{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
