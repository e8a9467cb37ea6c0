// The map's objects as a player meets them: kalgame started from the main menu on a saved game (the
// saved-games tab), the camera zoomed in by the minimap's button and sent home, then the pictures the
// script takes are read where the map puts its names, figures, rings, arrows and panels (the script logs
// their places on the screen): names upright, the figure at its province and gone with its army, the ring
// of a selected army, the arrow of its new order, the box being drawn, the chosen map mode, a selected
// province's border and the siege bar's progress; and an event's window, answered by a click.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "source/application/inputreplay.h"
#include "tests/support/sampleworld.h"

namespace fs = std::filesystem;

namespace {

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A screen point.
struct SPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// A picture of the window as the program writes it (24-bit BMP), read by pixel from the top-left corner.
class CShot {
public:
    explicit CShot(const fs::path& path) : m_data(FileText(path)) {
        if (m_data.size() < 54 || m_data.compare(0, 2, "BM") != 0) return;
        m_offset = Word(10);
        m_width = static_cast<int32_t>(Word(18));
        const int32_t rows = static_cast<int32_t>(Word(22));
        m_bottomUp = rows > 0;
        m_height = rows < 0 ? -rows : rows;
        m_stride = (static_cast<size_t>(m_width) * 3 + 3) & ~size_t(3);
        if (m_data.size() < m_offset + m_stride * static_cast<size_t>(m_height)) m_width = m_height = 0;
    }
    bool IsRead() const { return m_width > 0 && m_height > 0; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // Red, green and blue of a pixel; black outside the picture.
    void Colour(int32_t x, int32_t y, int32_t rgb[3]) const {
        rgb[0] = rgb[1] = rgb[2] = 0;
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
        const size_t row = static_cast<size_t>(m_bottomUp ? m_height - 1 - y : y);
        const size_t at = m_offset + row * m_stride + static_cast<size_t>(x) * 3;
        for (int c = 0; c < 3; ++c) rgb[2 - c] = static_cast<uint8_t>(m_data[at + c]);
    }
    // The pixels of the rectangle (x0, y0)-(x1, y1), corners included, for which the test holds.
    int32_t Count(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                  const std::function<bool(const int32_t*)>& test) const {
        int32_t found = 0;
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                int32_t rgb[3];
                Colour(x, y, rgb);
                if (x >= 0 && y >= 0 && x < m_width && y < m_height && test(rgb)) ++found;
            }
        }
        return found;
    }
    // The pixels of the rectangle that differ from the other picture's by more than 40 in a colour (the
    // sea and the rivers shade by a few steps on their own).
    int32_t Changed(const CShot& other, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        int32_t found = 0;
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                int32_t a[3], b[3];
                Colour(x, y, a);
                other.Colour(x, y, b);
                if (std::abs(a[0] - b[0]) > 40 || std::abs(a[1] - b[1]) > 40 || std::abs(a[2] - b[2]) > 40)
                    ++found;
            }
        }
        return found;
    }

private:
    uint32_t Word(size_t at) const {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<uint8_t>(m_data[at + static_cast<size_t>(i)]);
        return value;
    }

    std::string m_data;
    size_t m_offset = 0;
    size_t m_stride = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_bottomUp = true;
};

// The colours the map draws its objects in.
bool Ink(const int32_t* c) { return c[0] + c[1] + c[2] < 200 && c[1] <= c[0] + 10; }  // names, not forest
bool Gold(const int32_t* c) { return c[0] > 170 && c[1] > 120 && c[2] < 120 && c[0] > c[2] + 80; }
bool White(const int32_t* c) { return c[0] > 225 && c[1] > 225 && c[2] > 225; }
bool Orange(const int32_t* c) { return c[0] > 170 && c[1] > 80 && c[1] < 190 && c[2] < 90; }
// The part of a building site's bar still to come (its second colour, drawn unlit).
bool Unbuilt(const int32_t* c) {
    return std::abs(c[0] - 128) < 20 && std::abs(c[1] - 115) < 20 && std::abs(c[2] - 97) < 20;
}

