// A scrollbar drawn with the sample sprites on the null device: its slider, a drag button made from a
// sprite with a texture, is picked through its sprite type (inside its frame), held and dragged to both ends
// of the bar, and its screen position follows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/scrollbar.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

const std::string SOURCE_DIR = BRENNAGARD_SOURCE_DIR;

class SampleSliderTest : public WindowTest {
protected:
    // The test clock over the real files.
    class CStopwatchFileSystem : public CWinSystem {
    public:
        CClock* CreateClock() override { return new testclock::CTestStopwatch; }
    };

    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(m_graphics->ReadGfxFile(SOURCE_DIR + "/data/interface/sample_sprites.gfx"));
        ASSERT_TRUE(m_gui->GetTypeRegistry().ReadFile(SOURCE_DIR + "/tests/fixtures/gui/sample_slider.gui"));
        m_gui->ResolveTypes();
        CSystem::ReleaseInstance();
        CSystem::SetInstance(new CStopwatchFileSystem);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(SOURCE_DIR + "/data");
        m_graphics->LoadAllTypes();
        CFixedWindow* window = m_gui->CreateTopWindow("slider_window");
        ASSERT_NE(window, nullptr);
        window->Show();
        m_bar = window->GetScrollbar("volume_bar");
        ASSERT_NE(m_bar, nullptr);
        ASSERT_NE(m_bar->GetSlider(), nullptr);
        // The sprites have their sizes once drawn; the bar lays its parts out again in the next frame.
        Frame();
        Frame();
    }
    void TearDown() override {
        std::filesystem::current_path(m_previous);
        WindowTest::TearDown();
    }
    int32_t SliderX() const { return GuiPointX(m_bar->GetSlider()->GetVisualPosition()); }

    std::filesystem::path m_previous;
    CScrollbar* m_bar = nullptr;
};

TEST_F(SampleSliderTest, TheTexturedSliderIsPressedOnItsFaceAndDraggedToBothEnds) {
    EXPECT_EQ(m_bar->GetFreeLength(), 112);
    EXPECT_EQ(m_bar->GetSlider()->GetVisualPosition(), PackGuiPoint(236, 212));
    // Beside the slider, on neither the slider nor the track: no hold.
    MoveTo(256, 220);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    EXPECT_NE(m_bar->GetSlider()->GetState(), CClickableElement::STATE_HELD);
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 0.0f);

    MoveTo(244, 220);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    ASSERT_EQ(m_bar->GetSlider()->GetState(), CClickableElement::STATE_HELD);
    MoveTo(700, 400);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 10.0f);
    EXPECT_EQ(SliderX(), 236 + 112);
    MoveTo(290, 220);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 5.0f);
    EXPECT_EQ(SliderX(), 236 + 56);
    MoveTo(0, 0);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 0.0f);
    EXPECT_EQ(SliderX(), 236);
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    // The up arrow steps it by one.
    MoveTo(372, 220);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    EXPECT_FLOAT_EQ(m_bar->GetValue(), 1.0f);
}

}  // namespace
}  // namespace windowtest
