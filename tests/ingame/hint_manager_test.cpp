// The hints on a GUI of the null back end: reading "hints.txt" (bad blocks logged and skipped, the
// settings' disabled list), one visible hint at a time, hiding with the target, the switches the player
// uses and the tooltips of a hint window's buttons. Keys missing from the text database show as
// themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/script/keywords.h"
#include "source/ingame/dialog.h"
#include "source/ingame/dialogtype.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/hint_manager.h"
#include "tests/gui/windowtestkit.h"
#include "tests/ingame/idlerhoststub.h"

namespace windowtest {
namespace {

// Adds the dialog keyword to the GUI reader, which HINT_GUI needs for DefaultConfirm, the dialog
// behind the question in the disable-all test. For other keywords it returns null and so creates
// no type of its own.
class CHintGui : public CGui {
public:
    explicit CHintGui(CGraphics* graphics) : CGui(graphics) {}
    std::unique_ptr<CGuiTypeBase> CreateOwnType(CParser&, int keyId) override {
        if (keyId != TOKEN_VX3DIALOGTYPE) return nullptr;
        return std::make_unique<CDialogType>(GetGraphics(), this);
    }
};

// The pointer is filled in SetUp once the fixture's own GUI exists, and before the screen is built
// on this host.
class CHintHost : public CStubIdlerHost {
public:
    CGui* GetGui() const override { return gui; }
    CGui* gui = nullptr;
};

// The least GUI the hints need: one window type shared by all of them, a panel to serve as target,
// and a confirmation dialog. The x of 30 in hint_window matters, since it is added to the target's
// position when a hint is anchored.
const char* const HINT_GUI =
    "guitypes = {"
    " windowType = { name = \"hint_window\" position = { x = 30 y = 0 } size = { x = 200 y = 100 }"
    "  instantTextBoxType = { name = \"Title\" position = { x = 4 y = 4 } maxWidth = 180 maxHeight = 16 }"
    "  instantTextBoxType = { name = \"Text_0\" position = { x = 4 y = 24 } maxWidth = 180 maxHeight = 16 }"
    "  instantTextBoxType = { name = \"Text_1\" position = { x = 4 y = 44 } maxWidth = 180 maxHeight = 16 }"
    "  guiButtonType = { name = \"button_close\" spriteType = \"GFX_button\" position = { x = 180 y = 2 } }"
    "  guiButtonType = { name = \"disable_hints\" spriteType = \"GFX_button\" position = { x = 4 y = 80 } }"
    "  guiButtonType = { name = \"disable_this\" spriteType = \"GFX_button\" position = { x = 40 y = 80 } } }"
    " windowType = { name = \"panel\" position = { x = 300 y = 200 } size = { x = 50 y = 50 } }"
    " vx3dialogtype = { name = \"DefaultConfirm\" size = { x = 300 y = 120 }"
    "  guiButtonType = { name = \"AgreeButton\" spriteType = \"GFX_button\" position = { x = 10 y = 60 } }"
    "  guiButtonType = { name = \"DeclineButton\" spriteType = \"GFX_button\" position = { x = 60 y = 60 } }"
    " } }";

// The order fixes each hint's index in the disabled list: court_view 0, clan_view 1, plot_view 2,
// ninja_view 3. A repeated text key adds another line, and only the window is given in every
// block. Leaving out anchor means anchored, as the first test checks.
const char* const HINTS =
    "court_view = { window = \"hint_window\" title = \"HINT_COURT_TITLE\" text = \"HINT_COURT_1\"\n"
    "  text = \"HINT_COURT_2\" close_on = \"court\" }\n"
    "clan_view = { window = \"hint_window\" title = \"HINT_CLAN_TITLE\" anchor = no }\n"
    "plot_view = { window = \"hint_window\" }\n"
    "ninja_view = { window = \"hint_window\" }\n";

// The settings are one object shared by the whole process, so the fixture saves the hints flag and
// the disabled list and puts them back afterwards. Tests call Load themselves, because some change
// the settings or the text first.
class HintManagerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Replaces the GUI made by the base class, so this has to come before anything is read
        // into it or takes a pointer to it.
        m_gui = std::make_unique<CHintGui>(m_graphics.get());
        ReadGui(HINT_GUI);
        m_host.gui = m_gui.get();
        m_screen = std::make_unique<CGameIdler>(m_host, m_clock, false);
        CGameSettings* settings = CGameSettings::GetInstance();
        m_savedHints = settings->GetHintsFlag();
        // A copy, since the list itself is cleared two lines below.
        m_savedDisabled = settings->GetDisabledHints();
        settings->SetHintsFlag(true);
        settings->GetDisabledHints().clear();
        m_panel = m_gui->CreateTopWindow("panel");
        m_panel->Show();
        // A known place for the anchoring test, which expects the hint at x 300 + 30 and y 200.
        m_panel->SetScreenPosition(300, 200);
    }
    void TearDown() override {
        // Manager and screen point at each other and at the GUI, so both go before the base class
        // tears down. The settings are restored after that, when no manager is left to change
        // them.
        m_hints.reset();
        m_screen.reset();
        CGameSettings* settings = CGameSettings::GetInstance();
        settings->SetHintsFlag(m_savedHints);
        settings->GetDisabledHints() = m_savedDisabled;
        WindowTest::TearDown();
    }
    // A manager over the screen that read the text and built its windows.
    void Load(const std::string& text = HINTS) {
        m_hints = std::make_unique<CHintManager>();
        // The callbacks read the fixture's members at each call, so a test can flip m_started
        // halfway through. Writing the settings only counts up m_writes.
        m_hints->SetGameStartedQuery([this] { return m_started; });
        m_hints->SetSettingsWriter([this] { ++m_writes; });
        m_hints->SetScreen(m_screen.get());
        m_screen->SetHintManager(m_hints.get());
        // Read comes before OnGuiReload because the windows are built for the hints already read.
        // The screen is set earlier still.
        m_hints->Read(*TextParser(text, "hints.txt"));
        m_hints->OnGuiReload();
    }
    // The name must be in the text that was loaded, as the result of FindHint is used without a
    // check.
    bool Visible(const std::string& name) const { return m_hints->FindHint(name)->IsVisible(); }
    // Gives the names in file order. Comparing the whole list shows that the expected hint is
    // visible and that no other one is.
    std::vector<std::string> VisibleHints() const {
        std::vector<std::string> names;
        for (const auto& hint : m_hints->GetHints())
            if (hint->IsVisible()) names.push_back(hint->GetName());
        return names;
    }

