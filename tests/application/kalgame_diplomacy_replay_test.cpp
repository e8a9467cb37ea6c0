// The diplomacy view as a player meets it: kalgame started from the main menu on the armies save as the
// lord of Minase, on a screen of 1280 x 720 and one of 1920 x 1080. Hayase's clan shield in the province
// panel opens the view on the Asahara lord, whose name is drawn; a gift is sent (the koku leave the
// player's treasury in the saved game), and a marriage is offered with both persons picked from the
// person lists.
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

struct SScreenSize {
    int32_t width, height;
};

// The saved wealth of the character of the id (the first "wealth=" of his block); empty when missing.
std::string WealthOf(const std::string& save, int32_t id) {
    const size_t list = save.find("\ncharacter=\n{");
    if (list == std::string::npos) return std::string();
    const size_t at = save.find("\n\t" + std::to_string(id) + "=\n\t{", list);
    if (at == std::string::npos) return std::string();
    const size_t end = save.find("\n\t}", at);
    const size_t wealth = save.find("wealth=", at);
    if (wealth == std::string::npos || wealth > end) return std::string();
    return save.substr(wealth + 7, save.find('\n', wealth) - wealth - 7);
}

class KalgameDiplomacyReplayGlTest : public ::testing::TestWithParam<SScreenSize>, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
        folder = fs::temp_directory_path() / ("kalgame_diplomacy_" + std::to_string(GetParam().width) + "x" +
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
        settings =
            std::regex_replace(settings, std::regex(R"(windowmovetime=[0-9.]+)"), "windowmovetime=0.1");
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
    static std::string IntoTheGame() {
        std::string steps =
            "wait element single_player_button 600\nclick single_player_button\n"
            "wait element savedgame_tab 600\nclick savedgame_tab\n";
        for (const char* element : {"save_games_list/save_game#0", "save_characters/frame#3"})
            steps += std::string("wait element ") + element + " 600\nclick " + element + "\n";
        return steps + "wait 5\nclick play_button\nwait screen ingame 1200\nwait 10\n";
    }
    static std::string SaveAs(const std::string& name) { return SaveGameSteps(name); }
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

TEST_P(KalgameDiplomacyReplayGlTest, AShieldOpensTheViewAndAGiftAndAMarriageAreSent) {
    // The Asahara lord's list: the gift is its seventh row, the marriage its eighth.
    const std::string gift = "list_nations/character_interaction_button#6";
    const std::string marriage = "list_nations/character_interaction_button#7";
    const std::string script =
        IntoTheGame() + "report player\n" +
        // Hayase's panel, its clan's shield: the view on the clan's lord.
        "click province 14\nwait 30\nclick clan_shield\nwait element domestic_diplomacy 100\nwait 5\n"
        "move at 900 700\nwait 3\nscreenshot view\nlocate name\nlocate " +
        gift +
        "\n"
        // The gift: its pop-up, then sent.
        "click " +
        gift +
        "\nwait element selection_popup 100\nwait 3\nlocate selection_popup/headline\n"
        "locate selection_popup/cost\nscreenshot gift\nclick selection_popup/execute\nwait 10\n"
        "locate last_action\nreport player\n"
        // The marriage: each side's person picked from its list, then sent.
        "click " +
        marriage +
        "\nwait element select_two_characters 100\nwait 3\n"
        "click select_two_characters/actor_selected\nwait element character_selection 100\nwait 3\n"
        // The lord's son Sadatsugu (the list's fourth row after the panel's own) and the Asahara
        // lord's daughter Hatsu.
        "screenshot persons\nlocate character_select_entry#3/character_name\n"
        "click character_select_entry#3/portrait_button\nwait 5\n"
        "click select_two_characters/recipient_selected\nwait element character_selection 100\nwait 3\n"
        "locate character_select_entry#1/character_name\n"
        "click character_select_entry#1/portrait_button\nwait 5\nlocate select_two_characters/desc\n"
        "screenshot marriage\nclick select_two_characters/execute\nwait 10\nnote married\n"
        "locate select_two_characters\n" +
        SaveAs("diplomacy") + "quit\n";
    ASSERT_EQ(Run(script), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(UnexpectedErrors(), "");
    const std::string log = GameLog();
    EXPECT_NE(log.find("lines \"Asahara Nobuhide\""), std::string::npos) << log;
    EXPECT_NE(log.find("player 9 gold 210"), std::string::npos) << log;
    EXPECT_NE(log.find("player 9 gold 185"), std::string::npos) << "the gift's 25 koku went";
    EXPECT_NE(log.find("lines \"Sadatsugu\""), std::string::npos) << log;
    EXPECT_NE(log.find("lines \"Hatsu\""), std::string::npos) << log;
    EXPECT_EQ(log.find("These two cannot be married"), std::string::npos) << log;
    EXPECT_NE(log.find("element select_two_characters is not shown"), std::string::npos)
        << "the marriage was sent and its pop-up closed";

    // The view's panel is drawn: the left of the screen differs from the map that stood there.
    const SPicture view = Picture("view");
    ASSERT_GT(view.width, GetParam().width - 64);
    int32_t panel = 0;
    for (int32_t y = 100; y < 600; y += 4) {
        int32_t p[3];
        view.At(200, y, p);
        // The sample panel's dark wood, not the map's sea blue.
        if (p[2] < 80 && p[0] < 90) ++panel;
    }
    EXPECT_GT(panel, 100) << "the view covers the left of the screen";

    const std::string save = ReadText(folder / "save games" / "diplomacy.kdv");
    ASSERT_FALSE(save.empty());
    EXPECT_EQ(WealthOf(save, 9).substr(0, 3), "185") << WealthOf(save, 9);
    // The marriage offer waits at the Asahara lord's with both persons.
    EXPECT_NE(save.find("offer_marrige_interaction"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameDiplomacyReplayGlTest,
                         ::testing::Values(SScreenSize{1280, 720}, SScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
