// Windows build their 3D GUI, multi-sprite button and 3D button children, and the GUI makes groups and
// multi-sprite buttons by type name (an unknown name is logged and makes nothing).
#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/gui/multispritebutton.h"
#include "brennagardlib/gui/radiobuttongroup.h"
#include "brennagardlib/gui/scrollbargroup.h"
#include "brennagardlib/gui/threedbutton.h"
#include "brennagardlib/gui/threedguielement.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// Builds a window with three kinds of nested widget, and a radio button group, from one definition
// text. One test asks the window for its children through a getter per kind; the other has the GUI
// make elements from the types by name and counts the log lines of the requests that fail.
const char* const WIDGETS = R"(guitypes = {
    windowType = {
        name = "holder"
        position = { x = 100 y = 100 }
        size = { x = 300 y = 200 }
        threeDguiType = { name = "View" orientation = "CENTRE" position = { x = -10 y = -10 } size = { x = 20 y = 20 } }
        multiSpriteButtonType = { name = "Stack" spriteType = "GFX_button" position = { x = 5 y = 5 } }
        3dButtonType = { name = "Keep" buttonMesh = "no_mesh" }
    }
    radioButtonGroupType = {
        name = "choice"
        radioButton = "one"
        guiButtonType = { name = "one" spriteType = "GFX_button" }
    }
    guiButtonType = { name = "loose" spriteType = "GFX_button" }
})";

TEST_F(WindowTest, WindowsBuildTheirViewAndMultiSpriteChildren) {
    ReadGui(WIDGETS);
    CFixedWindow* window = m_gui->CreateTopWindow("holder");
    ASSERT_NE(window, nullptr);
    // The definition spells it "View"; the lookup finds it by the lower-case name.
    C3DGuiElement* view = window->GetThreeDGui("view");
    ASSERT_NE(view, nullptr);
    // Placed from the screen's centre, 512 - 10 and 384 - 10, and not from the window's corner at
    // 100, 100.
    EXPECT_EQ(view->GetPosition(), PackGuiPoint(502, 374));
    EXPECT_NE(window->GetMultiSpriteButton("stack"), nullptr);
    // The name exists but belongs to another kind of child, so this getter gives null.
    EXPECT_EQ(window->GetThreeDGui("stack"), nullptr);
    EXPECT_NE(window->Get3DButton("keep"), nullptr);
    window->Show();
    EXPECT_TRUE(view->IsShown());
}

TEST_F(WindowTest, TheGuiMakesGroupsAndMultiSpriteButtonsByTypeName) {
    ReadGui(WIDGETS);
    CRadioButtonGroup* group = m_gui->CreateRadioButtonGroup("choice");
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group->FindMember("one"), nullptr);
    // "loose" is a plain guiButtonType, which also serves to make a multi-sprite button.
    EXPECT_NE(m_gui->CreateMultiSpriteButton("loose"), nullptr);
    m_lines.clear();
    // "choice" exists but is a radio button group, and "nothing" does not exist at all; each
    // request logs one line, hence two.
    EXPECT_EQ(m_gui->CreateScrollbarGroup("choice"), nullptr);
    EXPECT_EQ(m_gui->CreateRadioButtonGroup("nothing"), nullptr);
    EXPECT_EQ(m_lines.size(), 2u);
}

}  // namespace
}  // namespace windowtest
