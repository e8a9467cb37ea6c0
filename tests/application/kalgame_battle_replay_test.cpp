// The battle and siege windows as a player meets them: kalgame started from the main menu as the lord of
// Minase, on a screen of 1280 x 720 and one of 1920 x 1080. On the battle save his host fights the
// Isonami host at Kiriyama: picked on the map, it opens the battle window with both commanders, the
// phase and the two sides' counters, his own green and the enemy's red. On the siege save his host
// besieges the castle of Asahara: picked, it opens the siege window, whose assault is ordered and saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/application/replaytestkit.h"
#include "tests/support/sampleworld.h"

namespace fs = std::filesystem;
using namespace replaytest;

namespace {

// The block of the save's first combat, "" without one.
std::string CombatBlock(const std::string& save) {
    const size_t at = save.find("\ncombat=\n{\n");
    if (at == std::string::npos) return "";
    const size_t end = save.find("\n}\n", at + 1);
    return save.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

class KalgameBattleReplayGlTest : public ::testing::TestWithParam<SScreen>, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        folder = fs::temp_directory_path() / ("kalgame_battle_" + std::to_string(GetParam().width) + "x" +
                                              std::to_string(GetParam().height));
        fs::remove_all(folder);
        CopySampleWorld(folder);
        fs::create_directories(folder / "save games");
        SetWindowSize(GetParam().width, GetParam().height);
    }
    void TearDown() override {
        if (!HasFailure() && !folder.empty()) fs::remove_all(folder);
    }
    void UseSave(const std::string& name) const {
        fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / (name + ".kdv"),
                      folder / "save games" / (name + ".kdv"), fs::copy_options::overwrite_existing);
    }
    // The pixels of the rectangle that are clearly green (or red).
    static int32_t Tinted(const SPicture& picture, const SRect& rect, bool green) {
        return CountPixels(picture, rect, [green](int32_t red, int32_t g, int32_t blue) {
            return green ? g > 120 && g > red + 60 && g > blue + 60
                         : red > 120 && red > g + 60 && red > blue + 60;
        });
    }
    static std::string SaveAs(const std::string& name) {
        std::string steps =
            "click minimap_menu\nwait element menu_save_button 300\nclick menu_save_button\n"
            "wait element game_name 300\nclick game_name\n";
        for (int i = 0; i < 64; ++i) steps += "key Backspace\n";
        return steps + "type " + name + "\nclick menu_save/save\nwait file save games/" + name +
               ".kdv\nwait 5\n";
    }
};

TEST_P(KalgameBattleReplayGlTest, TheBattleWindowShowsTheLinesInTheirOwnersColours) {
    UseSave("akitsu_battle");
    const std::string save = ReadText(folder / "save games" / "akitsu_battle.kdv");
    ASSERT_NE(CombatBlock(save).find("land_combat="), std::string::npos) << "the save has its battle";
    // The Minase host (the lord's) defends at Kiriyama against the Isonami host.
    const std::string script =
        IntoSavedGame(0, 3) +
        "click army 2\nwait element combat 100\nwait 10\nmove at 4 4\nwait 3\n"
        "screenshot battle\nlocate combat\nlocate unitpanel\nlocate phase_name\nlocate label_battlename\n"
        "locate attacker/leader_name\nlocate defender/leader_name\n"
        "locate attacker/shield\nlocate defender/shield\n"
        "locate attacker\nlocate defender\nquit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::string log = GameLog();
    EXPECT_NE(LocatedText(log, "phase_name"), "") << log;
    EXPECT_NE(LocatedText(log, "label_battlename").find("Kiriyama"), std::string::npos);
    EXPECT_NE(LocatedText(log, "defender/leader_name"), "");
    const auto located = ReadLocated(log);
    const SPicture battle = Picture("battle");
    ASSERT_FALSE(battle.IsBlank());
    // Clear of the army's panel at the right of the screen.
    const SRect window = Located(located, "combat");
    EXPECT_GT(window.width, 300);
    EXPECT_LE(window.x + window.width, Located(located, "unitpanel").x);
    // The counters' rows of a side (from 100 to 134 pixels below its top): the lord's own regiments
    // green, the enemy's red, as much as their strength leaves of them.
    for (const char* side : {"attacker", "defender"}) {
        SCOPED_TRACE(side);
        const SRect panel = Located(located, side);
        ASSERT_GT(panel.width, 200);
        const SRect band{panel.x, panel.y + 98, panel.width, 38};
        const bool own = std::string(side) == "defender";
        const int32_t green = Tinted(battle, band, true), red = Tinted(battle, band, false);
        EXPECT_GT(own ? green : red, 20) << green << " green, " << red << " red";
        EXPECT_EQ(own ? red : green, 0);
    }
    // Both clans' arms on their shields.
    for (const char* shield : {"attacker/shield", "defender/shield"})
        EXPECT_GT(Located(located, shield).width, 0);
}

TEST_P(KalgameBattleReplayGlTest, TheBesiegersAssaultIsOrderedFromTheSiegeWindowAndSaved) {
    UseSave("akitsu_siege");
    const std::string save = ReadText(folder / "save games" / "akitsu_siege.kdv");
    ASSERT_NE(CombatBlock(save).find("siege_combat="), std::string::npos) << "the save has its siege";
    ASSERT_EQ(CombatBlock(save).find("assault=yes"), std::string::npos);
    // The Minase host besieges Asahara (province 1).
    const std::string script =
        IntoSavedGame(0, 3) +
        "click army 1\nwait element siege 100\nwait 10\nmove at 4 4\nwait 3\n"
        "screenshot siege\nlocate siege\nlocate unitpanel\nlocate label_siegename\nlocate assault_button\n"
        "locate attacker_shield\nlocate defender_shield\nlocate defender_status\n"
        "hover assault_button\nwait 30\nreport tooltip\nscreenshot tooltip\n"
        "click assault_button\nwait 5\nnote ordered\nlocate has_assault\n" +
        SaveAs("assault") + "quit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::string log = GameLog();
    EXPECT_NE(LocatedText(log, "label_siegename").find("Asahara"), std::string::npos) << log;
    EXPECT_NE(log.find("Replay: tooltip at"), std::string::npos) << "the assault button explains itself";
    EXPECT_NE(log.find("The assault begins at dawn."), std::string::npos);
    const auto located = ReadLocated(log);
    EXPECT_GT(Located(located, "assault_button").width, 0);
    const SPicture siege = Picture("siege");
    ASSERT_FALSE(siege.IsBlank());
    // Clear of the army's panel at the right of the screen.
    const SRect window = Located(located, "siege");
    EXPECT_GT(window.width, 300);
    EXPECT_LE(window.x + window.width, Located(located, "unitpanel").x);
    for (const char* shield : {"attacker_shield", "defender_shield"})
        EXPECT_GT(Located(located, shield).width, 0);
    const std::string saved = ReadText(folder / "save games" / "assault.kdv");
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(CombatBlock(saved).find("assault=yes"), std::string::npos) << "the assault was saved";
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameBattleReplayGlTest,
                         ::testing::Values(SScreen{1280, 720}, SScreen{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
