// The tutorials: the file grammar with its defaults and bad values, the pages' windows, commands and
// endings, and the manager's run through a tutorial.
#include "source/ingame/tutorial.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "brennagardlib/core/log.h"
#include "tests/support/englishtexts.h"
#include "tests/support/recordinglogsink.h"

namespace {

// Windows of a few known types; the commands and the camera recorded.
class CRecordingTutorialHost : public CTutorialHost {
public:
    // One opened window as the tutorial left it. The members hold what the host was last told, so
    // a test can tell a window that is open but hidden (shown false) from one that was closed and
    // has no entry.
    struct SWindow {
        std::string type;
        bool shown = false;
        bool modal = false;
        int32_t x = 0, y = 0, width = 0, height = 0;
        std::map<std::string, std::string> texts;
        std::map<std::string, std::function<void()>> buttons;
    };
    // Flattens a command into one line to compare. Empty words and a number of 0 are left out, so
    // "zoom" with 2 reads "zoom 2" and a command without arguments is just its name.
    void HandleWindowCommand(const std::string& command, const std::string& first, const std::string& second,
                             int32_t number) override {
        std::string line = command;
        if (!first.empty()) line += " " + first;
        if (!second.empty()) line += " " + second;
        if (number != 0) line += " " + std::to_string(number);
        commands.push_back(line);
    }
    void CenterOnProvince(int32_t id) override { centred.push_back(id); }
    void RecomputeFog() override { ++fogs; }
    // Numbers start at 1 and are not reused, which keeps 0 free to mean that a type is unknown and
    // no window was opened.
    int32_t OpenWindow(const std::string& type) override {
        if (!known.count(type)) return 0;
        windows[++last].type = type;
        return last;
    }
    void CloseWindow(int32_t window) override { windows.erase(window); }
    bool IsWindowOpen(int32_t window) const override { return windows.count(window) != 0; }
    // Indexing the map creates an entry for a number that is not open. A call after CloseWindow
    // would thus bring back a window without a type, and a later check that windows is empty would
    // fail.
    void SetShown(int32_t window, bool shown) override { windows[window].shown = shown; }
    bool IsShown(int32_t window) const override {
        auto found = windows.find(window);
        return found != windows.end() && found->second.shown;
    }
    void Place(int32_t window, int32_t x, int32_t y) override {
        windows[window].x = x;
        windows[window].y = y;
    }
    void Resize(int32_t window, int32_t width, int32_t height) override {
        windows[window].width = width;
        windows[window].height = height;
    }
    void BringToFront(int32_t /*window*/) override {}
    void SetModal(int32_t window, bool modal) override { windows[window].modal = modal; }
    // Names beginning with "Text" are all that plain_window answers to; other open windows claim
    // to have every element. This is how a page without a next button is played.
    bool HasElement(int32_t window, const std::string& name) const override {
        auto found = windows.find(window);
        if (found == windows.end()) return false;
        // "plain_window" has no buttons.
        if (found->second.type == "plain_window") return name.rfind("Text", 0) == 0;
        return true;
    }
    void SetText(int32_t window, const std::string& name, const std::string& text) override {
        windows[window].texts[name] = text;
    }
    void BindButton(int32_t window, const std::string& name, std::function<void()> click) override {
        windows[window].buttons[name] = std::move(click);
    }
    // Presses the button of the first open window of the type that has it bound.
    bool Press(const std::string& type, const std::string& button) {
        for (auto& window : windows) {
            auto found = window.second.buttons.find(button);
            if (window.second.type == type && found != window.second.buttons.end() && found->second) {
                // Copied before the call, since the click may close its window and so destroy the
                // stored function while it runs. Returning straight afterwards also avoids
                // stepping an iterator the click may have erased.
                auto click = found->second;
                click();
                return true;
            }
        }
        return false;
    }
    // The map is ordered by number, so the window opened first wins. The pointer holds until that
    // window is closed; opening others does not move it.
    const SWindow* Find(const std::string& type) const {
        for (const auto& window : windows)
            if (window.second.type == type) return &window.second;
        return nullptr;
    }

    std::set<std::string> known = {"tutorial_page", "plain_window", "arrow", "hint_a", "hint_b", "hint_c"};
    std::map<int32_t, SWindow> windows;
    int32_t last = 0;
    std::vector<std::string> commands;
    std::vector<int32_t> centred;
    int32_t fogs = 0;
};

class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink(new CLineSink(&m_log));
        // One text a line, key before the semicolon. T_ARGS carries a $PLACE$ mark that a page's
        // args have to fill.
        gametest::UseEnglishTexts(
            "T_ONE;Lesson one\nT_TWO;Lesson two\nT_ARGS;Go to $PLACE$ now\nT_PLACE;Asahara\n");
    }
    void TearDown() override {
        gametest::DropEnglishTexts();
        SetLogSink(nullptr);
    }
    // With 40 slots the highest province number a page may name is 39. Null comes back when the
    // text holds no page.
    std::unique_ptr<CTutorial> Read(const std::string& text, int32_t slots = 40) {
        return CTutorialManager::ReadText(text, "tutorial/test.txt", slots);
    }
    std::string Logged() const {
        std::string all;
        for (const SLogLine& line : m_log) all += line.m_text + "\n";
        return all;
    }

    std::vector<SLogLine> m_log;
    CRecordingTutorialHost m_host;
};

