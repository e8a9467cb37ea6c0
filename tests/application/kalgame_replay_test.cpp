// The replay script reader, and kalgame played end to end by replay scripts on a copy of the sample world
// under a virtual screen: the main menu, the game setup, the date, pause and speed, a province selected
// by a click and an army ordered by a right click, with the pictures the script takes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "source/application/inputreplay.h"
#include "tests/application/replaytestkit.h"
#include "tests/support/sampleworld.h"

namespace fs = std::filesystem;

namespace {

using namespace replaytest;

// ---- The script reader ----

TEST(InputReplayScriptTest, GoodLinesBecomeStepsAndBadOnesAreReportedWithFileAndLine) {
    const std::string script =
        "# a comment\n"
        "\n"
        "click single_player_button\n"
        "click bookmarks_list/bookmark#1\n"
        "rclick province 44\n"
        "click army 9\n"
        "click at 10 20\n"
        "drag 1 2 30 40\n"
        "drag army 9\n"
        "key Keypad +\n"
        "type +\n"
        "wait 5\n"
        "wait date\n"
        "wait date 100\n"
        "wait screen ingame 600\n"
        "wait element play_button\n"
        "wait file save games/autosave.kdv\n"
        "screenshot menu_1\r\n"
        "note the date runs\n"
        "hover single_player_button\n"
        "press lobby/play_button\n"
        "release\n"
        "resize 1200 650\n"
        "quit\n";
    std::vector<std::string> problems;
    const std::vector<CInputReplay::SStep> steps = CInputReplay::Parse(script, "good.txt", problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(steps.size(), 22u);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[0].command, "click");
    EXPECT_EQ(steps[7].rest, "Keypad +");
    EXPECT_EQ(steps[15].arguments[0], "menu_1");
    EXPECT_EQ(steps[16].rest, "the date runs");
    EXPECT_EQ(steps[18].arguments[0], "lobby/play_button");
}

TEST(InputReplayScriptTest, BadLinesAreSkipped) {
    struct SCase {
        const char* line;
        const char* problem;
    };
    const SCase cases[] = {
        {"clik play_button", "unknown command 'clik'"},
        {"click", "needs an element"},
        {"click province abc", "needs a province id"},
        {"click province 0", "needs a province id"},
        {"rclick army 9", "an element path has no spaces"},
        {"click at 10", "needs two pixel coordinates"},
        {"drag 1 2 3", "'drag' needs"},
        {"wait", "'wait' needs"},
        {"wait -3", "'wait' needs"},
        {"wait screen lobby", "'wait' needs"},
        {"screenshot ../outside", "'screenshot' needs a name"},
        {"screenshot a/b", "'screenshot' needs a name"},
        {"type", "'type' needs a text"},
        {"quit now", "'quit' takes nothing"},
        {"hover", "'hover' needs an element path"},
        {"press a b", "'press' needs an element path"},
        {"release now", "'release' takes nothing"},
        {"resize 1200", "'resize' needs a width and a height"},
        {"resize 0 600", "'resize' needs a width and a height"},
    };
    for (const SCase& c : cases) {
        std::vector<std::string> problems;
        const std::string script = std::string("wait 1\n") + c.line + "\nquit\n";
        const std::vector<CInputReplay::SStep> steps = CInputReplay::Parse(script, "bad.txt", problems);
        EXPECT_EQ(steps.size(), 2u) << c.line;
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_EQ(problems[0].rfind("bad.txt(2): ", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}

// ---- kalgame played by scripts ----

class KalgameReplayGlTest : public ::testing::Test, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        folder = fs::temp_directory_path() /
                 ("kalgame_replay_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        CopySampleWorld(folder);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder);
    }

    // Plays the armies save: the choice selects the lord's army, a right click orders it to Fukaura.
    void CheckArmySelectedAndOrdered(const std::string& choice);
    // The sample world's save with armies on the move, copied into the folder (the data copy leaves the
    // save folder out).
    void CopyTheArmiesSave() {
        fs::create_directories(folder / "save games");
        fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_armies.kdv",
                      folder / "save games" / "akitsu_armies.kdv", fs::copy_options::overwrite_existing);
    }
    // Runs the script playing the lord of Minase (9) in the armies save, started from the command line.
    int RunOnTheArmiesSave(const std::string& script) {
        CopyTheArmiesSave();
        return Run(script, "play=9 load=akitsu_armies.kdv");
    }
    // Runs the script after the armies save was started as a player does: the main menu, single player,
    // the saved-games tab, the save, the lord of Minase on the save's character list, play.
    int RunOnTheArmiesSaveFromTheMenu(const std::string& script) {
        CopyTheArmiesSave();
        return Run(StartASave(0, ARMIES_SAVE_MINASE) + script);
    }
    // The steps that start the save of the saved-games list's row by its character list's row from the
    // main menu, up to the first in-game frame.
    static std::string StartASave(int32_t save, int32_t character) {
        const std::string row = "save_games_list/save_game#" + std::to_string(save);
        const std::string choice = "save_characters/frame#" + std::to_string(character);
        std::string steps =
            "wait element single_player_button 600\n"
            "click single_player_button\n"
            "wait element savedgame_tab 600\n"
            "click savedgame_tab\n";
        for (const std::string& element : {row, choice})
            steps += "wait element " + element + " 600\nclick " + element + "\n";
        return steps +
               "wait 5\n"
               "click play_button\n"
               "wait screen ingame 1200\n";
    }
    // The row of the lord of Minase on the armies save's character list: the save names no player, so
    // the rulers come by rank, by id within a rank (the list the game log shows is checked below).
    static constexpr int32_t ARMIES_SAVE_MINASE = 3;
    int Run(const std::string& script, const std::string& arguments = "") {
        return RunKalgame("", script, arguments);
    }
    // The window's size in the copied settings.
    void SetWindowSize(int32_t width, int32_t height) {
        const fs::path path = folder / "settings.txt";
        const std::string settings = std::regex_replace(
            ReadText(path), std::regex(R"(size=\s*\{\s*x=\d+\s*y=\d+\s*\})"),
            "size=\n{\n\tx=" + std::to_string(width) + "\n\ty=" + std::to_string(height) + "\n}");
        std::ofstream(path, std::ios::binary) << settings;
    }
    // Checks the menus' panels and buttons as a player sees them at the window size (below).
    void CheckPanelsAndButtonStates(int32_t width, int32_t height);
};

// Menu, single player, the first bookmark and its first character, play; the game starts paused, the
// pause key lets the date run and holds it again, "+" raises the speed, a click selects a province.
TEST_F(KalgameReplayGlTest, FrontEndToAGameWhoseDateRunsAndHolds) {
    const std::string script =
        "wait element single_player_button\n"
        "screenshot menu\n"
        "click single_player_button\n"
        "wait element bookmark#0 600\n"
        "click bookmark#0\n"
        "wait element bookmark_characters/frame#0 600\n"
        "click bookmark_characters/frame#0\n"
        "wait 5\n"
        "screenshot setup\n"
        "click play_button\n"
        "wait screen ingame 1200\n"
        "wait 5\n"
        "note started\n"
        "key Pause\n"
        "wait date 3000\n"
        "wait 2\n"
        "screenshot running_1\n"
        "wait date 3000\n"
        "wait 12\n"
        "screenshot running_2\n"
        "key Pause\n"
        "wait 3\n"
        "note paused\n"
        "wait 12\n"
        "screenshot paused_1\n"
        "wait 60\n"
        "screenshot paused_2\n"
        "note held\n"
        "type +\n"
        "wait 3\n"
        "note faster\n"
        "locate topbar_date\n"
        "click province 1\n"
        "wait 3\n"
        "note province clicked\n"
        "quit\n";
    // A fixed seed: the clock's would now and then raise a rising at the player's castle in the first
    // days, whose urgent message pauses the game by itself.
    ASSERT_EQ(Run(script, "seed=1"), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::string log = GameLog();
    EXPECT_NE(log.find("Timing: the main menu's first frame "), std::string::npos);
    EXPECT_NE(log.find("Timing: the first in-game frame "), std::string::npos);

    const std::vector<SNote> notes = ReadNotes(log);
    const SNote* started = FindNote(notes, "started");
    const SNote* paused = FindNote(notes, "paused");
    const SNote* held = FindNote(notes, "held");
    const SNote* faster = FindNote(notes, "faster");
    const SNote* clicked = FindNote(notes, "province clicked");
    ASSERT_TRUE(started && paused && held && faster && clicked) << log;
    EXPECT_EQ(started->screen, "ingame");
    EXPECT_TRUE(started->paused);
    // The first bookmark's date.
    EXPECT_EQ(started->date, "1551.6.1");
    EXPECT_NE(paused->date, started->date);
    EXPECT_TRUE(paused->paused);
    EXPECT_EQ(held->date, paused->date);
    EXPECT_GT(faster->speed, held->speed);
    EXPECT_EQ(clicked->selected, "province 1");

    // The front end draws its windows: neither picture is a cleared frame, and they differ.
    const SPicture menu = Picture("menu");
    const SPicture setup = Picture("setup");
    EXPECT_EQ(menu.width, 1024);
    EXPECT_EQ(menu.height, 768);
    EXPECT_FALSE(menu.IsBlank());
    EXPECT_FALSE(setup.IsBlank());
    EXPECT_NE(menu.pixels, setup.pixels);

    // In the game the picture key takes the pictures. The top bar shows the date: at its place pictures of
    // two dates differ, two pictures of one paused date do not (the map under it moves on its own).
    const SPicture running1 = Picture("running_1");
    const SPicture running2 = Picture("running_2");
    const SPicture paused1 = Picture("paused_1");
    const SPicture paused2 = Picture("paused_2");
    ASSERT_EQ(running1.width, 1024);
    ASSERT_EQ(running1.height, 768);
    std::smatch place;
    ASSERT_TRUE(std::regex_search(
        log, place, std::regex(R"(Replay: element topbar_date at (-?\d+) (-?\d+) size (\d+) (\d+))")))
        << "the in-game frame has no top bar date (\"topbar_date\")";
    const int32_t x = std::stoi(place[1]), y = std::stoi(place[2]);
    const int32_t width = std::stoi(place[3]), height = std::stoi(place[4]);
    ASSERT_TRUE(x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= 1024 && y + height <= 768);
    EXPECT_FALSE(running1.IsBlank());
    // Two running dates show other letters; one paused date shows the same ones.
    EXPECT_GT(running1.CountChanged(running2, x, y, width, height), 10);
    EXPECT_EQ(paused1.CountChanged(paused2, x, y, width, height), 0);
}

// A saved game with armies on the move, played as the lord of Minase: a box drawn around his army, or a
// click on its figure, selects it; a right click on a neighbouring province gives it its way there.
TEST_F(KalgameReplayGlTest, ABoxSelectsAnArmyAndARightClickMovesIt) {
    for (const char* choice : {"drag army 9", "click army 9"}) {
        SCOPED_TRACE(choice);
        CheckArmySelectedAndOrdered(choice);
    }
}

void KalgameReplayGlTest::CheckArmySelectedAndOrdered(const std::string& choice) {
    const std::string script =
        "wait screen ingame 1200\n"
        "wait 5\n"
        "note start\n" +
        choice +
        "\n"
        "wait 3\n"
        "note selected\n"
        "rclick province 44\n"
        "wait 5\n"
        "note ordered\n"
        "quit\n";
    ASSERT_EQ(RunOnTheArmiesSave(script), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::vector<SNote> notes = ReadNotes(GameLog());
    const SNote* start = FindNote(notes, "start");
    const SNote* selected = FindNote(notes, "selected");
    const SNote* ordered = FindNote(notes, "ordered");
    ASSERT_TRUE(start && selected && ordered) << GameLog();
    EXPECT_EQ(start->date, "1560.1.1");
    EXPECT_EQ(start->selected, "none");
    // The Minase Vanguard (army 2) in Minase, on its way over the strait to Asahara and Kiriyama.
    EXPECT_EQ(selected->selected, "army 2 at 9 path 1 2");
    // Now bound for Fukaura next door.
    EXPECT_EQ(ordered->selected, "army 2 at 9 path 44");
}

// The armies save chosen in the game setup and played as the lord of Minase: his army ordered to Fukaura,
// the game saved as "e2e" from the game menu's save panel, the game resigned; the saved game holds the
// date, the player and the order, and started again from the setup it offers its player first.
TEST_F(KalgameReplayGlTest, AGameSavedFromTheGameMenuHoldsTheOrderAndResignReturnsToTheMenu) {
    std::string script =
        "wait screen ingame 1200\n"
        "wait 5\n"
        "drag army 9\n"
        "wait 3\n"
        "rclick province 44\n"
        "wait 5\n"
        "note ordered\n"
        "click minimap_menu\n"
        "wait element menu_save_button 300\n"
        "click menu_save_button\n"
        "wait element game_name 300\n"
        "click game_name\n";
    // The suggested name goes first.
    for (int i = 0; i < 64; ++i) script += "key Backspace\n";
    script +=
        "type e2e\n"
        "click menu_save/save\n"
        "wait file save games/e2e.kdv\n"
        "wait 5\n"
        // After the save the menu stands on its main panel again.
        "wait element menu_resign_button 300\n"
        "click menu_resign_button\n"
        "wait element AgreeButton 300\n"
        "click AgreeButton\n"
        "wait screen frontend 1200\n"
        "wait element single_player_button 600\n"
        "note resigned\n";
    // The saved game, the second save of the list, offers the lord it was played with first.
    script += StartASave(1, 0) +
              "wait 5\n"
              "note reloaded\n"
              "quit\n";
    ASSERT_EQ(RunOnTheArmiesSaveFromTheMenu(script), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::vector<SNote> notes = ReadNotes(GameLog());
    const SNote* ordered = FindNote(notes, "ordered");
    const SNote* resigned = FindNote(notes, "resigned");
    const SNote* reloaded = FindNote(notes, "reloaded");
    ASSERT_TRUE(ordered && resigned && reloaded) << GameLog();
    EXPECT_EQ(ordered->selected, "army 2 at 9 path 44");
    EXPECT_EQ(resigned->screen, "frontend");
    EXPECT_EQ(reloaded->screen, "ingame");
    EXPECT_EQ(reloaded->date, ordered->date);
    EXPECT_NE(GameLog().find("the save akitsu_armies.kdv offers the characters 1 5 7 9 "), std::string::npos)
        << GameLog();
    EXPECT_NE(GameLog().find("the save e2e.kdv offers the characters 9 1 5 7 49 "), std::string::npos)
        << GameLog();

    const std::string saved = ReadText(folder / "save games" / "e2e.kdv");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.rfind("date=\"1560.1.", 0), 0u) << saved.substr(0, 40);
    EXPECT_TRUE(std::regex_search(saved, std::regex(R"(\nplayer=\s*\{\s*id=9\s)")));
    // The Minase Vanguard stands in Minase, bound for Fukaura.
    EXPECT_TRUE(std::regex_search(
        saved,
        std::regex(
            R"(id=2\s+type=41\s+\}\s+name="[^"]*"\s+movement_progress=[0-9.]+\s+path=\s*\{\s*44\s+\}\s+location=9\s)")));
}

// The place and size of the element the script located: "Replay: element NAME at X Y size W H".
struct SPlace {
    int32_t x = 0, y = 0, width = 0, height = 0;
};
bool FindPlace(const std::string& log, const std::string& name, int32_t nth, SPlace& place) {
    const std::regex pattern("Replay: element " + name + R"( at (-?\d+) (-?\d+) size (\d+) (\d+))");
    int32_t found = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), pattern); it != std::sregex_iterator();
         ++it) {
        if (found++ != nth) continue;
        place = {std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])};
        return true;
    }
    return false;
}

// The gold of the panels' frame (its three bands from light to dark), not the black lacquer inside it
// nor the menu's black ground.
bool IsGold(const int32_t rgb[3]) { return rgb[0] >= 130 && rgb[1] >= 90 && rgb[0] - rgb[2] >= 60; }

// Whether one of the `depth` pixels from (x, y) inwards along (dx, dy) is gold.
bool GoldWithin(const SPicture& picture, int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t depth) {
    for (int32_t i = 0; i < depth; ++i) {
        int32_t rgb[3];
        picture.At(x + dx * i, y + dy * i, rgb);
        if (IsGold(rgb)) return true;
    }
    return false;
}

// From the main menu to a game, at the window size: the main menu's panel is framed in gold along its
// whole declared size (300 x 410) with nothing beyond it; a label button lights up under the pointer and
// darkens while pressed; the setup's play button is grey until a character is chosen; the top bar spans
// its declared width and shows the ruler's portrait.
void KalgameReplayGlTest::CheckPanelsAndButtonStates(int32_t width, int32_t height) {
    SetWindowSize(width, height);
    const std::string script =
        "wait element single_player_button 600\n"
        "wait 5\n"
        "locate mainmenu_panel\n"
        "locate single_player_button\n"
        "screenshot normal\n"
        "hover single_player_button\n"
        "wait 3\n"
        "screenshot over\n"
        "press single_player_button\n"
        "wait 3\n"
        "screenshot pressed\n"
        "release\n"
        "wait element bookmark#0 600\n"
        "click bookmark#0\n"
        "wait element bookmark_characters/frame#0 600\n"
        "wait 5\n"
        "locate play_button\n"
        "screenshot disabled\n"
        "click bookmark_characters/frame#0\n"
        "wait 5\n"
        "screenshot enabled\n"
        "click play_button\n"
        "wait screen ingame 1200\n"
        "wait 5\n"
        "locate main_bg\n"
        "locate topbar_ruler_portrait\n"
        "screenshot ingame\n"
        "quit\n";
    // On a virtual screen of the size, where the window takes what the screen shows of it.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    ASSERT_EQ(RunKalgame("xvfb-run -a -s '-screen 0 " + std::to_string(width) + "x" + std::to_string(height) +
                             "x24'",
                         script, "seed=1"),
              0)
        << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::string log = GameLog();
    SPlace panel, button, play, top;
    ASSERT_TRUE(FindPlace(log, "mainmenu_panel", 0, panel)) << log;
    ASSERT_TRUE(FindPlace(log, "single_player_button", 0, button)) << log;
    ASSERT_TRUE(FindPlace(log, "play_button", 0, play)) << log;
    ASSERT_TRUE(FindPlace(log, "main_bg", 0, top)) << log;
    EXPECT_EQ(panel.width, 300);
    EXPECT_EQ(panel.height, 410);
    EXPECT_EQ(top.width, 1024);
    EXPECT_EQ(top.height, 72);

