// The map renderer's trees on the sample map and the null device: the forest built at load and painted
// into the terrain grid, the tree types bound to "mapobject_" meshes, and the instanced tree pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/gfxtypes/gfxtype.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/graphics/xfilereader.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/renderresource.h"
#include "source/map/terraindefinition.h"
#include "source/mapgraphics/forestgeometry.h"
#include "source/mapgraphics/forestsource.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/maprenderer.h"
#include "source/mapgraphics/treemesh.h"
#include "tests/mapgraphics/graphicalmaptest.h"

namespace {

using namespace platform;

constexpr float FAR_AWAY = 3.4028235e38f;

class MapRendererTreesTest : public GraphicalMapTestBase {
protected:
    void TearDown() override {
        // The options are the process's settings: every test leaves them as it found them.
        Options() = m_savedOptions;
        GraphicalMapTestBase::TearDown();
    }
    static CMapRenderingOptions& Options() { return CGameSettings::GetInstance()->GetMapRenderingOptions(); }
    void ReadTreeTypes() {
        m_graphics->ReadGfxFile("interface/sample_trees.gfx");
        for (const char* name : {"mapobject_1", "mapobject_2"}) {
            CGfxType* type = m_graphics->FindObjectType(name);
            ASSERT_NE(type, nullptr) << name;
            type->LoadIfPhase(*m_graphics, 3);
        }
    }
    int32_t CountForestPixels() const {
        const CTerrainDefinition* forest = FindForestDefinition(*m_map);
        int32_t count = 0;
        for (int32_t y = 0; y < m_map->GetBitmapHeight(); ++y)
            for (int32_t x = 0; x < m_map->GetBitmapWidth(); ++x)
                count += m_map->GetTerrainDefinitionAt(CPoint(x, y)) == forest ? 1 : 0;
        return count;
    }
    // A view looking steeply down on the map from above the point.
    static std::unique_ptr<CViewport> MakeView(float x, float z) {
        auto view = std::make_unique<CViewport>(1024, 768);
        CCamera& camera = view->GetCamera();
        camera.SetEye(CVector3(x, 300.0f, z));
        camera.SetTarget(CVector3(x, 0.0f, z + 150.0f));
        camera.SetUp(CVector3(0.0f, 1.0f, 0.0f));
        camera.UpdateViewProjection();
        camera.UpdateFrustum();
        return view;
    }
    const CMapRenderingOptions m_savedOptions = Options();

