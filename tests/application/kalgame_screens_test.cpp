// kalgame played from the main menu on virtual screens of 1280x720 and 1920x1080, as a player meets it:
// the menus, the setup and the game draw their buttons whatever the route, the window fits the screen
// and its windows follow their anchors when it is resized, texts are laid out at word boundaries, dates
// are whole and a paused game says so.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <algorithm>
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

namespace {

using namespace replaytest;

// Where a "locate" step found an element, and the lines of a text element.
struct SLocated {
    bool found = false;
    int32_t x = 0, y = 0, width = 0, height = 0;
    std::vector<std::string> lines;
    int32_t Right() const { return x + width; }
    int32_t Bottom() const { return y + height; }
    bool Overlaps(const SLocated& other) const {
        return x < other.Right() && other.x < Right() && y < other.Bottom() && other.y < Bottom();
    }
};

// The n-th "locate" line of the element in the log (0 the first).
SLocated Located(const std::string& log, const std::string& path, int32_t nth = 0) {
    const std::regex pattern("Replay: element " + path +
                             R"re( at (-?\d+) (-?\d+) size (\d+) (\d+)(?: lines "([^"]*)")?)re");
    SLocated located;
    auto it = std::sregex_iterator(log.begin(), log.end(), pattern);
    for (int32_t i = 0; it != std::sregex_iterator() && i < nth; ++i) ++it;
    if (it == std::sregex_iterator()) return located;
    const std::smatch& match = *it;
    located.found = true;
    located.x = std::stoi(match[1]);
    located.y = std::stoi(match[2]);
    located.width = std::stoi(match[3]);
    located.height = std::stoi(match[4]);
    std::string lines = match[5];
    size_t start = 0;
    while (!lines.empty() && start <= lines.size()) {
        const size_t bar = lines.find('|', start);
        located.lines.push_back(
            lines.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return located;
}

struct SScreen {
    int32_t width, height;
};
const SScreen SCREENS[] = {{1280, 720}, {1920, 1080}};

// The elements of the in-game screen compared between the routes into it.
const char* const GAME_ELEMENTS[] = {"icon_topbar_court", "icon_topbar_gold",      "gold",
                                     "icon_topbar_pause", "topbar_ruler_portrait", "minimap_menu",
                                     "mapmode_1",         "minimap_gotohome"};

class KalgameScreenGlTest : public ::testing::Test, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        // Each run gets a virtual screen of its own size.
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
        folder = fs::temp_directory_path() /
                 ("kalgame_screens_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        CopySampleWorld(folder);
        fs::create_directories(folder / "save games");
        fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_armies.kdv",
                      folder / "save games" / "akitsu_armies.kdv", fs::copy_options::overwrite_existing);
    }
    void TearDown() override {
        if (!HasFailure() && !folder.empty()) fs::remove_all(folder);
    }

    // The window size the player asks for in the settings.
    void AskForWindow(int32_t width, int32_t height) {
        std::string settings = ReadText(folder / "settings.txt");
        settings = std::regex_replace(
            settings, std::regex(R"(size=\s*\{\s*x=\d+\s*y=\d+\s*\})"),
            "size=\n{\n\tx=" + std::to_string(width) + "\n\ty=" + std::to_string(height) + "\n}");
        std::ofstream(folder / "settings.txt", std::ios::binary) << settings;
    }
    // Runs the script on a virtual screen of the size; the exit code. The log and pictures of the
    // previous run go first.
    int Run(const SScreen& screen, const std::string& script, const std::string& arguments = "seed=1") {
        fs::remove_all(folder / "Screenshots");
        fs::remove_all(folder / "logs");
        return RunKalgame("xvfb-run -a -s '-screen 0 " + std::to_string(screen.width) + "x" +
                              std::to_string(screen.height) + "x24'",
                          script, arguments);
    }
    // Keeps the picture of a screen as a test's own evidence when the variable asks for it.
    void Keep(const std::string& name, const SScreen& screen) const {
        const char* keep = std::getenv("BRENNAGARD_KEEP_PICTURES");
        if (!keep) return;
        fs::create_directories(keep);
        fs::copy_file(folder / "Screenshots" / (name + ".bmp"),
                      fs::path(keep) / (name + "_" + std::to_string(screen.width) + "x" +
                                        std::to_string(screen.height) + ".bmp"),
                      fs::copy_options::overwrite_existing);
    }
    // The steps from the main menu into the armies save as the lord of Minase (its character list's
    // fourth row: the rulers by rank, by id within a rank).
    static std::string IntoTheArmiesSave() {
        return "wait element single_player_button 600\n"
               "click single_player_button\n"
               "wait element savedgame_tab 600\n"
               "click savedgame_tab\n"
               "wait element save_games_list/save_game#0 600\n"
               "click save_games_list/save_game#0\n"
               "wait element save_characters/frame#3 600\n"
               "click save_characters/frame#3\n"
               "wait 5\n"
               "click play_button\n"
               "wait screen ingame 1200\n"
               "wait 10\n";
    }
    static std::string LocateAll(const char* const* names, size_t count) {
        std::string steps;
        for (size_t i = 0; i < count; ++i) steps += std::string("locate ") + names[i] + "\n";
        return steps;
    }
};

// The pixels of the first picture's rectangle that differ by more than a step of 32 in a colour from the
// second picture's rectangle of the same size.
int32_t CountDiffering(const SPicture& first, const SLocated& at, const SPicture& second,
                       const SLocated& there) {
    const std::vector<uint8_t> mine = first.Crop(at.x, at.y, at.width, at.height);
    const std::vector<uint8_t> theirs = second.Crop(there.x, there.y, at.width, at.height);
    int32_t changed = 0;
    for (size_t i = 0; i + 2 < mine.size() && i + 2 < theirs.size(); i += 3) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(static_cast<int32_t>(mine[i + c]) - static_cast<int32_t>(theirs[i + c])) > 32) {
                ++changed;
                break;
            }
        }
    }
    return changed;
}

