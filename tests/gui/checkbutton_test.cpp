// CButton, the check button, in a window built from ".gui" text: toggling by click and shortcut, the
// notifications and sounds of each change, radio members, right clicks, the tooltip's timing and the
// frames of its sprite.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/buttontooltip.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/textbox.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// A window at (100, 100) with a check button at (10, 10) whose shortcut is F5 and whose tooltips show
// in a "tip_box", and a second one that names no tooltip box.
const char* const CHECKS = R"(guitypes = {
    textBoxType = { name = "tip_box" }
    windowType = {
        name = "checks"
        position = { x = 100 y = 100 }
        size = { x = 300 y = 200 }
        checkboxType = {
            name = "Music"
            position = { x = 10 y = 10 }
            spriteType = "GFX_button"
            shortcut = "F5"
            tooltip = "tip_box"
            tooltipText = "tip"
            delayedTooltipText = "more"
            clicksound = "tick"
            upsound = "untick"
        }
        checkboxType = { name = "quiet" position = { x = 60 y = 10 } spriteType = "GFX_button" tooltip = "NOTOOLTIP" }
    }
})";

// Each test starts with the window shown and the music button hooked to a callback that writes
// into the inherited journal. TakeJournal empties that journal, so an expected list covers what
// came since the last take, while m_sounds keeps growing through a test.
class CheckButtonTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The text has to be read before the window can be created from it by name.
        ReadGui(CHECKS);
        m_window = m_gui->CreateTopWindow("checks");
        m_window->Show();
        // The type is declared as "Music", so this lookup also relies on names matching regardless
        // of case.
        m_button = m_window->GetCheckbox("music");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use m_button
        // without a null check.
        ASSERT_NE(m_button, nullptr);
        m_button->AddCallback(&m_callback);
    }
    int32_t SpriteFrame() const { return m_button->GetSprite()->GetFrame(); }

    CFixedWindow* m_window = nullptr;
    CButton* m_button = nullptr;
    // Holds a pointer to the base class's journal, which is constructed before this member and
    // destroyed after it.
    CRecordingCallback m_callback{&m_journal};
};

TEST_F(CheckButtonTest, AClickChecksAndTheNextUnchecksWithTheirNotificationsAndSounds) {
    // The window's 100 plus the button's 10 puts its corner at (110, 110), so (115, 115) lies 5
    // pixels inside.
    MoveTo(115, 115);
    EXPECT_EQ(m_button->GetState(), CButton::STATE_OVER);
    EXPECT_EQ(SpriteFrame(), 3);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    // The press alone toggles; the button has not come up yet.
    EXPECT_TRUE(m_button->IsChecked());
    EXPECT_EQ(SpriteFrame(), 2);
    EXPECT_EQ(TakeJournal(), (CJournal{"press", "release", "change"}));
    EXPECT_EQ(m_sounds, CJournal{"sound tick"});
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    EXPECT_TRUE(m_button->IsChecked());

    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    EXPECT_FALSE(m_button->IsChecked());
    // Covers the earlier release as well as this second press, since the journal was last emptied
    // before both.
    EXPECT_EQ(TakeJournal(), (CJournal{"dragstep", "change"}));
    EXPECT_EQ(m_sounds, (CJournal{"sound tick", "sound untick"}));
    // Leaving: a checked button stays checked, an over one becomes normal.
    MoveTo(600, 600);
    EXPECT_EQ(m_button->GetState(), CButton::STATE_NORMAL);
    EXPECT_EQ(SpriteFrame(), 1);
}

TEST_F(CheckButtonTest, TheShortcutTogglesOnlyWithItsOwnWindowMessage) {
    const CKeyInput shortcut = m_button->GetShortcut();
    ASSERT_FALSE(shortcut.IsEmpty());
    // Same key with a different message number, so a match on the key alone would toggle here and
    // fail the test.
    Key(CKeyInput(shortcut.GetKey(), shortcut.GetMessage() + 1));
    EXPECT_FALSE(m_button->IsChecked());
    Key(shortcut);
    EXPECT_TRUE(m_button->IsChecked());
    Key(shortcut);
    EXPECT_FALSE(m_button->IsChecked());
}

