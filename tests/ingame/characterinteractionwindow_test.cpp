// The window of buttons bound to a character: showing, closing and toggling it, its display time and the
// buttons that end it.
#include "source/ingame/characterinteractionwindow.h"

#include <gtest/gtest.h>

#include "source/characters/character.h"
#include "tests/support/gameworld.h"

namespace {

using CharacterInteractionWindowTest = gametest::GameWorldTest;

// x in the low, y in the high 16 bits.
uint32_t Position(int16_t x, int16_t y) {
    return static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16;
}

TEST_F(CharacterInteractionWindowTest, ToggleOpensClosesAndRebindsWithinTheDisplayTime) {
    CCharacter* oda = AddCharacter(1, "Oda");
    CCharacter* ito = AddCharacter(2, "Ito");
    CCharacterInteractionWindow window(nullptr);
    EXPECT_FALSE(window.GetCharacter().HasId());
    EXPECT_EQ(window.GetDisplayTime(), 0.0f);

    window.Toggle(oda, 300, Position(-5, 40), true);
    EXPECT_EQ(window.GetBoundCharacter(), oda);
    EXPECT_EQ(window.GetDisplayTime(), 3.0f);
    EXPECT_TRUE(window.OffersGoto());
    EXPECT_FALSE(window.IsClosing());
    EXPECT_EQ(window.GetLayoutScale(), 2.0f);
    window.Update(1.0f);
    EXPECT_EQ(window.GetExpansion(), 40.0f);
    EXPECT_EQ(window.GetDisplayTime(), 2.0f);

    // Another character rebinds and restarts the display time.
    window.Toggle(ito, 150, Position(10, 10), false);
    EXPECT_EQ(window.GetBoundCharacter(), ito);
    EXPECT_EQ(window.GetDisplayTime(), 3.0f);
    EXPECT_EQ(window.GetExpansion(), 0.0f);
    // The same character again closes it: bound to the null character.
    window.Toggle(ito, 150, Position(10, 10), false);
    EXPECT_TRUE(window.IsClosing());
    EXPECT_EQ(window.GetDisplayTime(), 0.0f);
    EXPECT_EQ(window.GetBoundCharacter(), GetNullCharacter());
    // Closing does not restart the time while the pointer rests on the window.
    window.KeepOpen();
    EXPECT_EQ(window.GetDisplayTime(), 0.0f);

    // Once the display time has run out, the same character opens it again.
    window.Toggle(oda, 150, 0, true);
    window.Update(3.5f);
    EXPECT_LE(window.GetDisplayTime(), 0.0f);
    window.Toggle(oda, 150, 0, true);
    EXPECT_EQ(window.GetDisplayTime(), 3.0f);
    EXPECT_EQ(window.GetBoundCharacter(), oda);
}

TEST_F(CharacterInteractionWindowTest, ViewButtonsEndTheWindowWithinHalfASecondAndMessagesDoesNot) {
    CCharacter* oda = AddCharacter(1, "Oda");
    CCharacterInteractionWindow window(nullptr);
    const struct {
        const char* button;
        bool closes;
    } cases[] = {{"GotoChar", true}, {"GotoLocation", true}, {"GotoDiplomacy", true}, {"Messages", false}};
    for (const auto& c : cases) {
        window.Show(oda, 150, 0, true);
        window.Update(1.0f);
        EXPECT_EQ(window.OnButtonClicked(c.button), c.button);
        EXPECT_EQ(window.IsClosing(), c.closes) << c.button;
        EXPECT_EQ(window.GetDisplayTime(), c.closes ? 0.5f : 2.0f) << c.button;
        // The pointer on a closing window does not keep it open.
        window.KeepOpen();
        EXPECT_EQ(window.GetDisplayTime(), c.closes ? 0.5f : 3.0f) << c.button;
    }
    EXPECT_EQ(window.OnButtonClicked("Nothing"), "");
}

}  // namespace
