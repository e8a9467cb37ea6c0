// Broken definitions of the value widgets' kinds are logged and skipped, never fatal: misplaced blocks
// and values, short 3D points, nested kinds that do not belong, and elements made from what remains.
#include <gtest/gtest.h>

#include <string>

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/icontype.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/scrollbartype.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// Reads damaged GUI definitions one at a time and checks that each leaves something in the log,
// while the types that survive can still be made into elements and used. Each case starts with a
// new GUI, builds an icon, scrollbar or window if its type is found, and ends with a mouse click.
TEST_F(WindowTest, BrokenValueDefinitionsAreLoggedAndTheRestStillMakesElements) {
    const char* const cases[] = {
        "iconType = { name = \"i\" 3dposition = { 1 } frame = { 2 } spriteType = \"GFX_button\" }",
        "iconType = { name = \"i\" position = 5 orientation = { x } }",
        "scrollbarType = { name = \"i\" guiButtonType = 5 iconType = { name = } windowType = { name = \"w\" "
        "} }",
        "scrollbarType = { name = \"i\" horizontal = yes minValue = \"a\" size = { x = 99999 y = 1 } }",
        "layout = { name = \"i\" positionType = 3 positionType = { position = { x = 1 } } }",
        "radioButtonGroupType = { name = \"i\" radioButton = { } parent = { } priority = -4 }",
        "scrollbargroupType = { name = \"i\" radioScrollbar = 3 scrollbarType = 4 guiButtonType = { name = "
        "\"b\" } }",
        "threeDguiType = { name = \"i\" orientation = { } size = 3 }",
        "windowType = { name = \"w\" iconType = { name = \"x\" spriteType = \"GFX_nothing\" }"
        " scrollbarType = { name = \"s\" slider = \"none\" } checkboxType = { name = \"c\" spriteType = "
        "\"GFX_none\" } }",
    };
    for (const char* text : cases) {
        NewGui();
        // Cleared after NewGui, so lines logged while setting up or by the previous case cannot
        // satisfy the check at the end.
        m_lines.clear();
        ReadGui(std::string("guitypes = { ") + text + " }");
        // A missing type is accepted, as the broken definition may have been dropped. A type that
        // is neither icon nor scrollbar is read but not built.
        if (CGuiTypeBase* type = m_gui->GetType("i")) {
            if (dynamic_cast<CIconType*>(type)) m_gui->CreateIcon("i");
            if (dynamic_cast<CScrollbarType*>(type)) {
                CScrollbar* made = m_gui->CreateScrollbar("i");
                ASSERT_NE(made, nullptr) << text;
                made->Show();
                made->SetValue(3.0f, true);
            }
        }
        // Looked up separately from "i", because in the third case "w" is written inside the
        // scrollbar's block.
        if (m_gui->GetType("w")) {
            CFixedWindow* window = m_gui->CreateTopWindow("w");
            ASSERT_NE(window, nullptr) << text;
            window->Show();
        }
        MoveTo(20, 20);
        Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
        Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
        // The log has not been cleared since before the read, so a complaint from reading,
        // building or the click all count.
        EXPECT_FALSE(m_lines.empty()) << text;
    }
}

}  // namespace
}  // namespace windowtest