// Whether the element's rectangle shows something of its own: at least a quarter of its pixels differ
// from the rectangle just right of it, where its window shows only its background.
bool DrawnThere(const SPicture& picture, const SLocated& at) {
    // Compared with as much of the picture beside it, to its right, or to its left at the window's edge.
    SLocated beside = at;
    beside.x = at.x + at.width + 8;
    if (beside.Right() > picture.width) beside.x = at.x - at.width - 8;
    if (beside.x < 0 || at.Right() > picture.width || at.Bottom() > picture.height) return false;
    return CountDiffering(picture, at, picture, beside) * 4 >= at.width * at.height;
}

// The menus draw their buttons; the game reached through the menus and a load is drawn as the same
// game started by play= (the fault: through the menus the sprites' load phases were never loaded, so
// no button or icon showed); after a return to the menu the main menu is drawn again as it was.
TEST_F(KalgameScreenGlTest, EveryRouteDrawsTheSameButtonsAndIcons) {
    const size_t count = sizeof(GAME_ELEMENTS) / sizeof(GAME_ELEMENTS[0]);
    for (const SScreen& screen : SCREENS) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        const std::string menuRoute =
            "wait element single_player_button 600\n"
            "wait 5\n"
            "locate single_player_button\n"
            "locate exit_button\n"
            "screenshot menu\n" +
            IntoTheArmiesSave() + LocateAll(GAME_ELEMENTS, count) +
            // The pointer rests where no tooltip opens, so that no box stands over the elements.
            "hover messagelog\nwait 2\n"
            "screenshot game\n"
            "click minimap_menu\n"
            "wait element menu_resign_button 300\n"
            "click menu_resign_button\n"
            "wait element AgreeButton 300\n"
            "click AgreeButton\n"
            "wait screen frontend 1200\n"
            "wait element single_player_button 600\n"
            "wait 5\n"
            "locate single_player_button\n"
            "screenshot menu_again\n"
            "quit\n";
        ASSERT_EQ(Run(screen, menuRoute), 0) << ReadText(folder / "stderr.txt");
        EXPECT_EQ(ReplayErrors(), "");
        EXPECT_EQ(ErrorLog().find("is used while its phase is not loaded"), std::string::npos) << ErrorLog();
        const std::string menuLog = GameLog();
        const SPicture menu = Picture("menu");
        const SPicture menuAgain = Picture("menu_again");
        const SPicture game = Picture("game");
        Keep("menu", screen);
        Keep("game", screen);
        for (const char* button : {"single_player_button", "exit_button"}) {
            const SLocated at = Located(menuLog, button);
            ASSERT_TRUE(at.found) << button;
            EXPECT_TRUE(DrawnThere(menu, at)) << button << " is not drawn in the main menu";
        }
        const SLocated single = Located(menuLog, "single_player_button");
        const SLocated singleAgain = Located(menuLog, "single_player_button", 1);
        ASSERT_TRUE(singleAgain.found);
        EXPECT_EQ(singleAgain.x, single.x);
        EXPECT_EQ(singleAgain.y, single.y);
        EXPECT_LE(menuAgain.CountChanged(menu, single.x, single.y, single.width, single.height),
                  single.width * single.height / 20);

        const std::string playRoute =
            "wait screen ingame 1200\n"
            "wait 10\n" +
            LocateAll(GAME_ELEMENTS, count) +
            "hover messagelog\nwait 2\n"
            "screenshot game\n"
            "quit\n";
        ASSERT_EQ(Run(screen, playRoute, "play=9 load=akitsu_armies.kdv"), 0)
            << ReadText(folder / "stderr.txt");
        EXPECT_EQ(ReplayErrors(), "");
        const std::string playLog = GameLog();
        const SPicture played = Picture("game");
        ASSERT_EQ(played.width, game.width);
        ASSERT_EQ(played.height, game.height);
        for (const char* name : GAME_ELEMENTS) {
            const SLocated through = Located(menuLog, name);
            const SLocated direct = Located(playLog, name);
            ASSERT_TRUE(through.found && direct.found) << name;
            EXPECT_EQ(through.x, direct.x) << name;
            EXPECT_EQ(through.y, direct.y) << name;
            EXPECT_LE(game.CountChanged(played, direct.x, direct.y, direct.width, direct.height),
                      direct.width * direct.height / 20)
                << name << " is drawn otherwise through the menus than by play=";
        }
    }
}