    CHintHost m_host;
    testclock::CTestClock m_clock;
    std::unique_ptr<CGameIdler> m_screen;
    std::unique_ptr<CHintManager> m_hints;
    CFixedWindow* m_panel = nullptr;
    bool m_started = true;
    int m_writes = 0;
    bool m_savedHints = true;
    std::vector<uint8_t> m_savedDisabled;
};

TEST_F(HintManagerTest, TheFileIsReadInOrderWithItsKeys) {
    Load();
    const auto& hints = m_hints->GetHints();
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(hints.size(), 4u);
    EXPECT_EQ(hints[0]->GetName(), "court_view");
    EXPECT_EQ(hints[0]->GetTitleKey(), "HINT_COURT_TITLE");
    EXPECT_EQ(hints[0]->GetTextKeys(), (std::vector<std::string>{"HINT_COURT_1", "HINT_COURT_2"}));
    EXPECT_TRUE(hints[0]->IsAnchored());
    EXPECT_FALSE(hints[1]->IsAnchored());
    EXPECT_EQ(hints[3]->GetName(), "ninja_view");
    // The window shows the texts of its keys, every element in the hints' scope.
    CFixedWindow* window = hints[0]->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetInstantTextBox("Title")->GetText(), "HINT_COURT_TITLE");
    EXPECT_EQ(window->GetInstantTextBox("Text_1")->GetText(), "HINT_COURT_2");
    EXPECT_EQ(window->FindChild("disable_this")->GetOwnerTag(), "hints");
    // Building the windows must not show them; that is left to ShowHint.
    EXPECT_FALSE(window->IsShown());
    for (const SLogLine& line : m_lines) EXPECT_NE(line.m_category, LOGCAT_ERROR) << line.m_text;
}

