// The layered coat-of-arms sprite type: its keys and layers in file order, its size and hit tests by the
// frame and the first mask, the layer records of its instances, and the draw: every layer before the
// frame, coloured only when the first colour is opaque enough.
#include "source/mapgraphics/coatofarmstype.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/mapgraphics/gamegraphics.h"
#include "tests/mapgraphics/cachedimage.h"
#include "tests/support/scriptmemoryio.h"

namespace {

class CoatOfArmsTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        // A 6 x 4 frame; a 6 x 4 first mask clear in its left column.
        mapgraphicstest::AddCachedImage(m_graphics, "gfx/coa_frame.tga", 6, 4,
                                        std::vector<uint32_t>(24, 0xff202020u));
        std::vector<uint32_t> mask(24, 0xffffffffu);
        for (int32_t y = 0; y < 4; ++y) mask[static_cast<size_t>(y * 6)] = 0u;
        mapgraphicstest::AddCachedImage(m_graphics, "gfx/coa_mask1.tga", 6, 4, mask);
        mapgraphicstest::AddCachedImage(m_graphics, "gfx/coa_mask2.tga", 6, 4,
                                        std::vector<uint32_t>(24, 0xffffffffu));
        m_graphics.ReadGfx(
            *TextParser("spriteTypes = { CoatOfArmsType = { name = \"GFX_arms\" frame = \"gfx/coa_frame.tga\""
                        " effect = \"" BRENNAGARD_SOURCE_DIR "/data/gfx/FX/coatofarms.fx\""
                        " layer = { center = { x = 0.25 y = 0.75 } mask = \"gfx/coa_mask1.tga\" scale = 0.5 }"
                        " layer = { mask = \"gfx/coa_mask2.tga\" } clicksound = \"click\" } }"));
        m_type = dynamic_cast<CCoatOfArmsType*>(m_graphics.FindSpriteType("GFX_arms"));
        ASSERT_NE(m_type, nullptr);
        m_type->Load(m_graphics);
    }

    CGraphicsSettings m_settings;
    CGameGraphics m_graphics{nullptr, m_settings, new platform::CNullRenderSystem()};
    CCoatOfArmsType* m_type = nullptr;
};

TEST_F(CoatOfArmsTypeTest, ReadsItsLayersInFileOrderAndTakesTheFramesSize) {
    ASSERT_EQ(m_type->GetLayers().size(), 2u);
    const CCoatOfArmsTypeLayer& first = m_type->GetLayers()[0];
    EXPECT_FLOAT_EQ(first.m_centerX, 0.25f);
    EXPECT_FLOAT_EQ(first.m_centerY, 0.75f);
    EXPECT_FLOAT_EQ(first.m_scale, 0.5f);
    EXPECT_GT(first.m_maskSlot, 0);
    const CCoatOfArmsTypeLayer& second = m_type->GetLayers()[1];
    EXPECT_FLOAT_EQ(second.m_centerX, 0.0f);
    EXPECT_FLOAT_EQ(second.m_scale, 1.0f);
    EXPECT_EQ(m_type->GetClickSound(), "click");
    SPixelSize size;
    m_type->GetSize(size);
    EXPECT_EQ(size.width, 6);
    EXPECT_EQ(size.height, 4);
    // position <= point < position + frame size x scale.
    EXPECT_TRUE(m_type->IsPointInside(CPoint(10, 10), CPoint(10, 10), 1.0f));
    EXPECT_FALSE(m_type->IsPointInside(CPoint(16, 10), CPoint(10, 10), 1.0f));
    EXPECT_TRUE(m_type->IsPointInside(CPoint(21, 17), CPoint(10, 10), 2.0f));
    // The first mask decides.
    EXPECT_TRUE(m_type->IsPixelTransparent(CPoint(0, 2), 0));
    EXPECT_FALSE(m_type->IsPixelTransparent(CPoint(3, 2), 0));
    EXPECT_TRUE(m_type->IsPixelTransparent(CPoint(9, 2), 0));
}

TEST_F(CoatOfArmsTypeTest, InstancesDrawEveryLayerThenTheFrame) {
    std::unique_ptr<CSceneObject2D> object(m_type->CreateObject(0));
    auto* arms = dynamic_cast<CCoatOfArmsObject*>(object.get());
    ASSERT_NE(arms, nullptr);
    ASSERT_EQ(arms->GetLayers().size(), 2u);
    EXPECT_FLOAT_EQ(arms->GetLayers()[0].m_color1.GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(arms->GetLayers()[0].m_flagCoords[0], 1.0f);
    SPixelSize size;
    arms->GetSize(size);
    EXPECT_EQ(size.width, 6);

    // The second layer's first colour is opaque: it is drawn with its colours.
    arms->GetLayers()[1].m_color1 = CColor(1.0f, 0.0f, 0.0f, 1.0f);
    auto& device = *static_cast<platform::CNullRenderDevice*>(m_graphics.GetDevice());
    const size_t before = device.GetDraws().size();
    arms->Draw(&m_graphics, &device, CMatrix44(), 0.0f, 0, 0);
    ASSERT_EQ(device.GetDraws().size(), before + 3);
    EXPECT_EQ(device.GetDraws()[before].technique, "tech_standard");
    EXPECT_EQ(device.GetDraws()[before + 1].technique, "tech_color");
    EXPECT_EQ(device.GetDraws()[before + 2].technique, "tech_standard_frame");
}

}  // namespace