TEST_F(TutorialTest, DefaultsApplyToThePagesReadAfterThemAndGotoStaysOnTheMap) {
    // Settings outside a page act in file order: each page takes the values standing when it is
    // read, and a later line replaces an earlier one for the pages after it.
    const auto tutorial = Read(
        "title = \"First steps\"\ntutorial_window = tutorial_page\ninteractive = yes\n"
        "page = { text1 = T_ONE goto = 0 }\n"
        "exclusive = yes\ninteractive = Yes\ntutorial_window = plain_window\n"
        "page = { goto = 500 mapmode = diplomacy }\n");
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->GetPageCount(), 2);
    const CTutorialPage* first = tutorial->GetPage(0);
    const CTutorialPage* second = tutorial->GetPage(1);
    EXPECT_EQ(tutorial->GetTitle(), "First steps");
    EXPECT_TRUE(first->IsInteractive());
    EXPECT_FALSE(first->IsExclusive());
    EXPECT_EQ(first->GetWindowType(), "tutorial_page");
    EXPECT_EQ(first->GetText(0), "T_ONE");
    // The page asks for 0, which is raised to 1.
    EXPECT_EQ(first->GetGoto(), 1);
    // "Yes" is no "yes".
    EXPECT_FALSE(second->IsInteractive());
    EXPECT_TRUE(second->IsExclusive());
    EXPECT_EQ(second->GetWindowType(), "plain_window");
    // 500 is brought down to the last of the 40 slots, 39.
    EXPECT_EQ(second->GetGoto(), 39);
    EXPECT_EQ(second->GetMapMode(), "diplomacy");
}

// Values outside the format: logged with the file and line and left out, the rest of the page kept.
TEST_F(TutorialTest, BadValuesAreLoggedWithTheirLineAndLeftOut) {
    // Eleven windows and eleven arguments, one more than a page takes. The arguments run from a0
    // to a10, so a10 is the one left out and named in the log.
    std::string windows;
    for (int i = 0; i < 11; ++i) windows += "window = arrow\n";
    std::string args = "args = {";
    for (int i = 0; i < 11; ++i) args += " a" + std::to_string(i) + " = T_PLACE";
    args += " }\n";
    const auto tutorial = Read("page = {\ntext = T_ONE\nwindow_position = { 3 4 }\n" + windows + args +
                               "tutorial_window_size = { 1 2 3 }\ntext1 = T_TWO\n}\n");
    ASSERT_NE(tutorial, nullptr);
    const CTutorialPage* page = tutorial->GetPage(0);
    EXPECT_EQ(page->GetWindows().size(), 10u);
    EXPECT_EQ(page->GetArguments().size(), 10u);
    EXPECT_EQ(page->GetText(0), "T_TWO");
    const std::string log = Logged();
    EXPECT_NE(log.find("tutorial/test.txt(2): 'text' before the page's first 'window'"), std::string::npos)
        << log;
    EXPECT_NE(log.find("tutorial/test.txt(3): 'window_position' before"), std::string::npos) << log;
    EXPECT_NE(log.find("at most 10 windows"), std::string::npos) << log;
    EXPECT_NE(log.find("at most 10 arguments; 'a10'"), std::string::npos) << log;
    EXPECT_NE(log.find("a pair of numbers"), std::string::npos) << log;

    // Emptied so that the next message can only come from the file without pages.
    m_log.clear();
    EXPECT_EQ(Read("title = Empty\n"), nullptr);
    EXPECT_NE(Logged().find("tutorial/test.txt: a tutorial without pages is left out."), std::string::npos);
}