// The window fits the screen: at 1280x720 the asked-for 1024x768 loses only what the screen lacks, at
// 1920x1080 a window asked for at the screen's size fills what the screen holds; the setup's Play button
// keeps its place from the lower right corner, the main menu stays centred, and a resized window places
// them anew, drawn where they now stand.
TEST_F(KalgameScreenGlTest, TheWindowFitsTheScreenAndItsWindowsFollowAResize) {
    for (const SScreen& screen : SCREENS) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        if (screen.width == 1920) AskForWindow(1920, 1080);
        const std::string script =
            "wait element single_player_button 600\n"
            "wait 5\n"
            "locate single_player_button\n"
            "screenshot menu\n"
            "click single_player_button\n"
            "wait element play_button 600\n"
            "wait 5\n"
            "locate play_button\n"
            "screenshot setup\n"
            "resize 1100 640\n"
            "wait 5\n"
            "locate play_button\n"
            "screenshot setup_resized\n"
            "click bookmark#0\n"
            "wait element bookmark_characters/frame#0 600\n"
            "click bookmark_characters/frame#0\n"
            "wait 5\n"
            "click play_button\n"
            "wait screen ingame 1200\n"
            "wait 10\n"
            "locate minimap_menu\n"
            // The pointer rests where no tooltip opens, so that no box stands over the button.
            "hover messagelog\nwait 2\n"
            "screenshot game\n"
            "resize 1200 700\n"
            // The picture key takes one picture in ten frames at most.
            "wait 60\n"
            "locate minimap_menu\n"
            "hover messagelog\nwait 2\n"
            "screenshot game_resized\n"
            "quit\n";
        ASSERT_EQ(Run(screen, script), 0) << ReadText(folder / "stderr.txt");
        EXPECT_EQ(ReplayErrors(), "");
        const std::string log = GameLog();
        const SPicture menu = Picture("menu");
        Keep("setup", screen);
        // The whole window shows on the screen.
        EXPECT_LE(menu.width, screen.width);
        EXPECT_LE(menu.height, screen.height);
        if (screen.width == 1280) {
            EXPECT_EQ(menu.width, 1024);
            EXPECT_GE(menu.height, 640);
        } else {
            EXPECT_GE(menu.width, screen.width - 16);
            EXPECT_GE(menu.height, screen.height - 40);
        }
        // The main menu is centred in the window.
        const SLocated single = Located(log, "single_player_button");
        ASSERT_TRUE(single.found);
        EXPECT_NEAR(single.x + single.width / 2, menu.width / 2, 1);
        EXPECT_NEAR(single.y + single.height / 2, menu.height / 2 - 178, 1);
        // Play in the lower right corner, before and after the resize, drawn at each place.
        const SPicture setup = Picture("setup");
        const SPicture resized = Picture("setup_resized");
        ASSERT_EQ(resized.width, 1100);
        ASSERT_EQ(resized.height, 640);
        const SLocated play = Located(log, "play_button");
        const SLocated moved = Located(log, "play_button", 1);
        ASSERT_TRUE(play.found && moved.found);
        EXPECT_EQ(setup.width - play.x, 144);
        EXPECT_EQ(setup.height - play.y, 56);
        EXPECT_EQ(1100 - moved.x, 144);
        EXPECT_EQ(640 - moved.y, 56);
        EXPECT_TRUE(DrawnThere(resized, moved)) << "Play is not drawn where the resize put it";
        // In the game the minimap keeps to the lower right corner.
        const SPicture game = Picture("game");
        const SPicture gameResized = Picture("game_resized");
        ASSERT_EQ(gameResized.width, 1200);
        ASSERT_EQ(gameResized.height, 700);
        const SLocated menuButton = Located(log, "minimap_menu");
        const SLocated menuMoved = Located(log, "minimap_menu", 1);
        ASSERT_TRUE(menuButton.found && menuMoved.found);
        EXPECT_EQ(game.width - menuButton.x, 1200 - menuMoved.x);
        EXPECT_EQ(game.height - menuButton.y, 700 - menuMoved.y);
        EXPECT_LE(menuButton.Bottom(), game.height);
        // The button's pixels at its old place in the old picture and at its new place in the new one
        // (the water around its round corners shades on its own by a step or two).
        EXPECT_LE(CountDiffering(game, menuButton, gameResized, menuMoved),
                  menuButton.width * menuButton.height / 20)
            << "the minimap's menu button is drawn otherwise after the resize";
        EXPECT_TRUE(DrawnThere(gameResized, menuMoved));
    }
}

