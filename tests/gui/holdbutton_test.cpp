// CHoldButton through the GUI's frame: a drag step every frame while held wherever the mouse goes, the
// release end, frame 1 in every state but disabled, and the tooltip after half a second of rest.
#include "brennagardlib/gui/holdbutton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "brennagardlib/gui/buttontooltip.h"
#include "brennagardlib/gui/textbox.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// Drives one hold button with simulated mouse input, frames and a test clock, and checks its
// state, sprite frame and tooltip. SetUp creates the button with a recording callback, so its
// events land as words in the journal. A test takes the journal after each phase and counts the
// words, which keeps the events of the hold apart from those of the release.
class HoldButtonTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ReadGui(
            R"(guitypes = { textBoxType = { name = "tip_box" } guiButtonType = { name = "grip" spriteType = "GFX_button"
                    position = { x = 200 y = 200 } tooltip = "tip_box" tooltipText = "tip" } })");
        m_button = m_gui->CreateHoldButton("grip");
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_button
        // without checking it again.
        ASSERT_NE(m_button, nullptr);
        m_button->Show();
        m_button->AddCallback(&m_callback);
    }
    int32_t Count(const CJournal& journal, const std::string& what) const {
        return static_cast<int32_t>(std::count(journal.begin(), journal.end(), what));
    }

    CHoldButton* m_button = nullptr;
    CRecordingCallback m_callback{&m_journal};
};

TEST_F(HoldButtonTest, AHoldStepsEveryFrameWhereverTheMouseGoesAndEndsAtTheRelease) {
    MoveTo(208, 208);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    // Drops whatever the move and the press recorded, so the count below covers the three frames
    // alone.
    TakeJournal();
    m_mouse.m_position = CPoint(600, 500);
    Frame();
    Frame();
    Frame();
    CJournal held = TakeJournal();
    EXPECT_EQ(Count(held, "dragstep"), 3);
    EXPECT_EQ(Count(held, "releaseend"), 0);
    EXPECT_EQ(m_button->GetState(), CClickableElement::STATE_HELD);
    EXPECT_EQ(m_button->GetSprite()->GetFrame(), 1);

    // The release comes at (600, 500), far off the button at (200, 200), and still ends the hold.
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    CJournal released = TakeJournal();
    EXPECT_EQ(Count(released, "releaseend"), 1);
    EXPECT_EQ(Count(released, "dragstep"), 0);
    EXPECT_EQ(m_button->GetState(), CClickableElement::STATE_NORMAL);
    m_button->Disable();
    EXPECT_EQ(m_button->GetSprite()->GetFrame(), 4);
}

TEST_F(HoldButtonTest, TheTooltipShowsAfterHalfASecondOfRest) {
    CTextBox* box = m_button->GetTooltip().GetBox();
    ASSERT_NE(box, nullptr);
    MoveTo(208, 208);
    // 0.4 seconds stays under the half second; the 0.2 added below makes 0.6 and passes it.
    testclock::g_now += 0.4;
    Frame();
    EXPECT_FALSE(box->IsShown());
    testclock::g_now += 0.2;
    Frame();
    EXPECT_TRUE(box->IsShown());
    EXPECT_EQ(m_button->GetSprite()->GetFrame(), 1);
    MoveTo(600, 600);
    EXPECT_FALSE(box->IsShown());
}

}  // namespace
}  // namespace windowtest
