// The replay script reader, and kalgame played end to end by replay scripts on a copy of the sample world
// under a virtual screen: the main menu, the game setup, the date, pause and speed, a province selected
// by a click and an army ordered by a right click, with the pictures the script takes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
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
        "key Left Shift down\n"
        "key Left Shift up\n"
        "key Down\n"
        "click single_player_button now\n"
        "rclick province 44 now\n"
        "click bookmarks_list/bookmark_entry#1 right\n"
        "click bookmarks_list/bookmark_entry#1 right now\n"
        "report camera\n"
        "report music\n"
        "report player\n"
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
        "wait machine /tmp/the other/Screenshots/ready.bmp\n"
        "wait log Game setup: SAVE_TRANSFER_DONE\n"
        "quit\n";
    std::vector<std::string> problems;
    const std::vector<CInputReplay::SStep> steps = CInputReplay::Parse(script, "good.txt", problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(steps.size(), 34u);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[0].command, "click");
    EXPECT_EQ(steps[7].rest, "Keypad +");
    EXPECT_EQ(steps[8].rest, "Left Shift down");
    EXPECT_EQ(steps[25].arguments[0], "menu_1");
    EXPECT_EQ(steps[26].rest, "the date runs");
    EXPECT_EQ(steps[28].arguments[0], "lobby/play_button");
    EXPECT_EQ(steps[31].rest, "machine /tmp/the other/Screenshots/ready.bmp");
    EXPECT_EQ(steps[32].rest, "log Game setup: SAVE_TRANSFER_DONE");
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
        {"wait machine", "'wait' needs"},
        {"wait log", "'wait' needs"},
        {"screenshot ../outside", "'screenshot' needs a name"},
        {"screenshot a/b", "'screenshot' needs a name"},
        {"type", "'type' needs a text"},
        {"quit now", "'quit' takes nothing"},
        {"hover", "'hover' needs an element path"},
        {"press a b", "'press' needs an element path"},
        {"release now", "'release' takes nothing"},
        {"resize 1200", "'resize' needs a width and a height"},
        {"resize 0 600", "'resize' needs a width and a height"},
        {"key", "'key' needs a key name"},
        {"click now", "needs an element"},
        {"click province 3 right", "needs a province id"},
        {"click at 10 20 right", "needs two pixel coordinates"},
        {"click play_button left", "an element path has no spaces"},
        {"report", "'report' needs"},
        {"report weather", "'report' needs"},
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
        // A parameterised test's name ends in "/" and the parameter's name: one folder for each.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        folder = fs::temp_directory_path() / ("kalgame_replay_" + name);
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
// ---- Input, the console, music and the game setup, played from the main menu on two screen sizes ----

// The values of the "report" lines of one kind, in order ("player 9 gold 210" gives "9 gold 210").
std::vector<std::string> ReadReports(const std::string& log, const std::string& kind) {
    std::vector<std::string> reports;
    const std::string start = "Replay: " + kind + " ";
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find(start);
        if (at != std::string::npos) reports.push_back(line.substr(at + start.size()));
    }
    return reports;
}

// The gold of a chosen row's letters (the others' are white).
bool IsChosenGold(int32_t red, int32_t green, int32_t blue) { return red > 170 && green > 140 && blue < 120; }

