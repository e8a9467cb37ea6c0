// The window of buttons on a GUI: shown in front of the other windows at the character's position,
// hidden by the update once its display time has run out.
#include <gtest/gtest.h>

#include "source/characters/character.h"
#include "source/ingame/characterinteractionwindow.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

using CharacterInteractionWindowGuiTest = WindowTest;

TEST_F(CharacterInteractionWindowGuiTest, ShowPlacesTheWindowInFrontAndTheUpdateHidesItWhenTimeRunsOut) {
    ReadGui(
        "guitypes = { windowType = { name = \"interaction\" size = { x = 80 y = 40 } }"
        " windowType = { name = \"other\" size = { x = 80 y = 40 } } }");
    CFixedWindow* gui = m_gui->CreateTopWindow("interaction");
    CFixedWindow* other = m_gui->CreateTopWindow("other");
    CCharacterInteractionWindow window(gui);
    EXPECT_FALSE(gui->IsShown());
    other->Show();
    other->BringToFront();

    // x -5 and y 40, each in 16 bits.
    const uint32_t position = 0xFFFBu | (40u << 16);
    window.Show(GetNullCharacter(), 150, position, true);
    EXPECT_TRUE(gui->IsShown());
    EXPECT_EQ(gui->GetPosition(), position);
    EXPECT_EQ(gui->GetSceneNode()->GetNext(), nullptr);
    window.Update(2.0f);
    EXPECT_TRUE(gui->IsShown());
    window.Update(1.5f);
    EXPECT_FALSE(gui->IsShown());

    // Closed, the window stays until the next update.
    window.Show(GetNullCharacter(), 150, position, true);
    window.Close();
    EXPECT_TRUE(gui->IsShown());
    window.Update(0.1f);
    EXPECT_FALSE(gui->IsShown());
}

}  // namespace
}  // namespace windowtest
