// CScrollbar in a window built from ".gui" text: the slider dragged and the track clicked to the ends,
// arrow clicks, holds and Shift steps, snapping, the range limit and its icons, sizes, locking, and
// bars whose ends meet or whose parts are missing.
#include "brennagardlib/gui/scrollbar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/scrollvaluelistener.h"
#include "brennagardlib/gui/spritebutton.h"
#include "brennagardlib/gui/windowbutton.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// A horizontal bar at (100, 100), 200 x 16, range 0 to 10 in steps of 1 from 3, with limit icons; a
// vertical bar at (400, 100), 16 x 200, range 0 to 100 in steps of 10, whose parts come from its
// parent; a bar whose ends meet; a bar that names parts nobody has.
const char* const BARS = R"(guitypes = {
    windowType = {
        name = "bars"
        size = { x = 1024 y = 768 }
        scrollbarType = {
            name = "base_bar"
            guiButtonType = { name = "arrow_a" spriteType = "GFX_button" }
            guiButtonType = { name = "arrow_b" spriteType = "GFX_button" }
            guiButtonType = { name = "knob" spriteType = "GFX_button" }
            guiButtonType = { name = "rail" spriteType = "GFX_panel" }
        }
        scrollbarType = {
            name = "Volume"
            position = { x = 100 y = 100 }
            size = { x = 200 y = 16 }
            horizontal = 1
            minValue = 0 maxValue = 10 stepSize = 1 startValue = 3
            slider = "knob" track = "rail" leftButton = "left" rightButton = "right"
            rangeLimitMinIcon = "low" rangeLimitMaxIcon = "high"
            rangeLimitMin = 2 rangeLimitMax = 5
            lockable = yes
            guiButtonType = { name = "left" spriteType = "GFX_button" }
            guiButtonType = { name = "right" spriteType = "GFX_button" }
            guiButtonType = { name = "knob" spriteType = "GFX_button" }
            guiButtonType = { name = "rail" spriteType = "GFX_panel" }
            iconType = { name = "low" spriteType = "GFX_button" }
            iconType = { name = "high" spriteType = "GFX_button" }
        }
        scrollbarType = {
            name = "scroll"
            parent = "base_bar"
            position = { x = 400 y = 100 }
            size = { x = 16 y = 200 }
            minValue = 0 maxValue = 100 stepSize = 10
            slider = "knob" track = "rail" leftButton = "arrow_a" rightButton = "arrow_b"
        }
        scrollbarType = {
            name = "flat"
            parent = "base_bar"
            position = { x = 100 y = 300 }
            size = { x = 200 y = 16 }
            horizontal = 1
            minValue = 5 maxValue = 5 stepSize = 1 startValue = 5
            slider = "knob" track = "rail" leftButton = "arrow_a" rightButton = "arrow_b"
        }
        scrollbarType = {
            name = "broken"
            position = { x = 100 y = 400 }
            size = { x = 200 y = 16 }
            horizontal = 1
            maxValue = 10 stepSize = 1
            slider = "no_knob" track = "no_rail" leftButton = "no_left" rightButton = "no_right"
            rangeLimitMinIcon = "no_icon"
        }
    }
})";

// Stands in for the keyboard that Run() hands to the gui. The flag keeps its value from frame to
// frame, so a test that sets it must clear it again before steps that are meant to be plain.
class CShiftKeyboard : public CNullKeyboard {
public:
    bool IsShiftDown() override { return m_shift; }
    bool m_shift = false;
};

// Keeps the values a bar tells its listeners, in the order of the calls. They arrive in
// thousandths: a bar at 10 tells 10000.
class CValueJournal : public CScrollValueListener {
public:
    void OnValue(CScrollbar*, int32_t value) override { m_values.push_back(value); }
    // Swapping with an empty vector hands the values over and empties the journal in one go, so
    // the next check sees just the calls made since this one.
    std::vector<int32_t> Take() {
        std::vector<int32_t> taken;
        taken.swap(m_values);
        return taken;
    }
    std::vector<int32_t> m_values;
};

