// CClickableElement: the press state machine and its notifications, driven a frame at a time as the GUI
// drives it (pick, records, update), the shortcut and its switch, disabling, and the hover notification.
#include "brennagardlib/gui/clickableelement.h"

#include "brennagardlib/gui/membercallback.h"
#include "tests/gui/guitestkit.h"

namespace {

using guitest::CJournal;
using State = CClickableElement::EState;

// A clickable element that keeps the state each visual showed.
class CTestClickable : public CClickableElement {
public:
    explicit CTestClickable(CGui* gui) : CClickableElement(nullptr, gui) { m_shown = true; }
    void Show() override { m_shown = true; }
    void Hide() override { m_shown = false; }
    void UpdateVisual(CMouseDevice*) override { m_visuals.push_back(m_state); }
    std::vector<int32_t> m_visuals;
};

class ClickableTest : public ::testing::Test {
protected:
    ClickableTest() : m_gui(nullptr), m_element(&m_gui), m_callback(&m_journal) {
        m_element.AddCallback(&m_callback);
    }

    // One frame as the GUI runs it: the pick (hovered or not), the records offered, the update; answers
    // whether each record was consumed.
    std::vector<bool> Step(bool hovered, std::vector<CInputEvent> records = {}) {
        if (hovered) m_element.MouseOver(0);
        std::vector<bool> consumed;
        for (CInputEvent& record : records) {
            m_element.HandleInput(record, &m_mouse);
            consumed.push_back(record.IsConsumed());
        }
        m_element.Update(&m_mouse);
        m_element.EndHoverFrame();
        return consumed;
    }
    CInputEvent MouseRecord(int32_t kind, int32_t button) {
        const bool down = kind == CInputEvent::KIND_BUTTON_DOWN;
        if (kind != CInputEvent::KIND_DOUBLE_CLICK) {
            if (button == CInputEvent::BUTTON_LEFT) m_mouse.m_left = down;
            if (button == CInputEvent::BUTTON_RIGHT) m_mouse.m_right = down;
        }
        return CInputEvent(&m_mouse, kind, button);
    }
    CJournal Take() {
        CJournal taken;
        taken.swap(m_journal);
        return taken;
    }

