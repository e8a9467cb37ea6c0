// CMultiSpriteButton: the grid its "sprites" pieces fill, frames following the state, and pieces that
// make no sprite.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/list.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/multispritebutton.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// The tests build buttons over the sprite types registered in SetUp, hand each its pieces as one
// semicolon-separated string, and look at the extra sprites that result. Make does the building,
// and Places turns those sprites into integer pairs in their stored order, so one comparison
// checks both grid and sequence. The pairs are relative to the button: it stands at (100, 100),
// yet they start near zero.
class MultiSpriteButtonTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        auto& sprites = m_graphics->GetGfxTypes().GetSpriteTypes();
        // These sizes decide the grids: pieces of 10 stack three high in GFX_high and two high in
        // GFX_wide, while GFX_big outgrows both buttons.
        sprites.Register(std::make_unique<CRectSpriteType>("GFX_high", 30, 30));
        sprites.Register(std::make_unique<CRectSpriteType>("GFX_wide", 40, 20));
        sprites.Register(std::make_unique<CRectSpriteType>("GFX_piece", 10, 10));
        sprites.Register(std::make_unique<CRectSpriteType>("GFX_big", 50, 50));
        ReadGui(R"(guitypes = {
            guiButtonType = { name = "high" spriteType = "GFX_high" position = { x = 100 y = 100 } }
            guiButtonType = { name = "wide" spriteType = "GFX_wide" position = { x = 100 y = 100 } }
        })");
    }
    CMultiSpriteButton* Make(const std::string& typeName, const std::string& sprites) {
        auto* type = dynamic_cast<CButtonType*>(m_gui->GetType(typeName));
        // ASSERT_NE needs a void function, so a wrong name is only recorded here and the code runs
        // on; pass names declared in SetUp.
        EXPECT_NE(type, nullptr);
        auto* button = m_gui->AddElement(
            std::make_unique<CMultiSpriteButton>(type, m_graphics.get(), m_gui.get(), nullptr, 1024, 768));
        // The piece under "other" must not count: with empty "sprites" the button ends up with no
        // extra sprites.
        button->Configure({{"other", "GFX_piece"}, {"sprites", sprites}});
        return button;
    }
    static std::vector<std::pair<int32_t, int32_t>> Places(const CMultiSpriteButton& button) {
        std::vector<std::pair<int32_t, int32_t>> places;
        for (CSceneObject2D* sprite : button.GetExtraSprites())
            places.emplace_back(static_cast<int32_t>(sprite->GetX()), static_cast<int32_t>(sprite->GetY()));
        return places;
    }
};

using CPlaces = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(MultiSpriteButtonTest, PiecesFillTheButtonFromTheBottomRowUpColumnByColumn) {
    EXPECT_EQ(Places(*Make("high", "GFX_piece;GFX_piece;GFX_piece")), (CPlaces{{0, 20}, {0, 10}, {0, 0}}));
    // Two rows of 10 fit into 20, so four pieces need two columns, which step by (40 - 10) / 2 =
    // 15.
    EXPECT_EQ(Places(*Make("wide", "GFX_piece;GFX_piece;GFX_piece;GFX_piece")),
              (CPlaces{{0, 10}, {0, 0}, {15, 10}, {15, 0}}));
    // Taller than the button: one row, the columns spread.
    EXPECT_EQ(Places(*Make("wide", "GFX_big;GFX_big")), (CPlaces{{0, 0}, {-5, 0}}));
}

TEST_F(MultiSpriteButtonTest, EmptyAndUnknownPiecesAreLoggedAndSkipped) {
    // Skipped entries still use up their cells. Four entries over three rows give 4 / 3 = 1
    // column, hence a step of (30 - 10) / 1 = 20.
    CMultiSpriteButton* button = Make("high", "GFX_piece;;GFX_nothing;GFX_piece");
    // Rows 3, columns 1: the fourth piece opens a second column.
    EXPECT_EQ(Places(*button), (CPlaces{{0, 20}, {20, 20}}));
    int32_t logged = 0;
    for (const SLogLine& line : m_lines)
        logged += line.m_text.find("in the sprites of button") != std::string::npos;
    EXPECT_EQ(logged, 2);
    EXPECT_TRUE(Make("high", "")->GetExtraSprites().empty());
}

TEST_F(MultiSpriteButtonTest, TheExtraFramesFollowTheButtonsState) {
    CMultiSpriteButton* button = Make("high", "GFX_piece;GFX_piece");
    button->Show();
    EXPECT_EQ(button->GetExtraSprites()[1]->GetFrame(), 1);
    // This point lies inside the 30 by 30 button, so hovering alone takes the pieces from frame 1
    // to 3.
    MoveTo(110, 110);
    EXPECT_EQ(button->GetExtraSprites()[0]->GetFrame(), 3);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    Frame();
    EXPECT_EQ(button->GetFrame(), 2);
    EXPECT_EQ(button->GetExtraSprites()[1]->GetFrame(), 2);
    button->Disable();
    EXPECT_EQ(button->GetExtraSprites()[0]->GetFrame(), 4);
}

}  // namespace
}  // namespace windowtest