class ScrollbarTest : public WindowTest {
protected:
    // The base fixture has to be set up first, because ReadGui() and the window need its gui. The
    // text names the bar "Volume" and the lookup asks for "volume", so names are found in any
    // case. A failed ASSERT here keeps the test body from running with null pointers.
    void SetUp() override {
        WindowTest::SetUp();
        ReadGui(BARS);
        m_window = m_gui->CreateTopWindow("bars");
        ASSERT_NE(m_window, nullptr);
        m_window->Show();
        m_bar = m_window->GetScrollbar("volume");
        m_vertical = m_window->GetScrollbar("scroll");
        ASSERT_NE(m_bar, nullptr);
        ASSERT_NE(m_vertical, nullptr);
        // Each bar gets its own journal, so values from one cannot be mistaken for the other's.
        // They are attached before the first frame, which is why tests call Take() before they
        // count.
        m_bar->AddListener(&m_values);
        m_vertical->AddListener(&m_verticalValues);
        Run();
    }
    // One frame with the keyboard whose Shift the test holds.
    void Run() {
        m_gui->Update(&m_mouse, &m_shiftKeyboard, m_queue);
        // Events are dropped after the frame that got them; otherwise the next Run() would pass
        // the same press or release in again.
        m_queue.Clear();
        m_graphics->RenderGui(false);
    }
    // Two frames: the first sees the cursor moved, the second sees it at rest. A move that is told
    // once therefore leaves one entry in the journal, not two.
    void Go(int32_t x, int32_t y) {
        m_mouse.m_position = CPoint(x, y);
        Run();
        Run();
    }
    // The mouse state and the queued event must say the same in the frame that handles them, so
    // both are set before Run().
    void Left(bool down) {
        m_mouse.m_left = down;
        m_queue.Push(CInputEvent(&m_mouse, down ? CInputEvent::KIND_BUTTON_DOWN : CInputEvent::KIND_BUTTON_UP,
                                 CInputEvent::BUTTON_LEFT));
        Run();
    }
    // The cursor is brought over the part before the press, and press and release get a frame
    // each. An arrow makes its click step on the release.
    void Click(int32_t x, int32_t y) {
        Go(x, y);
        Left(true);
        Left(false);
    }
    // The slider's left edge on the screen, not inside the bar: the bar's 100, the left arrow's 16
    // and the offset for the value.
    int32_t SliderX() const { return GuiPointX(m_bar->GetSlider()->GetVisualPosition()); }

    CFixedWindow* m_window = nullptr;
    CScrollbar* m_bar = nullptr;
    CScrollbar* m_vertical = nullptr;
    CShiftKeyboard m_shiftKeyboard;
    CValueJournal m_values;
    CValueJournal m_verticalValues;
};

TEST_F(ScrollbarTest, TheSliderStandsForTheStartValueAndDragsToBothEnds) {
    // Free length: the right arrow at 184 less the left arrow's end at 16 less the slider's 16.
    EXPECT_EQ(m_bar->GetFreeLength(), 152);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 3.0f);
    // 3 of 10 on 152 pixels is 45.6, cut to 45, so the slider starts at 161.
    EXPECT_EQ(SliderX(), 100 + 16 + 45);

    // Half of the 16-pixel slider is added to take it by its middle; 108 is likewise the middle of
    // the bar's height.
    Go(SliderX() + 8, 108);
    Left(true);
    ASSERT_EQ(m_bar->GetSlider()->GetState(), CClickableElement::STATE_HELD);
    // Far left of the bar and well below it: a held slider keeps following the cursor outside the
    // bar, and the value stops at the minimum.
    Go(40, 300);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 0.0f);
    EXPECT_EQ(SliderX(), 116);
    Go(700, 108);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 10.0f);
    EXPECT_EQ(SliderX(), 116 + 152);
    // Every moved frame of a horizontal bar is told, also when the snapped value stays.
    m_values.Take();
    // One pixel further, still beyond the right end: the value stays 10, yet the move is told.
    Go(701, 108);
    EXPECT_EQ(m_values.Take(), std::vector<int32_t>{10000});
    Left(false);
    EXPECT_EQ(m_bar->GetSlider()->GetState(), CClickableElement::STATE_NORMAL);
}

TEST_F(ScrollbarTest, TheCursorExactlyAtTheTrackStartGivesTheMinimum) {
    // Starting from 6 puts the slider at 207, so the drag has to bring about the 0 checked below;
    // a drag that did nothing would show.
    m_bar->SetValue(6.0f, false);
    Run();
    Go(SliderX() + 8, 108);
    Left(true);
    // The cursor right at the end of the left arrow: d is exactly 0.
    Go(116, 108);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 0.0f);
    Left(false);
}