    CGui m_gui;
    guitest::CTestMouse m_mouse;
    CTestClickable m_element;
    CJournal m_journal;
    guitest::CRecordingCallback m_callback;
};

TEST_F(ClickableTest, APressAndReleaseOverTheElementIsAClick) {
    Step(true);
    EXPECT_EQ(m_element.GetState(), State::STATE_OVER);
    EXPECT_EQ(Step(true, {MouseRecord(3, 1)}), std::vector<bool>{true});
    EXPECT_EQ(m_element.GetState(), State::STATE_PRESSED);
    // The press, then one more press for the frame the button is held down over the element.
    EXPECT_EQ(Take(), (CJournal{"press", "press"}));
    Step(true);
    EXPECT_EQ(Take(), CJournal{"press"});
    EXPECT_EQ(Step(true, {MouseRecord(4, 1)}), std::vector<bool>{true});
    EXPECT_EQ(Take(), (CJournal{"release", "click", "releaseend"}));
    EXPECT_EQ(m_element.GetState(), State::STATE_OVER);
    EXPECT_EQ(m_element.m_visuals.back(), State::STATE_OVER);
}

TEST_F(ClickableTest, APressReleasedElsewhereIsNoClickAndTheNextUpdateReturnsToNormal) {
    Step(true, {MouseRecord(3, 1)});
    Take();
    // Dragged off with the button held: still pressed.
    Step(false);
    EXPECT_EQ(m_element.GetState(), State::STATE_PRESSED);
    // Released away from the element: the record does not reach it.
    m_mouse.m_left = false;
    Step(false);
    EXPECT_EQ(m_element.GetState(), State::STATE_NORMAL);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ClickableTest, ADoubleClickIsNoSecondClick) {
    Step(true, {MouseRecord(3, 1)});
    Step(true, {MouseRecord(4, 1)});
    Take();
    Step(true, {MouseRecord(5, 1)});
    EXPECT_EQ(Take(), (CJournal{"beforedoubleclick", "doubleclick"}));
    EXPECT_EQ(m_element.GetState(), State::STATE_OVER);
    // The release of the double click's press finds the element not pressed.
    Step(true, {MouseRecord(4, 1)});
    EXPECT_TRUE(Take().empty());
}

TEST_F(ClickableTest, ARightClickNeedsTheButtonToGoDownAndUpOnTheElement) {
    Step(true, {MouseRecord(3, 2)});
    EXPECT_TRUE(m_element.IsRightPressed());
    Step(true, {MouseRecord(4, 2)});
    EXPECT_EQ(Take(), CJournal{"rightclick"});

    // Down on it, released elsewhere: the next update clears the flag without a notification.
    Step(true, {MouseRecord(3, 2)});
    m_mouse.m_right = false;
    Step(false);
    EXPECT_FALSE(m_element.IsRightPressed());
    // An up without a down on the element is not taken.
    EXPECT_EQ(Step(true, {MouseRecord(4, 2)}), std::vector<bool>{false});
    EXPECT_TRUE(Take().empty());
}

TEST_F(ClickableTest, WithoutAcceptingClicksRecordsPassThroughAndShortcutsAreIgnored) {
    m_element.SetShortcut("F2");
    m_element.SetClickable(false);
    EXPECT_EQ(Step(true, {MouseRecord(3, 1), CInputEvent(CKeyInput(113, 256))}),
              (std::vector<bool>{false, false}));
    EXPECT_TRUE(Take().empty());
}

TEST_F(ClickableTest, AShortcutClicksWithoutAPressWhileTheGuiSwitchIsOn) {
    m_element.SetShortcut("F2");
    ASSERT_EQ(m_element.GetShortcut(), CKeyInput(113, 256));
    EXPECT_EQ(Step(false, {CInputEvent(CKeyInput(113, 256))}), std::vector<bool>{true});
    EXPECT_EQ(Take(), (CJournal{"release", "click"}));
    EXPECT_EQ(m_element.GetState(), State::STATE_NORMAL);
    // Another key, or the same key as a character record, is not the shortcut.
    EXPECT_EQ(Step(false, {CInputEvent(CKeyInput(114, 256)), CInputEvent(CKeyInput(113, 258))}),
              (std::vector<bool>{false, false}));

    m_gui.SetShortcutsEnabled(false);
    EXPECT_EQ(Step(false, {CInputEvent(CKeyInput(113, 256))}), std::vector<bool>{false});
    EXPECT_TRUE(Take().empty());

    // A name the keyboard does not know leaves no shortcut.
    m_element.SetShortcut("NO_SUCH_KEY");
    EXPECT_TRUE(m_element.GetShortcut().IsEmpty());
}

TEST_F(ClickableTest, ADisabledElementSendsNothingAndConsumesOnlyWhenBlocking) {
    m_element.Disable();
    EXPECT_EQ(m_element.m_visuals.back(), State::STATE_DISABLED);
    EXPECT_EQ(Step(true, {MouseRecord(3, 1)}), std::vector<bool>{false});
    EXPECT_EQ(m_element.GetState(), State::STATE_DISABLED);
    m_element.SetBlockWhenDisabled(true);
    EXPECT_EQ(Step(true, {MouseRecord(4, 1)}), std::vector<bool>{true});
    m_element.Hide();
    EXPECT_EQ(Step(true, {MouseRecord(3, 1)}), std::vector<bool>{false});
    EXPECT_TRUE(Take().empty());
    m_element.Enable();
    EXPECT_EQ(m_element.GetState(), State::STATE_NORMAL);
}

TEST_F(ClickableTest, AShownSelectedElementTakesEveryRecordOfferedToIt) {
    m_element.SetSelected(true);
    EXPECT_EQ(Step(false, {CInputEvent(CKeyInput(65, 256)), MouseRecord(3, 3)}),
              (std::vector<bool>{true, true}));
}

// A screen that counts the hover notification of its button.
struct CHoverScreen {
    void OnHover() { ++hovers; }
    int hovers = 0;
};

// A clickable element whose over visual sends the hover notification on entering the state.
class CHoverClickable : public CTestClickable {
public:
    using CTestClickable::CTestClickable;
    void UpdateVisual(CMouseDevice* input) override {
        if (m_state == STATE_OVER && m_lastVisual != STATE_OVER) NotifyHover();
        m_lastVisual = m_state;
        CTestClickable::UpdateVisual(input);
    }
    int32_t m_lastVisual = STATE_NORMAL;
};

TEST(ClickableHoverTest, TheHoverNotificationReachesTheChangeHandlerOfAMemberCallback) {
    CGui gui(nullptr);
    CHoverClickable element(&gui);
    CHoverScreen screen;
    CMemberCallback<CHoverScreen>::Handlers handlers;
    handlers.onChange = &CHoverScreen::OnHover;
    CMemberCallback<CHoverScreen> callback(&screen, handlers);
    element.AddCallback(&callback);
    for (bool hovered : {true, true, false, true}) {
        if (hovered) element.MouseOver(0);
        element.Update(nullptr);
        element.EndHoverFrame();
    }
    EXPECT_EQ(screen.hovers, 2);
}

}  // namespace
