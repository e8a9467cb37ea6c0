// The map renderer on the null device: declarations, load steps, the pass order under the map rendering
// options, the terrain's parameters, the camera constants, and device loss and reset.
#include "source/mapgraphics/maprenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderresource.h"
#include "source/map/adjacency.h"
#include "source/map/map.h"
#include "source/map/provincetemplate.h"
#include "source/mapgraphics/mapfatal.h"
#include "source/mapgraphics/maptextures.h"
#include "source/mapgraphics/straits.h"
#include "tests/map/mapfolder.h"
#include "tests/mapgraphics/mapnullgraphicstest.h"

namespace {

// The fixture plays the renderer's surroundings: MakeRenderer installs callbacks that append to
// m_steps and m_colourModes and read m_mapMode, so a test steers the renderer by changing a field
// and then looks at what the callbacks and the null device recorded. The callbacks capture this,
// so a renderer must not outlive its fixture.
class MapRendererTest : public MapNullGraphicsTest {
protected:
    void TearDown() override {
        // The renderer goes before the straits, because it was handed a raw pointer to them, and
        // both go before the base class takes the graphics object down. Left to the destructors,
        // they would still be alive after that.
        m_renderer.reset();
        m_straits.reset();
        MapNullGraphicsTest::TearDown();
    }
    void MakeRenderer(int32_t width = 128, int32_t height = 128) {
        // A test may call this again to start over with other options. The new renderer is
        // constructed before the assignment destroys the old one, so two exist for a moment, and
        // straits set on the old one are not carried over.
        m_renderer = std::make_unique<CMapRenderer>(*m_graphics);
        m_renderer->SetTerrain(width, height, [](float x, float z) { return (x + z) * 0.01f; });
        // The mode is fetched through the callback when the renderer needs it, not stored here, so
        // a test can change m_mapMode after Load and the next draw or device reset follows it.
        m_renderer->SetMapModeSource([this] { return m_mapMode; });
        m_renderer->SetLoadStepHandler([this](const std::string& key) { m_steps.push_back(key); });
        // The builder only notes the mode it was asked for and reports success. It puts no texture
        // into the province colour slot, which the device loss test relies on.
        m_renderer->SetProvinceColorBuilder([this](int32_t mode) {
            m_colourModes.push_back(mode);
            return true;
        });
    }
    // A camera 449 units above the 128 x 128 map's centre: the one block of 2 x 2 patches is drawn at
    // step 2 by patch (0, 0).
    std::unique_ptr<CViewport> MakeView(uint32_t width = 640, uint32_t height = 480) {
        auto view = std::make_unique<CViewport>(width, height);
        CCamera& camera = view->GetCamera();
        camera.SetEye(CVector3(64.0f, 500.0f, 64.0f));
        camera.SetTarget(CVector3(64.0f, 0.0f, 64.0f));
        // The camera looks straight down the y axis, so up has to be another axis. With (0, 1, 0)
        // it would be parallel to the view direction and give no right vector.
        camera.SetUp(CVector3(0.0f, 0.0f, 1.0f));
        camera.UpdateViewProjection();
        camera.UpdateFrustum();
        return view;
    }
    // Templates with one strait between provinces 2 and 1.
    void AddStrait() {
        // Call this after MakeRenderer and once per test: the code below addresses the templates
        // as m_owned[0] and m_owned[1], which are the new ones only while the list starts empty.
        // m_owned keeps them alive, since the straits are given raw pointers.
        m_owned.push_back(std::make_unique<CProvinceTemplate>(1, 1));
        m_owned.push_back(std::make_unique<CProvinceTemplate>(2, 2));
        // Both provinces list the same strait, 1 to 2 and 2 to 1, each with its own point. The
        // pass order test expects one band of two triangles from the pair, not two bands.
        m_owned[0]->AddAdjacency(CAdjacency(CAdjacency::TYPE_SEA, 2, 0, CPoint(40, 60)));
        m_owned[1]->AddAdjacency(CAdjacency(CAdjacency::TYPE_SEA, 1, 0, CPoint(60, 60)));
        m_straits = std::make_unique<CStraits>();
        m_straits->Build({m_owned[0].get(), m_owned[1].get()}, *m_graphics);
        m_renderer->SetStraits(m_straits.get());
    }
    // Reads a parameter back from the terrain effect, so it needs a loaded renderer. The effect
    // holds one value per name, hence after several patches this would show the last one set.
    std::vector<float> Floats(const char* name, uint32_t count) const {
        std::vector<float> values(count);
        m_renderer->GetTerrainEffect()->GetFloats(name, values.data(), count);
        return values;
    }

