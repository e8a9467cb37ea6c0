// The scrolling list window: its bars shown only when a child sticks out, children clipped at the
// background, resizing by the right border with the bars' ranges following the content, refused
// resizes, moving by the background within the screen, and boxes that may not move.
#include "brennagardlib/gui/listbox.h"

#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/gui/holdbutton.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/windowbutton.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// A 300 x 200 box at (100, 100) with a button at (10, 10) and a second one at the given x, both 16 x 16.
std::string BoxText(int32_t secondX, int32_t moveable) {
    return R"(guitypes = { windowType = {
        name = "box" position = { x = 100 y = 100 } size = { x = 300 y = 200 } moveable = )" +
           std::to_string(moveable) + R"(
        background = "box_bg" horizontalBorder = "hborder" verticalBorder = "vborder"
        guiButtonType = { name = "box_bg" spriteType = "GFX_panel" }
        guiButtonType = { name = "hborder" spriteType = "GFX_panel" }
        guiButtonType = { name = "vborder" spriteType = "GFX_panel" }
        guiButtonType = { name = "first" spriteType = "GFX_button" position = { x = 10 y = 10 } }
        guiButtonType = { name = "second" spriteType = "GFX_button" position = { x = )" +
           std::to_string(secondX) + R"( y = 10 } }
        scrollbarType = {
            name = "Scroll" size = { x = 200 y = 16 } horizontal = 1 slider = "knob" track = "rail"
            leftButton = "knob" rightButton = "knob"
            guiButtonType = { name = "knob" spriteType = "GFX_button" }
            guiButtonType = { name = "rail" spriteType = "GFX_panel" }
        }
        scrollbarType = {
            name = "Scroll2" size = { x = 16 y = 200 } slider = "knob" track = "rail"
            leftButton = "knob" rightButton = "knob"
            guiButtonType = { name = "knob" spriteType = "GFX_button" }
            guiButtonType = { name = "rail" spriteType = "GFX_panel" }
        }
    } })";
}

class ListBoxWindowTest : public WindowTest {
protected:
    void Open(int32_t secondX, int32_t moveable = 1) {
        ReadGui(BoxText(secondX, moveable));
        m_box = m_gui->CreateListBox("box");
        ASSERT_NE(m_box, nullptr);
        m_box->Show();
        Frame();
    }
    // Presses at the point, moves to the second point in the steps, a frame each, and releases there.
    void Drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, int steps = 4) {
        MoveTo(fromX, fromY);
        Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
        for (int step = 1; step <= steps; ++step) {
            m_mouse.m_position =
                CPoint(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
            Frame();
        }
        Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
        Frame();
    }
    CListBox* m_box = nullptr;
};

TEST_F(ListBoxWindowTest, BarsShowOnlyForChildrenStickingOutAndThoseAreClipped) {
    Open(200);
    EXPECT_FALSE(m_box->GetHorizontalScrollbar()->IsShown());
    EXPECT_FALSE(m_box->GetVerticalScrollbar()->IsShown());
    NewGui();
    // The second button's right edge lies 30 pixels beyond the background's.
    Open(314);
    EXPECT_TRUE(m_box->GetHorizontalScrollbar()->IsShown());
    EXPECT_FALSE(m_box->GetVerticalScrollbar()->IsShown());
    const CListBox::SClip clip = m_box->GetClip(m_box->GetButton("SECOND"));
    EXPECT_EQ(clip.m_right, 30);
    EXPECT_EQ(clip.m_bottom, 0);
    EXPECT_EQ(m_box->GetClip(m_box->GetButton("first")).m_right, 0);
    // Scrolling by 30 brings it in: the children shift left and the first one is clipped on the left.
    m_box->GetHorizontalScrollbar()->SetValue(30.0f, true);
    EXPECT_EQ(m_box->GetScrollX(), 30);
    EXPECT_EQ(m_box->GetButton("second")->GetPosition(), PackGuiPoint(100 + 314 - 30, 110));
    EXPECT_EQ(m_box->GetClip(m_box->GetButton("first")).m_left, 20);
}

TEST_F(ListBoxWindowTest, ResizingByTheRightBorderSetsTheBarsRangesFromTheContent) {
    struct Case {
        int32_t secondX;
        float maximum;
    } cases[] = {{424, 30.0f}, {384, 400.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondX);
        NewGui();
        // The children span from x 10 to the second's right edge: 430 and 390 pixels.
        Open(c.secondX);
        // The right border lies at x 400 .. 405 from y 94 to 304.
        Drag(402, 200, 502, 200);
        EXPECT_EQ(m_box->GetSize(), PackGuiPoint(400, 200));
        EXPECT_FLOAT_EQ(m_box->GetHorizontalScrollbar()->GetMaxValue(), c.maximum);
    }
}

TEST_F(ListBoxWindowTest, RefusedResizesLeaveTheSize) {
    Open(200);
    // Below 141 wide in one step.
    Drag(402, 200, 202, 200, 1);
    EXPECT_EQ(m_box->GetSize(), PackGuiPoint(300, 200));
    // Within 5 pixels of the screen's right edge (1024).
    Drag(402, 200, 1022, 200, 1);
    EXPECT_EQ(m_box->GetSize(), PackGuiPoint(300, 200));
    EXPECT_EQ(m_box->GetPosition(), PackGuiPoint(100, 100));
}

TEST_F(ListBoxWindowTest, MovedByTheBackgroundWithinTheScreen) {
    Open(200);
    Drag(250, 250, 290, 270);
    EXPECT_EQ(m_box->GetPosition(), PackGuiPoint(140, 120));
    EXPECT_EQ(m_box->GetButton("first")->GetPosition(), PackGuiPoint(150, 130));
    Drag(250, 250, 0, 0);
    EXPECT_EQ(m_box->GetPosition(), PackGuiPoint(0, 0));
    Drag(150, 150, 1200, 1000);
    EXPECT_EQ(m_box->GetPosition(), PackGuiPoint(1024 - 5, 768 - 5));
}

TEST_F(ListBoxWindowTest, ABoxThatMayNotMoveStaysPut) {
    Open(200, 0);
    Drag(250, 250, 290, 270);
    EXPECT_EQ(m_box->GetPosition(), PackGuiPoint(100, 100));
}

}  // namespace
}  // namespace windowtest
