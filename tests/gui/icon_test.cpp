// CIconType and CIcon: 2D or 3D by the last position key, the frame, anchoring, the tint that turns
// white under the mouse, the lock, and changing the sprite type; position, layout and 3D GUI types.
#include "brennagardlib/gui/icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/icontype.h"
#include "brennagardlib/gui/layouttype.h"
#include "brennagardlib/gui/positiontype.h"
#include "brennagardlib/gui/scrollbartype.h"
#include "brennagardlib/gui/threedguitype.h"
#include "tests/gui/windowtestkit.h"

namespace windowtest {
namespace {

// Checks how GUI types are read from text and how the icons made from them behave under the mouse,
// through show and hide calls and when their sprite is replaced. The tests share this one text:
// the fixture reads it before each test, and a test then looks up a type or creates an icon by
// name. Some entries are wrong on purpose, with an unknown mesh, an unknown sprite or numbers out
// of range, so changing an entry can change the result of a test that counts log lines.
const char* const ICONS = R"(guitypes = {
    iconType = { name = "flat_last" 3dposition = { 1 2 3 } position = { x = 5 y = 6 } spriteType = "GFX_button" }
    iconType = { name = "deep_last" position = { x = 5 y = 6 } 3dposition = { 1 2 3 } buttonMesh = "no_mesh" }
    iconType = { name = "framed" spriteType = "GFX_button" frame = 3 }
    iconType = { name = "ghost" spriteType = "GFX_nothing" }
    iconType = { name = "far_frame" spriteType = "GFX_button" frame = 70000 }
    scrollbarType = { name = "huge" maxValue = 5000000 minValue = -1 }
    layout = {
        name = "corners"
        positionType = { name = "top" position = { x = 10 y = 20 } }
        positionType = { name = "bottom" position = { x = 30 y = 40 } }
    }
    positionType = { name = "alone" position = { x = 7 y = 8 } }
    threeDguiType = { name = "wrong_word" orientation = "CENTER" position = { x = 50 y = 60 } }
    threeDguiType = { name = "lower_left" orientation = "LOWER_LEFT" position = { x = 50 y = 60 } }
    windowType = {
        name = "icons"
        position = { x = 100 y = 100 }
        size = { x = 300 y = 200 }
        iconType = { name = "Flag" spriteType = "GFX_button" position = { x = -20 y = 10 } orientation = "UPPER_RIGHT" }
    }
})";

class IconTest : public WindowTest {
protected:
    // The types are read here, so the log lines of the reading are already in m_lines when a test
    // body starts.
    void SetUp() override {
        WindowTest::SetUp();
        ReadGui(ICONS);
    }
};

TEST_F(IconTest, TheLastPositionKeyDecidesTheKindAndTheFrameDefaultsToOne) {
    auto* flat = dynamic_cast<CIconType*>(m_gui->GetType("flat_last"));
    auto* deep = dynamic_cast<CIconType*>(m_gui->GetType("deep_last"));
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(deep, nullptr);
    // Both types carry both position keys and differ in their order: flat_last ends with position
    // and is 2D, deep_last ends with 3dposition and is not.
    EXPECT_TRUE(flat->Is2D());
    EXPECT_FALSE(deep->Is2D());
    EXPECT_EQ(flat->GetFrame(), 1);

    CIcon* icon = m_gui->CreateIcon("flat_last");
    ASSERT_NE(icon, nullptr);
    // The node tag of a new icon equals the frame of its type: 1 by default here, 3 for "framed"
    // below.
    EXPECT_EQ(icon->GetNodeTag(), 1);
    CIcon* framed = m_gui->CreateIcon("framed");
    EXPECT_EQ(framed->GetNodeTag(), 3);
    // A 3D icon of a mesh nobody has goes without a visual; logged, no crash.
    CIcon* mesh = m_gui->CreateIcon("deep_last");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVisual(), nullptr);
    mesh->Show();
    Frame();
    // So does a 2D icon of an unknown sprite.
    CIcon* ghost = m_gui->CreateIcon("ghost");
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetVisual(), nullptr);
    // An unknown icon type gives no icon at all, unlike an unknown sprite or mesh, where the icon
    // exists and only its visual is null.
    EXPECT_EQ(m_gui->CreateIcon("no_such_icon"), nullptr);
}

