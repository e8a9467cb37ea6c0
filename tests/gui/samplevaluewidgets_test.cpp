// The value widgets of the sample settings window on the null device, with the sample sprites: the
// music check button toggled by click and by its shortcut with its tooltips timed on the test clock,
// the volume bar's textured slider dragged to both ends of its range limit, which two icons mark, the
// scroll bar stepped to its ends by its arrows, and the icon's tint giving way to white under the mouse.
#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/core/color.h"
#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/buttontooltip.h"
#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/textbox.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// The window stands at (200, 120): the music check button at (216, 296), the volume bar from (320, 296),
// 160 x 16 (its slider has 112 pixels of room from 336), the scroll bar from (504, 160), 16 x 192 (144
// pixels from 176), the icon at (248, 320).
class SampleValueWidgetsTest : public SampleInterfaceTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        OpenSample("sample_settings.gui", "sample_settings");
        m_volume = m_window->GetScrollbar("Volume_Bar");
        m_scroll = m_window->GetScrollbar("Scroll_Bar");
        ASSERT_NE(m_volume, nullptr);
        ASSERT_NE(m_scroll, nullptr);
        // The sprites have their sizes once drawn; the bars lay their parts out again in the next frame.
        Frame();
    }
    void Click(int32_t x, int32_t y) {
        MoveTo(x, y);
        Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
        Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    }
    int32_t SliderX() const { return GuiPointX(m_volume->GetSlider()->GetVisualPosition()); }

    CScrollbar* m_volume = nullptr;
    CScrollbar* m_scroll = nullptr;
};

TEST_F(SampleValueWidgetsTest, TheMusicButtonTogglesByClickAndShortcutAndTimesItsTooltips) {
    for (const SLogLine& line : m_lines) EXPECT_EQ(line.m_text.find("Skipped GUI type"), std::string::npos);
    CButton* music = m_window->GetCheckbox("Music_Check");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(m_window->GetCheckbox("Subtitles_Check")->GetTooltip().GetBox(), nullptr);
    Click(224, 304);
    EXPECT_TRUE(music->IsChecked());
    EXPECT_EQ(m_sounds, CJournal{"sound sample_click"});
    MoveTo(600, 600);
    Key(music->GetShortcut());
    EXPECT_FALSE(music->IsChecked());

    CTextBox* box = music->GetTooltip().GetBox();
    ASSERT_NE(box, nullptr);
    MoveTo(224, 304);
    testclock::g_now += 0.6;
    Frame();
    EXPECT_TRUE(box->IsShown());
    EXPECT_EQ(box->GetText(), music->GetTooltip().GetText());
    testclock::g_now += 1.4;
    Frame();
    EXPECT_EQ(box->GetText(), music->GetTooltip().GetDelayedText());
    EXPECT_NE(music->GetTooltip().GetText(), music->GetTooltip().GetDelayedText());
    MoveTo(600, 600);
    EXPECT_FALSE(box->IsShown());
}

TEST_F(SampleValueWidgetsTest, TheVolumeSliderDragsToTheEndsOfItsRangeLimitWhichIconsMark) {
    EXPECT_EQ(m_volume->GetFreeLength(), 112);
    EXPECT_EQ(SliderX(), 336 + 56);
    ASSERT_NE(m_volume->GetLowerLimitIcon(), nullptr);
    EXPECT_TRUE(m_volume->GetLowerLimitIcon()->IsShown());
    EXPECT_TRUE(m_volume->GetUpperLimitIcon()->IsShown());
    // The 128-pixel track from 16: 0.2 and 0.8 of 112 past half the slider.
    EXPECT_EQ(GuiPointX(m_volume->GetLowerLimitIcon()->GetPosition()), 46);
    EXPECT_EQ(GuiPointX(m_volume->GetUpperLimitIcon()->GetPosition()), 114);

    MoveTo(SliderX() + 8, 304);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    ASSERT_EQ(m_volume->GetSlider()->GetState(), CClickableElement::STATE_HELD);
    MoveTo(0, 304);
    EXPECT_FLOAT_EQ(m_volume->GetValue(), 2.0f);
    MoveTo(1000, 500);
    EXPECT_FLOAT_EQ(m_volume->GetValue(), 8.0f);
    EXPECT_EQ(SliderX(), 336 + static_cast<int32_t>(112.0f * 0.8f));
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    // The up arrow cannot pass the limit either.
    Click(472, 304);
    EXPECT_FLOAT_EQ(m_volume->GetValue(), 8.0f);
}

TEST_F(SampleValueWidgetsTest, TheScrollBarStepsToItsEndsAndStaysThere) {
    EXPECT_EQ(m_scroll->GetFreeLength(), 144);
    for (int step = 0; step < 12; ++step) Click(512, 344);
    EXPECT_FLOAT_EQ(m_scroll->GetValue(), 100.0f);
    EXPECT_EQ(GuiPointY(m_scroll->GetSlider()->GetVisualPosition()), 176 + 144);
    Click(512, 168);
    EXPECT_FLOAT_EQ(m_scroll->GetValue(), 90.0f);
    for (int step = 0; step < 12; ++step) Click(512, 168);
    EXPECT_FLOAT_EQ(m_scroll->GetValue(), 0.0f);
    EXPECT_EQ(GuiPointY(m_scroll->GetSlider()->GetVisualPosition()), 176);
}

TEST_F(SampleValueWidgetsTest, TheTintedIconTurnsWhiteUnderTheMouse) {
    CIcon* icon = m_window->GetIcon("Glow_Icon");
    ASSERT_NE(icon, nullptr);
    icon->SetColor(CColor(0.0f, 0.5f, 1.0f, 1.0f));
    MoveTo(256, 328);
    EXPECT_FLOAT_EQ(icon->GetVisual()->GetColor(0).GetRed(), 1.0f);
    MoveTo(600, 600);
    EXPECT_FLOAT_EQ(icon->GetVisual()->GetColor(0).GetRed(), 0.0f);
    EXPECT_FLOAT_EQ(icon->GetVisual()->GetColor(0).GetGreen(), 0.5f);
}

}  // namespace
}  // namespace windowtest