TEST_F(HintManagerTest, ABadBlockIsLoggedWithItsPlaceAndSkipped) {
    Load(
        "court_view = { window = \"hint_window\" }\n"
        "clan_view = { title = \"HINT_CLAN_TITLE\" }\n"
        "plot_view = { window = \"hint_window\" anchor = maybe }\n"
        "ninja_view = { window = \"hint_window\" }\n"
        "ghost_view = { window = \"no_such_window\" }\n");
    std::vector<std::string> names;
    for (const auto& hint : m_hints->GetHints()) names.push_back(hint->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"court_view", "ninja_view", "ghost_view"}));
    int failures = 0;
    for (const SLogLine& line : m_lines) {
        if (line.m_text.find("Failed to read hint window ") == std::string::npos) continue;
        ++failures;
        EXPECT_NE(line.m_text.find(", line "), std::string::npos) << line.m_text;
    }
    EXPECT_TRUE(std::any_of(m_lines.begin(), m_lines.end(), [](const SLogLine& line) {
        return line.m_text.find("Failed to read hint window clan_view") != std::string::npos &&
               line.m_text.find("line 2") != std::string::npos;
    }));
    // Only clan_view and plot_view count. An unknown window type is no reading error, so
    // ghost_view adds none.
    EXPECT_EQ(failures, 2);
    // A window type the GUI does not know: the hint exists and never shows.
    m_hints->ShowHint("ghost_view", m_panel);
    EXPECT_TRUE(VisibleHints().empty());
}

TEST_F(HintManagerTest, TheDisabledListCountsOnlyWhenItFitsTheFile) {
    struct SCase {
        std::vector<uint8_t> list;
        std::vector<bool> disabled;
    };
    // The list goes by position and needs one entry per hint, here four. {0, 1, 0, 1} switches off
    // clan_view and ninja_view, while three entries or none are ignored as a whole.
    const SCase cases[] = {
        {{0, 1, 0, 1}, {false, true, false, true}},
        // The file changed since the list was written: every hint starts enabled.
        {{1, 1, 1}, {false, false, false, false}},
        {{}, {false, false, false, false}},
    };
    for (const SCase& c : cases) {
        // Set before Load, so that the new manager finds this list when it starts.
        CGameSettings::GetInstance()->GetDisabledHints() = c.list;
        Load();
        for (size_t i = 0; i < c.disabled.size(); ++i)
            EXPECT_EQ(m_hints->IsHintDisabled(static_cast<int>(i)), c.disabled[i]) << i;
    }
}

