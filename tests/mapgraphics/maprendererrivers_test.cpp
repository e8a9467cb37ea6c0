// The map renderer's rivers, water and sky on the null device: the river build at load, the river pass
// layer by layer with its stencil clears, the water plane and the sky triangle under the map rendering
// options.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderresource.h"
#include "source/mapgraphics/maprenderer.h"
#include "source/mapgraphics/rivergeometry.h"
#include "tests/mapgraphics/mapnullgraphicstest.h"

namespace {

// 128 x 128 with one river along row 10: a source at x 10, river pixels to x 40, a type-2 marker at x 41
// and river pixels to x 60. Rivers of layers 0 and 2, none of layer 1.
class MapRendererRiversTest : public MapNullGraphicsTest {
protected:
    void TearDown() override {
        m_renderer.reset();
        MapNullGraphicsTest::TearDown();
    }
    static int32_t RiverAt(int32_t x, int32_t z) {
        if (z != 10 || x < 10 || x > 60) return 255;
        return x == 10 ? 0 : x == 41 ? 2 : 3 + x / 20;
    }
    void MakeRenderer() {
        m_renderer = std::make_unique<CMapRenderer>(*m_graphics);
        m_renderer->SetTerrain(128, 128, [](float, float) { return 1.0f; });
        SRiverSource source;
        source.file = "rivers.bmp";
        source.width = source.height = source.bitmapWidth = source.bitmapHeight = 128;
        source.loaded = true;
        source.valueAt = RiverAt;
        source.heightAt = [](float, float) { return 20.0f; };
        m_renderer->SetRiverSource(source);
        m_renderer->Load();
    }
    std::unique_ptr<CViewport> MakeView(float eyeX = 64.0f) { return MakeTopView(eyeX, 300.0f, 64.0f); }
    std::vector<platform::SRecordedDraw> DrawsOf(const std::string& technique) const {
        std::vector<platform::SRecordedDraw> draws;
        for (const platform::SRecordedDraw& draw : Device().GetDraws())
            if (draw.technique == technique) draws.push_back(draw);
        return draws;
    }
    static float FloatOf(platform::CRenderEffect* effect, const char* name, int32_t index = 0) {
        float values[2] = {-99.0f, -99.0f};
        effect->GetFloats(name, values, index + 1);
        return values[index];
    }
    void OnlyOption(int32_t option) {
        for (int32_t i = 0; i < CMapRenderingOptions::OPTION_COUNT; ++i) Options().SetOption(i, i == option);
    }

    std::unique_ptr<CMapRenderer> m_renderer;
};

TEST_F(MapRendererRiversTest, LoadBuildsTheRiversTheirBufferAndLineIndicesForTheLongest) {
    MakeRenderer();
    ASSERT_TRUE(m_fatal.empty());
    const std::vector<CRiverSegment>& segments = m_renderer->GetRiverSegments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].layer, 0);
    EXPECT_EQ(segments[1].layer, 2);
    // The source and 30 pixels; the marker's river: the pixel it starts on, the marker and 19 pixels.
    EXPECT_EQ(segments[0].vertexCount, 4 * 31 + 4);
    EXPECT_EQ(segments[1].vertexCount, 4 * 21 + 4);
    ASSERT_NE(m_renderer->GetRiverVertexBuffer(), nullptr);
    EXPECT_EQ(m_renderer->GetRiverVertexBuffer()->GetDesc().width, (31 + 21 + 2) * 4 * 32u);
    // Without borders the rivers alone size the shared line index buffers.
    ASSERT_NE(m_renderer->GetLineIndexBuffer(), nullptr);
    EXPECT_EQ(m_renderer->GetLineIndexBuffer()->GetDesc().width, (24 * 31 - 12) * 2u);
    EXPECT_EQ(m_renderer->GetFlatLineIndexBuffer()->GetDesc().width, 6 * 30 * 2u);
    bool logged = false;
    for (const SLogLine& line : m_lines)
        logged = logged || line.m_text.find("Rivers: 2 rivers in 3 layers") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(MapRendererRiversTest, RiversAreDrawnLayerByLayerWithAStencilClearAfterEach) {
    MakeRenderer();
    const std::vector<CRiverSegment>& segments = m_renderer->GetRiverSegments();
    struct SCase {
        bool on;
        float eyeX;
        size_t draws;
    };
    // Far off to the side both rivers lie outside the frustum: no draws, the clears still happen.
    const SCase cases[] = {{true, 64.0f, 2}, {true, 2000.0f, 0}, {false, 64.0f, 0}};
    for (const SCase& c : cases) {
        OnlyOption(c.on ? CMapRenderingOptions::DRAW_RIVERS : CMapRenderingOptions::DRAW_TERRAIN);
        Device().ClearDraws();
        const uint32_t clears = Device().GetClearCount();
        m_renderer->Render(*MakeView(c.eyeX));
        const std::vector<platform::SRecordedDraw> draws = DrawsOf("River");
        ASSERT_EQ(draws.size(), c.draws) << c.eyeX;
        if (!c.on) continue;
        // Layers 0, 1 (empty) and 2, then once more at the end.
        EXPECT_EQ(Device().GetClearCount() - clears, 4u);
        EXPECT_EQ(Device().GetLastClearFlags(), static_cast<uint32_t>(platform::CLEAR_STENCIL));
        for (size_t i = 0; i < draws.size(); ++i) {
            EXPECT_TRUE(draws[i].indexed);
            EXPECT_EQ(draws[i].baseVertex, segments[i].startVertex);
            EXPECT_EQ(draws[i].vertexCount, static_cast<uint32_t>(segments[i].vertexCount));
            EXPECT_EQ(draws[i].primitiveCount, static_cast<uint32_t>(segments[i].firstPassPrimitives));
            EXPECT_EQ(draws[i].stride, 32u);
            EXPECT_EQ(draws[i].indexBuffer, m_renderer->GetLineIndexBuffer());
            EXPECT_EQ(draws[i].vertexBuffer, m_renderer->GetRiverVertexBuffer());
            EXPECT_EQ(draws[i].declaration, m_renderer->GetDeclaration(CMapRenderer::DECL_RIVER));
        }
        if (draws.empty()) continue;
        // The last layer (2) flows with direction -1; before a game starts the time is 0.
        EXPECT_EQ(FloatOf(draws[0].effect, "vDirection"), -1.0f);
        EXPECT_EQ(FloatOf(draws[0].effect, "vTime"), 0.0f);
    }
}

