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
#include "tests/support/sampleworld.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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
        "quit\n";
    std::vector<std::string> problems;
    const std::vector<CInputReplay::SStep> steps = CInputReplay::Parse(script, "good.txt", problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(steps.size(), 28u);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[0].command, "click");
    EXPECT_EQ(steps[7].rest, "Keypad +");
    EXPECT_EQ(steps[8].rest, "Left Shift down");
    EXPECT_EQ(steps[25].arguments[0], "menu_1");
    EXPECT_EQ(steps[26].rest, "the date runs");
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

// A 24-bit picture as the program writes it.
struct SPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // BGR, rows bottom-up as stored

    bool Load(const fs::path& path) {
        const std::string data = ReadText(path);
        if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return false;
        auto u32 = [&data](size_t at) {
            return static_cast<uint32_t>(static_cast<uint8_t>(data[at])) |
                   static_cast<uint32_t>(static_cast<uint8_t>(data[at + 1])) << 8 |
                   static_cast<uint32_t>(static_cast<uint8_t>(data[at + 2])) << 16 |
                   static_cast<uint32_t>(static_cast<uint8_t>(data[at + 3])) << 24;
        };
        const uint32_t offset = u32(10);
        width = static_cast<int32_t>(u32(18));
        height = std::abs(static_cast<int32_t>(u32(22)));
        const uint16_t bits =
            static_cast<uint16_t>(static_cast<uint8_t>(data[28]) | (static_cast<uint8_t>(data[29]) << 8));
        if (bits != 24 || width <= 0 || height <= 0) return false;
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
        if (data.size() < offset + stride * static_cast<size_t>(height)) return false;
        for (int32_t y = 0; y < height; ++y) {
            const char* row = data.data() + offset + stride * static_cast<size_t>(y);
            pixels.insert(pixels.end(), row, row + width * 3);
        }
        return true;
    }
    // The pixels of the screen rectangle (top-left x, y), row by row from the top.
    std::vector<uint8_t> Crop(int32_t x, int32_t y, int32_t w, int32_t h) const {
        std::vector<uint8_t> out;
        for (int32_t row = y; row < y + h; ++row) {
            const size_t start = (static_cast<size_t>(height - 1 - row) * width + x) * 3;
            out.insert(out.end(), pixels.begin() + start, pixels.begin() + start + w * 3);
        }
        return out;
    }
    // The pixels of the rectangle that differ from the other picture's by more than the step in a colour:
    // the water of the map under a text shades on its own by a step or two, a text's letters by far more.
    int32_t CountChanged(const SPicture& other, int32_t x, int32_t y, int32_t w, int32_t h,
                         int32_t step = 32) const {
        const std::vector<uint8_t> mine = Crop(x, y, w, h);
        const std::vector<uint8_t> theirs = other.Crop(x, y, w, h);
        int32_t changed = 0;
        for (size_t i = 0; i + 2 < mine.size() && i + 2 < theirs.size(); i += 3) {
            for (size_t c = 0; c < 3; ++c) {
                if (std::abs(static_cast<int32_t>(mine[i + c]) - static_cast<int32_t>(theirs[i + c])) >
                    step) {
                    ++changed;
                    break;
                }
            }
        }
        return changed;
    }
    // Whether every pixel has the colour of the first: a cleared frame.
    bool IsBlank() const {
        for (size_t i = 3; i < pixels.size(); ++i)
            if (pixels[i] != pixels[i % 3]) return false;
        return true;
    }
};

// The notes of a run: "Replay note: TEXT (date D, screen S, speed N, paused P, selected ...)".
struct SNote {
    std::string text;
    std::string date;
    std::string screen;
    int32_t speed = 0;
    bool paused = false;
    std::string selected;
};

std::vector<SNote> ReadNotes(const std::string& log) {
    std::vector<SNote> notes;
    const std::regex pattern(
        R"(Replay note: (.*) \(date ([^,]*), screen (\w+), speed (-?\d+), paused (yes|no), selected (.*)\))");
    std::istringstream in(log);
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
        if (!std::regex_search(line, match, pattern)) continue;
        SNote note;
        note.text = match[1];
        note.date = match[2];
        note.screen = match[3];
        note.speed = std::stoi(match[4]);
        note.paused = match[5] == "yes";
        note.selected = match[6];
        notes.push_back(note);
    }
    return notes;
}

const SNote* FindNote(const std::vector<SNote>& notes, const std::string& text) {
    for (const SNote& note : notes)
        if (note.text == text) return &note;
    return nullptr;
}

class KalgameReplayGlTest : public ::testing::Test {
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
        std::ofstream(folder / "script.txt", std::ios::binary) << script;
        const std::string command = "cd '" + folder.string() +
                                    "' && timeout -s KILL 400 '" BRENNAGARD_BINARY_DIR "/kalgame' " +
                                    arguments + " replay=script.txt >stdout.txt 2>stderr.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string GameLog() const { return ReadText(folder / "logs" / "game.log"); }
    std::string ErrorLog() const { return ReadText(folder / "logs" / "error.log"); }
    // The error log's lines written by the script's steps: a step that did not do what it says.
    std::string ReplayErrors() const {
        std::istringstream in(ErrorLog());
        std::string line, found;
        while (std::getline(in, line))
            if (line.find("[inputreplay:") != std::string::npos) found += line + "\n";
        return found;
    }
    SPicture Picture(const std::string& name) const {
        SPicture picture;
        EXPECT_TRUE(picture.Load(folder / "Screenshots" / (name + ".bmp"))) << name;
        return picture;
    }

    fs::path folder;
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

}  // namespace