TEST_F(HintManagerTest, OneHintAtATime) {
    Load();
    Frame();
    m_hints->ShowHint("court_view", m_panel);
    EXPECT_EQ(VisibleHints(), (std::vector<std::string>{"court_view"}));
    // An anchored hint stands at its target.
    Frame();
    const uint32_t at = m_hints->FindHint("court_view")->GetWindow()->GetScreenPosition();
    EXPECT_EQ(GuiPointX(at), 300 + 30) << "the hint window's own offset";
    EXPECT_EQ(GuiPointY(at), 200);
    // clan_view has anchor = no, so it can be shown without a target. Showing it also hides
    // court_view.
    m_hints->ShowHint("clan_view", nullptr);
    EXPECT_EQ(VisibleHints(), (std::vector<std::string>{"clan_view"}));
    // A disabled hint shows nothing but still hides the others.
    m_hints->FindHint("plot_view")->SetDisabled(true);
    m_hints->ShowHint("plot_view", m_panel);
    EXPECT_TRUE(VisibleHints().empty());
    // A name the file does not have, a game not started, hints off: nothing happens.
    m_hints->ShowHint("court_view", m_panel);
    // Unlike a disabled hint, an unknown name must leave the visible hint alone, so the name has
    // to be looked up before the others are hidden.
    m_hints->ShowHint("no_such_hint", m_panel);
    EXPECT_EQ(VisibleHints(), (std::vector<std::string>{"court_view"}));
    m_started = false;
    m_hints->ShowHint("ninja_view", m_panel);
    EXPECT_EQ(VisibleHints(), (std::vector<std::string>{"court_view"}));
    m_started = true;
    // Switching hints off hides the visible one at once, without waiting for a frame, and later
    // requests are refused.
    m_hints->SetHintsEnabled(false);
    EXPECT_TRUE(VisibleHints().empty());
    m_hints->ShowHint("ninja_view", m_panel);
    EXPECT_TRUE(VisibleHints().empty());
}

TEST_F(HintManagerTest, AHintGoesWithItsPanelAtTheNextFrame) {
    Load();
    m_hints->ShowHint("court_view", m_panel);
    // The first update, with the panel still shown, proves that updating alone does not hide the
    // hint.
    m_screen->Update(true);
    EXPECT_TRUE(Visible("court_view"));
    m_panel->Hide();
    // The hint is not told when its panel hides; the screen's update notices it.
    m_screen->Update(true);
    EXPECT_FALSE(Visible("court_view"));
    // The screen going destroys the windows.
    m_screen->Deactivate();
    // The hint itself survives with what was read from the file. Only its window is gone, and the
    // manager has let go of the screen.
    EXPECT_EQ(m_hints->FindHint("court_view")->GetWindow(), nullptr);
    EXPECT_EQ(m_hints->GetScreen(), nullptr);
}

TEST_F(HintManagerTest, DisablingAllIsAtOnceAndTheQuestionChangesNothingMore) {
    // Both answers run through the same checks, since OnDisableAll has switched everything off
    // before the dialog is answered.
    for (bool agree : {true, false}) {
        Load();
        // Reset for each round, as the SetHintsEnabled at the end of the first one writes the
        // settings too.
        m_writes = 0;
        m_hints->ShowHint("court_view", m_panel);
        m_hints->FindHint("court_view")->OnDisableAll();
        // The manager's switch and the flag in the settings have to change together, otherwise the
        // choice would be lost with the manager.
        EXPECT_FALSE(m_hints->AreHintsOn());
        EXPECT_FALSE(CGameSettings::GetInstance()->GetHintsFlag());
        EXPECT_TRUE(VisibleHints().empty());
        ASSERT_EQ(m_screen->GetPopupCount(), 1);
        auto* dialog = dynamic_cast<CDialog*>(m_screen->GetPopupAt(0));
        ASSERT_NE(dialog, nullptr);
        if (agree) {
            dialog->OnAgree();
        } else {
            dialog->OnDecline();
        }
        // An answered dialog is cleared away by UpdatePopups, so the count is compared after it.
        m_screen->UpdatePopups();
        EXPECT_EQ(m_screen->GetPopupCount(), 0);
        EXPECT_FALSE(m_hints->AreHintsOn());
        // Only a lower bound: the choice must be written, but how often is left open.
        EXPECT_GE(m_writes, 1);
        // Turns the flag in the shared settings back on, so the second round starts like the
        // first.
        m_hints->SetHintsEnabled(true);
    }
}