TEST_F(CheckButtonTest, ARadioMemberStaysCheckedAndCheckByCodeIsReportedOnce) {
    m_button->SetStaysChecked(true);
    MoveTo(115, 115);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    // Drops the first click's notifications so that the next check sees just the second press.
    TakeJournal();
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    EXPECT_TRUE(m_button->IsChecked());
    EXPECT_TRUE(TakeJournal().empty());
    // Being checked by a click does not set this flag.
    EXPECT_FALSE(m_button->TakeCheckedByCode());
    // The button is already checked, yet a check by code still sends release and change, without a
    // press.
    m_button->Check();
    EXPECT_EQ(TakeJournal(), (CJournal{"release", "change"}));
    EXPECT_TRUE(m_button->TakeCheckedByCode());
    // The previous call cleared the flag by reading it.
    EXPECT_FALSE(m_button->TakeCheckedByCode());
}

TEST_F(CheckButtonTest, ARightClickTellsReleaseEndAndLeavesTheState) {
    MoveTo(115, 115);
    TakeJournal();
    // Pushed by hand, with the update called directly, so the queue can be examined before it is
    // cleared.
    m_queue.Push(CInputEvent(&m_mouse, CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_RIGHT));
    m_gui->Update(&m_mouse, &m_keyboard, m_queue);
    // Taken: nothing is left in the queue for the interface state.
    EXPECT_TRUE(m_queue.GetRecords().empty());
    m_queue.Clear();
    EXPECT_EQ(TakeJournal(), CJournal{"releaseend"});
    EXPECT_FALSE(m_button->IsChecked());
}

TEST_F(CheckButtonTest, TheTooltipShowsItsTextsOnTheClockAndTheDelayedOneFromTwoSeconds) {
    CTextBox* box = m_button->GetTooltip().GetBox();
    ASSERT_NE(box, nullptr);
    MoveTo(115, 115);
    struct SCase {
        double rest;
        bool shown;
        const char* text;
    };
    // Seconds of rest since the cursor arrived, in rising order. At 0.5 the box is still hidden,
    // so that row's text is not compared; at exactly 2.0 the delayed text is already showing.
    const SCase cases[] = {{0.5, false, "tip"}, {0.6, true, "tip"}, {2.0, true, "more"}, {3.0, true, "more"}};
    // Taken after the move, so each case sets an absolute time from the same start and the rests
    // do not add up.
    const double start = testclock::g_now;
    for (const SCase& c : cases) {
        testclock::g_now = start + c.rest;
        Frame();
        EXPECT_EQ(box->IsShown(), c.shown) << c.rest;
        if (c.shown) {
            EXPECT_EQ(box->GetText(), c.text) << c.rest;
        }
    }
    // A click hides it and resets the clock.
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    EXPECT_FALSE(box->IsShown());
    // The test clock stands still after the click, so a reset clock reads exactly zero.
    EXPECT_DOUBLE_EQ(m_button->GetTooltip().GetClock()->GetTime(), 0.0);
}

TEST_F(CheckButtonTest, NoTooltipMakesNoBoxAndSoundsFallBackToTheGuiDefault) {
    CButton* quiet = m_window->GetCheckbox("quiet");
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->GetTooltip().GetBox(), nullptr);

    // "plain" names no sounds of its own, so both its click and up sounds come from this default.
    m_gui->SetDefaultClickSound("click");
    ReadGui("guitypes = { guiButtonType = { name = \"plain\" spriteType = \"GFX_button\" } }");
    CButton* plain = m_gui->CreateButton("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetUpSound(), "click");
    EXPECT_EQ(plain->GetClickSound(), "click");
    plain->Check();
    plain->Uncheck();
    // One sound for Check and one for Uncheck: changes made by code are heard too.
    EXPECT_EQ(m_sounds, (CJournal{"sound click", "sound click"}));
    // Without a font a text is kept but not shown.
    plain->SetText("label");
    EXPECT_EQ(plain->GetText(), "label");
    EXPECT_NE(plain->GetSprite()->GetText(), "label");
    // An unknown type name gives null.
    EXPECT_EQ(m_gui->CreateButton("nothing"), nullptr);
}

}  // namespace
}  // namespace windowtest