// Texts read as a reader expects: the scenario's description is broken only between words, the
// scenario titles and dates are whole, the top bar's date is whole and uncovered, and the pause box
// says "Paused" while the game stands still and goes when it runs.
TEST_F(KalgameScreenGlTest, TextsAreLaidOutAtWordsAndAPausedGameSaysSo) {
    for (const SScreen& screen : SCREENS) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        const std::string script =
            "wait element single_player_button 600\n"
            "click single_player_button\n"
            "wait element bookmark#0 600\n"
            "click bookmark#0\n"
            "wait element bookmark_characters/frame#0 600\n"
            "click bookmark_characters/frame#0\n"
            "wait 5\n"
            "locate scenario_description\n"
            "locate bookmarks_list/title#0\n"
            "locate bookmarks_list/title#1\n"
            "locate bookmarks_list/date#1\n"
            "click play_button\n"
            "wait screen ingame 1200\n"
            "wait 10\n"
            "locate PauseText\n"
            "locate topbar_date\n"
            "locate topbar_realm\n"
            "locate topbar_ruler_portrait\n"
            "screenshot paused\n"
            "key Pause\n"
            "wait date 3000\n"
            "wait 3\n"
            "locate PauseText\n"
            "screenshot running\n"
            "quit\n";
        ASSERT_EQ(Run(screen, script), 0) << ReadText(folder / "stderr.txt");
        EXPECT_EQ(ReplayErrors(), "");
        const std::string log = GameLog();
        Keep("paused", screen);

        const SLocated description = Located(log, "scenario_description");
        ASSERT_TRUE(description.found) << log;
        ASSERT_GE(description.lines.size(), 2u);
        // Every break falls between two words: each line ends a word, and no line is longer than its box
        // lets it be (a word always moves down whole).
        const std::string words =
            "Old Nobusada is dead and his son Nobuhide must hold the western clan together, while the Kiriya "
            "grow strong in the middle of Akitsu.";
        std::string joined;
        for (const std::string& line : description.lines) joined += (joined.empty() ? "" : " ") + line;
        EXPECT_EQ(joined, words);
        for (const std::string& line : description.lines) {
            EXPECT_FALSE(line.empty());
            EXPECT_EQ(line.find("..."), std::string::npos) << line;
        }
        for (const char* title : {"bookmarks_list/title#0", "bookmarks_list/title#1"}) {
            const SLocated at = Located(log, title);
            ASSERT_TRUE(at.found) << title;
            ASSERT_EQ(at.lines.size(), 1u) << title;
            EXPECT_EQ(at.lines[0].find("..."), std::string::npos) << at.lines[0];
        }
        const SLocated date = Located(log, "bookmarks_list/date#1");
        ASSERT_TRUE(date.found);
        ASSERT_EQ(date.lines.size(), 1u);
        EXPECT_TRUE(std::regex_match(date.lines[0], std::regex(R"(\d{1,2} [A-Z][a-z]+, \d{4})")))
            << date.lines[0];

        const SLocated topDate = Located(log, "topbar_date");
        ASSERT_TRUE(topDate.found);
        ASSERT_EQ(topDate.lines.size(), 1u);
        EXPECT_TRUE(std::regex_match(topDate.lines[0], std::regex(R"(\d{1,2} [A-Z][a-z]+, \d{4})")))
            << topDate.lines[0];
        for (const char* cover : {"topbar_realm", "topbar_ruler_portrait"}) {
            const SLocated other = Located(log, cover);
            ASSERT_TRUE(other.found) << cover;
            EXPECT_FALSE(topDate.Overlaps(other)) << "the date lies under " << cover;
        }

        // The pause box: shown while paused, gone once the date runs, its word with it.
        const SLocated box = Located(log, "PauseText");
        ASSERT_TRUE(box.found) << "no pause box while paused";
        EXPECT_NE(log.find("Replay: element PauseText is not shown"), std::string::npos);
        const SPicture paused = Picture("paused");
        const SPicture running = Picture("running");
        // The word's glyphs: a few hundred pixels of the box.
        EXPECT_GT(paused.CountChanged(running, box.x, box.y, box.width, box.height), 80);
    }
}

