// Tests of CGuiTextSprite without a graphics object: the anchor of each mode, the hit test's edges and
// click-through, the default box and the size.
#include <gtest/gtest.h>

#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/guitextsprite.h"

namespace {

// Builds a 100 by 30 box at (10, 20) on a 400 by 300 reference area. The expected numbers in the
// tests below follow from these values, so changing one here changes them too.
SGuiTextBoxPlacement Placement(int32_t orientation, int32_t format = 0) {
    SGuiTextBoxPlacement placement;
    placement.position = PackGuiPoint(10, 20);
    placement.maxWidth = 100;
    placement.maxHeight = 30;
    placement.orientation = orientation;
    placement.format = format;
    placement.referenceWidth = 400;
    placement.referenceHeight = 300;
    return placement;
}

// The position is added to a corner, edge middle or centre of the reference area. Mode 3 gives 400
// + 10 and 300 + 20; mode 4 gives 200 + 10 and 150 + 20. Format 2 moves the centre anchor left by
// half the box width, 210 - 50 = 160. The unknown mode 9 acts like 0.
TEST(GuiTextSpriteTest, AnchorsOfTheSevenModes) {
    struct SCase {
        int32_t orientation;
        int32_t format;
        int32_t x, y;
    };
    const SCase cases[] = {
        {0, 0, 10, 20},   {1, 0, 410, 20}, {2, 0, 10, 320},  {3, 0, 410, 320}, {4, 0, 210, 170},
        {4, 2, 160, 170}, {5, 0, 210, 20}, {6, 0, 210, 320}, {9, 0, 10, 20},
    };
    for (const SCase& c : cases) {
        CGuiTextSprite sprite(nullptr, "none", "text", Placement(c.orientation, c.format));
        int32_t x = 0, y = 0;
        sprite.GetAnchor(x, y);
        EXPECT_EQ(x, c.x) << c.orientation << " " << c.format;
        EXPECT_EQ(y, c.y) << c.orientation << " " << c.format;
    }
}

// The box spans x from 10 to 110 and y from 20 to 50, and its borders do not count: (11, 21) and
// (109, 49) hit, while x = 10, x = 110 and y = 50 miss.
TEST(GuiTextSpriteTest, HitsOnlyStrictlyInsideAndNeverWhenClickThrough) {
    CGuiTextSprite sprite(nullptr, "none", "text", Placement(0));
    const CMatrix44 view;
    EXPECT_EQ(sprite.Intersect(11, 21, view, 0, 0, 0, 0, 0), 1.0f);
    EXPECT_EQ(sprite.Intersect(109, 49, view, 0, 0, 0, 0, 0), 1.0f);
    EXPECT_EQ(sprite.Intersect(10, 25, view, 0, 0, 0, 0, 0), 0.0f);
    EXPECT_EQ(sprite.Intersect(110, 25, view, 0, 0, 0, 0, 0), 0.0f);
    EXPECT_EQ(sprite.Intersect(50, 50, view, 0, 0, 0, 0, 0), 0.0f);
    SGuiTextBoxPlacement through = Placement(0);
    through.clickThrough = true;
    CGuiTextSprite transparent(nullptr, "none", "text", through);
    EXPECT_EQ(transparent.Intersect(50, 30, view, 0, 0, 0, 0, 0), 0.0f);
}

TEST(GuiTextSpriteTest, AnEmptyBoxBecomes200AndTheSizeIsAtLeastTheBoxWidth) {
    SGuiTextBoxPlacement empty;
    CGuiTextSprite sprite(nullptr, "none", "", empty);
    EXPECT_EQ(sprite.GetPlacement().maxWidth, 200);
    EXPECT_EQ(sprite.GetPlacement().maxHeight, 200);
    EXPECT_EQ(sprite.GetShownText(), "");
    SGuiTextBoxPlacement wide = Placement(0);
    // The short text cannot fill 300 pixels, so the width reported below has to come from the box.
    wide.maxWidth = 300;
    CGuiTextSprite label(nullptr, "none", "short", wide);
    SPixelSize size;
    label.GetSize(size);
    EXPECT_EQ(size.width, 300);
    // A fixed text is kept as it stands.
    wide.fixedSize = true;
    CGuiTextSprite fixed(nullptr, "none", "as\nit is", wide);
    EXPECT_EQ(fixed.GetShownText(), "as\nit is");
}

}  // namespace
