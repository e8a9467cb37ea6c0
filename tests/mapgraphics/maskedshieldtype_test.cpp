// The masked shield type: its keys, its size and hit tests through mask and overlay, and what its
// instances show.
#include "source/mapgraphics/maskedshieldtype.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/mapgraphics/flagtexturemap.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/maskedshieldobject.h"
#include "tests/mapgraphics/cachedimage.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

class MaskedShieldTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        // An 8 x 8 overlay, clear at (0, 0) and (2, 2); a 4 x 4 mask, clear at its (0, 0): it sits at (2, 2).
        std::vector<uint32_t> overlay(64, 0xff808080u);
        overlay[0] = 0u;
        overlay[2 * 8 + 2] = 0u;
        std::vector<uint32_t> mask(16, 0xffffffffu);
        mask[0] = 0u;
        mapgraphicstest::AddCachedImage(m_graphics, "gfx/shield_overlay.tga", 8, 8, overlay);
        mapgraphicstest::AddCachedImage(m_graphics, "gfx/shield_mask.tga", 4, 4, mask);
        TextParser(
            "name = \"GFX_shield\" textureFile1 = \"gfx/shield_mask.tga\" "
            "textureFile2 = \"gfx/shield_overlay.tga\" effectFile = \"gfx/FX/coa_shield.fx\" "
            "clicksound = \"click\"")
            ->ReadObject(m_type);
        m_type.Load(m_graphics);
    }

    CGraphicsSettings m_settings;
    CGameGraphics m_graphics{nullptr, m_settings, new platform::CNullRenderSystem()};
    CMaskedShieldType m_type{&m_graphics, &m_graphics.GetFlagTextureMap()};
};

TEST_F(MaskedShieldTypeTest, ReadsItsKeysAndTakesTheOverlaysSize) {
    EXPECT_EQ(m_type.GetMaskFile(), "gfx/shield_mask.tga");
    EXPECT_EQ(m_type.GetOverlayFile(), "gfx/shield_overlay.tga");
    EXPECT_EQ(m_type.GetShieldEffectFile(), "gfx/FX/coa_shield.fx");
    EXPECT_EQ(m_type.GetClickSound(), "click");
    SPixelSize size;
    m_type.GetSize(size);
    EXPECT_EQ(size.width, 8);
    EXPECT_EQ(size.height, 8);
    EXPECT_EQ(m_type.GetMaskOffsetX(), 2);
    EXPECT_EQ(m_type.GetMaskOffsetY(), 2);
    // Strictly inside the overlay's rectangle.
    EXPECT_TRUE(m_type.IsPointInside(CPoint(11, 11), CPoint(10, 10), 1.0f));
    EXPECT_FALSE(m_type.IsPointInside(CPoint(10, 11), CPoint(10, 10), 1.0f));
    EXPECT_FALSE(m_type.IsPointInside(CPoint(18, 11), CPoint(10, 10), 1.0f));
}

TEST_F(MaskedShieldTypeTest, MaskDecidesInsideItsRectangleOverlayWhereItIsClear) {
    struct SCase {
        int32_t x, y;
        bool transparent;
    };
    const SCase cases[] = {
        {3, 3, false},  // the mask is opaque there
        {2, 2, true},   // mask and overlay clear
        {6, 3, true},   // right of the mask: transparent though the overlay is opaque
        {3, 7, true},   // below the mask
        {0, 3, false},  // left of the mask: tested at the mask's first column, opaque there
        {0, 0, true},   // left and above: the mask's clear corner, then the overlay's clear corner
        {1, 2, false},  // the mask's clear corner, the overlay opaque there
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(m_type.IsPixelTransparent(CPoint(c.x, c.y), 0), c.transparent) << c.x << "," << c.y;
    }
}

TEST_F(MaskedShieldTypeTest, InstancesShowAnAtlasCellOrAWholeTexture) {
    CFlagTextureMap& atlas = m_graphics.GetFlagTextureMap();
    atlas.Create();
    std::unique_ptr<CSceneObject2D> node(m_type.CreateObject(0));
    auto* shield = dynamic_cast<CMaskedShieldObject*>(node.get());
    ASSERT_NE(shield, nullptr);
    SPixelSize size;
    shield->GetSize(size);
    EXPECT_EQ(size.width, 8);
    float coords[4];
    shield->SetSlot(23);
    shield->GetFlagCoords(coords);
    EXPECT_FLOAT_EQ(coords[0], atlas.GetCellUSize());
    EXPECT_FLOAT_EQ(coords[2], 1.0f);
    EXPECT_FLOAT_EQ(coords[3], 1.0f);
    // An explicit texture shows whole and ignores the slot; a slot set afterwards clears it.
    shield->SetTexture(m_type.GetOverlaySlot());
    shield->GetFlagCoords(coords);
    EXPECT_EQ(coords[0], 1.0f);
    EXPECT_EQ(coords[2], 0.0f);
    shield->SetSlot(1);
    EXPECT_EQ(shield->GetTextureSlot(), -1);
    shield->GetFlagCoords(coords);
    EXPECT_FLOAT_EQ(coords[2], 1.0f);
    EXPECT_FLOAT_EQ(coords[3], 0.0f);
}

}  // namespace

// A shield has no texture under the sprite key: showing one asks the texture cache for no file (the
// empty name was reported missing once per run).
TEST_F(MaskedShieldTypeTest, ShowingAnInstanceAsksTheCacheForNoTextureOfItsOwn) {
    std::vector<std::string> lines;
    SetLogSink(new CRecordingLogSink(&lines));
    m_type.AddRef();
    m_type.Release();
    SetLogSink(nullptr);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("Couldn't find texture"), std::string::npos) << line;
    EXPECT_EQ(m_graphics.GetTextureHandler().GetSlot(""), -1);
}