// The middle of the window, where the setup leaves the map uncovered: the panels stand at the sides.
SLocated MapMiddle(const SPicture& picture) {
    SLocated at;
    at.x = picture.width * 2 / 5;
    at.y = picture.height * 2 / 5;
    at.width = picture.width / 4;
    at.height = picture.height / 5;
    at.found = true;
    return at;
}

double Brightness(const SPicture& picture, const SLocated& at) {
    double mean[3];
    picture.Mean(at.x, at.y, at.width, at.height, mean);
    return (mean[0] + mean[1] + mean[2]) / 3.0;
}

// The game setup shows the map behind its panels (the main menu stays on black, before and after), a
// map-view button recolours it, and a click on a province in the characters view chooses its lord:
// province 5 is Kiriya Tadaoki's (character 5) at the first scenario, whose diplomacy view then shows
// his allies on white.
TEST_F(KalgameScreenGlTest, TheSetupShowsTheMapInTheChosenViewAndAClickChoosesTheLord) {
    for (const SScreen& screen : SCREENS) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        if (screen.width == 1920) AskForWindow(1920, 1080);
        const std::string script =
            "wait element single_player_button 600\n"
            "wait 5\n"
            "screenshot menu\n"
            "click single_player_button\n"
            "wait element play_button 600\n"
            "wait 10\n"
            "screenshot terrain\n"
            "click bookmark#0\n"
            "wait element bookmark_characters/frame#0 600\n"
            "wait 10\n"
            "screenshot clans\n"
            "click daimyo_button\n"
            "wait 10\n"
            "screenshot daimyos\n"
            "click character_button\n"
            "wait 10\n"
            "click province 5\n"
            "wait camera\n"
            "wait 5\n"
            "report player\n"
            "screenshot chosen\n"
            "click diplomacy_button\n"
            "wait 10\n"
            "screenshot diplomacy\n"
            "click back_button\n"
            "wait element single_player_button 600\n"
            "wait 5\n"
            "screenshot menu_again\n"
            "quit\n";
        ASSERT_EQ(Run(screen, script), 0) << ReadText(folder / "stderr.txt");
        EXPECT_EQ(ReplayErrors(), "");
        Keep("terrain", screen);
        Keep("diplomacy", screen);
        const SPicture menu = Picture("menu");
        const SPicture terrain = Picture("terrain");
        const SPicture clans = Picture("clans");
        const SPicture daimyos = Picture("daimyos");
        const SPicture chosen = Picture("chosen");
        const SPicture diplomacy = Picture("diplomacy");
        const SPicture menuAgain = Picture("menu_again");
        const SLocated middle = MapMiddle(terrain);
        const int32_t area = middle.width * middle.height;
        // The menu's black around its window, before the setup and after it.
        SLocated corner = middle;
        corner.x = menu.width * 3 / 4;
        corner.y = menu.height * 3 / 5;
        EXPECT_LT(Brightness(menu, corner), 2.0);
        EXPECT_LT(Brightness(menuAgain, corner), 2.0);
        EXPECT_LE(menuAgain.CountChanged(menu, middle.x, middle.y, middle.width, middle.height), area / 50)
            << "the main menu is drawn otherwise after the setup";
        // The map's land and sea behind the setup: bright, and no flat colour.
        EXPECT_GT(Brightness(terrain, middle), 30.0);
        EXPECT_GT(terrain.CountChanged(menu, middle.x, middle.y, middle.width, middle.height), area / 2);
        // The scenario opens on the clans view, and each view colours the land otherwise.
        EXPECT_GT(clans.CountChanged(terrain, middle.x, middle.y, middle.width, middle.height), area / 5);
        EXPECT_GT(daimyos.CountChanged(clans, middle.x, middle.y, middle.width, middle.height), area / 10);
        EXPECT_GT(diplomacy.CountChanged(chosen, middle.x, middle.y, middle.width, middle.height), area / 5);
        EXPECT_NE(GameLog().find("Replay: player 5 "), std::string::npos) << GameLog();
    }
}

}  // namespace