    std::vector<std::string> m_steps;
    std::vector<int32_t> m_colourModes;
    int32_t m_mapMode = 0;
    std::unique_ptr<CMapRenderer> m_renderer;
    // Declared before m_straits so that, members being destroyed in reverse, the straits go before
    // the templates they were built from.
    std::vector<std::unique_ptr<CProvinceTemplate>> m_owned;
    std::unique_ptr<CStraits> m_straits;
};

TEST_F(MapRendererTest, DeclarationsAreMadeWithTheirElements) {
    // There is no Load here: the declarations must already exist once the renderer is constructed
    // and set up.
    MakeRenderer();
    EXPECT_TRUE(m_fatal.empty());
    struct SCase {
        int32_t declaration;
        uint32_t count;
        uint32_t index;  // one element checked
        platform::SVertexElement element;
    };
    using namespace platform;
    // An element reads stream, offset, type, method, usage, usage index; the loop compares all but
    // the method. The offset shows what precedes an element: in DECL_RIVER the second one starts
    // at byte 16 and is four floats long, so a vertex takes 32 bytes.
    const SCase cases[] = {
        {CMapRenderer::DECL_TERRAIN_TEST, 1, 0, {0, 0, DECLTYPE_SHORT4, 0, DECLUSAGE_POSITION, 0}},
        {CMapRenderer::DECL_BASE_NO_VERTEX_TEXTURE, 2, 1, {1, 0, DECLTYPE_SHORT2, 0, DECLUSAGE_TEXCOORD, 0}},
        {CMapRenderer::DECL_BORDER, 2, 1, {0, 16, DECLTYPE_SHORT2, 0, DECLUSAGE_TEXCOORD, 0}},
        {CMapRenderer::DECL_WATER_SURROUND, 1, 0, {0, 0, DECLTYPE_SHORT2, 0, DECLUSAGE_POSITION, 0}},
        {CMapRenderer::DECL_TREE, 7, 6, {2, 16, DECLTYPE_FLOAT2, 0, DECLUSAGE_TEXCOORD, 3}},
        {CMapRenderer::DECL_RIVER, 2, 1, {0, 16, DECLTYPE_FLOAT4, 0, DECLUSAGE_TEXCOORD, 0}},
        {CMapRenderer::DECL_SKY, 1, 0, {0, 0, DECLTYPE_SHORT2, 0, DECLUSAGE_POSITION, 0}},
    };
    for (const SCase& c : cases) {
        ASSERT_NE(m_renderer->GetDeclaration(c.declaration), nullptr) << c.declaration;
        uint32_t count = 0;
        const SVertexElement* elements = m_renderer->GetDeclaration(c.declaration)->GetElements(count);
        // Stops the test on a wrong count, because c.index is only valid for a declaration of the
        // expected length.
        ASSERT_EQ(count, c.count) << c.declaration;
        const SVertexElement& e = elements[c.index];
        EXPECT_EQ(e.stream, c.element.stream) << c.declaration;
        EXPECT_EQ(e.offset, c.element.offset) << c.declaration;
        EXPECT_EQ(e.type, c.element.type) << c.declaration;
        EXPECT_EQ(e.usage, c.element.usage) << c.declaration;
        EXPECT_EQ(e.usageIndex, c.element.usageIndex) << c.declaration;
    }
}

TEST_F(MapRendererTest, LoadAnnouncesItsStepsAndLegacyModeBuildsTheHeightBuffers) {
    const std::vector<std::string> common = {"LOAD_GFX_MRDMAP_SHADERS",  "LOAD_GFX_MRDMAP_TERRAIN",
                                             "LOAD_GFX_MRDMAP_BORDERS",  "LOAD_GFX_MRDMAP_RIVERS",
                                             "LOAD_GFX_MRDMAP_TEXTURES", "LOAD_GFX_MRDMAP_TREES"};
    for (const bool legacy : {false, true}) {
        Options().SetOption(CMapRenderingOptions::LEGACY_MODE, legacy);
        m_steps.clear();
        // 1024 x 2048 gives 1024 / 64 = 16 by 2048 / 64 = 32 blocks, so the two sides differ and a
        // mix-up of width and height in the load could show. The legacy option is set first, so
        // construction and Load both run under it.
        MakeRenderer(1024, 2048);
        m_renderer->ShowLoadStep("BEFORE");  // outside Load: nothing
        m_renderer->Load();
        m_renderer->ShowLoadStep("AFTER");
        std::vector<std::string> expected = common;
        if (legacy) expected.push_back("LOAD_GFX_MRDMAP_TERRAIN");
        expected.push_back("LOAD_GFX");
        // Comparing the whole list also proves that the BEFORE and AFTER steps were swallowed, and
        // that legacy mode announces the terrain step a second time just ahead of the closing
        // LOAD_GFX.
        EXPECT_EQ(m_steps, expected) << legacy;
        EXPECT_EQ(m_renderer->UsesVertexTextures(), !legacy);
        ASSERT_NE(m_renderer->GetTerrainEffect(), nullptr);
        ASSERT_NE(m_renderer->GetBaseVertexBuffer(), nullptr);
        // A patch has 64 x 64 cells and so 65 x 65 = 4225 vertices; at 8 bytes for a SHORT4
        // position that makes 33800.
        EXPECT_EQ(m_renderer->GetBaseVertexBuffer()->GetDesc().width, 33800u);
        // Steps 1 .. 16: 16 x 32 blocks down to 1 x 2, 16900 bytes each; none without legacy mode.
        const uint32_t blocks[5] = {512, 128, 32, 8, 2};
        for (int k = 0; k < 5; ++k) {
            platform::CRenderVertexBuffer* buffer = m_renderer->GetHeightBuffer(k);
            if (!legacy) {
                EXPECT_EQ(buffer, nullptr) << k;
                continue;
            }
            ASSERT_NE(buffer, nullptr) << k;
            // Here a vertex takes 4 bytes, the SHORT2 of the second stream, so a block needs 4225
            // x 4 = 16900 bytes. Doubling the step quarters the blocks: 512 x 16900 = 8652800
            // bytes at step 1, 2 x 16900 = 33800 at step 16.
            EXPECT_EQ(buffer->GetDesc().width, blocks[k] * 16900u) << k;
            EXPECT_EQ(buffer->GetDesc().pool, platform::POOL_MANAGED) << k;
        }
    }
    EXPECT_TRUE(m_fatal.empty());
}

TEST_F(MapRendererTest, TopologyNotInMultiplesOf64StopsWithTheSizeText) {
    // 1000 is 15 x 64 + 40, while 1024 is 16 x 64, so one bad side is enough. The fatal handler
    // only records the text and returns, so Load carries on after it and the test looks at the
    // first message alone.
    MakeRenderer(1000, 1024);
    m_renderer->Load();
    ASSERT_FALSE(m_fatal.empty());
    EXPECT_EQ(m_fatal[0], "Topology texture width and height must both be factors of 64");
}

TEST_F(MapRendererTest, PassOrderFollowsTheMapModeAndTheOptions) {
    MakeRenderer();
    m_renderer->Load();
    AddStrait();
    const std::unique_ptr<CViewport> view = MakeView();
    m_renderer->PrepareFrame(*view);
    // The counts below depend on this level: at step 2 the 64 cells of a patch span 64 x 2 = 128
    // units, the whole map, so one draw covers the terrain. At step 1 it would take four patches.
    ASSERT_EQ(m_renderer->GetTerrainLod().GetLevel(0, 0), 2);
    platform::CRenderEffect* terrain = m_renderer->GetTerrainEffect();
    struct SCase {
        int32_t mapMode;
        bool allOff;
        int32_t terrainPass;  // -1: no terrain draw
    };
    const SCase cases[] = {{0, false, 0}, {3, false, 1}, {19, false, 1}, {0, true, -1}};
    for (const SCase& c : cases) {
        m_mapMode = c.mapMode;
        // Legacy mode is left as it was, because Load has already built the buffers for it and the
        // draws below expect the vertex texture declaration. The other options are read anew by
        // Render, so they can change between frames.
        for (int option = 0; option < CMapRenderingOptions::OPTION_COUNT; ++option)
            if (option != CMapRenderingOptions::LEGACY_MODE) Options().SetOption(option, !c.allOff);
        Device().ClearDraws();
        m_renderer->Render(*view);
        const std::vector<platform::SRecordedDraw>& draws = Device().GetDraws();
        const size_t terrainDraws = c.terrainPass < 0 ? 0 : 1;
        // The water plane follows the terrain (no borders or rivers here) under the same switch.
        const size_t waterDraws = c.allOff ? 0 : 1;
        // With the passes on this is 1 + 1 + 1 = 3 draws, with everything off just the strait. It
        // must hold before draws is indexed, as the water is looked up at position terrainDraws.
        ASSERT_EQ(draws.size(), terrainDraws + waterDraws + 1) << c.mapMode;
        if (waterDraws) {
            EXPECT_EQ(draws[terrainDraws].technique, "Water");
        }
        if (terrainDraws) {
            EXPECT_EQ(draws[0].effect, terrain);
            EXPECT_EQ(static_cast<int32_t>(draws[0].pass), c.terrainPass);
            EXPECT_EQ(draws[0].declaration, m_renderer->GetDeclaration(CMapRenderer::DECL_TERRAIN_TEST));
            EXPECT_EQ(draws[0].vertexCount, 4225u);
            EXPECT_EQ(draws[0].primitiveCount, 8192u);
            EXPECT_EQ(draws[0].stride, 8u);
        }
        // The strait band comes last, whatever the options, with its texture from the map items.
        EXPECT_NE(draws.back().effect, terrain);
        ASSERT_NE(draws.back().effect, nullptr);
        EXPECT_EQ(draws.back().effect->GetTextureParameter("tex0"),
                  m_graphics->GetTextureHandler().FindTexture("gfx/mapitems/strait.dds"));
        // Without this the comparison above would also pass when the texture was not found and
        // both sides were null.
        EXPECT_NE(draws.back().effect->GetTextureParameter("tex0"), nullptr);
        EXPECT_EQ(draws.back().primitiveCount, 2u);
        EXPECT_EQ(draws.back().stride, 16u);
    }
}

TEST_F(MapRendererTest, TerrainPatchParametersCarryLevelOffsetAndScale) {
    MakeRenderer();
    m_renderer->Load();
    const std::unique_ptr<CViewport> view = MakeView();
    m_renderer->PrepareFrame(*view);
    m_renderer->Render(*view);
    // Offset (0, 0) and scale 2 belong to patch (0, 0) at step 2. They can be read after Render
    // because this is the only terrain patch drawn, so no later patch has overwritten them.
    EXPECT_EQ(Floats("QuadOffset_Scale_IsDetail", 4), (std::vector<float>{0.0f, 0.0f, 2.0f, 0.0f}));
    EXPECT_EQ(Floats("vUseMultisample", 1)[0], 2.0f);  // the patch level
    EXPECT_FLOAT_EQ(Floats("vHeightScale", 1)[0], 0.2f);
    EXPECT_EQ(Floats("vSnap", 4), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(MapRendererTest, CameraConstantsAreOrthonormalFromEyeTargetAndUp) {
    MakeRenderer();
    m_renderer->Load();
    CCamera camera;
    camera.SetEye(CVector3(0.0f, 10.0f, 0.0f));
    camera.SetTarget(CVector3(20.0f, 10.0f, 0.0f));
    camera.SetUp(CVector3(0.0f, 1.0f, 0.0f));
    CMapRenderer::SetCameraShaderConstants(m_renderer->GetTerrainEffect(), camera);
    EXPECT_EQ(Floats("vCamPos", 3), (std::vector<float>{0.0f, 10.0f, 0.0f}));
    EXPECT_EQ(Floats("vCamLookAtDir", 3), (std::vector<float>{1.0f, 0.0f, 0.0f}));
    // Forward is (20, 0, 0) scaled to length 1, and right is forward x up = (1, 0, 0) x (0, 1, 0)
    // = (0, 0, 1). Swapping the factors would turn it to -z.
    EXPECT_EQ(Floats("vCamRightDir", 3), (std::vector<float>{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Floats("vCamUpDir", 3), (std::vector<float>{0.0f, 1.0f, 0.0f}));
    const std::vector<float> light = Floats("vLightDir", 3);
    // The light direction is scaled to length 1 too: components of size 1, 1 and 0.5 have length
    // sqrt(1 + 1 + 0.25) = 1.5, which is the divisor here.
    EXPECT_NEAR(light[0], -1.0f / 1.5f, 1e-6);
    EXPECT_NEAR(light[2], 0.5f / 1.5f, 1e-6);
}

// The sample water never reads the underwater image: the terrain is not drawn for it, nor is it made.
TEST_F(MapRendererTest, NoUnderwaterImageForAWaterThatDoesNotReadIt) {
    MakeRenderer();
    m_renderer->Load();
    EXPECT_FALSE(m_renderer->WaterReadsUnderwaterImage());
    const std::unique_ptr<CViewport> view = MakeView();
    Device().ClearDraws();
    // The underwater image is drawn in PrepareFrame, ahead of the scene, so an empty record after
    // this call means that no pass was spent on it.
    m_renderer->PrepareFrame(*view);
    EXPECT_TRUE(Device().GetDraws().empty());
    EXPECT_EQ(m_renderer->GetUnderwaterTexture(), nullptr);
}

// A water that reads it gets it only while the water is drawn.
TEST_F(MapRendererTest, NoUnderwaterImageWhileTheWaterIsOff) {
    // This has to come before Load, which settles whether the water reads the image.
    UseWaterReadingTheUnderwaterImage();
    MakeRenderer();
    m_renderer->Load();
    EXPECT_TRUE(m_renderer->WaterReadsUnderwaterImage());
    const std::unique_ptr<CViewport> view = MakeView();
    Options().SetOption(CMapRenderingOptions::DRAW_WATER, false);
    Device().ClearDraws();
    m_renderer->PrepareFrame(*view);
    EXPECT_TRUE(Device().GetDraws().empty());
    EXPECT_EQ(m_renderer->GetUnderwaterTexture(), nullptr);
    // Turning the water back on needs no second Load: PrepareFrame checks the option each time and
    // makes the texture on demand.
    Options().SetOption(CMapRenderingOptions::DRAW_WATER, true);
    m_renderer->PrepareFrame(*view);
    EXPECT_FALSE(Device().GetDraws().empty());
    EXPECT_NE(m_renderer->GetUnderwaterTexture(), nullptr);
}

TEST_F(MapRendererTest, UnderwaterImageIsDrawnBeforeTheSceneWithTheSurroundButNotInLegacyMode) {
    UseWaterReadingTheUnderwaterImage();
    for (const bool legacy : {false, true}) {
        Options().SetOption(CMapRenderingOptions::LEGACY_MODE, legacy);
        MakeRenderer();
        m_renderer->Load();
        const std::unique_ptr<CViewport> view = MakeView();
        // The second round would otherwise still hold the 25 draws of the first, and its check for
        // an empty record would fail.
        Device().ClearDraws();
        m_renderer->PrepareFrame(*view);
        if (legacy) {
            EXPECT_TRUE(Device().GetDraws().empty());
            EXPECT_EQ(m_renderer->GetUnderwaterTexture(), nullptr);
            m_renderer->Render(*view);
            // The terrain and the water plane.
            ASSERT_EQ(Device().GetDraws().size(), 2u);
            EXPECT_EQ(Device().GetDraws()[1].technique, "Water");
            // Without vertex textures the heights come from a second vertex stream, so the terrain
            // is drawn with the declaration that has two elements.
            EXPECT_EQ(Device().GetDraws()[0].declaration,
                      m_renderer->GetDeclaration(CMapRenderer::DECL_BASE_NO_VERTEX_TEXTURE));
            continue;
        }
        // One terrain patch at pass 0, then 24 surround tiles of two triangles from memory.
        const std::vector<platform::SRecordedDraw>& draws = Device().GetDraws();
        ASSERT_EQ(draws.size(), 25u);
        EXPECT_EQ(draws[0].pass, 0u);
        for (size_t i = 1; i < draws.size(); ++i) {
            EXPECT_TRUE(draws[i].fromMemory);
            EXPECT_EQ(draws[i].type, platform::PT_TRIANGLEFAN);
            EXPECT_EQ(draws[i].primitiveCount, 2u);
        }
        EXPECT_EQ(Device().GetLastClearColor(), platform::MakeArgb(255, 5, 8, 22));
        ASSERT_NE(m_renderer->GetUnderwaterTexture(), nullptr);
    }
}

TEST_F(MapRendererTest, UnderwaterImageFollowsAResizedView) {
    UseWaterReadingTheUnderwaterImage();
    MakeRenderer();
    m_renderer->Load();
    m_renderer->PrepareFrame(*MakeView(640, 480));
    // The same renderer sees a second size, so a texture kept from the first frame would still be
    // 640 wide and fail below.
    m_renderer->PrepareFrame(*MakeView(800, 600));
    platform::SResourceDesc desc;
    ASSERT_NE(m_renderer->GetUnderwaterTexture(), nullptr);
    m_renderer->GetUnderwaterTexture()->GetLevelDesc(0, desc);
    EXPECT_EQ(desc.width, 800u);
    EXPECT_EQ(desc.height, 600u);
    // Its own depth buffer has its size (not the back buffer's); the device's comes back.
    ASSERT_NE(m_renderer->GetUnderwaterDepth(), nullptr);
    EXPECT_EQ(m_renderer->GetUnderwaterDepth()->GetDesc().width, 800u);
    EXPECT_EQ(m_renderer->GetUnderwaterDepth()->GetDesc().height, 600u);
    platform::CRenderSurface* depth = nullptr;
    Device().GetDepthStencilSurface(&depth);
    ASSERT_NE(depth, nullptr);
    EXPECT_NE(depth, m_renderer->GetUnderwaterDepth());
    EXPECT_NE(depth->GetDesc().width, 800u);
    // GetDepthStencilSurface hands out a counted reference, as in Direct3D, so the test has to
    // give it back.
    depth->Release();
}

TEST_F(MapRendererTest, DeviceLossDropsTheDefaultPoolAndResetRestoresIt) {
    UseWaterReadingTheUnderwaterImage();
    MakeRenderer();
    m_renderer->Load();
    const std::unique_ptr<CViewport> view = MakeView();
    m_renderer->PrepareFrame(*view);
    platform::CRenderTexture* colours = m_renderer->GetUnderwaterTexture();
    m_renderer->SetShaderTexture(CMapRenderer::PROVINCE_COLOR_SLOT, colours);  // any texture stands in
    // Counted while the underwater texture and its depth buffer exist. The same number after the
    // reset and one more frame shows that nothing was leaked and nothing stayed missing.
    const uint32_t resources = Device().GetLiveResourceCount();
    // Changed only after Load, so the 7 expected in m_colourModes can come from the reset alone.
    // As the list holds just that entry, Load and the first frame did not ask the builder.
    m_mapMode = 7;
    Device().LoseDevice();
    EXPECT_FALSE(m_graphics->CheckDevice());  // the first frame of a loss waits
    EXPECT_FALSE(m_graphics->CheckDevice());  // reset: dropped and restored
    EXPECT_TRUE(m_graphics->CheckDevice());
    EXPECT_EQ(m_renderer->GetUnderwaterTexture(), nullptr);
    // The slot must be emptied, since its texture died with the default pool. It stays empty here
    // because the fixture's builder makes none.
    EXPECT_EQ(m_renderer->GetShaderTexture(CMapRenderer::PROVINCE_COLOR_SLOT), nullptr);
    EXPECT_EQ(m_colourModes, std::vector<int32_t>{7});
    ASSERT_NE(m_renderer->GetTerrainEffect(), nullptr);
    // The next frame makes the underwater image again; the rest survived the reset.
    m_renderer->PrepareFrame(*view);
    EXPECT_NE(m_renderer->GetUnderwaterTexture(), nullptr);
    EXPECT_EQ(Device().GetLiveResourceCount(), resources);
    EXPECT_NE(m_renderer->GetBaseVertexBuffer(), nullptr);
}

TEST_F(MapRendererTest, TheMapTexturesFillTheTerrainSlotsAndComeBackAfterAReset) {
    maptest::CMapFolder folder("maprenderer_textures");
    folder.DrawProvinces({"12", "34"}, 8);
    std::unique_ptr<CMap> map(folder.Load());
    ASSERT_NE(map, nullptr);
    MakeRenderer();
    CMapTextures textures;
    // Connected before Load, so that the textures are in their shader slots when Load returns.
    textures.ConnectRenderer(*m_renderer, *m_graphics, *map, nullptr);
    m_mapMode = 3;
    m_renderer->Load();
    // The terrain id texture, the province colours and the terrain files the pass reads, slot by slot.
    EXPECT_EQ(m_renderer->GetShaderTexture(CMapTextures::TERRAIN_ID_SHADER_SLOT),
              textures.GetTerrainIdTexture());
    EXPECT_NE(textures.GetTerrainIdTexture(), nullptr);
    platform::CRenderTexture* colours = textures.GetProvinceColorTexture();
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(m_renderer->GetShaderTexture(CMapRenderer::PROVINCE_COLOR_SLOT), colours);
    struct SCase {
        int32_t terrainSlot, shaderSlot;
    };
    const SCase cases[] = {{TERRAIN_TEX_TOPOLOGY, 0},       {TERRAIN_TEX_FRACTAL_NOISE, 1},
                           {TERRAIN_TEX_COLORMAP, 4},       {TERRAIN_TEX_NORMAL_HEIGHT, 7},
                           {TERRAIN_TEX_WESTERNIZATION, 9}, {TERRAIN_TEX_BORDER, -1}};
    for (const SCase& c : cases) {
        EXPECT_EQ(CMapTextures::GetTerrainShaderSlot(c.terrainSlot), c.shaderSlot) << c.terrainSlot;
        // The border texture has no slot in the terrain pass and maps to -1, which must not be
        // used as an index.
        if (c.shaderSlot >= 0) {
            EXPECT_EQ(m_renderer->GetShaderTexture(c.shaderSlot), textures.GetTerrainTexture(c.terrainSlot));
        }
    }
    // A reset drops the default-pool colour texture and builds it again for the mode in force.
    const uint32_t resources = Device().GetLiveResourceCount();
    m_mapMode = 5;
    Device().LoseDevice();
    // Two calls are needed: the first only notices the loss, the second resets the device and runs
    // the restore.
    m_graphics->CheckDevice();
    m_graphics->CheckDevice();
    // The texture is fetched again instead of using colours, which points at the one the reset
    // dropped.
    ASSERT_NE(textures.GetProvinceColorTexture(), nullptr);
    EXPECT_EQ(m_renderer->GetShaderTexture(CMapRenderer::PROVINCE_COLOR_SLOT),
              textures.GetProvinceColorTexture());
    EXPECT_EQ(Device().GetLiveResourceCount(), resources);
    EXPECT_TRUE(m_fatal.empty());
    // The renderer is a fixture member and would outlive the local textures and map it was
    // connected to, so it is dropped while they still exist.
    m_renderer.reset();
}

}  // namespace