    const SPicture normal = Picture("normal");
    ASSERT_LE(normal.width, width);
    ASSERT_GE(normal.width, width - 16);
    ASSERT_GE(normal.height, panel.y + panel.height + 4);
    // The frame along every edge, at five points each, up to the far corners; none beyond them.
    for (int32_t i = 0; i <= 4; ++i) {
        const int32_t x = panel.x + 12 + (panel.width - 25) * i / 4;
        const int32_t y = panel.y + 12 + (panel.height - 25) * i / 4;
        const int32_t right = panel.x + panel.width - 1, bottom = panel.y + panel.height - 1;
        EXPECT_TRUE(GoldWithin(normal, x, panel.y, 0, 1, 4)) << "top at " << x;
        EXPECT_TRUE(GoldWithin(normal, x, bottom, 0, -1, 4)) << "bottom at " << x;
        EXPECT_TRUE(GoldWithin(normal, panel.x, y, 1, 0, 4)) << "left at " << y;
        EXPECT_TRUE(GoldWithin(normal, right, y, -1, 0, 4)) << "right at " << y;
        EXPECT_FALSE(GoldWithin(normal, right + 2, y, 1, 0, 4)) << "beyond the right at " << y;
        EXPECT_FALSE(GoldWithin(normal, x, bottom + 2, 0, 1, 4)) << "below at " << x;
    }

