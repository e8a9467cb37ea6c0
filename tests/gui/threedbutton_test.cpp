// C3DButton: its object from the type's mesh, frames that follow the state, the tooltip's timing and
// placing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/graphics/sceneobject3d.h"
#include "brennagardlib/gui/3dbuttontype.h"
#include "brennagardlib/gui/buttontooltip.h"
#include "brennagardlib/gui/textbox.h"
#include "brennagardlib/gui/threedbutton.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// Drives a C3DButton whose mesh type loads nothing, so no model file is needed. The fixture
// registers that mesh as "castle", reads a button type naming it, and hands the button to the GUI,
// keeping a plain pointer. The tests then move the button, or run single frames through Hover with
// the test clock set by hand in between.
class CMeshType : public CGfxObjectType {
public:
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
};

class ThreeDButtonTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        auto mesh = std::make_unique<CMeshType>();
        mesh->SetName("castle");
        m_graphics->GetGfxTypes().GetObjectTypes().Register(std::move(mesh));
        ReadGui(R"(guitypes = {
            textBoxType = { name = "tip_box" }
            3dButtonType = { name = "keep" buttonMesh = "castle" position = { x = 40 y = 50 } 3dposition = { 1 2 3 }
                             tooltip = "tip_box" tooltipText = "tip" delayedTooltipText = "more" }
        })");
        auto* type = dynamic_cast<C3DButtonType*>(m_gui->GetType("keep"));
        ASSERT_NE(type, nullptr);
        m_button =
            m_gui->AddElement(std::make_unique<C3DButton>(type, m_graphics.get(), m_gui.get(), nullptr));
        ASSERT_NE(m_button->GetObject(), nullptr);
        m_button->Show();
    }
    // One frame with the mouse over the button (or not).
    void Hover(bool over) {
        // The hover is reported anew in each frame, before Update; a frame without this call
        // counts as the mouse being away.
        if (over) m_button->MouseOver(0);
        m_button->Update(&m_mouse);
        m_button->EndHoverFrame();
    }

    C3DButton* m_button = nullptr;
};

TEST_F(ThreeDButtonTest, TheObjectSitsAtTheTypesPlaceAndSetPositionPutsItAtDepthZero) {
    float position[3] = {};
    m_button->GetPosition3D(position);
    EXPECT_FLOAT_EQ(position[2], 3.0f);
    EXPECT_EQ(m_button->GetObject()->GetFrame(), 1);
    // The 3D position takes 7 and 9 and its depth falls from the type's 3 to 0, while GetPosition
    // keeps the type's 40, 50.
    m_button->SetPosition(PackGuiPoint(7, 9));
    m_button->GetPosition3D(position);
    EXPECT_FLOAT_EQ(position[0], 7.0f);
    EXPECT_FLOAT_EQ(position[1], 9.0f);
    EXPECT_FLOAT_EQ(position[2], 0.0f);
    EXPECT_EQ(m_button->GetPosition(), PackGuiPoint(40, 50));
}

TEST_F(ThreeDButtonTest, RestingShowsTheTooltipThenTheDelayedTextAndLeavingHidesIt) {
    CTextBox* box = m_button->GetTooltip()->GetBox();
    ASSERT_NE(box, nullptr);
    // Later times are set relative to this one, which is also the time of the first hovered frame.
    const double start = testclock::g_now;
    Hover(true);
    EXPECT_EQ(m_button->GetObject()->GetFrame(), 3);
    testclock::g_now = start + 1.0;
    Hover(true);
    EXPECT_TRUE(box->IsShown());
    EXPECT_EQ(box->GetText(), "tip");
    // The box lies 30 right of and 10 below the GUI position 40, 50; the 3D position 1, 2 plays no
    // part.
    EXPECT_EQ(box->GetPosition(), PackGuiPoint(70, 60));
    testclock::g_now = start + 3.0;
    Hover(true);
    EXPECT_EQ(box->GetText(), "more");
    Hover(false);
    Hover(false);
    EXPECT_FALSE(box->IsShown());
    EXPECT_EQ(m_button->GetObject()->GetFrame(), 1);
    // The disabled frame shows at once, with no Update in between.
    m_button->Disable();
    EXPECT_EQ(m_button->GetObject()->GetFrame(), 4);
}

}  // namespace
}  // namespace windowtest
