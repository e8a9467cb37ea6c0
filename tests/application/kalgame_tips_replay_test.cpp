// Tooltips played from the main menu: a game setup element's box, the top bar's gold with its title at
// once and its text after a rest, and a province's tooltip hanging by the minimap.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/application/replaytestkit.h"
#include "tests/support/sampleworld.h"

namespace fs = std::filesystem;

namespace {

using namespace replaytest;

// What a "report tooltip" line gave: the box's place and size and its text ("" for none).
struct SShownTip {
    SRect box;
    std::string text;
};

class KalgameTipsReplayGlTest : public ::testing::TestWithParam<SScreen>, protected SReplayFolder {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        folder = fs::temp_directory_path() / ("kalgame_tips_" + std::to_string(GetParam().width) + "x" +
                                              std::to_string(GetParam().height));
        fs::remove_all(folder);
        CopySampleWorld(folder);
        fs::create_directories(folder / "save games");
        fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_armies.kdv",
                      folder / "save games" / "akitsu_armies.kdv", fs::copy_options::overwrite_existing);
        SetWindowSize(GetParam().width, GetParam().height);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder);
    }
    static std::vector<SShownTip> Tips(const std::string& log) {
        std::vector<SShownTip> tips;
        const std::regex shown(R"(Replay: tooltip at (-?\d+) (-?\d+) size (\d+) (\d+) '(.*)')");
        std::istringstream in(log);
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (line.find("Replay: tooltip none") != std::string::npos) {
                tips.emplace_back();
            } else if (std::regex_search(line, match, shown)) {
                SShownTip tip;
                tip.box =
                    SRect{std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]), std::stoi(match[4])};
                tip.text = match[5];
                tips.push_back(tip);
            }
        }
        return tips;
    }
};

