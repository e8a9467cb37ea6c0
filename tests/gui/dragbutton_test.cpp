// CDragButton through the GUI's frame on the null back end: held by a press, one movement report per
// frame the cursor moved, the live cursor while held, entering with the button held, the frames of its
// sprite, the hover clock and closing.
#include "brennagardlib/gui/dragbutton.h"

#include <memory>

#include "brennagardlib/core/clock.h"
#include "tests/gui/guitestkit.h"

namespace {

using guitest::CJournal;
using State = CClickableElement::EState;

class DragButtonTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        AddRectSprite("GFX_background", 200, 100);
        m_button = m_gui->AddElement(std::make_unique<CDragButton>(nullptr, m_graphics.get(), m_gui.get(),
                                                                   "GFX_background", "NOTOOLTIP",
                                                                   PackGuiPoint(100, 100), nullptr));
        m_button->Show();
        m_button->AddCallback(&m_callback);
    }
    // The notifications since the last call.
    CJournal Notes() { return TakeJournal(); }
    int32_t Frame() const { return m_button->GetSprite()->GetFrame(); }

    CDragButton* m_button = nullptr;
    guitest::CRecordingCallback m_callback{&m_journal};
};

TEST_F(DragButtonTest, APressHoldsItAndEachFrameTheCursorMovedReportsOneMove) {
    MoveTo(150, 150);
    EXPECT_EQ(m_button->GetState(), State::STATE_OVER);
    EXPECT_EQ(Frame(), 3);
    Notes();
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    EXPECT_EQ(m_button->GetState(), State::STATE_HELD);
    EXPECT_EQ(Frame(), 2);
    EXPECT_EQ(Notes(), CJournal{"press"});

    // Dragged off the button: still held, one move for each frame in which the cursor moved, and the
    // button follows the live cursor (its owner moves by cursor minus press cursor).
    m_mouse.m_position = CPoint(400, 300);
    GuiTest::Frame();
    GuiTest::Frame();
    EXPECT_EQ(m_button->GetState(), State::STATE_HELD);
    EXPECT_EQ(Notes(), CJournal{"release"});
    EXPECT_EQ(m_button->GetCursorX() - m_button->GetPressCursorX(), 250);
    EXPECT_EQ(m_button->GetCursorY() - m_button->GetPressCursorY(), 150);

    // Released away from it: the end of the hold, back to normal.
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    EXPECT_EQ(Notes(), CJournal{"releaseend"});
    EXPECT_EQ(m_button->GetState(), State::STATE_NORMAL);
    EXPECT_EQ(Frame(), 1);
}

TEST_F(DragButtonTest, AMoveThatKeepsFiveYPlusThreeXIsNotReported) {
    MoveTo(150, 150);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    Notes();
    m_mouse.m_position = CPoint(155, 147);
    GuiTest::Frame();
    EXPECT_TRUE(Notes().empty());
    m_mouse.m_position = CPoint(156, 147);
    GuiTest::Frame();
    EXPECT_EQ(Notes(), CJournal{"release"});
}

TEST_F(DragButtonTest, EnteringWithTheButtonHeldIsNoPressAndIsOverOnlyAfterTheRelease) {
    MoveTo(20, 20);
    m_mouse.m_left = true;
    MoveTo(150, 150);
    EXPECT_EQ(m_button->GetState(), State::STATE_PRESSED_ELSEWHERE);
    Notes();
    // The release over it is no press of its own.
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    EXPECT_EQ(m_button->GetState(), State::STATE_OVER);
    const CJournal notes = Notes();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "press"), 0);
}

TEST_F(DragButtonTest, APressTakenByAnElementInFrontDoesNotHoldIt) {
    guitest::CProbeElement* front = AddProbe("front", 140, 140, 40, 40);
    front->m_consumeMouse = true;
    MoveTo(150, 150);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    m_mouse.m_position = CPoint(300, 300);
    GuiTest::Frame();
    GuiTest::Frame();
    EXPECT_NE(m_button->GetState(), State::STATE_HELD);
    const CJournal notes = Notes();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "release"), 0);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "press"), 0);
}

TEST_F(DragButtonTest, TheHoverClockRunsWhileOverAndIsResetOnLeaving) {
    MoveTo(150, 150);
    testclock::g_now += 1.5;
    EXPECT_DOUBLE_EQ(m_button->GetHoverClock()->GetTime(), 1.5);
    MoveTo(20, 20);
    EXPECT_EQ(m_button->GetState(), State::STATE_NORMAL);
    EXPECT_DOUBLE_EQ(m_button->GetHoverClock()->GetTime(), 0.0);
    m_button->Disable();
    EXPECT_EQ(Frame(), 4);
}

TEST_F(DragButtonTest, ClosingItTakesItOutOfPickingAndTheNextFrameDeletesIt) {
    MoveTo(150, 150);
    const size_t targets = m_graphics->GetPickTargets().size();
    m_button->Close();
    EXPECT_TRUE(m_gui->IsLive(m_button));
    GuiTest::Frame();
    EXPECT_FALSE(m_gui->IsLive(m_button));
    EXPECT_EQ(m_graphics->GetPickTargets().size(), targets - 1);
    EXPECT_EQ(m_gui->GetHoveredElement(), nullptr);
}

TEST_F(DragButtonTest, TheGuiMakesOneOfAButtonTypeAndLogsAMissingType) {
    EXPECT_EQ(m_gui->CreateButtonWidget("noSuchButton"), nullptr);
    EXPECT_FALSE(m_lines.empty());
}

}  // namespace