TEST_F(IconTest, ValuesBeyondTheirFieldsAreClampedAndLogged) {
    EXPECT_EQ(dynamic_cast<CIconType*>(m_gui->GetType("far_frame"))->GetFrame(), INT16_MAX);
    const auto* huge = dynamic_cast<CScrollbarType*>(m_gui->GetType("huge"));
    ASSERT_NE(huge, nullptr);
    EXPECT_FLOAT_EQ(huge->GetMaxValue(), 2147483.0f);
    // A minimum of -1 lies within the range and is kept, so it adds no log line to the count
    // below.
    EXPECT_FLOAT_EQ(huge->GetMinValue(), -1.0f);
    int32_t clamped = 0;
    for (const SLogLine& line : m_lines)
        clamped += line.m_text.find("lies past the range") != std::string::npos;
    // One line for the frame of 70000 and one for the maximum of 5000000.
    EXPECT_EQ(clamped, 2);
}

TEST_F(IconTest, AWindowIconIsAnchoredAndItsTintTurnsWhileHovered) {
    CFixedWindow* window = m_gui->CreateTopWindow("icons");
    window->Show();
    // The type is named "Flag" in the text; the lookup does not depend on case.
    CIcon* flag = window->GetIcon("flag");
    ASSERT_NE(flag, nullptr);
    Frame();
    // UPPER_RIGHT of the 300-wide window: x 300 - 20.
    EXPECT_EQ(flag->GetVisualPosition(), PackGuiPoint(100 + 280, 100 + 10));

    flag->SetColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    MoveTo(388, 118);
    // The tint is pure red, so green tells the two states apart: 1 for the white under the mouse,
    // 0 for the tint. Red is 1 in both. The point (388, 118) lies 8 pixels inside the icon, whose
    // corner is at (380, 110).
    EXPECT_FLOAT_EQ(flag->GetVisual()->GetColor(0).GetGreen(), 1.0f);
    MoveTo(10, 10);
    EXPECT_FLOAT_EQ(flag->GetVisual()->GetColor(0).GetGreen(), 0.0f);
    EXPECT_FLOAT_EQ(flag->GetVisual()->GetColor(0).GetRed(), 1.0f);
}

TEST_F(IconTest, CallbacksAreFoundOnceAddedAndALockedIconStaysHiddenUntilUnlocked) {
    CIcon* icon = m_gui->CreateIcon("framed");
    // A screen registers its callback once by asking first.
    CRecordingCallback callback(&m_journal);
    EXPECT_FALSE(icon->HasCallback(&callback));
    icon->AddCallback(&callback);
    EXPECT_TRUE(icon->HasCallback(&callback));
    icon->RemoveCallback(&callback);
    EXPECT_FALSE(icon->HasCallback(&callback));
    icon->Show();
    // The lock outlasts a call to Show: neither the icon nor its visual appears. Once the lock is
    // cleared, a further Show brings both back.
    icon->HideForever();
    icon->Show();
    EXPECT_FALSE(icon->IsShown());
    EXPECT_FALSE(icon->GetVisual()->IsShown());
    icon->ClearHideForever();
    icon->Show();
    EXPECT_TRUE(icon->IsShown());
    EXPECT_TRUE(icon->GetVisual()->IsShown());
}