// The numbers after a text in the log's "Replay: ..." lines: "name of province 44 top 1 2 bottom 3 4"
// read with the key "top" gives {1, 2}.
class CPlaces {
public:
    explicit CPlaces(const std::string& log) : m_log(log) {}
    // The line that starts with the subject, e.g. "army of province 9"; empty when none.
    std::string Line(const std::string& subject) const {
        const std::string head = "Replay: " + subject + " ";
        const size_t at = m_log.find(head);
        if (at == std::string::npos) return std::string();
        return m_log.substr(at + head.size(), m_log.find('\n', at) - at - head.size());
    }
    bool Point(const std::string& subject, const std::string& key, SPoint& out) const {
        std::smatch match;
        const std::string line = Line(subject);
        if (!std::regex_search(line, match, std::regex("\\b" + key + " (-?\\d+) (-?\\d+)"))) return false;
        out.x = std::stoi(match[1]);
        out.y = std::stoi(match[2]);
        return true;
    }
    bool Size(const std::string& subject, SPoint& out) const { return Point(subject, "size", out); }
    int32_t Frame(const std::string& subject) const {
        std::smatch match;
        const std::string line = Line(subject);
        return std::regex_search(line, match, std::regex("frame (\\d+)")) ? std::stoi(match[1]) : -1;
    }

private:
    std::string m_log;
};