TEST_F(ScrollbarTest, AVerticalBarTellsOnlyChangesAndHasItsMinimumOnTop) {
    EXPECT_EQ(m_vertical->GetFreeLength(), 200 - 16 - 16 - 16);
    // The definition gives no startValue and the slider sits right below the top arrow, at 100 +
    // 16, which is the place of value 0.
    const int32_t top = GuiPointY(m_vertical->GetSlider()->GetVisualPosition());
    EXPECT_EQ(top, 116);
    Go(408, top + 8);
    Left(true);
    Go(408, 600);
    EXPECT_FLOAT_EQ(m_vertical->GetValue(), 100.0f);
    m_verticalValues.Take();
    // Still past the lower end, which is at 300: the cursor moves but the value stays 100, and
    // unlike the horizontal bar this one keeps silent.
    Go(408, 601);
    EXPECT_TRUE(m_verticalValues.Take().empty());
    // From the bottom to above the bar in one move: the values passed over are not told, just the
    // 0 it ends on.
    Go(408, 0);
    EXPECT_FLOAT_EQ(m_vertical->GetValue(), 0.0f);
    EXPECT_EQ(m_verticalValues.Take(), std::vector<int32_t>{0});
    Left(false);
}

TEST_F(ScrollbarTest, ATrackClickMovesTheValueToTheCursorSnapped) {
    // 134 pixels into the 152 of free length: 8.8, snapped to 9.
    Click(116 + 134, 108);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 9.0f);
    // The slider goes to the place of the snapped value, not to the cursor: 136.8 is cut to 136,
    // which gives 252 although the click was at 250.
    EXPECT_EQ(SliderX(), 116 + static_cast<int32_t>(152.0f * 9.0f / 10.0f));
}

TEST_F(ScrollbarTest, ArrowsStepOncePerClickRepeatWhileHeldAndTenfoldWithShift) {
    // 292 is the middle of the right arrow, which spans 284 to 300; 108 is the middle of the left
    // one. From 3, one step up and two down end at 2.
    Click(292, 108);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 4.0f);
    Click(108, 108);
    Click(108, 108);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 2.0f);

    // Held for 0.1 s: no repeat; the release is the one step of the click.
    Go(292, 108);
    Left(true);
    // The test moves the clock itself, so the length of the hold is exact and does not depend on
    // how fast the test runs.
    testclock::g_now += 0.1;
    Run();
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 2.0f);
    // From 0.15 s on a held arrow steps: 0.35 s make two steps in that frame.
    testclock::g_now += 0.25;
    Run();
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 4.0f);
    // The release adds its click step even after the arrow has repeated: 4 becomes 5.
    Left(false);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 5.0f);

    m_shiftKeyboard.m_shift = true;
    // Ten steps down from 5 would be -5; the value stops at the minimum.
    Click(108, 108);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 0.0f);
    // On a vertical bar the top arrow goes toward the minimum.
    m_shiftKeyboard.m_shift = false;
    // The middle of the bottom arrow. Shift must be up by now: a tenfold step of 10 would take the
    // bar straight to 100 instead of 10.
    Click(408, 108 + 184);
    EXPECT_FLOAT_EQ(m_vertical->GetValue(), 10.0f);
    Click(408, 108);
    EXPECT_FLOAT_EQ(m_vertical->GetValue(), 0.0f);
}

TEST_F(ScrollbarTest, ValuesSnapStayWithinTheLimitAndNotifyOnlyWhenAsked) {
    // Empties the journal first, so the checks below count no calls from before this test's own.
    m_values.Take();
    m_bar->SetValue(3.4f, false);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 3.0f);
    EXPECT_TRUE(m_values.Take().empty());
    // The definition has limits of 2 and 5, but they do not bind until SetUseLimit(true). Until
    // then 12 is held by the range alone and becomes 10.
    m_bar->SetValue(12.0f, true);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 10.0f);
    EXPECT_EQ(m_values.Take(), std::vector<int32_t>{10000});
    m_bar->SetUseLimit(true);
    // With the limit in use the same call is held to 2 to 5 instead of 0 to 10: 9 becomes 5 and 0
    // becomes 2.
    m_bar->SetValue(9.0f, false);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 5.0f);
    m_bar->SetValue(0.0f, false);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 2.0f);
}

TEST_F(ScrollbarTest, LimitIconsMarkTheLimitsAndHideAtTheRangeEnds) {
    CIcon* low = m_bar->GetLowerLimitIcon();
    CIcon* high = m_bar->GetUpperLimitIcon();
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    // Both icons exist from the start but stay hidden while the limit is not in use.
    EXPECT_FALSE(low->IsShown());
    m_bar->SetUseLimit(true);
    EXPECT_TRUE(low->IsShown());
    EXPECT_TRUE(high->IsShown());
    // Track at 16, 168 wide; slider 16: 0.2 * 152 + 16 + 8 + 0.5 and 0.5 * 152 + 24.5.
    EXPECT_EQ(GuiPointX(low->GetPosition()), 54);
    EXPECT_EQ(GuiPointX(high->GetPosition()), 100);
    // A lower limit equal to the range's minimum limits nothing, so its icon goes; the upper one,
    // at 5 of 10, stays.
    m_bar->SetLimitMin(0);
    EXPECT_FALSE(low->IsShown());
    EXPECT_TRUE(high->IsShown());
    m_bar->SetUseLimit(false);
    EXPECT_FALSE(high->IsShown());
}