// (With a water effect that reads the image.)
TEST_F(MapRendererRiversTest, TheWaterPlaneReachesBeyondTheMapAndBindsTheUnderwaterImageUnlessLegacy) {
    UseWaterReadingTheUnderwaterImage();
    MakeRenderer();
    const std::unique_ptr<CViewport> view = MakeView();
    m_renderer->SetTimeSource([] { return 12.5f; });
    for (const bool legacy : {false, true}) {
        OnlyOption(CMapRenderingOptions::DRAW_WATER);
        Options().SetOption(CMapRenderingOptions::LEGACY_MODE, legacy);
        m_renderer->PrepareFrame(*view);
        platform::CRenderEffect* effect = m_renderer->GetTerrainEffect();
        effect->SetTexture("tex5", nullptr);
        Device().ClearDraws();
        m_renderer->Render(*view);
        const std::vector<platform::SRecordedDraw> draws = DrawsOf("Water");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_TRUE(draws[0].fromMemory);
        EXPECT_EQ(draws[0].type, platform::PT_TRIANGLEFAN);
        EXPECT_EQ(draws[0].primitiveCount, 2u);
        EXPECT_EQ(draws[0].stride, 4u);
        EXPECT_EQ(draws[0].declaration, m_renderer->GetDeclaration(CMapRenderer::DECL_WATER));
        EXPECT_EQ(effect->GetTextureParameter("tex5"), legacy ? nullptr : m_renderer->GetUnderwaterTexture());
        if (!legacy) {
            EXPECT_NE(m_renderer->GetUnderwaterTexture(), nullptr);
        }
        EXPECT_EQ(FloatOf(effect, "vTime"), 12.5f);
        EXPECT_FLOAT_EQ(FloatOf(effect, "vHalfPixelOffset", 1), 0.5f / 480.0f);
    }
    OnlyOption(CMapRenderingOptions::DRAW_TERRAIN);
    Device().ClearDraws();
    m_renderer->Render(*view);
    EXPECT_TRUE(DrawsOf("Water").empty());
}

TEST_F(MapRendererRiversTest, TheSkyIsOneScreenTriangleWhenDrawn) {
    MakeRenderer();
    const std::unique_ptr<CViewport> view = MakeView();
    for (const bool on : {true, false}) {
        OnlyOption(on ? CMapRenderingOptions::DRAW_SKY : CMapRenderingOptions::DRAW_TERRAIN);
        Device().ClearDraws();
        m_renderer->RenderSky(*view);
        const std::vector<platform::SRecordedDraw> draws = DrawsOf("Sky");
        ASSERT_EQ(draws.size(), on ? 1u : 0u);
        if (!on) continue;
        EXPECT_TRUE(draws[0].fromMemory);
        EXPECT_EQ(draws[0].type, platform::PT_TRIANGLELIST);
        EXPECT_EQ(draws[0].primitiveCount, 1u);
        EXPECT_EQ(draws[0].declaration, m_renderer->GetDeclaration(CMapRenderer::DECL_SKY));
    }
}

}  // namespace