// The script lines that move the camera and the cursor and ask where the map shows a thing.
TEST(InputReplayMapScriptTest, TheMapsLinesAreReadAndBadOnesReported) {
    const std::string script =
        "move at 400 300\nmove province 9\nmove army 9\nwheel 3\nwheel -2\nhold 1 2 30 40\nrelease\n"
        "wait camera\nwait camera 600\nwait empty 9\nwait empty 9 3000\nlocate army 9\n"
        "locate province 44\nlocate name 44\nlocate mapmode_1\nlocate construction 2\n";
    std::vector<std::string> problems;
    const std::vector<CInputReplay::SStep> steps = CInputReplay::Parse(script, "map.txt", problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(steps.size(), 16u);
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {
        {"wheel 0", "'wheel' needs"},        {"wheel 101", "'wheel' needs"},
        {"wheel up", "'wheel' needs"},       {"hold 1 2 3", "'hold' needs"},
        {"release now", "'release' takes"},  {"move", "'move' needs"},
        {"wait empty x", "'wait' needs"},    {"locate army x", "'locate' needs"},
        {"locate ship 3", "'locate' needs"}, {"locate construction 0", "'locate' needs"},
    };
    for (const auto& c : cases) {
        problems.clear();
        EXPECT_EQ(CInputReplay::Parse(std::string(c.line) + "\n", "bad.txt", problems).size(), 0u) << c.line;
        ASSERT_EQ(problems.size(), 1u) << c.line;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        EXPECT_EQ(problems[0].rfind("bad.txt(1): ", 0), 0u) << problems[0];
    }
}

class KalgameMapReplayGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        m_folder =
            fs::temp_directory_path() /
            ("kalgame_map_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        CopySampleWorld(m_folder);
        fs::create_directories(m_folder / "save games");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(m_folder);
    }

    // The steps from the main menu into the first save of the saved-games tab, playing the character of
    // the row, up to the camera over the player's land two zoom steps down from where it starts.
    static std::string FromTheMenu(int32_t character) {
        std::string steps =
            "wait element single_player_button 600\nclick single_player_button\n"
            "wait element savedgame_tab 600\nclick savedgame_tab\n";
        for (const std::string& element : {std::string("save_games_list/save_game#0"),
                                           "save_characters/frame#" + std::to_string(character)})
            steps += "wait element " + element + " 600\nclick " + element + "\n";
        steps += "wait 5\nclick play_button\nwait screen ingame 1200\nwait 10\n";
        for (int i = 0; i < 2; ++i)
            steps += "move at 400 300\nclick minimap_zoomin\nwait 5\nwait camera 600\n";
        return steps + "move at 400 300\nkey Home\nwait camera 600\n";
    }
    // A picture once the camera rests and the last picture's notice has gone. The cursor leaves the last
    // click's place only once that click is done with (a few frames), as a player's hand moves on.
    static std::string Picture(const std::string& name) {
        return "wait 5\nmove at 400 300\nwait camera 600\nwait 20\nscreenshot " + name + "\n";
    }
    int Run(const std::string& script) {
        std::ofstream(m_folder / "script.txt", std::ios::binary) << script << "quit\n";
        const std::string command = "cd '" + m_folder.string() +
                                    "' && timeout -s KILL 400 '" BRENNAGARD_BINARY_DIR
                                    "/kalgame' replay=script.txt >stdout.txt 2>stderr.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Log() const { return FileText(m_folder / "logs" / "game.log"); }
    // The lines of the error log that the script's steps wrote (a step that did not do what it says).
    std::string ReplayErrors() const {
        std::istringstream in(FileText(m_folder / "logs" / "error.log"));
        std::string line, found;
        while (std::getline(in, line))
            if (line.find("[inputreplay:") != std::string::npos) found += line + "\n";
        return found;
    }
    CShot Shot(const std::string& name) const { return CShot(m_folder / "Screenshots" / (name + ".bmp")); }

    fs::path m_folder;
};

// The armies save played as the lord of Minase (the fourth ruler of its list): his army stands in
// Minase, bound over the strait; he selects it with a box, orders it to Fukaura, draws a box, changes the
// map mode, selects Minase and lets the army march off.
TEST_F(KalgameMapReplayGlTest, TheMapShowsNamesFiguresRingsArrowsAndTheBoxAsThePlayerActs) {
    fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_armies.kdv",
                  m_folder / "save games" / "akitsu_armies.kdv");
    const std::string script =
        FromTheMenu(3) + Picture("plain") +
        "locate name 44\nlocate army 9\nlocate province 44\nlocate mapmode_text\nlocate mapmode_1\n"
        "drag army 9\n" +
        Picture("selected") + "locate army 9\nnote selected\nrclick province 44\n" + Picture("ordered") +
        "note ordered\nlocate army 9\n"
        // A box being drawn, pictured before the button is let go.
        "move at 400 300\nwait 20\nhold 200 150 450 330\nwait 20\nscreenshot box\nrelease\n"
        "click mapmode_2\nwait 5\n" +
        Picture("clans") + "locate mapmode_1\nlocate mapmode_2\nclick mapmode_1\nwait 5\n" +
        // Minase selected, then nothing.
        "click province 9\n" + Picture("minase") + "note province\nkey Escape\n" + Picture("unselected") +
        // The army marches off: the game runs fast until Minase is empty.
        "key Pause\ntype +\ntype +\ntype +\ntype +\nwait empty 9 3000\nkey Pause\n" + Picture("left");
    ASSERT_EQ(Run(script), 0) << FileText(m_folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::string log = Log();
    const CPlaces places(log);
    const CShot plain = Shot("plain"), selected = Shot("selected"), ordered = Shot("ordered");
    const CShot box = Shot("box"), clans = Shot("clans"), minase = Shot("minase");
    const CShot unselected = Shot("unselected"), left = Shot("left");
    for (const CShot* shot : {&plain, &selected, &ordered, &box, &clans, &minase, &unselected, &left})
        ASSERT_TRUE(shot->IsRead());

    // Names read upright and from left to right: Fukaura's first letter has its top above its foot, its
    // last letter lies right of the first, and both show the names' ink.
    SPoint top, bottom, first, last;
    ASSERT_TRUE(places.Point("name of province 44", "top", top)) << places.Line("name of province 44");
    ASSERT_TRUE(places.Point("name of province 44", "bottom", bottom));
    ASSERT_TRUE(places.Point("name of province 44", "first", first));
    ASSERT_TRUE(places.Point("name of province 44", "last", last));
    EXPECT_LT(top.y + 5, bottom.y);
    EXPECT_LT(first.x + 50, last.x);
    for (const SPoint& letter : {first, last})
        EXPECT_GT(plain.Count(letter.x - 6, letter.y - 6, letter.x + 6, letter.y + 6, Ink), 4) << letter.x;

    // The army's figure stands in Minase, upright; its panel lies over it with the strength.
    SPoint foot, head;
    ASSERT_TRUE(places.Point("army of province 9", "at", foot)) << places.Line("army of province 9");
    ASSERT_TRUE(places.Point("army of province 9", "head", head));
    EXPECT_LT(head.y + 8, foot.y);
    EXPECT_NE(places.Line("army of province 9").find("ring no arrow no"), std::string::npos);

    // Selected, the army has its gold ring at its foot (its arrow over the strait starts there too).
    EXPECT_NE(log.find("selected army 2 at 9 path 1 2)"), std::string::npos);
    const size_t selectedAt = log.find("Replay: picture Screenshots/selected.bmp");
    ASSERT_NE(selectedAt, std::string::npos);
    EXPECT_NE(CPlaces(log.substr(selectedAt)).Line("army of province 9").find("ring yes arrow yes"),
              std::string::npos);
    EXPECT_GT(selected.Count(foot.x - 25, foot.y - 12, foot.x + 25, foot.y + 12, Gold),
              plain.Count(foot.x - 25, foot.y - 12, foot.x + 25, foot.y + 12, Gold) + 20);

    // Ordered to Fukaura, a gold arrow runs along the way there, where none lay before.
    SPoint fukaura;
    ASSERT_TRUE(places.Point("province of province 44", "at", fukaura));
    EXPECT_NE(log.find("selected army 2 at 9 path 44)"), std::string::npos);
    const SPoint middle{(foot.x + fukaura.x) / 2, (foot.y + fukaura.y) / 2};
    EXPECT_GT(ordered.Count(middle.x - 12, middle.y - 12, middle.x + 12, middle.y + 12, Gold), 40);
    EXPECT_LT(selected.Count(middle.x - 12, middle.y - 12, middle.x + 12, middle.y + 12, Gold), 10);

    // The box being drawn: white along its four sides, not before.
    int32_t edge = 0, before = 0;
    for (int32_t x = 210; x <= 440; x += 10) {
        for (const int32_t y : {150, 330}) {
            edge += box.Count(x, y - 1, x, y + 1, White) > 0 ? 1 : 0;
            before += ordered.Count(x, y - 1, x, y + 1, White) > 0 ? 1 : 0;
        }
    }
    for (int32_t y = 160; y <= 320; y += 10) {
        for (const int32_t x : {200, 450}) {
            edge += box.Count(x - 1, y, x + 1, y, White) > 0 ? 1 : 0;
            before += ordered.Count(x - 1, y, x + 1, y, White) > 0 ? 1 : 0;
        }
    }
    EXPECT_GE(edge, 76) << "of 82 points on the box";
    EXPECT_LT(before, 10);

    // The map-mode buttons: the terrain's rests chosen, then the clans'; their text names the mode.
    EXPECT_EQ(places.Frame("element mapmode_1"), 2);
    EXPECT_NE(log.find("element mapmode_2 at"), std::string::npos);
    const size_t clansAt = log.find("Replay: picture Screenshots/clans.bmp");
    ASSERT_NE(clansAt, std::string::npos);
    EXPECT_EQ(CPlaces(log.substr(clansAt)).Frame("element mapmode_1"), 1);
    EXPECT_EQ(CPlaces(log.substr(clansAt)).Frame("element mapmode_2"), 2);
    SPoint text, textSize;
    ASSERT_TRUE(places.Point("element mapmode_text", "at", text));
    ASSERT_TRUE(places.Size("element mapmode_text", textSize));
    EXPECT_GT(clans.Changed(ordered, text.x, text.y, text.x + textSize.x - 1, text.y + textSize.y - 1), 10);

    // Minase selected: its borders are drawn apart; unselected again, as before.
    EXPECT_NE(log.find("province (date 1560.1.1, screen ingame, speed 0, paused yes, selected province 9)"),
              std::string::npos);
    const int32_t border = minase.Changed(unselected, foot.x - 150, foot.y - 120, foot.x + 150, foot.y + 120);
    EXPECT_GT(border, 150);

    // Once the army has left, its figure no longer stands at Minase.
    EXPECT_GT(left.Changed(unselected, foot.x - 12, head.y - 4, foot.x + 12, foot.y + 2), 20);
}

// The siege save played from the menu, each siege's result set to 6 of the 10 that win it: the panels of
// the besiegers show the siege's extension with its bar six tenths full.
TEST_F(KalgameMapReplayGlTest, TheSiegeBarShowsHowFarTheSiegeHasCome) {
    std::string save =
        FileText(fs::path(BRENNAGARD_SOURCE_DIR) / "tests" / "fixtures" / "game" / "akitsu_siege.kdv");
    ASSERT_FALSE(save.empty());
    // Each siege block's own result (its sides' lines are indented deeper).
    int32_t sieges = 0;
    for (size_t at = save.find("siege_combat="); at != std::string::npos;
         at = save.find("siege_combat=", at + 1)) {
        const size_t result = save.find("\n\t\tresult=0\n", at);
        if (result == std::string::npos) break;
        save.replace(result, 12, "\n\t\tresult=6\n");
        ++sieges;
    }
    ASSERT_GE(sieges, 1) << "the fixture's sieges keep their result";
    // The province of the first siege, which the camera is brought to.
    const size_t first = save.find("siege_combat=");
    const size_t location = save.find("\n\t\tlocation=", first);
    ASSERT_NE(location, std::string::npos);
    const int32_t province = std::atoi(save.c_str() + location + 12);
    ASSERT_GT(province, 0);
    std::ofstream(m_folder / "save games" / "akitsu_siege.kdv", std::ios::binary) << save;
    const std::string script = FromTheMenu(0) + "click province " + std::to_string(province) + "\n" +
                               Picture("siege") + "locate siege_progress_bar\nlocate seige_icon\n";
    ASSERT_EQ(Run(script), 0) << FileText(m_folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const CPlaces places(Log());
    const CShot siege = Shot("siege");
    ASSERT_TRUE(siege.IsRead());
    SPoint bar, size;
    ASSERT_TRUE(places.Point("element siege_progress_bar", "at", bar))
        << places.Line("element siege_progress_bar");
    ASSERT_TRUE(places.Size("element siege_progress_bar", size));
    ASSERT_GT(size.x, 20);
    // The columns of the bar that show its orange fill: six tenths of them.
    int32_t filled = 0;
    for (int32_t x = bar.x; x < bar.x + size.x; ++x)
        filled += siege.Count(x, bar.y, x, bar.y + size.y - 1, Orange) > 0;
    EXPECT_NEAR(filled, size.x * 6 / 10, 4) << "of " << size.x;
    // The siege's icon stands at the left of its bar, on the panel's extension.
    SPoint icon;
    ASSERT_TRUE(places.Point("element seige_icon", "at", icon));
    EXPECT_NEAR(icon.x, bar.x - 14, 2);
}

// The siege save played from the menu, every building site's dates set so that the game's day (10
// February 1560) lies 100 days into its 168: the bar over each site lies on the map, gold for the part
// built (59 of 100) and pale for the rest.
TEST_F(KalgameMapReplayGlTest, ABuildingSitesBarShowsHowFarTheBuildingHasCome) {
    const std::string save =
        FileText(fs::path(BRENNAGARD_SOURCE_DIR) / "tests" / "fixtures" / "game" / "akitsu_siege.kdv");
    const std::regex dates(
        "(building_construction=\\n\\t*\\{\\n\\t*)start_date=\"[^\"]*\"\\n(\\t*)date=\"[^\"]*\"");
    ASSERT_TRUE(std::regex_search(save, dates)) << "the fixture builds";
    std::ofstream(m_folder / "save games" / "akitsu_siege.kdv", std::ios::binary)
        << std::regex_replace(save, dates, "$1start_date=\"1559.11.2\"\n$2date=\"1560.4.18\"");
    // Kiriyama's site lies in the view the player's home brings.
    const std::string script = FromTheMenu(0) + Picture("sites") + "locate construction 2\n";
    ASSERT_EQ(Run(script), 0) << FileText(m_folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const CPlaces places(Log());
    const CShot sites = Shot("sites");
    ASSERT_TRUE(sites.IsRead());
    const std::string line = places.Line("construction of province 2");
    SPoint from, to;
    ASSERT_TRUE(places.Point("construction of province 2", "from", from)) << line;
    ASSERT_TRUE(places.Point("construction of province 2", "to", to));
    std::smatch progress;
    ASSERT_TRUE(std::regex_search(line, progress, std::regex("progress (\\d+)")));
    EXPECT_NEAR(std::stoi(progress[1]), 59, 1);
    // Long enough to read, lying across the screen.
    const int32_t length = to.x - from.x;
    EXPECT_GT(length, 35);
    EXPECT_NEAR(from.y, to.y, 2);
    // Gold from its start up to six tenths of its length (a castle's post may cross it), pale after.
    int32_t firstGold = -1, lastGold = -1, unbuilt = 0;
    for (int32_t x = from.x; x <= to.x; ++x) {
        if (sites.Count(x, from.y - 4, x, from.y + 4, Gold) > 0) {
            if (firstGold < 0) firstGold = x;
            lastGold = x;
        }
        if (x > from.x + length * 2 / 3 && sites.Count(x, from.y - 4, x, from.y + 4, Unbuilt) > 0) ++unbuilt;
    }
    ASSERT_GE(firstGold, 0) << "no gold along the bar";
    EXPECT_NEAR(firstGold, from.x, 4);
    EXPECT_NEAR(lastGold - from.x, length * 59 / 100, 4) << "of " << length;
    EXPECT_GT(unbuilt, length / 3 - 4);
}

// A window of the screen's size: the copied settings' window size set to it.
struct SEventScreen {
    int32_t width;
    int32_t height;
};

class KalgameEventReplayGlTest : public KalgameMapReplayGlTest,
                                 public ::testing::WithParamInterface<SEventScreen> {
protected:
    void SetUp() override {
        KalgameMapReplayGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const fs::path path = m_folder / "settings.txt";
        // Read before the file is opened for writing, which empties it.
        const std::string sized =
            std::regex_replace(FileText(path), std::regex(R"(size=\s*\{\s*x=\d+\s*y=\d+\s*\})"),
                               "size=\n{\n\tx=" + std::to_string(GetParam().width) +
                                   "\n\ty=" + std::to_string(GetParam().height) + "\n}");
        ASSERT_NE(sized.find("fullScreen=no"), std::string::npos) << "the test's settings run in a window";
        std::ofstream(path, std::ios::binary) << sized;
    }
};

// The event save started from the menu as the lord of Asahara: the first day brings the envoy's event;
// its window shows the title, the picture and the three options (the fourth slot stays empty), the
// second option clicked once its lock has passed answers it, and the game saved from the game menu
// keeps the answer.
TEST_P(KalgameEventReplayGlTest, TheEnvoysEventIsAnsweredByItsSecondOptionAndTheAnswerSaved) {
    fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "data" / "save games" / "akitsu_event.kdv",
                  m_folder / "save games" / "akitsu_event.kdv");
    std::string script =
        "wait element single_player_button 600\nclick single_player_button\n"
        "wait element savedgame_tab 600\nclick savedgame_tab\n"
        "wait element save_games_list/save_game#0 600\nclick save_games_list/save_game#0\n"
        "wait element save_characters/frame#0 600\nclick save_characters/frame#0\n"
        "wait 5\nclick play_button\nwait screen ingame 1200\nwait 10\n"
        // The day runs until the window comes, then the game is held again.
        "key Pause\nwait element EventOptionButton2 1200\nkey Pause\nnote opened\n"
        "locate Title\nlocate EventOptionButton1_text\nlocate EventOptionButton2\nlocate "
        "EventOptionButton2_text\n"
        "locate EventOptionButton3_text\nlocate EventOptionButton4\nlocate event_picture\n"
        "locate extension_bg_2\n"
        "move at 30 700\nwait 2\nscreenshot event\n"
        // The click waits out the lock of the first second.
        "click EventOptionButton2\nwait 10\nnote answered\nlocate EventOptionButton2\n"
        "move at 30 700\nwait 2\nscreenshot answered\n"
        "click minimap_menu\nwait element menu_save_button 300\nclick menu_save_button\n"
        "wait element game_name 300\nclick game_name\n";
    for (int i = 0; i < 64; ++i) script += "key Backspace\n";
    script += "type envoy\nclick menu_save/save\nwait file save games/envoy.kdv\nwait 5\n";
    ASSERT_EQ(Run(script), 0) << FileText(m_folder / "stderr.txt");
    EXPECT_EQ(ReplayErrors(), "");
    const std::string log = Log();
    const CPlaces places(log);
    EXPECT_NE(places.Line("element Title").find("lines \"An envoy at the gate\""), std::string::npos)
        << places.Line("element Title");
    EXPECT_NE(places.Line("element EventOptionButton2_text").find("Hear him out and keep the gifts."),
              std::string::npos)
        << places.Line("element EventOptionButton2_text");
    EXPECT_EQ(places.Line("element EventOptionButton3_text").find("is not shown"), std::string::npos);
    // Three options: the fourth slot is not offered.
    EXPECT_NE(places.Line("element EventOptionButton4").find("is not shown"), std::string::npos)
        << places.Line("element EventOptionButton4");

    const CShot event = Shot("event");
    ASSERT_TRUE(event.IsRead());
    const auto bright = [](const int32_t* c) { return c[0] + c[1] + c[2] > 420; };
    // The texts are drawn (bright glyphs on the dark panel) where the window puts them.
    for (const char* text : {"element Title", "element EventOptionButton1_text",
                             "element EventOptionButton2_text", "element EventOptionButton3_text"}) {
        SCOPED_TRACE(text);
        SPoint at, size;
        ASSERT_TRUE(places.Point(text, "at", at)) << places.Line(text);
        ASSERT_TRUE(places.Size(text, size));
        EXPECT_GT(event.Count(at.x, at.y, at.x + size.x, at.y + size.y, bright), 20);
    }
    // The envoy's picture: its vermilion gate.
    SPoint picture, pictureSize;
    ASSERT_TRUE(places.Point("element event_picture", "at", picture)) << places.Line("element event_picture");
    ASSERT_TRUE(places.Size("element event_picture", pictureSize));
    const auto vermilion = [](const int32_t* c) { return c[0] > 120 && c[1] < 70 && c[2] < 60; };
    EXPECT_GT(
        event.Count(picture.x, picture.y, picture.x + pictureSize.x, picture.y + pictureSize.y, vermilion),
        500);
    // The second option concerns the envoy's lord: his portrait stands in its strip, which is gone with
    // the window.
    SPoint strip, stripSize;
    ASSERT_TRUE(places.Point("element extension_bg_2", "at", strip)) << places.Line("element extension_bg_2");
    ASSERT_TRUE(places.Size("element extension_bg_2", stripSize));
    const CShot answered = Shot("answered");
    ASSERT_TRUE(answered.IsRead());
    EXPECT_GT(event.Changed(answered, strip.x, strip.y, strip.x + stripSize.x, strip.y + stripSize.y), 100);
    // Answered: the window has gone (the last place asked of the button), the option ran once, and the
    // saved lord keeps the answer.
    const size_t last = log.rfind("Replay: element EventOptionButton2 ");
    ASSERT_NE(last, std::string::npos);
    const std::string gone = "Replay: element EventOptionButton2 is not shown\n";
    EXPECT_EQ(log.compare(last, gone.size(), gone), 0) << log.substr(last, 80);
    EXPECT_LT(
        answered.Count(picture.x, picture.y, picture.x + pictureSize.x, picture.y + pictureSize.y, vermilion),
        50);
    EXPECT_NE(log.find("Event #19011 option 1 (EVT_OPTB_19011)"), std::string::npos) << log;
    const std::string saved = FileText(m_folder / "save games" / "envoy.kdv");
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(saved.find("envoy_answer=2.000"), std::string::npos);
    EXPECT_EQ(saved.find("envoy_answer=1.000"), std::string::npos);
    EXPECT_EQ(saved.find("delayed_event=\n\t\t{\n\t\t\tevent=19011"), std::string::npos);
    // No line of the error log about the window or its elements.
    const std::string errors = FileText(m_folder / "logs" / "error.log");
    for (const char* word : {"EventWindow", "EventOption", "eventwindow", "event_picture", "character_33"})
        EXPECT_EQ(errors.find(word), std::string::npos) << word << "\n" << errors;
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameEventReplayGlTest,
                         ::testing::Values(SEventScreen{1280, 720}, SEventScreen{1920, 1080}),
                         [](const ::testing::TestParamInfo<SEventScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