TEST_F(HintManagerTest, SwitchingHintsOnGivesBackTheSingleOnesSwitchedOff) {
    Load();
    m_hints->ShowHint("court_view", m_panel);
    m_hints->FindHint("court_view")->OnDisableThis();
    // Index 0 is court_view, the first block of HINTS.
    EXPECT_TRUE(m_hints->IsHintDisabled(0));
    EXPECT_FALSE(Visible("court_view"));
    EXPECT_EQ(m_writes, 1);
    // Asking for a disabled hint neither shows it nor writes the settings, as the count at the end
    // confirms.
    m_hints->ShowHint("court_view", m_panel);
    EXPECT_FALSE(Visible("court_view"));
    m_hints->SetHintsEnabled(false);
    // Switching on clears the single marks as well, so a player who disabled one hint gets it back
    // this way.
    m_hints->SetHintsEnabled(true);
    EXPECT_FALSE(m_hints->IsHintDisabled(0));
    m_hints->ShowHint("court_view", m_panel);
    EXPECT_TRUE(Visible("court_view"));
    // One write for disabling the hint, one for switching off and one for switching on.
    EXPECT_EQ(m_writes, 3);
}

TEST_F(HintManagerTest, TheButtonsExplainThemselves) {
    Load();
    m_hints->ShowHint("court_view", m_panel);
    CFixedWindow* window = m_hints->FindHint("court_view")->GetWindow();
    // The Title row stands for children that are not one of the three buttons: they get an empty
    // title.
    const std::pair<const char*, const char*> cases[] = {{"button_close", "HINT_CLOSE"},
                                                         {"disable_hints", "HINT_DISABLE"},
                                                         {"disable_this", "HINT_THIS"},
                                                         {"Title", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(m_hints->GetTooltip(window->FindChild(c.first)).GetTitle(), c.second);
    // An element of a hidden hint has none.
    m_hints->ShowHint("clan_view", nullptr);
    // The window is hidden but not destroyed, so its button can still be found. It answered
    // HINT_CLOSE while the hint was visible.
    EXPECT_TRUE(m_hints->GetTooltip(window->FindChild("button_close")).IsEmpty());
}

TEST_F(HintManagerTest, AReloadShowsTheVisibleHintAgain) {
    Load();
    m_hints->ShowHint("court_view", m_panel);
    // Kept only to be compared with the GUI's live windows, since Rebuild may destroy it.
    CFixedWindow* before = m_hints->FindHint("court_view")->GetWindow();
    EXPECT_TRUE(m_hints->Rebuild());
    EXPECT_NE(m_hints->FindHint("court_view")->GetWindow(), nullptr);
    EXPECT_TRUE(Visible("court_view"));
    // IsLive is asked first and cuts the expression short, so a destroyed window is never touched.
    // Either outcome is accepted, as long as the old window is not still on screen.
    EXPECT_FALSE(m_gui->IsLive(before) && before->IsShown());
}

TEST_F(HintManagerTest, TheSampleFileHasEveryHintTheViewsAskFor) {
    // An empty text gives a manager without hints, so whatever is found below comes from the
    // sample file.
    Load("");
    std::ifstream in(std::string(BRENNAGARD_SOURCE_DIR) + "/data/common/hints.txt");
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives an empty text, and then each name below fails.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m_hints->Read(*TextParser(text, "hints.txt"));
    // Only these names are required; further hints in the file do no harm.
    for (const char* name : {"court_view",
                             "clan_view",
                             "moc_appointed",
                             "moa_appointed",
                             "mog_appointed",
                             "ninja_view",
                             "ninja_hire",
                             "plot_view",
                             "religion_view",
                             "military_view_recruit",
                             "military_view_levy",
                             "military_view_army",
                             "diplo_view",
                             "ruler_view",
                             "characters_view",
                             "province_view",
                             "unit_view",
                             "at_war",
                             "combat",
                             "siege"})
        EXPECT_NE(m_hints->FindHint(name), nullptr) << name;
    // Finding the names is not enough, because a bad block elsewhere in the file would be skipped
    // and show up only in the log.
    for (const SLogLine& line : m_lines) EXPECT_NE(line.m_category, LOGCAT_ERROR) << line.m_text;
}

}  // namespace
}  // namespace windowtest