TEST_P(KalgameTipsReplayGlTest, ElementsAndTheMapExplainThemselvesUnderARestingPointer) {
    const std::string script =
        "wait element single_player_button 600\nclick single_player_button\n"
        "wait element savedgame_tab 600\nclick savedgame_tab\n"
        "wait element save_games_list/save_game#0 600\nclick save_games_list/save_game#0\n"
        "wait element save_characters/frame#0 600\nwait 5\nscreenshot setup_plain\n"
        "hover play_button\nwait 5\nreport tooltip\nscreenshot setup_tip\n"
        "click save_characters/frame#0\nwait 5\nclick play_button\nwait screen ingame 1200\nwait 10\n"
        "move at 640 200\nwait 5\nscreenshot plain\n"
        "hover icon_topbar_gold\nwait 1\nreport tooltip\n"
        "wait seconds 3\nreport tooltip\nscreenshot gold_text\n"
        "hover gold\nwait 3\nreport tooltip\n"
        "move province 5\nwait 3\nreport tooltip\nscreenshot province\nquit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::string errors = ErrorLog();
    EXPECT_EQ(errors.find("ToolTip"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("tooltip"), std::string::npos) << errors;

    const std::vector<SShownTip> tips = Tips(GameLog());
    ASSERT_EQ(tips.size(), 5u) << GameLog();
    const int32_t width = GetParam().width;
    const int32_t height = GetParam().height;
    const auto inside = [&](const SRect& box) {
        return box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height &&
               box.x + box.width <= Picture("plain").width && box.y + box.height <= Picture("plain").height &&
               box.width > 40 && box.height > 10;
    };

    // The play button with no character chosen says why it cannot start, in a box over the button (it
    // stands in the lowest fifth) kept inside the screen.
    EXPECT_EQ(tips[0].text, "Choose a character to play.");
    EXPECT_TRUE(inside(tips[0].box)) << tips[0].box.x << " " << tips[0].box.y;
    EXPECT_GT(Picture("setup_tip")
                  .CountChanged(Picture("setup_plain"), tips[0].box.x, tips[0].box.y, tips[0].box.width,
                                tips[0].box.height),
              tips[0].box.width * tips[0].box.height / 4)
        << "the box is drawn over the setup screen";

    // Gold: the title at once, the text after the pointer has rested for more than a second. (The exact
    // timing is the display's unit tests'; a frame here may take long on a loaded machine, so the first
    // report, a frame after the hover, may already hold the text.)
    const std::string full = "Wealth\xA7!|--------------|The koku in his treasury.";
    EXPECT_TRUE(tips[1].text == "Wealth" || tips[1].text == full) << tips[1].text;
    EXPECT_EQ(tips[2].text, full);
    EXPECT_TRUE(inside(tips[2].box));
    if (tips[1].text == "Wealth")
        EXPECT_GT(tips[2].box.height, tips[1].box.height) << "the text made the box taller";
    const SPicture plain = Picture("plain");
    const SPicture texted = Picture("gold_text");
    EXPECT_GT(texted.CountChanged(plain, tips[2].box.x, tips[2].box.y, tips[2].box.width, tips[2].box.height),
              tips[2].box.width * tips[2].box.height / 4)
        << "the box is drawn over the map";
    // The top bar's income.
    EXPECT_EQ(tips[3].text.rfind("monthly: ", 0), 0u) << tips[3].text;

    // A province: its name and terrain, hanging by the minimap in the lower right, not at the pointer.
    EXPECT_EQ(tips[4].text.rfind("Hinokuni|", 0), 0u) << tips[4].text;
    EXPECT_TRUE(inside(tips[4].box));
    EXPECT_GT(tips[4].box.x + tips[4].box.width, width / 2);
    const SPicture province = Picture("province");
    EXPECT_EQ(tips[4].box.y + tips[4].box.height, province.height)
        << "pushed up to end at the screen's bottom";
    EXPECT_GT(
        province.CountChanged(plain, tips[4].box.x, tips[4].box.y, tips[4].box.width, tips[4].box.height),
        500);
}

// A save played out to an end date three days away: the end screen tells the end of time, and the game
// stays paused on its last day.
TEST_P(KalgameTipsReplayGlTest, AGamePlayedToItsEndDateShowsTheEndScreenAndHoldsTheDate) {
    const fs::path defines = folder / "common" / "defines.txt";
    std::ofstream(defines.string() + ".new", std::ios::binary)
        << std::regex_replace(ReadText(defines), std::regex(R"(end_date = \S+)"), "end_date = 1560.1.4");
    fs::rename(defines.string() + ".new", defines);
    const std::string script =
        "wait element single_player_button 600\nclick single_player_button\n"
        "wait element savedgame_tab 600\nclick savedgame_tab\n"
        "wait element save_games_list/save_game#0 600\nclick save_games_list/save_game#0\n"
        "wait element save_characters/frame#0 600\nclick save_characters/frame#0\n"
        "wait 5\nclick play_button\nwait screen ingame 1200\nwait 10\nlocate end_screen\nnote started\n"
        "move at 640 300\nkey Pause\nwait date 3000\nkey Keypad +\nkey Keypad +\n"
        "wait element end_screen 6000\nwait 10\nnote ended\nlocate end_screen/description\nscreenshot ended\n"
        "wait seconds 2\nnote later\nquit\n";
    ASSERT_EQ(RunKalgame("", script, ""), 0) << ReadText(folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::string errors = ErrorLog();
    EXPECT_EQ(errors.find("textscope"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("end_screen"), std::string::npos) << errors;
    const std::string log = GameLog();
    // A loaded game is not over at its first frame.
    EXPECT_NE(log.find("element end_screen is not shown"), std::string::npos) << log;
    const std::vector<SNote> notes = ReadNotes(log);
    const SNote* started = FindNote(notes, "started");
    const SNote* ended = FindNote(notes, "ended");
    const SNote* later = FindNote(notes, "later");
    ASSERT_TRUE(started && ended && later) << log;
    EXPECT_EQ(started->date, "1560.1.1");
    EXPECT_EQ(ended->date, "1560.1.5") << "the first day past the end date";
    EXPECT_EQ(later->date, ended->date) << "the date holds";
    EXPECT_TRUE(later->paused);
    EXPECT_NE(log.find("lines \"The age has ended, and no house has united the isles."), std::string::npos)
        << log;
    EXPECT_NE(log.find("Asahara Nobuhide closes here."), std::string::npos) << "the name is expanded";
    const std::vector<std::pair<std::string, SRect>> located = ReadLocated(log);
    const SRect text = Located(located, "end_screen/description");
    EXPECT_GT(CountPixels(Picture("ended"), SRect{text.x, text.y, text.width, 40},
                          [](int32_t r, int32_t g, int32_t b) { return IsWhite(r, g, b); }),
              200)
        << "the text is drawn";
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameTipsReplayGlTest,
                         ::testing::Values(SScreen{1280, 720}, SScreen{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