// A screen that shows its panel every frame shows the icons in it again: a press on one still ends in
// a click when the button is let go.
TEST_F(IconTest, AnIconShownAgainWhilePressedStillTakesTheClick) {
    CIcon* icon = m_gui->CreateIcon("framed");
    CRecordingCallback callback(&m_journal);
    icon->AddCallback(&callback);
    icon->Show();
    // "framed" has no position key, and the point (4, 4) near the screen's corner hits it.
    MoveTo(4, 4);
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    // The icon is already shown and the button is still down; this call must not reset the press.
    icon->Show();
    Frame();
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    const CJournal journal = TakeJournal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "click"), journal.end());
    // Hidden and shown, the press is forgotten.
    Mouse(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT);
    // Hiding between press and release is what drops the press; the Show after it does not bring
    // it back.
    icon->Hide();
    icon->Show();
    Frame();
    Mouse(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT);
    const CJournal again = TakeJournal();
    // The journal was emptied when it was taken above, so the click of the first press cannot turn
    // up here.
    EXPECT_EQ(std::find(again.begin(), again.end(), "click"), again.end());
}

TEST_F(IconTest, ChangingToAnUnknownSpriteTypeLeavesTheIconAsItWas) {
    CIcon* icon = m_gui->CreateIcon("framed");
    CSceneObject* before = icon->GetVisual();
    // A failed change returns null and keeps the very same visual object, so the icon never goes
    // without one.
    EXPECT_EQ(icon->ChangeSpriteType("GFX_nothing"), nullptr);
    EXPECT_EQ(icon->GetVisual(), before);
    CSceneObject2D* after = icon->ChangeSpriteType("GFX_panel");
    ASSERT_NE(after, nullptr);
    // The frame of the icon's type, 3, survives the change of sprite.
    EXPECT_EQ(icon->GetNodeTag(), 3);

    // A sprite handed over takes the icon's place, frame value and picking.
    icon->SetPosition(PackGuiPoint(40, 50));
    // Frame values count from 0 and sprite frames from 1, so value 1 is seen as frame 2 below. It
    // is set before the new sprite exists, which shows that the handover carries it across, as it
    // does the shown state.
    icon->SetFrameValue(1);
    icon->Show();
    CSceneObject2D* given = m_graphics->CreateSpriteObject("GFX_button", nullptr, false, std::string());
    icon->SetSpriteObject(given);
    EXPECT_EQ(icon->GetVisual(), given);
    EXPECT_EQ(given->GetFrame(), 2);
    EXPECT_TRUE(given->IsShown());
    // 8 pixels inside the icon's new place at (40, 50), so a hover proves that picking works with
    // the sprite handed over.
    MoveTo(48, 58);
    EXPECT_TRUE(icon->IsHoveredNow() || icon->WasHoveredBefore());
}

TEST_F(IconTest, LayoutsHoldNamedPointsAndThe3DGuiOffsetComparesItsWordExactly) {
    auto* layout = dynamic_cast<CLayoutType*>(m_gui->GetType("corners"));
    ASSERT_NE(layout, nullptr);
    const CPositionType* bottom = layout->FindPosition("bottom");
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->GetX(), 30);
    EXPECT_EQ(bottom->GetY(), 40);
    // The search covers the layout's own points only; "alone" is a type of its own outside the
    // layout.
    EXPECT_EQ(layout->FindPosition("alone"), nullptr);
    auto* alone = dynamic_cast<CPositionType*>(m_gui->GetType("alone"));
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetX(), 7);

    // Starting from -1 proves that GetOffset writes the zeros itself when the orientation is
    // "CENTER"; the position of (50, 60) then plays no part.
    int32_t x = -1, y = -1;
    dynamic_cast<CThreeDGuiType*>(m_gui->GetType("wrong_word"))->GetOffset(1024, 768, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    dynamic_cast<CThreeDGuiType*>(m_gui->GetType("lower_left"))->GetOffset(1024, 768, x, y);
    // For LOWER_LEFT, x is half the width plus the position, 512 + 50 = 562, and y is the position
    // plus half the height less the full height, 60 + 384 - 768 = -324.
    EXPECT_EQ(x, 512 + 50);
    EXPECT_EQ(y, 60 + 384 - 768);
    // None of these kinds is skipped any more.
    for (const SLogLine& line : m_lines) EXPECT_EQ(line.m_text.find("Skipped GUI type"), std::string::npos);
}

}  // namespace
}  // namespace windowtest