class KalgameInputReplayGlTest : public KalgameReplayGlTest, public ::testing::WithParamInterface<SScreen> {
protected:
    void SetUp() override {
        KalgameReplayGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        SetWindowSize(GetParam().width, GetParam().height);
        // The armies save as the lord of Minase (9) left it: a save that names its player.
        fs::create_directories(folder / "save games");
        std::string save =
            ReadText(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_armies.kdv");
        const std::string nobody = "player=\n{\n\tid=4294967295";
        ASSERT_NE(save.find(nobody), std::string::npos);
        save.replace(save.find(nobody), nobody.size(), "player=\n{\n\tid=9");
        std::ofstream(folder / "save games" / "minase.kdv", std::ios::binary) << save;
    }
    // The script run with music played to a sound device that plays to nothing.
    int RunWithSound(const std::string& script) {
        return RunKalgame("env SDL_AUDIODRIVER=dummy", script, "");
    }
    // The steps that start the Minase save from the main menu: its player is chosen with it.
    static std::string StartTheMinaseSave() {
        return "wait element single_player_button 600\n"
               "click single_player_button\n"
               "wait element savedgame_tab 600\n"
               "click savedgame_tab\n"
               "wait element save_games_list/savegameentry#0 600\n"
               "click save_games_list/savegameentry#0 right\n"
               "wait 5\n"
               "report player\n"
               "click play_button\n"
               "wait screen ingame 1200\n"
               "wait 5\n";
    }
};

// The setup screen as a player meets it: the menu's button pressed the moment the cursor reaches it, a
// bookmark's and a character's row clicked at their right ends (far from the rows' small buttons), then
// the saved game that names its player. The chosen rows are written in gold, the character panel holds
// the portrait and shows each value under its name, the lists end above the description, and the menus
// and the game each play their music.
TEST_P(KalgameInputReplayGlTest, SetupRowsAreChosenOnTheirWholeWidthAndALoadedSaveChoosesItsPlayer) {
    const std::string script =
        "wait element single_player_button 600\n"
        "report music\n"
        "click single_player_button now\n"
        "wait element bookmarks_list/bookmark_entry#1 600\n"
        "click bookmarks_list/bookmark_entry#1 right\n"
        "wait element bookmark_characters/character_list_entry#0 600\n"
        "note bookmark\n"
        "click bookmark_characters/character_list_entry#0 right\n"
        "wait 10\n"
        "report player\n"
        "screenshot rows\n"
        "locate bookmarks_list/bookmark_entry#0/title\n"
        "locate bookmarks_list/bookmark_entry#1/title\n"
        "locate bookmark_characters/character_list_entry#0/name\n"
        "locate bookmark_characters/character_list_entry#1/name\n"
        "locate bookmark_characters/character_list_entry#0\n"
        "locate bookmark_characters/character_list_entry#0/portrait\n"
        "locate singleplayer/character_portrait\n"

        "locate singleplayer/martial_label\n"
        "locate singleplayer/martial\n"
        "locate left_window/scenario_description\n"
        "locate bookmarks_list/bookmark_entry#2\n"
        "locate bookmark_characters/character_list_entry#4\n"
        "click savedgame_tab\n"
        "wait element save_games_list/savegameentry#0 600\n"
        "click save_games_list/savegameentry#0 right\n"
        "wait 10\n"
        "report player\n"
        "screenshot save\n"
        "locate save_games_list/savegameentry#0/title\n"
        "locate save_characters/character_list_entry#0/name\n"
        "click play_button\n"
        "wait screen ingame 1200\n"
        "wait 5\n"
        "report player\n"
        "report music\n"
        "quit\n";
    ASSERT_EQ(RunWithSound(script), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::string log = GameLog();

    // The menu's button took the click that came with the cursor's move; the second bookmark's row took
    // the click at its right end: the world stands at its date.
    const std::vector<SNote> notes = ReadNotes(log);
    const SNote* bookmark = FindNote(notes, "bookmark");
    ASSERT_TRUE(bookmark) << log;
    EXPECT_EQ(bookmark->date, "1560.1.1");
    // The first character's row chose him; the save named the lord of Minase, who plays it.
    const std::vector<std::string> players = ReadReports(log, "player");
    ASSERT_EQ(players.size(), 3u) << log;
    EXPECT_EQ(players[0].rfind("1 gold", 0), 0u) << players[0];
    EXPECT_EQ(players[1].rfind("9 gold", 0), 0u) << players[1];
    EXPECT_EQ(players[2].rfind("9 gold", 0), 0u) << players[2];
    // The menus play their theme, the game a calm song.
    const std::vector<std::string> music = ReadReports(log, "music");
    ASSERT_EQ(music.size(), 2u) << log;
    EXPECT_EQ(music[0], "playing music/Kaldera_Main.mp3");
    EXPECT_EQ(music[1].rfind("playing music/Calm/", 0), 0u) << music[1];

    const auto located = ReadLocated(log);
    const SPicture rows = Picture("rows");
    ASSERT_GT(rows.width, 0);
    // The chosen rows' texts are gold, the others' white.
    const SRect otherBookmark = Located(located, "bookmarks_list/bookmark_entry#0/title");
    const SRect chosenBookmark = Located(located, "bookmarks_list/bookmark_entry#1/title");
    const SRect chosenCharacter = Located(located, "bookmark_characters/character_list_entry#0/name");
    const SRect otherCharacter = Located(located, "bookmark_characters/character_list_entry#1/name");
    for (const SRect& chosen : {chosenBookmark, chosenCharacter}) {
        EXPECT_GT(CountPixels(rows, chosen, IsChosenGold), 20);
        EXPECT_EQ(CountPixels(rows, chosen, IsWhite), 0);
    }
    for (const SRect& other : {otherBookmark, otherCharacter}) {
        EXPECT_GT(CountPixels(rows, other, IsWhite), 20);
        EXPECT_EQ(CountPixels(rows, other, IsChosenGold), 0);
    }
    // The character panel holds a portrait (a picture taller than wide, not a small button), the rows
    // a portrait small enough to fit a row; each value stands under its name.
    const SRect portrait = Located(located, "singleplayer/character_portrait");
    EXPECT_GT(portrait.height, portrait.width);
    EXPECT_GE(portrait.width, 32);
    const SRect row = Located(located, "bookmark_characters/character_list_entry#0");
    const SRect small = Located(located, "bookmark_characters/character_list_entry#0/portrait");
    EXPECT_GT(small.height, small.width);
    EXPECT_LE(small.height, row.height);
    const SRect label = Located(located, "singleplayer/martial_label");
    const SRect value = Located(located, "singleplayer/martial");
    EXPECT_GT(CountPixels(rows, label, IsWhite), 20);
    EXPECT_GT(CountPixels(rows, value, IsWhite), 5);
    EXPECT_GE(value.y, label.Bottom());
    // The lists end above the description, however many rows they show.
    const SRect description = Located(located, "left_window/scenario_description");
    EXPECT_LE(Located(located, "bookmarks_list/bookmark_entry#2").Bottom(), description.y);
    EXPECT_LE(Located(located, "bookmark_characters/character_list_entry#4").Bottom(), description.y);
    // The loaded save's row and its player's row are the chosen ones.
    const SPicture save = Picture("save");
    EXPECT_GT(CountPixels(save, Located(located, "save_games_list/savegameentry#0/title"), IsChosenGold), 20);
    EXPECT_GT(
        CountPixels(save, Located(located, "save_characters/character_list_entry#0/name"), IsChosenGold), 20);
}

// The setup screen with a bookmark's first character chosen, as a player reads it: every element of the
// two panels stands inside its panel's frame (10 pixels of border), the three values' names stand apart,
// the rows' marks clear of their portraits and names, the buttons along the lower edge apart, and no name
// or text is cut short.
TEST_P(KalgameInputReplayGlTest, TheSetupsElementsStandInsideTheirFramesApartAndWhole) {
    const char* const panelParts[] = {"player_shield",
                                      "character_portrait",
                                      "selected_nation_label",
                                      "selected_ruler",
                                      "martial_label",
                                      "diplomacy_label",
                                      "intrigue_label",
                                      "martial",
                                      "diplomacy",
                                      "intrigue"};
    const char* const leftParts[] = {"newgame_tab", "savedgame_tab", "scenario_description"};
    const char* const buttons[] = {"back_button",    "clan_button",      "daimyo_button", "character_button",
                                   "terrain_button", "diplomacy_button", "play_button"};
    const char* const rowParts[] = {"frame", "portrait", "shield", "name"};
    std::string script =
        "wait element single_player_button 600\n"
        "click single_player_button\n"
        "wait element bookmark#0 600\n"
        "click bookmark#0\n"
        "wait element bookmark_characters/frame#0 600\n"
        "click bookmark_characters/frame#0\n"
        "wait 10\n"
        "locate singleplayer\nlocate left_window\n";
    for (const char* part : panelParts) script += std::string("locate singleplayer/") + part + "\n";
    for (const char* part : leftParts) script += std::string("locate left_window/") + part + "\n";
    for (const char* button : buttons) script += std::string("locate ") + button + "\n";
    for (const char* part : rowParts)
        script += std::string("locate bookmark_characters/character_list_entry#1/") + part + "\n";
    script += "quit\n";
    ASSERT_EQ(RunWithSound(script), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::string log = GameLog();
    const auto located = ReadLocated(log);
    auto inside = [](const SRect& part, const SRect& panel) {
        const int32_t border = 10;
        return part.width > 0 && part.x >= panel.x + border && part.y >= panel.y + border &&
               part.x + part.width <= panel.x + panel.width - border &&
               part.Bottom() <= panel.Bottom() - border;
    };
    auto apart = [](const SRect& a, const SRect& b) {
        return a.x + a.width <= b.x || b.x + b.width <= a.x || a.Bottom() <= b.y || b.Bottom() <= a.y;
    };
    const SRect panel = Located(located, "singleplayer");
    for (const char* part : panelParts)
        EXPECT_TRUE(inside(Located(located, std::string("singleplayer/") + part), panel)) << part;
    const SRect left = Located(located, "left_window");
    for (const char* part : leftParts)
        EXPECT_TRUE(inside(Located(located, std::string("left_window/") + part), left)) << part;
    const char* const labels[] = {"martial_label", "diplomacy_label", "intrigue_label"};
    for (size_t i = 0; i + 1 < 3; ++i)
        EXPECT_TRUE(apart(Located(located, std::string("singleplayer/") + labels[i]),
                          Located(located, std::string("singleplayer/") + labels[i + 1])))
            << labels[i];
    for (size_t i = 0; i < 7; ++i) {
        for (size_t j = i + 1; j < 7; ++j)
            EXPECT_TRUE(apart(Located(located, buttons[i]), Located(located, buttons[j])))
                << buttons[i] << " and " << buttons[j];
    }
    const std::string row = "bookmark_characters/character_list_entry#1/";
    for (size_t i = 1; i < 4; ++i)
        EXPECT_TRUE(apart(Located(located, row + "frame"), Located(located, row + rowParts[i])))
            << rowParts[i];
    // Every text is shown whole: no line ends in the mark of a cut.
    const std::regex lines(R"re(Replay: element (\S+) at .* lines "([^"]*)")re");
    int32_t texts = 0;
    for (std::sregex_iterator it(log.begin(), log.end(), lines), end; it != end; ++it) {
        ++texts;
        EXPECT_EQ((*it)[2].str().find("..."), std::string::npos) << (*it)[1] << ": " << (*it)[2];
    }
    EXPECT_GE(texts, 8);
}

// In the game: Shift let go of gives a plain order again (held, it queues one), and the order goes where
// the right-click was made though the cursor moved on in the same frame; an arrow key held pans the map
// and the map stands once it is let go of; the console key opens the console, a line typed and confirmed
// runs (the top bar shows the gold it gave) and the key closes it again.
TEST_P(KalgameInputReplayGlTest, KeysAreLetGoOfArrowsPanAndTheConsoleRunsALine) {
    const std::string script = StartTheMinaseSave() +
                               "drag army 9\n"
                               "wait 3\n"
                               "note selected\n"
                               "key Left Shift down\n"
                               "wait 2\n"
                               "key Left Shift up\n"
                               "wait 2\n"
                               "rclick province 44 now\n"
                               "wait 5\n"
                               "note shift let go of\n"
                               "key Left Shift down\n"
                               "wait 2\n"
                               "rclick province 9\n"
                               "wait 5\n"
                               "key Left Shift up\n"
                               "wait 2\n"
                               "note shift held\n"
                               "report camera\n"
                               "screenshot still\n"
                               "key Right down\n"
                               "wait 5\n"
                               "key Right up\n"
                               "wait 40\n"
                               "report camera\n"
                               "screenshot panned\n"
                               "wait 30\n"
                               "report camera\n"
                               "key Left down\n"
                               "wait 5\n"
                               "key Left up\n"
                               "wait 40\n"
                               "report camera\n"
                               "locate gold\n"
                               "screenshot console_closed\n"
                               "type `\n"
                               "wait 5\n"
                               "type money 1000\n"
                               "key Return\n"
                               "wait 5\n"
                               "report player\n"
                               "screenshot console_ran\n"
                               "locate console\n"
                               "locate console_list\n"
                               "type `\n"
                               "wait 5\n"
                               "locate console\n"
                               "quit\n";
    ASSERT_EQ(RunWithSound(script), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::string log = GameLog();

    const std::vector<SNote> notes = ReadNotes(log);
    const SNote* selected = FindNote(notes, "selected");
    const SNote* letGo = FindNote(notes, "shift let go of");
    const SNote* held = FindNote(notes, "shift held");
    ASSERT_TRUE(selected && letGo && held) << log;
    // The Minase Vanguard on its way over the strait; ordered to Fukaura with Shift let go of, the order
    // replaces the way; with Shift held the next one is queued behind it.
    EXPECT_EQ(selected->selected, "army 2 at 9 path 1 2");
    EXPECT_EQ(letGo->selected, "army 2 at 9 path 44");
    EXPECT_EQ(held->selected, "army 2 at 9 path 44 9");

    // The camera went right while the arrow was held, glided to a stop after and stands there; the other
    // arrow then takes it back left (with the first arrow still held, the two would cancel out).
    const std::vector<std::string> cameras = ReadReports(log, "camera");
    ASSERT_EQ(cameras.size(), 4u) << log;
    const auto cameraX = [](const std::string& report) { return std::stof(report.substr(3)); };
    EXPECT_GT(cameraX(cameras[1]), cameraX(cameras[0]) + 50.0f);
    EXPECT_EQ(cameras[2], cameras[1]);
    EXPECT_LT(cameraX(cameras[3]), cameraX(cameras[2]) - 50.0f);
    const SPicture still = Picture("still");
    const SPicture panned = Picture("panned");
    ASSERT_GT(still.width, 0);
    // Below the top bar the map moved: one pixel in a hundred and more changed.
    EXPECT_GT(still.CountChanged(panned, 0, 80, still.width, still.height - 80),
              still.width * (still.height - 80) / 100);

    // The console ran the line: the player has 1000 more gold, the top bar and the console's list show it,
    // and the console's key closed it.
    const std::vector<std::string> players = ReadReports(log, "player");
    ASSERT_EQ(players.size(), 2u) << log;
    const auto gold = [](const std::string& report) {
        return std::stod(report.substr(report.find("gold ") + 5));
    };
    EXPECT_NEAR(gold(players[1]) - gold(players[0]), 1000.0, 0.01);
    const auto located = ReadLocated(log);
    const SPicture closed = Picture("console_closed");
    const SPicture ran = Picture("console_ran");
    const SRect goldText = Located(located, "gold");
    EXPECT_GT(closed.CountChanged(ran, goldText.x, goldText.y, goldText.width, goldText.height), 10);
    const SRect console = Located(located, "console");
    const SRect list = Located(located, "console_list");
    ASSERT_GT(console.width, 0);
    EXPECT_GT(closed.CountChanged(ran, console.x, console.y, console.width, console.height),
              console.width * console.height / 10);
    EXPECT_GT(CountPixels(ran, SRect{list.x, list.y, list.width, 20}, IsWhite), 20);
    EXPECT_EQ(Located(located, "console", 1).width, 0);
}

// The multiplayer menu as a player meets it from the main menu: framed in gold in the middle of the
// screen with its buttons readable, the join by an address typed in the naming window, the connection
// log with the host's silence told on its own rows, back to the menu, a search started and stopped, and
// back to the main menu. Nothing answers at 127.0.0.2 (loopback, no game there).
TEST_P(KalgameInputReplayGlTest, TheMultiplayerMenuJoinsByAddressAndLogsTheHostsSilence) {
    const std::string script =
        "wait element single_player_button 600\n"
        "click multi_player_button\n"
        "wait element multiplayer_menu/host 600\n"
        "wait 5\n"
        "screenshot multiplayer\n"
        "locate multiplayer_menu\n"
        "locate multiplayer_menu/title_label\n"
        "locate multiplayer_menu/host\n"
        "locate multiplayer_menu/join\n"
        "locate multiplayer_menu/back\n"
        "click multiplayer_menu/join_direct\n"
        "wait element naming_window/edit 600\n"
        "type 127.0.0.2\n"
        "wait 3\n"
        "screenshot naming\n"
        "locate naming_window/edit\n"
        "click naming_window/ok_host_button\n"
        "wait element multiplayer_connect_menu/info_list/connection_log_text#1 900\n"
        "wait 3\n"
        "screenshot log\n"
        "locate multiplayer_connect_menu/info_list/connection_log_text#0/text\n"
        "locate multiplayer_connect_menu/info_list/connection_log_text#1/text\n"
        "click multiplayer_connect_menu/back\n"
        "wait element multiplayer_menu/scan 600\n"
        "click multiplayer_menu/scan\n"
        "wait 3\n"
        "screenshot searching\n"
        "locate multiplayer_menu/scan\n"
        "click multiplayer_menu/scan\n"
        "wait 3\n"
        "click multiplayer_menu/back\n"
        "wait element single_player_button 600\n"
        "note main menu\n"
        "quit\n";
    ASSERT_EQ(Run(script), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    EXPECT_EQ(ErrorLog(), "");
    const std::string log = GameLog();
    // The log's steps, in order.
    const size_t connecting = log.find("Multiplayer: CONNECTING");
    ASSERT_NE(connecting, std::string::npos) << log;
    EXPECT_NE(log.find("Multiplayer: GAME_NOT_FOUND", connecting), std::string::npos) << log;
    const std::vector<SNote> notes = ReadNotes(log);
    const SNote* back = FindNote(notes, "main menu");
    ASSERT_TRUE(back) << log;
    EXPECT_EQ(back->screen, "frontend");

    const auto located = ReadLocated(log);
    const SRect panel = Located(located, "multiplayer_menu");
    ASSERT_EQ(panel.width, 520);
    ASSERT_EQ(panel.height, 440);
    const SPicture menu = Picture("multiplayer");
    // The window as large as the screen lets it be; the menu in its middle, whatever its size.
    ASSERT_LE(menu.width, GetParam().width);
    ASSERT_GE(menu.width, GetParam().width - 16);
    EXPECT_NEAR(panel.x + panel.width / 2, menu.width / 2, 2);
    EXPECT_NEAR(panel.y + panel.height / 2, menu.height / 2, 24);
    for (int32_t i = 0; i <= 4; ++i) {
        const int32_t x = panel.x + 12 + (panel.width - 25) * i / 4;
        EXPECT_TRUE(GoldWithin(menu, x, panel.y, 0, 1, 4)) << "the frame's top at " << x;
        EXPECT_TRUE(GoldWithin(menu, x, panel.y + panel.height - 1, 0, -1, 4)) << "the frame's foot at " << x;
    }
    // The title and the buttons' labels are written in white; "join" is greyed while no game is chosen.
    for (const char* path :
         {"multiplayer_menu/title_label", "multiplayer_menu/host", "multiplayer_menu/back"})
        EXPECT_GT(CountPixels(menu, Located(located, path), IsWhite), 20) << path;
    EXPECT_LT(CountPixels(menu, Located(located, "multiplayer_menu/join"), IsWhite),
              CountPixels(menu, Located(located, "multiplayer_menu/host"), IsWhite) / 2);
    // The search button's label, rewritten while it is shown: "Stop searching" has twice the letters.
    const SRect scan = Located(located, "multiplayer_menu/scan");
    EXPECT_GT(CountPixels(Picture("searching"), scan, IsWhite), CountPixels(menu, scan, IsWhite) * 3 / 2);
    // The address as typed, in the naming window's field.
    EXPECT_GT(CountPixels(Picture("naming"), Located(located, "naming_window/edit"), IsWhite), 20);
    // Each step of the log on its own row, in white.
    const SPicture connect = Picture("log");
    const SRect first = Located(located, "multiplayer_connect_menu/info_list/connection_log_text#0/text");
    const SRect second = Located(located, "multiplayer_connect_menu/info_list/connection_log_text#1/text");
    EXPECT_GE(second.y, first.Bottom());
    EXPECT_GT(CountPixels(connect, first, IsWhite), 20);
    EXPECT_GT(CountPixels(connect, second, IsWhite), 20);
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameInputReplayGlTest,
                         ::testing::Values(SScreen{1280, 720}, SScreen{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// ---- Two machines: one hosts a game through the menus, the other joins it ----

// Two copies of the sample world, each run by kalgame on its own loopback address: the host's at
// 127.0.0.2, the joining machine's at 127.0.0.3, both on ports moved by an offset of this run. The
// scripts wait for each other by the pictures the other machine takes (wait machine).
class KalgameMultiplayerGlTest : public ::testing::Test, public ::testing::WithParamInterface<SScreen> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        const std::string size = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
        for (SReplayFolder* machine : {&m_host, &m_client}) {
            const std::string name = machine == &m_host ? "host" : "client";
            machine->folder = fs::temp_directory_path() / ("kalgame_multiplayer_" + size + "_" + name);
            fs::remove_all(machine->folder);
            CopySampleWorld(machine->folder);
            // The window's size, and each player's own name (a second player of the same name is refused).
            const fs::path path = machine->folder / "settings.txt";
            std::string settings =
                std::regex_replace(ReadText(path), std::regex(R"(size=\s*\{\s*x=\d+\s*y=\d+\s*\})"),
                                   "size=\n{\n\tx=" + std::to_string(GetParam().width) +
                                       "\n\ty=" + std::to_string(GetParam().height) + "\n}");
            settings =
                std::regex_replace(settings, std::regex(R"(lastplayer="")"),
                                   machine == &m_host ? "lastplayer=\"Tadashi\"" : "lastplayer=\"Kenji\"");
            std::ofstream(path, std::ios::binary) << settings;
        }
    }
    void TearDown() override {
        if (HasFailure()) return;
        fs::remove_all(m_host.folder);
        fs::remove_all(m_client.folder);
    }
    // A picture the other machine takes, for a script to wait for.
    static std::string Picture(const SReplayFolder& machine, const std::string& name) {
        return (machine.folder / "Screenshots" / (name + ".bmp")).string();
    }
    // Runs both scripts at once; their exit codes.
    std::pair<int, int> RunBoth(const std::string& host, const std::string& client) {
        // Runs of other build trees and of the other screen size keep to their own ports.
        const int32_t offset =
            20000 + static_cast<int32_t>(getpid() % 4000) * 2 + (GetParam().width > 1280 ? 1 : 0);
        const auto launcher = [offset](const char* own) {
            return std::string("env BRENNAGARD_NET_BIND=") + own +
                   " BRENNAGARD_NET_PORT_OFFSET=" + std::to_string(offset) + " SDL_AUDIODRIVER=dummy";
        };
        int hosted = -1;
        std::thread hosting([&] { hosted = m_host.RunKalgame(launcher("127.0.0.2"), host, ""); });
        const int joined = m_client.RunKalgame(launcher("127.0.0.3"), client, "");
        hosting.join();
        return {hosted, joined};
    }
    // The error log's lines but the one the run may write: the map's small shield drawn on a joining
    // machine before its load phase.
    static std::string Unexpected(const std::string& errors) {
        std::istringstream in(errors);
        std::string line, found;
        while (std::getline(in, line)) {
            if (line.find("Sprite type GFX_shield_small of load phase") != std::string::npos) continue;
            found += line + "\n";
        }
        return found;
    }

    SReplayFolder m_host;
    SReplayFolder m_client;
};

// The host hosts "Castle" from the main menu and takes a character; the other machine joins by its
// address: both list both players, and the host's chat line reaches the other. The host kicks him: he
// is told so in a dialog and goes back to the main menu; he finds the game by the search and joins it
// from the list; the host bans him: told again, his next try by address is answered "banned".
TEST_P(KalgameMultiplayerGlTest, AGameIsHostedJoinedByAddressAndFromTheSearchKickedAndBanned) {
    const std::string host =
        "wait element single_player_button 600\n"
        "click multi_player_button\n"
        "wait element multiplayer_menu/host 600\n"
        "click multiplayer_menu/host\n"
        "wait element naming_window/edit 600\n"
        "type Castle\n"
        "click naming_window/ok_host_button\n"
        "wait element lobby/play_button 900\n"
        "wait element bookmarks_list/bookmark_entry#1 600\n"
        "click bookmarks_list/bookmark_entry#1 right\n"
        "wait element bookmark_characters/character_list_entry#0 600\n"
        "click bookmark_characters/character_list_entry#0 right\n"
        "wait 10\n"
        "screenshot hosted\n"
        "wait machine " +
        Picture(m_client, "joined") +
        "\n"
        "click multiplayer_tabs/list_tab\n"
        "wait element multiplayer_list/multiplayer_entry_server#0 600\n"
        "click lobby_chat_edit\n"
        "type Good evening from the castle\n"
        "key Return\n"
        "wait 30\n"
        "screenshot chatted\n"
        "locate multiplayer_list/multiplayer_entry#0/name\n"
        "locate multiplayer_list/multiplayer_entry_server#0/name\n"
        "locate multiplayer_list/multiplayer_entry_server#0/button_kick\n"
        "locate chatlog\n"
        "wait machine " +
        Picture(m_client, "chatseen") +
        "\n"
        "click multiplayer_list/multiplayer_entry_server#0/button_kick\n"
        "wait 30\n"
        "note kicked\n"
        "locate multiplayer_list/multiplayer_entry_server#0\n"
        "screenshot kicked\n"
        "wait machine " +
        Picture(m_client, "rejoined") +
        "\n"
        "wait element multiplayer_list/multiplayer_entry_server#0 600\n"
        "click multiplayer_list/multiplayer_entry_server#0/button_ban\n"
        "wait 30\n"
        "screenshot banned\n"
        "wait machine " +
        Picture(m_client, "refused") +
        "\n"
        "quit\n";
    const std::string client =
        "wait element single_player_button 600\n"
        "wait machine " +
        Picture(m_host, "hosted") +
        "\n"
        "click multi_player_button\n"
        "wait element multiplayer_menu/join_direct 600\n"
        "click multiplayer_menu/join_direct\n"
        "wait element naming_window/edit 600\n"
        "type 127.0.0.2\n"
        "click naming_window/ok_host_button\n"
        "wait element lobby/back_button 3000\n"
        "click multiplayer_tabs/list_tab\n"
        "wait element multiplayer_list/multiplayer_entry#1 600\n"
        "wait 5\n"
        "screenshot joined\n"
        "wait machine " +
        Picture(m_host, "chatted") +
        "\n"
        "wait 30\n"
        "screenshot chatseen\n"
        "locate multiplayer_list/multiplayer_entry#0/name\n"
        "locate multiplayer_list/multiplayer_entry#1/name\n"
        "locate chatlog\n"
        "wait machine " +
        Picture(m_host, "kicked") +
        "\n"
        "wait element DefaultInfoDialog/AgreeButton 600\n"
        "wait 5\n"
        "screenshot kickdialog\n"
        "locate DefaultInfoDialog\n"
        "click DefaultInfoDialog/AgreeButton\n"
        "wait element multi_player_button 600\n"
        "note main menu\n"
        "click multi_player_button\n"
        "wait element multiplayer_menu/scan 600\n"
        "click multiplayer_menu/scan\n"
        "wait element games/local_game_entry#0 3000\n"
        "wait 5\n"
        "screenshot found\n"
        "locate games/local_game_entry#0\n"
        "click games/local_game_entry#0\n"
        "wait 3\n"
        "click multiplayer_menu/join\n"
        "wait element lobby/back_button 3000\n"
        "click multiplayer_tabs/list_tab\n"
        "wait element multiplayer_list/multiplayer_entry#1 600\n"
        "wait 5\n"
        "screenshot rejoined\n"
        "wait machine " +
        Picture(m_host, "banned") +
        "\n"
        "wait element DefaultInfoDialog/AgreeButton 600\n"
        "click DefaultInfoDialog/AgreeButton\n"
        "wait element multi_player_button 600\n"
        "click multi_player_button\n"
        "wait element multiplayer_menu/join_direct 600\n"
        "click multiplayer_menu/join_direct\n"
        "wait element naming_window/edit 600\n"
        "click naming_window/ok_host_button\n"
        "wait element multiplayer_connect_menu/info_list/connection_log_text#1 900\n"
        "wait 5\n"
        "screenshot refused\n"
        "locate multiplayer_connect_menu/info_list/connection_log_text#1/text\n"
        "quit\n";
    const std::pair<int, int> codes = RunBoth(host, client);
    ASSERT_EQ(codes.first, 0) << ReadText(m_host.folder / "stderr.txt");
    ASSERT_EQ(codes.second, 0) << ReadText(m_client.folder / "stderr.txt");
    EXPECT_EQ(m_host.ReplayErrors(), "");
    EXPECT_EQ(m_client.ReplayErrors(), "");
    EXPECT_EQ(Unexpected(m_host.ErrorLog()), "");
    EXPECT_EQ(Unexpected(m_client.ErrorLog()), "");

    // Both machines list both players, each name written in white on its own row, and show the chat line.
    const auto hostPlaces = ReadLocated(m_host.GameLog());
    const auto clientPlaces = ReadLocated(m_client.GameLog());
    const SPicture chatted = m_host.Picture("chatted");
    const SPicture seen = m_client.Picture("chatseen");
    const SPicture before = m_client.Picture("joined");
    for (const char* row :
         {"multiplayer_list/multiplayer_entry#0/name", "multiplayer_list/multiplayer_entry_server#0/name"})
        EXPECT_GT(CountPixels(chatted, Located(hostPlaces, row), IsWhite), 20) << row;
    EXPECT_GT(Located(hostPlaces, "multiplayer_list/multiplayer_entry_server#0/button_kick").width, 0);
    const SRect clientFirst = Located(clientPlaces, "multiplayer_list/multiplayer_entry#0/name");
    const SRect clientSecond = Located(clientPlaces, "multiplayer_list/multiplayer_entry#1/name");
    EXPECT_GE(clientSecond.y, clientFirst.Bottom());
    EXPECT_GT(CountPixels(seen, clientFirst, IsWhite), 20);
    EXPECT_GT(CountPixels(seen, clientSecond, IsWhite), 20);
    // The chat line came: the log's last row, empty before it, holds letters now.
    const SRect chat = Located(clientPlaces, "chatlog");
    ASSERT_GT(chat.height, 40);
    const SRect lastRow{chat.x, chat.Bottom() - 30, chat.width - 20, 26};
    EXPECT_GT(CountPixels(seen, lastRow, IsWhite), CountPixels(before, lastRow, IsWhite) + 50);
    EXPECT_GT(CountPixels(chatted, Located(hostPlaces, "chatlog"), IsWhite), 100);

    // The kick: the row went on the host, the dialog told the other machine, which went back to the menu.
    EXPECT_EQ(Located(hostPlaces, "multiplayer_list/multiplayer_entry_server#0").width, 0);
    const SRect dialog = Located(clientPlaces, "DefaultInfoDialog");
    ASSERT_GT(dialog.width, 0);
    EXPECT_GT(CountPixels(m_client.Picture("kickdialog"), dialog, IsWhite), 100);
    const std::vector<SNote> clientNotes = ReadNotes(m_client.GameLog());
    const SNote* back = FindNote(clientNotes, "main menu");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->screen, "frontend");
    // The search listed the game, by its name and address.
    EXPECT_GT(
        CountPixels(m_client.Picture("found"), Located(clientPlaces, "games/local_game_entry#0"), IsWhite),
        50);
    // Banned, the next try by address is told so.
    const std::string clientLog = m_client.GameLog();
    const size_t retry = clientLog.rfind("Multiplayer: CONNECTING");
    ASSERT_NE(retry, std::string::npos);
    EXPECT_NE(clientLog.find("Multiplayer: BANNED", retry), std::string::npos) << clientLog;
    EXPECT_GT(
        CountPixels(m_client.Picture("refused"),
                    Located(clientPlaces, "multiplayer_connect_menu/info_list/connection_log_text#1/text"),
                    IsWhite),
        50);
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameMultiplayerGlTest,
                         ::testing::Values(SScreen{1280, 720}, SScreen{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