    // The button's face below its label: warmer under the pointer, darker while pressed.
    const auto face = [&button](const SPicture& picture, double mean[3]) {
        picture.Mean(button.x + 12, button.y + button.height - 7, button.width - 24, 4, mean);
    };
    double up[3], over[3], down[3];
    face(normal, up);
    face(Picture("over"), over);
    face(Picture("pressed"), down);
    EXPECT_GT(over[0] - over[1], up[0] - up[1] + 20) << over[0] << " " << up[0];
    EXPECT_LT(down[0] + down[1] + down[2], 0.8 * (up[0] + up[1] + up[2]));
    // The play button in grey, then in its gold once a character is chosen.
    double disabled[3], enabled[3];
    Picture("disabled").Mean(play.x, play.y, play.width, play.height, disabled);
    Picture("enabled").Mean(play.x, play.y, play.width, play.height, enabled);
    EXPECT_LT(disabled[0] - disabled[2], 5.0);
    EXPECT_GT(enabled[0] - enabled[2], 15.0);

    // In the game the top bar's frame runs along its whole width, and the ruler's face shows in his
    // portrait's place on it.
    const SPicture ingame = Picture("ingame");
    for (const int32_t x : {top.x + 12, top.x + top.width / 2, top.x + top.width - 13})
        EXPECT_TRUE(GoldWithin(ingame, x, top.y + top.height - 1, 0, -1, 4)) << "the top bar's foot at " << x;
    SPlace portrait;
    ASSERT_TRUE(FindPlace(log, "topbar_ruler_portrait", 0, portrait)) << log;
    double skin[3];
    ingame.Mean(portrait.x + portrait.width / 2 - 6, portrait.y + portrait.height / 2 - 4, 12, 8, skin);
    EXPECT_GT(skin[0], 140.0) << "the face's skin";
    EXPECT_GT(skin[0] - skin[2], 30.0) << "the face's skin";
}

TEST_F(KalgameReplayGlTest, PanelsAndButtonStatesAt1280x720) { CheckPanelsAndButtonStates(1280, 720); }

TEST_F(KalgameReplayGlTest, PanelsAndButtonStatesAt1920x1080) { CheckPanelsAndButtonStates(1920, 1080); }

}  // namespace
