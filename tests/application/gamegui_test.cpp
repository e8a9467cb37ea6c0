// The game's GUI: "vx3dialogtype" definitions are dialog window types, and dialog windows stand at the
// front of the live list, so that they are updated before every other element.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "source/application/dialogtype.h"
#include "source/application/gamegui.h"
#include "source/ingame/dialogwindow.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

class GameGuiTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_gui.reset();
        m_gui = std::make_unique<CGameGui>(m_graphics.get());
        ReadGui(R"(guitypes = {
            vx3dialogtype = { name = "ask" size = { x = 200 y = 100 } background = "ask_bg"
                              guiButtonType = { name = "ask_bg" spriteType = "GFX_panel" }
                              guiButtonType = { name = "Yes" spriteType = "GFX_button" position = { x = 10 y = 60 } } }
            windowType = { name = "plain" size = { x = 50 y = 50 } }
        })");
    }
    CGameGui& Game() { return static_cast<CGameGui&>(*m_gui); }
};

TEST_F(GameGuiTest, DialogTypesAreReadAndTheirWindowsGoFirst) {
    EXPECT_NE(dynamic_cast<CDialogType*>(m_gui->GetType("ask")), nullptr);
    CFixedWindow* plain = m_gui->CreateTopWindow("plain");
    ASSERT_NE(plain, nullptr);
    CFixedWindow* dialog = Game().CreateDialogWindow("ask");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(m_gui->GetLiveElements().front().get(), dialog);
    EXPECT_NE(dialog->GetButton("yes"), nullptr);
    // A window type is no dialog type; an unknown name makes nothing. Both are logged.
    m_lines.clear();
    EXPECT_EQ(Game().CreateDialogWindow("plain"), nullptr);
    EXPECT_EQ(Game().CreateDialogWindow("nothing"), nullptr);
    EXPECT_EQ(m_lines.size(), 2u);
    // The plain GUI does not know the keyword.
    NewGui();
    ReadGui("guitypes = { vx3dialogtype = { name = \"ask\" } }");
    EXPECT_EQ(m_gui->GetType("ask"), nullptr);
}

}  // namespace
}  // namespace windowtest
