// The sample interface end to end on the null device: the sample ".gfx" and ".gui" files read and
// resolved, the sample window built, its children found in any case, clicked, its shortcut pressed,
// dragged against the screen edge and closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/windowbutton.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

class SampleWindowTest : public SampleInterfaceTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        OpenSample("sample_window.gui", "sample_window");
    }
};

TEST_F(SampleWindowTest, ChildrenAreFoundInAnyCaseAndPlacedFromTheirAnchors) {
    EXPECT_EQ(m_window->GetPosition(), PackGuiPoint(100, 80));
    EXPECT_EQ(m_window->GetSize(), PackGuiPoint(128, 96));
    EXPECT_NE(m_window->GetBackground(), nullptr);
    CWindowButton* ok = m_window->GetButton("OK_Button");
    EXPECT_EQ(m_window->GetButton("ok_button"), ok);
    EXPECT_EQ(m_window->FindChild("OK_BUTTON"), ok);
    // The background, a drag button of the panel sprite, reports where it stands on the screen.
    EXPECT_EQ(m_window->GetBackground()->GetVisualPosition(), PackGuiPoint(100, 80));
    // Anchored 20 pixels in from the window's right edge.
    EXPECT_EQ(m_window->GetButton("Close_Button")->GetVisualPosition(), PackGuiPoint(100 + 108, 80 + 4));
    ASSERT_NE(m_window->FindSubWindow("Sample_Inner_Window"), nullptr);
    EXPECT_TRUE(m_window->FindSubWindow("Sample_Inner_Window")->IsShown());
    // The parent chain gave the last button its look.
    EXPECT_NE(ok->GetVisual(), nullptr);
    EXPECT_TRUE(std::none_of(m_lines.begin(), m_lines.end(), [](const SLogLine& line) {
        return line.m_text.find("Illegal object boundaries") != std::string::npos;
    }));
}

TEST_F(SampleWindowTest, ClicksTabsShortcutsDragAndClose) {
    CRecordingCallback callback(&m_journal);
    CWindowButton* ok = m_window->GetButton("ok_button");
    ok->AddCallback(&callback);
    MoveTo(100 + 48 + 4, 80 + 8 + 4);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    CJournal seen = TakeJournal();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "click"), 1);
    EXPECT_NE(std::find(m_sounds.begin(), m_sounds.end(), "sound sample_click"), m_sounds.end());

    // Buttons take no focus: Tab moves it nowhere and clicks nothing; the shortcut clicks.
    Key(CKeyInput(9, CKeyInput::MESSAGE_KEY_DOWN));
    EXPECT_EQ(m_gui->GetFocus(), nullptr);
    Key(m_gui->KeyFromName("o"));
    seen = TakeJournal();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "click"), 1);

    // The background below the nested window drags the window; the screen's edge stops it.
    MoveTo(102, 80 + 92);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    MoveTo(1020, 80 + 92);
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    EXPECT_EQ(m_window->GetPosition(), PackGuiPoint(1024 - 128, 80));
    EXPECT_EQ(ok->GetVisualPosition(), PackGuiPoint(1024 - 128 + 48, 80 + 8));
    EXPECT_EQ(m_window->GetBackground()->GetVisualPosition(), PackGuiPoint(1024 - 128, 80));

    const int32_t live = CGuiElement::GetLiveCount();
    m_window->Close();
    EXPECT_TRUE(m_gui->IsLive(m_window));
    Frame();
    EXPECT_FALSE(m_gui->IsLive(m_window));
    EXPECT_LT(CGuiElement::GetLiveCount(), live);
    EXPECT_TRUE(m_gui->GetLiveElements().empty());
}

}  // namespace
}  // namespace windowtest