    std::vector<SRecordedDraw> TreeDraws() const {
        std::vector<SRecordedDraw> draws;
        for (const SRecordedDraw& draw : Device().GetDraws())
            if (draw.technique == "Tree") draws.push_back(draw);
        return draws;
    }
};

TEST_F(MapRendererTreesTest, TheSampleForestIsBuiltPaintedIntoTheTerrainAndBoundToItsMeshes) {
    ReadTreeTypes();
    const int32_t forestBefore = CountForestPixels();
    auto map = std::make_unique<CGraphicalMap>(*m_graphics, *m_map);
    ASSERT_TRUE(m_fatal.empty());
    const CMapRenderer& renderer = map->GetRenderer();
    const CForestGeometry* forest = renderer.GetForest();
    ASSERT_NE(forest, nullptr);
    ASSERT_GT(forest->GetTreeCount(), 1000u);
    // One buffer per batch, in the batches' order, each holding its instances.
    const std::vector<CTreeInstanceBuffer>& buffers = renderer.GetTreeBuffers();
    ASSERT_EQ(buffers.size(), forest->GetBatches().size());
    for (size_t i = 0; i < buffers.size(); ++i) {
        const CTreeBatch& batch = forest->GetBatches()[i];
        ASSERT_NE(buffers[i].buffer, nullptr);
        EXPECT_EQ(buffers[i].count, batch.instances.size());
        EXPECT_EQ(buffers[i].type, batch.type);
        EXPECT_EQ(buffers[i].cell, batch.cell);
        EXPECT_EQ(buffers[i].buffer->GetDesc().width, batch.instances.size() * 24u);
    }
    EXPECT_EQ(1,
              CountLines(LOGCAT_GRAPHICS, {"Forest: " + std::to_string(forest->GetTreeCount()) + " trees"}));
    // Painting the trees' footprints makes the forest grow into the blocks the bitmap marked.
    EXPECT_GT(CountForestPixels(), forestBefore);
    // Tree type t draws "mapobject_<t + 1>": a near and a far level of fewer triangles, both coordinate
    // sets, its texture on both; the far one past 200 units (squared).
    for (int32_t t : {0, 1}) {
        const STreeObjectType* type = renderer.GetTreeType(t);
        ASSERT_NE(type, nullptr) << t;
        EXPECT_EQ(type->name, "mapobject_" + std::to_string(t + 1));
        ASSERT_EQ(type->meshes.size(), 2u);
        EXPECT_GT(type->meshes[1]->GetTriangleCount(), 0u);
        EXPECT_LT(type->meshes[1]->GetTriangleCount() * 4, type->meshes[0]->GetTriangleCount());
        EXPECT_NE(type->meshes[0]->GetTexture(0), nullptr);
        EXPECT_EQ(type->meshes[1]->GetTexture(0), type->meshes[0]->GetTexture(0));
        EXPECT_EQ(type->switchDistance, 200.0f * 200.0f);
    }
    EXPECT_EQ(renderer.GetTreeType(2), nullptr);
    EXPECT_EQ(0, CountLines(LOGCAT_GRAPHICS, {"failed to load"}));
}

// The game paints the forest when it loads the map, with or without graphics, and the renderer's build
// then paints no pixel more: the ground a battle reads is the same on a headless host and a drawn client.
TEST_F(MapRendererTreesTest, TheGamePaintsTheSameForestAsTheRendererWithoutGraphics) {
    const int32_t before = CountForestPixels();
    PaintForestOnMap(*m_map);
    const int32_t painted = CountForestPixels();
    EXPECT_GT(painted, before);
    ReadTreeTypes();
    auto map = std::make_unique<CGraphicalMap>(*m_graphics, *m_map);
    ASSERT_NE(map->GetRenderer().GetForest(), nullptr);
    EXPECT_GT(map->GetRenderer().GetForest()->GetTreeCount(), 0u);
    EXPECT_EQ(CountForestPixels(), painted);
}

TEST_F(MapRendererTreesTest, TreesAreDrawnInstancedByTypeThenNearestCellFirstInMapModeZeroOnly) {
    ReadTreeTypes();
    auto map = std::make_unique<CGraphicalMap>(*m_graphics, *m_map);
    CMapRenderer& renderer = map->GetRenderer();
    const std::vector<CTreeInstanceBuffer>& buffers = renderer.GetTreeBuffers();
    // The eye stands inside cell (row 3, column 3) of 96 x 48 cells.
    const std::unique_ptr<CViewport> view = MakeView(330.0f, 160.0f);
    float distances[64];
    renderer.ComputeCellDistances(view->GetCamera(), distances);
    EXPECT_EQ(distances[3 * 8 + 3], 0.0f);
    size_t visible = 0;
    for (const CTreeInstanceBuffer& buffer : buffers) visible += distances[buffer.cell] != FAR_AWAY ? 1 : 0;
    ASSERT_GT(visible, 0u);
    ASSERT_LT(visible, buffers.size());

    Device().ClearDraws();
    renderer.Render(*view);
    const std::vector<SRecordedDraw> draws = TreeDraws();
    ASSERT_EQ(draws.size(), visible);
    int32_t lastType = -1;
    float lastDistance = 0.0f;
    int32_t levels[2] = {0, 0};
    for (const SRecordedDraw& draw : draws) {
        const auto found =
            std::find_if(buffers.begin(), buffers.end(),
                         [&draw](const CTreeInstanceBuffer& b) { return b.buffer == draw.streams[2]; });
        ASSERT_NE(found, buffers.end());
        EXPECT_EQ(draw.instanceCount, found->count);
        EXPECT_EQ(draw.streamFrequencies[0], STREAMSOURCE_INDEXEDDATA | found->count);
        EXPECT_EQ(draw.streamFrequencies[1], STREAMSOURCE_INDEXEDDATA | found->count);
        EXPECT_EQ(draw.streamFrequencies[2], STREAMSOURCE_INSTANCEDATA | 1u);
        EXPECT_EQ(draw.declaration, renderer.GetDeclaration(CMapRenderer::DECL_TREE));
        // Cells past the switch distance draw the far level.
        const float distance = distances[found->cell];
        const STreeObjectType& type = *renderer.GetTreeType(found->type);
        const CTreeMesh& mesh = *type.meshes[distance > type.switchDistance ? 1 : 0];
        levels[distance > type.switchDistance ? 1 : 0] += 1;
        EXPECT_EQ(draw.vertexCount, mesh.GetVertexCount());
        EXPECT_EQ(draw.primitiveCount, mesh.GetTriangleCount());
        // By type, then by distance: the eye's own cell (0) leads its type.
        if (found->type == lastType) {
            EXPECT_GE(distance, lastDistance);
        } else {
            EXPECT_GT(found->type, lastType);
        }
        if (found->type != lastType && found->cell == 3 * 8 + 3) {
            EXPECT_EQ(distance, 0.0f);
        }
        lastType = found->type;
        lastDistance = distance;
    }
    EXPECT_GT(levels[0], 0);
    // Looking across the whole map from a corner, the cells past the switch distance draw the far level.
    auto across = std::make_unique<CViewport>(1024, 768);
    across->GetCamera().SetEye(CVector3(20.0f, 200.0f, 20.0f));
    across->GetCamera().SetTarget(CVector3(500.0f, 0.0f, 300.0f));
    across->GetCamera().SetUp(CVector3(0.0f, 1.0f, 0.0f));
    across->GetCamera().UpdateViewProjection();
    across->GetCamera().UpdateFrustum();
    renderer.ComputeCellDistances(across->GetCamera(), distances);
    Device().ClearDraws();
    renderer.Render(*across);
    int32_t farDraws = 0;
    for (const SRecordedDraw& draw : TreeDraws()) {
        const auto found =
            std::find_if(buffers.begin(), buffers.end(),
                         [&draw](const CTreeInstanceBuffer& b) { return b.buffer == draw.streams[2]; });
        ASSERT_NE(found, buffers.end());
        const STreeObjectType& type = *renderer.GetTreeType(found->type);
        const size_t level = distances[found->cell] > type.switchDistance ? 1 : 0;
        EXPECT_EQ(draw.primitiveCount, type.meshes[level]->GetTriangleCount());
        farDraws += static_cast<int32_t>(level);
    }
    EXPECT_GT(farDraws, 0);
    // The frequencies are back to ordinary streams after the pass.
    for (uint32_t stream = 0; stream < 3; ++stream) EXPECT_EQ(Device().GetStreamSourceFreq(stream), 1u);

    // No trees with the option off or in any other map mode.
    Options().SetOption(CMapRenderingOptions::DRAW_TREES, false);
    Device().ClearDraws();
    renderer.Render(*view);
    EXPECT_TRUE(TreeDraws().empty());
    Options().SetOption(CMapRenderingOptions::DRAW_TREES, true);
    // Colouring type 1 is a province-coloured map mode.
    map->RefreshProvinceColors(1);
    Device().ClearDraws();
    renderer.Render(*view);
    EXPECT_TRUE(TreeDraws().empty());
}

// The trees open the frame's map passes: whatever the post-processing and the interface of the previous
// frame left set (no depth test, no depth writes, blending), they are drawn depth-tested, writing depth
// and opaque, so that the terrain drawn after them does not cover them.
TEST_F(MapRendererTreesTest, TreesDoNotInheritThePreviousFramesDepthAndBlendStates) {
    ReadTreeTypes();
    auto map = std::make_unique<CGraphicalMap>(*m_graphics, *m_map);
    CMapRenderer& renderer = map->GetRenderer();
    for (int32_t option = 0; option < CMapRenderingOptions::OPTION_COUNT; ++option)
        Options().SetOption(option, option == CMapRenderingOptions::DRAW_TREES);
    const std::unique_ptr<CViewport> view = MakeView(330.0f, 160.0f);
    Device().SetRenderState(RS_ZENABLE, 0);
    Device().SetRenderState(RS_ZWRITEENABLE, 0);
    Device().SetRenderState(RS_ALPHABLENDENABLE, 1);
    Device().ClearDraws();
    renderer.Render(*view);
    ASSERT_FALSE(TreeDraws().empty());
    EXPECT_EQ(Device().GetRenderState(RS_ZENABLE), 1u);
    EXPECT_EQ(Device().GetRenderState(RS_ZWRITEENABLE), 1u);
    EXPECT_EQ(Device().GetRenderState(RS_ALPHABLENDENABLE), 0u);
}

TEST_F(MapRendererTreesTest, MissingTypesAndMeshesWithoutTheSecondSetAreLoggedAndNotDrawn) {
    // Without the tree types each tree type of the sample forest is logged once and nothing is drawn.
    auto map = std::make_unique<CGraphicalMap>(*m_graphics, *m_map);
    EXPECT_EQ(1, CountLines(LOGCAT_GRAPHICS, {"mapobject_1 failed to load"}));
    EXPECT_EQ(1, CountLines(LOGCAT_GRAPHICS, {"mapobject_2 failed to load"}));
    Device().ClearDraws();
    map->GetRenderer().Render(*MakeView(330.0f, 160.0f));
    EXPECT_TRUE(TreeDraws().empty());
    map.reset();

    // A far level that cannot be read leaves its type drawing the near level at every distance.
    const std::string gfx = (std::filesystem::temp_directory_path() / "gui51_far_trees.gfx").string();
    std::ofstream(gfx)
        << "objectTypes = { meshType = { name = \"mapobject_1\" xFile = \"gfx\\models\\tree_pine.x\"\n"
           "farXFile = \"gfx\\models\\no_such_tree.x\" switchDistance = 10 } }\n";
    ASSERT_TRUE(m_graphics->ReadGfxFile(gfx));
    std::filesystem::remove(gfx);
    m_graphics->FindObjectType("mapobject_1")->LoadIfPhase(*m_graphics, 3);
    m_lines.clear();
    map = std::make_unique<CGraphicalMap>(*m_graphics, *m_map);
    const STreeObjectType* nearOnly = map->GetRenderer().GetTreeType(0);
    ASSERT_NE(nearOnly, nullptr);
    EXPECT_EQ(nearOnly->meshes.size(), 1u);
    EXPECT_EQ(nearOnly->switchDistance, FAR_AWAY);
    EXPECT_EQ(1, CountLines(LOGCAT_GRAPHICS, {"mapobject_1 submesh 1", "no_such_tree.x"}));
    map.reset();

    // A second MeshTextureCoords block is the second set; a mesh without it cannot be a tree mesh.
    const std::string both =
        "xof 0303txt 0032\nMesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
        "MeshTextureCoords { 3; 0;0;, 1;0;, 0;1;; }\nMeshTextureCoords { 3; 0;0.5;, 1;0.5;, 0;1;; } }\n";
    const std::string one =
        "xof 0303txt 0032\nMesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
        "MeshTextureCoords { 3; 0;0;, 1;0;, 0;1;; } }\n";
    SXMeshData withSecond, without;
    ASSERT_TRUE(
        CXFileReader::Read(reinterpret_cast<const uint8_t*>(both.data()), both.size(), "both.x", withSecond));
    ASSERT_TRUE(
        CXFileReader::Read(reinterpret_cast<const uint8_t*>(one.data()), one.size(), "one.x", without));
    EXPECT_EQ(withSecond.secondUvMeshes, 1u);
    EXPECT_EQ(withSecond.vertices[1].uv2[0], 1.0f);
    EXPECT_EQ(withSecond.vertices[1].uv2[1], 0.5f);
    EXPECT_EQ(withSecond.vertices[1].uv[1], 0.0f);
    EXPECT_EQ(without.secondUvMeshes, 0u);
    CTreeMesh mesh;
    EXPECT_TRUE(mesh.Build(m_graphics->GetDevice(), withSecond, 2.0f, "mapobject_9 submesh 0 (both.x)"));
    EXPECT_EQ(mesh.GetVertexCount(), 3u);
    EXPECT_EQ(mesh.GetTriangleCount(), 1u);
    m_lines.clear();
    EXPECT_FALSE(mesh.Build(m_graphics->GetDevice(), without, 1.0f, "mapobject_9 submesh 0 (one.x)"));
    EXPECT_FALSE(mesh.IsBuilt());
    EXPECT_EQ(1, CountLines(LOGCAT_GRAPHICS, {"mapobject_9 submesh 0 (one.x) is missing second uv set"}));
}

}  // namespace