TEST_F(TutorialTest, ANonInteractivePageOpensItsWindowAndSendsItsCommands) {
    const auto tutorial = Read(
        "tutorial_window = tutorial_page\nexclusive = yes\n"
        "page = { text1 = T_ONE text2 = T_TWO tutorial_window_position = { 10 20 } goto = 7 select_province "
        "= 5\n"
        " zoom = 2 mapmode = realms select_units = 3 close_window = all close_window = some\n"
        " panel = outliner panel = cot domestic_panel = province province_panel = court\n"
        " window = arrow window_position = { 100 200 } text = T_ONE }\n");
    ASSERT_NE(tutorial, nullptr);
    CTutorialManager manager("no_such_folder", 40);
    tutorial->Begin(m_host);
    const auto* window = m_host.Find("tutorial_page");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->shown);
    EXPECT_TRUE(window->modal);
    EXPECT_EQ(window->x, 10);
    EXPECT_EQ(window->texts.at("Text1"), "Lesson one");
    EXPECT_EQ(window->texts.at("Text2"), "Lesson two");
    const auto* arrow = m_host.Find("arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->x, 100);
    // The page gives this window a text, yet none is set on an arrow; only its position is used.
    EXPECT_TRUE(arrow->texts.empty());
    // The commands go out in a fixed order, not in that of the file: close_all leads although
    // close_window stands after the zoom and the map mode. "close_window = some" sends nothing.
    const std::vector<std::string> expected = {"close_all",        "province open 5", "zoom 2",
                                               "mapmode realms",   "units 3",         "outliner",
                                               "province tab cot", "court",           "exclusive yes"};
    EXPECT_EQ(m_host.commands, expected);
    // The goto centres the map first, then the selected province does so again.
    EXPECT_EQ(m_host.centred, (std::vector<int32_t>{7, 5}));
    EXPECT_EQ(m_host.fogs, 1);
    // The next button ends the page; its windows close.
    EXPECT_FALSE(tutorial->Update(m_host));
    EXPECT_TRUE(m_host.Press("tutorial_page", "NextButton"));
    // The click only marks the page as done; its windows are closed in the Update that follows and
    // reports the end.
    EXPECT_TRUE(tutorial->Update(m_host));
    EXPECT_TRUE(m_host.windows.empty());
}

TEST_F(TutorialTest, AnInteractivePageShowsThreeWindowsWithArgumentsAndSendsNoCommands) {
    const auto tutorial = Read(
        "interactive = yes\npage = { mapmode = realms panel = outliner zoom = 3\n"
        " window = hint_a text = T_ARGS window_position = { 5 5 } window = hint_b window = hint_c"
        " window = arrow args = { PLACE = T_PLACE } }\n");
    ASSERT_NE(tutorial, nullptr);
    tutorial->Begin(m_host);
    // The map mode, panel and zoom are read from the file but sent to nobody, since the page is
    // interactive.
    EXPECT_TRUE(m_host.commands.empty());
    ASSERT_NE(m_host.Find("hint_a"), nullptr);
    // $PLACE$ is replaced by the text of T_PLACE, although the args stand after the window that
    // uses them.
    EXPECT_EQ(m_host.Find("hint_a")->texts.at("Text1"), "Go to Asahara now");
    // The position 5 5 is not applied on an interactive page, so the window keeps the 0 it was
    // opened with.
    EXPECT_EQ(m_host.Find("hint_a")->x, 0);
    EXPECT_TRUE(m_host.Find("hint_a")->shown);
    EXPECT_FALSE(m_host.Find("hint_b")->shown);
    // The arrow is the fourth window of the page, and only the first three are opened.
    EXPECT_EQ(m_host.Find("arrow"), nullptr);
    // The hint button shows and hides the second window.
    EXPECT_TRUE(m_host.Press("hint_a", "HintButton"));
    EXPECT_TRUE(m_host.Find("hint_b")->shown);
    // Closing hides the second window but leaves it open, so Find still returns it below.
    EXPECT_TRUE(m_host.Press("hint_b", "CloseButton"));
    EXPECT_FALSE(m_host.Find("hint_b")->shown);
    EXPECT_FALSE(tutorial->Update(m_host));
    // The button that ends the page is bound on the third window.
    EXPECT_TRUE(m_host.Press("hint_c", "NextButton"));
    EXPECT_TRUE(tutorial->Update(m_host));
}

// A page without a trigger and without a next button never ends; the manager runs the tutorials by
// number, clamped, and says when the running page takes the pause.
TEST_F(TutorialTest, TheManagerRunsPagesToTheEndAndAnswersForThePause) {
    CTutorialManager manager("no_such_folder", 40);
    // The folder does not exist, so there is no tutorial to start and the manager says so.
    EXPECT_FALSE(manager.Start(m_host, 0));
    // With no page running the answer is true.
    EXPECT_TRUE(manager.IsPageInteractive());
    const auto stuck = Read("tutorial_window = plain_window\npage = { text1 = T_ONE }\n");
    // Begun directly, without the manager. Its window has no next button, so nothing can mark the
    // page as done and Update keeps answering false.
    stuck->Begin(m_host);
    for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(stuck->Update(m_host));
    // False because no button was ever bound: the page asks HasElement first, and plain_window
    // denies having it.
    EXPECT_FALSE(m_host.Press("plain_window", "NextButton"));
}

}  // namespace