TEST_F(ScrollbarTest, SizesKeepMinusOneAndLayTheVerticalPartsOutAgain) {
    m_vertical->SetSize(PackGuiPoint(-1, 120));
    EXPECT_EQ(m_vertical->GetSize(), PackGuiPoint(16, 120));
    // On a vertical bar the left button is the bottom one, so it has to move up with the new lower
    // end, to 104.
    EXPECT_EQ(GuiPointY(m_vertical->GetLeftButton()->GetPosition()), 120 - 16);
    EXPECT_EQ(m_vertical->GetFreeLength(), 120 - 48);
    m_vertical->SetSize(PackGuiPoint(16, 120));
    EXPECT_EQ(m_vertical->GetSize(), PackGuiPoint(16, 120));
    // Just -1 means "keep": the y of -1 leaves 120, while -5 in x is not taken as "keep" and the
    // width becomes 40.
    m_vertical->SetSize(PackGuiPoint(-5, -1));
    EXPECT_EQ(m_vertical->GetSize(), PackGuiPoint(40, 120));
}

TEST_F(ScrollbarTest, ALockedSliderNeitherDragsNorSteps) {
    // A lockable bar: a right click on the slider locks it and the next unlocks it.
    Go(SliderX() + 8, 108);
    // Press and release go into the queue together, so one frame handles the whole right click.
    m_queue.Push(CInputEvent(&m_mouse, CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_RIGHT));
    m_queue.Push(CInputEvent(&m_mouse, CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_RIGHT));
    Run();
    EXPECT_TRUE(m_bar->GetSlider()->IsDisabled());
    // The middle of the right arrow, which would step to 4 on an unlocked bar.
    Click(292, 108);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 3.0f);
    m_bar->Lock();
    Go(SliderX() + 8, 108);
    m_queue.Push(CInputEvent(&m_mouse, CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_RIGHT));
    m_queue.Push(CInputEvent(&m_mouse, CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_RIGHT));
    Run();
    // After Lock() and one more right click the slider is still disabled.
    EXPECT_TRUE(m_bar->GetSlider()->IsDisabled());
}

TEST_F(ScrollbarTest, ABarWhoseEndsMeetKeepsItsSliderAtTheStart) {
    CScrollbar* flat = m_window->GetScrollbar("flat");
    ASSERT_NE(flat, nullptr);
    // With both ends at 5 the range has no width, so the value cannot be turned into a share of
    // it; the offset has to be plain 0.
    EXPECT_FLOAT_EQ(flat->GetSliderOffset(), 0.0f);
    const int32_t x = GuiPointX(flat->GetSlider()->GetVisualPosition());
    // A drag by the slider's middle and then a click on the right arrow: neither has anywhere to
    // go, so value and offset stay.
    Go(x + 8, 308);
    Left(true);
    Go(250, 308);
    Left(false);
    Click(292, 308);
    EXPECT_FLOAT_EQ(flat->GetValue(), 5.0f);
    EXPECT_FLOAT_EQ(flat->GetSliderOffset(), 0.0f);
}

TEST_F(ScrollbarTest, PartsNobodyHasAreLoggedAndTheBarGoesWithoutThem) {
    CScrollbar* broken = m_window->GetScrollbar("broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetSlider(), nullptr);
    EXPECT_EQ(broken->GetLowerLimitIcon(), nullptr);
    int32_t parts = 0;
    // The window was built in SetUp(), so its messages are already in the log. This bar names no
    // parent, so no line may complain of one.
    for (const SLogLine& line : m_lines) {
        EXPECT_EQ(line.m_text.find("unknown parent"), std::string::npos) << line.m_text;
        if (line.m_text.find("\"broken\" has no part") != std::string::npos &&
            line.m_text.find("near line: ") != std::string::npos)
            ++parts;
    }
    // Slider, track, both arrows and the lower limit icon. The upper icon is not named in the
    // definition, so it does not count as missing.
    EXPECT_EQ(parts, 5);
    broken->SetValue(4.0f, true);
    // The click lands in the middle of the bar, where a track would move the value to about half;
    // with no track it stays at the 4 that was set.
    Click(200, 408);
    EXPECT_FLOAT_EQ(broken->GetValue(), 4.0f);
}

}  // namespace
}  // namespace windowtest
