// The sample widgets of sample_settings.gui on the null device with the sample sprites: a row of ten
// cards that overlap, a button carrying two extra sprites, a rectangle for a line strip, a radio group of
// three, a budget of three bars keeping their sum, and a 3D button of the sample gate mesh (the
// widgets' own sprites and gate from sample_widgets.gfx).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/multispritebutton.h"
#include "brennagardlib/gui/overlappingelementsbox.h"
#include "brennagardlib/gui/radiobuttongroup.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/scrollbargroup.h"
#include "brennagardlib/gui/threedbutton.h"
#include "brennagardlib/gui/threedguielement.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

class SampleWidgetsTest : public SampleInterfaceTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        const std::string data = std::string(BRENNAGARD_SOURCE_DIR) + "/data/interface/";
        ASSERT_TRUE(m_graphics->ReadGfxFile(data + "sample_widgets.gfx"));
        OpenSample("sample_settings.gui", "sample_widgets");
    }
};

TEST_F(SampleWidgetsTest, EveryWidgetIsBuiltFromTheFileWithoutSkippedTypes) {
    for (const SLogLine& line : m_lines) {
        EXPECT_EQ(line.m_text.find("Skipped GUI type"), std::string::npos) << line.m_text;
        EXPECT_EQ(line.m_text.find("no nested definition"), std::string::npos) << line.m_text;
    }
    // Ten cards 48 wide in 240: they overlap evenly, 19.2 apart.
    COverlappingElementsBox* row = m_window->GetOverlappingElementsBox("Card_Row");
    ASSERT_NE(row, nullptr);
    for (int32_t card = 0; card < 10; ++card) row->AddItem(new CGuiEntry(m_gui.get(), "sample_card"), false);
    row->Arrange();
    ASSERT_EQ(row->GetItems().size(), 10u);
    EXPECT_EQ(GuiPointX(row->GetItems()[1]->GetPosition()), 19);
    EXPECT_EQ(GuiPointX(row->GetItems()[9]->GetPosition()), 173);
    EXPECT_TRUE(row->GetItems()[9]->IsShown());

    CMultiSpriteButton* button = m_window->GetMultiSpriteButton("Multi_Button");
    ASSERT_NE(button, nullptr);
    // The pieces are measured with their textures taken: two 16 x 16 button sprites stack at the foot
    // of the 128 x 96 panel.
    button->Configure({{"sprites", "GFX_sample_button;GFX_sample_button"}});
    ASSERT_EQ(button->GetExtraSprites().size(), 2u);
    EXPECT_EQ(button->GetExtraSprites()[0]->GetY(), 80.0f);
    EXPECT_EQ(button->GetExtraSprites()[1]->GetY(), 64.0f);

    C3DGuiElement* area = m_window->GetThreeDGui("Line_Area");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetWidth(), 180);
    EXPECT_EQ(area->GetHeight(), 128);
    EXPECT_EQ(area->GetPosition(), 0u);
}

TEST_F(SampleWidgetsTest, TheRadioGroupTheBudgetAndTheGateWork) {
    CRadioButtonGroup* radio = m_gui->CreateRadioButtonGroup("sample_radio");
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->GetMembers().size(), 3u);
    radio->Select("Radio_Middle");
    EXPECT_EQ(radio->GetSelected(), radio->FindMember("Radio_Middle"));
    for (const auto& member : radio->GetMembers()) member.second->Show();
    // A click on the northern button checks it alone.
    MoveTo(52, 668);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    EXPECT_EQ(radio->GetSelected(), radio->FindMember("Radio_North"));

    CScrollbarGroup* budget = m_gui->CreateScrollbarGroup("sample_budget");
    ASSERT_NE(budget, nullptr);
    const char* const bars[] = {"Budget_Tax", "Budget_Army", "Budget_Court"};
    float total = 0.0f;
    for (const char* bar : bars) {
        ASSERT_NE(budget->FindMember(bar), nullptr) << bar;
        total += budget->GetMemberValue(bar);
    }
    EXPECT_FLOAT_EQ(total, 15.0f);

    C3DButton* gate = m_gui->Create3DButton("sample_3d_button");
    ASSERT_NE(gate, nullptr);
    EXPECT_NE(gate->GetObject(), nullptr);
    EXPECT_EQ(gate->GetPosition(), PackGuiPoint(512, 384));
    EXPECT_EQ(m_gui->Create3DButton("sample_radio"), nullptr);
}

}  // namespace
}  // namespace windowtest
