// The graphical map on the sample map and the null back end: construction in order with the load
// steps and the wired textures, the icon sets and straits, the static objects file with its bad
// records, the per-frame visibility, the colouring modes, and device loss and reset.
#include "source/mapgraphics/graphicalmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/primitivescontainer.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/renderresource.h"
#include "source/map/construction.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/settlement.h"
#include "source/mapgraphics/emfxactorbatches.h"
#include "source/mapgraphics/emfxactorobject.h"
#include "source/mapgraphics/emfxactortype.h"
#include "source/mapgraphics/emfxanimatedactorobject.h"
#include "source/mapgraphics/emfxanimatedbatches.h"
#include "source/mapgraphics/mapcameracontrol.h"
#include "source/mapgraphics/mapmodel.h"
#include "source/mapgraphics/mapmodesubject.h"
#include "source/mapgraphics/maprenderer.h"
#include "source/mapgraphics/maptextures.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/mapgraphics/rivergeometry.h"
#include "source/mapgraphics/straits.h"
#include "tests/mapgraphics/graphicalmaptest.h"

namespace {

using GraphicalMapTest = GraphicalMapTestBase;

const char* const FIXTURE = BRENNAGARD_SOURCE_DIR "/tests/fixtures/mapgraphics/static_objects.txt";

TEST_F(GraphicalMapTest, BuildsOnTheSampleMapWithItsLoadStepsTexturesIconsAndStrait) {
    auto map = std::make_unique<CGraphicalMap>(*m_graphics, *m_map);
    EXPECT_TRUE(m_fatal.empty());
    EXPECT_EQ(map.get(), CGraphicalMap::GetInstance());
    EXPECT_EQ(m_map->GetBitmapWidth(), map->GetMapWidth());

    // The renderer's load steps are logged in their order (no loading screen yet).
    std::vector<std::string> steps;
    const std::string prefix = "Loading map graphics: ";
    for (const SLogLine& line : m_lines) {
        const size_t at = line.m_text.find(prefix);
        if (at != std::string::npos) steps.push_back(line.m_text.substr(at + prefix.size()));
    }
    for (std::string& step : steps) step.erase(step.find_last_not_of("\r\n") + 1);
    EXPECT_EQ((std::vector<std::string>{"LOAD_GFX_MRDMAP_SHADERS", "LOAD_GFX_MRDMAP_TERRAIN",
                                        "LOAD_GFX_MRDMAP_BORDERS", "LOAD_GFX_MRDMAP_RIVERS",
                                        "LOAD_GFX_MRDMAP_TEXTURES", "LOAD_GFX_MRDMAP_TREES", "LOAD_GFX"}),
              steps);

    // The textures step filled the terrain pass's slots: topology, terrain ids, province colours.
    CMapRenderer& renderer = map->GetRenderer();
    EXPECT_NE(nullptr, renderer.GetShaderTexture(0));
    EXPECT_EQ(map->GetTextures().GetTerrainIdTexture(), renderer.GetShaderTexture(2));
    ASSERT_NE(nullptr, renderer.GetShaderTexture(CMapRenderer::PROVINCE_COLOR_SLOT));
    EXPECT_EQ(map->GetTextures().GetProvinceColorTexture(),
              renderer.GetShaderTexture(CMapRenderer::PROVINCE_COLOR_SLOT));

    // One icon set per province index; out of range: none.
    const int32_t count = map->GetProvinceIconCount();
    EXPECT_EQ(m_map->GetTemplateCount(), count);
    EXPECT_NE(nullptr, map->GetProvinceIcons(0));
    EXPECT_EQ(nullptr, map->GetProvinceIcons(-1));
    EXPECT_EQ(nullptr, map->GetProvinceIcons(count));

    // Without the sample actor and model types the sample world's static objects are unknown and skipped.
    ASSERT_EQ(map->GetStaticObjects().size(), 3u);
    for (const CMapStaticObject& record : map->GetStaticObjects()) EXPECT_EQ(record.m_object, nullptr);
    EXPECT_EQ(3, CountLines(LOGCAT_ERROR, {"static.txt"}));

    // The positions file through the map: the icon sets move to their anchors and the straits are built,
    // one band for each of the seven sea crossings of the adjacency table.
    EXPECT_FALSE(map->GetStraits().HasGeometry());
    map->LoadProvincePositions();
    EXPECT_EQ(7, map->GetStraits().GetBandCount());
    EXPECT_FLOAT_EQ(290.0f, map->GetProvinceIcons(1)->GetAnchorX(0));

    map.reset();
    EXPECT_EQ(nullptr, CGraphicalMap::GetInstance());
    EXPECT_EQ(nullptr, m_map->GetPlacementStore());
}

// The sample world's rivers: ten sources and three junction markers (two on the Hino, the second waiting
// for the first's river, one of type 2 on the Asa) make thirteen rivers in layers 0 to 3, without a ring
// or a short junction river; a reload traces them again into a new buffer.
TEST_F(GraphicalMapTest, TheSampleRiversAreTracedInFourLayersAndAgainOnAReload) {
    auto map = std::make_unique<CGraphicalMap>(*m_graphics, *m_map);
    CMapRenderer& renderer = map->GetRenderer();
    std::vector<int32_t> perLayer(4, 0);
    for (const CRiverSegment& segment : renderer.GetRiverSegments()) {
        ASSERT_LT(segment.layer, 4);
        ++perLayer[segment.layer];
    }
    EXPECT_EQ(perLayer, (std::vector<int32_t>{10, 1, 1, 1}));
    EXPECT_EQ(0, CountLines(LOGCAT_GRAPHICS, {"Circular river"}));
    EXPECT_EQ(0, CountLines(LOGCAT_GRAPHICS, {"Too small river"}));
    EXPECT_EQ(0, CountLines(LOGCAT_GRAPHICS, {"River bitmap"}));
    ASSERT_NE(renderer.GetRiverVertexBuffer(), nullptr);
    map->Reload();
    EXPECT_EQ(renderer.GetRiverSegments().size(), 13u);
    EXPECT_NE(renderer.GetRiverVertexBuffer(), nullptr);
    EXPECT_TRUE(m_fatal.empty());
}

TEST_F(GraphicalMapTest, StaticObjectsLoadWithTheirBadValuesLoggedAndSkipped) {
    CGraphicalMap map(*m_graphics, *m_map);
    m_lines.clear();
    map.LoadStaticObjects(FIXTURE);  // in place of the sample world's
    const std::vector<CMapStaticObject>& objects = map.GetStaticObjects();
    ASSERT_EQ(4u, objects.size());

    // The good record: the world matrix is the scaled local matrix moved to the position.
    ASSERT_NE(nullptr, objects[0].m_object);
    const CMatrix44& world = objects[0].m_object->GetWorldMatrix();
    EXPECT_FLOAT_EQ(2.0f, world.m[0][0]);
    EXPECT_FLOAT_EQ(2.0f, world.m[2][2]);
    EXPECT_FLOAT_EQ(100.0f, world.m[3][0]);
    EXPECT_FLOAT_EQ(20.0f, world.m[3][1]);
    EXPECT_FLOAT_EQ(50.0f, world.m[3][2]);
    EXPECT_FLOAT_EQ(1.0f, objects[0].m_rotation[1]);  // kept, not applied

    // The long list keeps its first three numbers; the scale that is no number stays 0; the unknown key
    // is skipped; each is logged with the file and its line.
    EXPECT_FLOAT_EQ(30.0f, objects[1].m_position[2]);
    EXPECT_FLOAT_EQ(0.0f, objects[1].m_scale);
    const uint32_t parser = LOGCAT_BRENNAGARD_ERROR;
    EXPECT_EQ(1, CountLines(parser,
                            {"static_objects.txt", "token: 40, near line: 10", "token: big, near line: 11"}));
    EXPECT_EQ(1, CountLines(parser, {"static_objects.txt", "token: colour, near line: 15"}));
    EXPECT_FLOAT_EQ(300.0f, objects[2].m_position[0]);
    EXPECT_NE(nullptr, objects[2].m_object);

    // The unknown type: no object, the record stays, one line with the record's file and line.
    EXPECT_EQ(nullptr, objects[3].m_object);
    EXPECT_EQ(1, CountLines(LOGCAT_ERROR, {"no_such_type", "static_objects.txt", " : 19"}));
    EXPECT_EQ(3u, map.GetScene(0).GetObjects().size());

    // A missing file: nothing, silently.
    m_lines.clear();
    map.LoadStaticObjects("no/such/static.txt");
    EXPECT_TRUE(map.GetStaticObjects().empty());
    EXPECT_TRUE(m_lines.empty());
}

// Only objects in view and, for a type with a cull distance, nearer than it (measured across the map
// from the camera's eye) are queued in scene 0; without a camera nothing is.
TEST_F(GraphicalMapTest, UpdateQueuesTheStaticObjectsInViewAndWithinTheirCullDistance) {
    CGraphicalMap map(*m_graphics, *m_map);
    map.LoadStaticObjects(FIXTURE);
    CViewport view(1024, 768);
    map.Update(view, 0.02f);
    EXPECT_EQ(0, map.GetQueuedCount());

    CMapCameraControl camera(m_graphics.get(), nullptr);
    map.SetCamera(&camera);
    struct SCase {
        float eyeX, eyeZ;
        int32_t queued;  // the culled post at (100, 50) joins the two plain ones when near
    };
    for (const SCase& c : {SCase{100.0f, 50.0f, 3}, SCase{199.0f, 50.0f, 3}, SCase{100.0f, 151.0f, 2},
                           SCase{400.0f, 300.0f, 2}}) {
        camera.SetPosition(CVector3(c.eyeX, 900.0f, c.eyeZ));
        camera.ApplyToCamera();
        map.Update(view, 0.02f);
        EXPECT_EQ(c.queued, map.GetQueuedCount()) << c.eyeX << "," << c.eyeZ;
        EXPECT_EQ(static_cast<size_t>(c.queued), map.GetScene(0).GetQueue().size());
        EXPECT_EQ(c.queued == 3, map.GetStaticObjects()[0].m_object->IsInView());
    }
}

// The colouring types 0..19 rebuild the province colour texture; others are ignored. A lost device
// drops the texture and the reset builds it again for the current type.
TEST_F(GraphicalMapTest, MapModesAndDeviceLossRebuildTheProvinceColours) {
    CGraphicalMap map(*m_graphics, *m_map);
    CMapRenderer& renderer = map.GetRenderer();
    for (const int32_t mode : {3, 19, 20, -1}) map.RefreshProvinceColors(mode);
    EXPECT_EQ(19, map.GetProvinceColorMode());

    Device().LoseDevice();
    EXPECT_FALSE(m_graphics->CheckDevice());
    EXPECT_FALSE(m_graphics->CheckDevice());
    EXPECT_TRUE(m_graphics->CheckDevice());
    ASSERT_NE(nullptr, map.GetTextures().GetProvinceColorTexture());
    EXPECT_EQ(map.GetTextures().GetProvinceColorTexture(),
              renderer.GetShaderTexture(CMapRenderer::PROVINCE_COLOR_SLOT));
    EXPECT_EQ(19, map.GetProvinceColorMode());
    EXPECT_TRUE(m_fatal.empty());
}

// The sample actor types load their actors, motions and textures without an error, and the sample world
// places one static object of each: the animated soldier an animated instance, the statue a static one,
// each queueing in its type's batch of its kind.
TEST_F(GraphicalMapTest, TheSampleActorsLoadAndStandOnTheMap) {
    m_graphics->ReadGfxFile("interface/sample_actors.gfx");
    for (const char* name : {"sample_soldier", "sample_soldier_statue"}) {
        auto* type = dynamic_cast<CEMFXActorType*>(m_graphics->FindObjectType(name));
        ASSERT_NE(type, nullptr) << name;
        EXPECT_TRUE(type->LoadIfPhase(*m_graphics, 3));
        EXPECT_NE(type->GetActor(), nullptr) << name;
        EXPECT_FALSE(type->GetBindings().empty()) << name;
    }
    EXPECT_NE(static_cast<CEMFXActorType*>(m_graphics->FindObjectType("sample_soldier"))
                  ->GetAnimation("idle")
                  .first,
              nullptr);
    auto map = std::make_unique<CGraphicalMap>(*m_graphics, *m_map);
    ASSERT_EQ(map->GetStaticObjects().size(), 3u);
    int animated = 0;
    for (const CMapStaticObject& record : map->GetStaticObjects()) {
        if (record.m_type == "torii_gate") continue;  // the sample models' gate
        ASSERT_NE(record.m_object, nullptr) << record.m_type;
        animated += dynamic_cast<CEMFXAnimatedActorObject*>(record.m_object) != nullptr ? 1 : 0;
        EXPECT_TRUE(record.m_object->QueueForBatch());
    }
    EXPECT_EQ(animated, 1);
    EXPECT_TRUE(HasActorBatches(*m_graphics));
    EXPECT_TRUE(HasAnimatedActorBatches(*m_graphics));
    ClearActorBatches(*m_graphics);
    ClearAnimatedActorBatches(*m_graphics);
    EXPECT_FALSE(m_graphics->HasQueuedInstances());
    EXPECT_EQ(1, CountLines(LOGCAT_ERROR, {"torii_gate"}));
    EXPECT_EQ(0, CountLines(LOGCAT_BRENNAGARD_ERROR, {}));
    EXPECT_TRUE(m_fatal.empty());
}

// The figures of the animation kit answer for themselves whether they are in view (their type answers
// no): the map's update queues the animated soldier and the static statue in their batches while the
// camera looks at them, and neither from beyond the soldier's cull distance with the statue out of view.
TEST_F(GraphicalMapTest, FiguresInViewAreQueuedInTheirBatches) {
    m_graphics->ReadGfxFile("interface/sample_actors.gfx");
    for (const char* name : {"sample_soldier", "sample_soldier_statue"})
        ASSERT_TRUE(
            static_cast<CEMFXActorType*>(m_graphics->FindObjectType(name))->LoadIfPhase(*m_graphics, 3));
    CGraphicalMap map(*m_graphics, *m_map);
    // The kit's frame step moves an animated figure's box to where it stands (the program's callback).
    for (const CMapStaticObject& record : map.GetStaticObjects()) {
        if (auto* figure = dynamic_cast<CEMFXAnimatedActorObject*>(record.m_object)) {
            figure->BeforeKitUpdate();
            figure->RefreshBounds(true);
        }
    }
    CViewport view(1024, 768);
    CMapCameraControl camera(m_graphics.get(), nullptr);
    map.SetCamera(&camera);
    struct SCase {
        CVector3 lookAt;
        bool animated, fixed;
    };
    // The soldier stands at (292, 182), the statue at (358, 149); the cull distance is 400.
    for (const SCase& c : {SCase{CVector3(320.0f, 0.0f, 165.0f), true, true},
                           SCase{CVector3(760.0f, 0.0f, 380.0f), false, false}}) {
        camera.JumpTo(CVector3(c.lookAt.x, 300.0f, c.lookAt.z));
        view.CopyCameraState(camera.GetCamera());
        view.GetCamera().UpdateViewProjection();
        view.GetCamera().UpdateFrustum();
        map.Update(view, 0.02f);
        EXPECT_EQ(c.animated, HasAnimatedActorBatches(*m_graphics)) << c.lookAt.x;
        EXPECT_EQ(c.fixed, HasActorBatches(*m_graphics)) << c.lookAt.x;
    }
    EXPECT_TRUE(m_fatal.empty());
}

// The map's army figures and holders' shields load with one binding per material, each drawn by the
// technique of its material's name, the figures skinned on their bones, and the figures' hands hold
// their spears.
TEST_F(GraphicalMapTest, TheArmyFiguresAndShieldsLoadWithATechniquePerMaterial) {
    m_graphics->ReadGfxFile("interface/map_icons.gfx");
    struct SCase {
        const char* type;
        std::vector<std::string> techniques;
        bool skinned;
    };
    const SCase cases[] = {
        {"levy_sprite", {"tunic", "skin", "kasa", "pole", "banner"}, true},
        {"retinue_arquebusier_sprite", {"tunic", "skin", "kasa", "pole", "banner"}, true},
        {"levy_sprite_weapon", {"pole", "blade"}, true},
        {"count_shield", {"pole", "banner"}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.type);
        auto* type = dynamic_cast<CEMFXActorType*>(m_graphics->FindObjectType(c.type));
        ASSERT_NE(type, nullptr);
        ASSERT_TRUE(type->LoadIfPhase(*m_graphics, 3));
        ASSERT_EQ(type->GetBindings().size(), c.techniques.size());
        for (size_t i = 0; i < c.techniques.size(); ++i) {
            const CEMFXActorBinding& binding = *type->GetBindings()[i];
            EXPECT_EQ(binding.m_techniqueName, c.techniques[i]);
            EXPECT_TRUE(binding.m_hasTechnique);
            EXPECT_EQ(binding.m_skinned, c.skinned);
            EXPECT_GT(binding.m_triangleCount, 0);
        }
    }
    auto* figure = static_cast<CEMFXActorType*>(m_graphics->FindObjectType("levy_sprite"));
    EXPECT_GE(figure->GetActor()->FindNode("Right_hand_node"), 0);
    EXPECT_NE(figure->GetAnimation("move").first, nullptr);
    EXPECT_EQ(0, CountLines(LOGCAT_BRENNAGARD_ERROR, {}));
    EXPECT_TRUE(m_fatal.empty());
}

// A province's construction in progress stands on the map as its model (type "build") beside the castle,
// with the progress bar over it at the construction's percent; the model follows its place when the
// province's castle anchor moves, and both go when the construction is done with.
TEST_F(GraphicalMapTest, AConstructionInProgressStandsOnTheMapWithItsBar) {
    m_graphics->ReadGfxFile("interface/map_icons.gfx");
    for (const char* name : {"build", "construction_bar"})
        ASSERT_TRUE(m_graphics->FindObjectType(name)->LoadIfPhase(*m_graphics, 3)) << name;
    CGraphicalMap map(*m_graphics, *m_map);
    CMapCameraControl camera(m_graphics.get(), nullptr);
    map.SetCamera(&camera);
    CViewport view(1024, 768);
    CProvince* province = m_map->GetProvince(1);
    ASSERT_NE(province, nullptr);
    map.Update(view, 0.02f);
    EXPECT_EQ(map.GetConstructionModel(1), nullptr);

    auto* work = new CSettlementConstruction(&province->GetCastle());
    work->Start(CDate("1560.1.1"), CDate("1560.1.11"));
    province->GetCastle().SetConstruction(work);
    map.Update(view, 0.02f);
    const CGraphicalMap::SConstructionModel* record = map.GetConstructionModel(1);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->model, nullptr);
    ASSERT_NE(record->model->GetInstance(), nullptr);
    ASSERT_NE(record->bar, nullptr);
    EXPECT_EQ(record->progress, work->GetProgress());
    const CVector3& castle = map.GetProvinceIcons(1)->GetSlotPosition(1);
    EXPECT_FLOAT_EQ(record->model->GetInstance()->GetWorldMatrix().m[3][0], castle.x + 7.0f);
    EXPECT_FLOAT_EQ(record->model->GetInstance()->GetWorldMatrix().m[3][2], castle.z + 7.0f);
    EXPECT_FLOAT_EQ(record->bar->GetWorldMatrix().m[3][2], castle.z + 7.0f - 6.1f);
    // Drawn, the bar takes its world matrix from its own place under the scene's root: it stays there.
    record->bar->Draw(nullptr, nullptr, CMatrix44(), 0.0f, 0, 0);
    EXPECT_FLOAT_EQ(record->bar->GetWorldMatrix().m[3][0], castle.x + 7.0f);
    EXPECT_FLOAT_EQ(record->bar->GetWorldMatrix().m[3][2], castle.z + 7.0f - 6.1f);

    // The castle's anchor moves: the model goes with it (the slot reference reads the moved castle).
    CProvinceMapIcons* icons = map.GetProvinceIcons(1);
    icons->SetAnchorPosition(0, icons->GetAnchorX(0) + 20.0f, icons->GetAnchorY(0));
    icons->Layout([&map](float x, float z) { return map.GetTerrainHeight(x, z); });
    map.Update(view, 0.02f);
    EXPECT_FLOAT_EQ(map.GetConstructionModel(1)->model->GetInstance()->GetWorldMatrix().m[3][0],
                    castle.x + 7.0f);

    province->GetCastle().ClearConstruction();
    map.Update(view, 0.02f);
    EXPECT_EQ(map.GetConstructionModel(1), nullptr);
    EXPECT_TRUE(m_fatal.empty());
}

// The sample models: the map is lit by "MapSetLight" and the torii gate stands on the map as a mesh
// whose two materials the 3D pass draws with the mesh effect.
TEST_F(GraphicalMapTest, TheSampleToriiGateStandsOnTheLitMap) {
    m_graphics->ReadGfxFile("interface/sample_models.gfx");
    CGfxType* torii = m_graphics->FindObjectType("torii_gate");
    ASSERT_NE(torii, nullptr);
    ASSERT_NE(torii->Get3D(), nullptr);
    EXPECT_TRUE(torii->LoadIfPhase(*m_graphics, 3));
    torii->Get3D()->RegisterObjectType(*m_graphics);
    auto map = std::make_unique<CGraphicalMap>(*m_graphics, *m_map);
    EXPECT_EQ(m_graphics->GetLights().size(), 3u);
    EXPECT_EQ(0, CountLines(LOGCAT_GRAPHICS, {"Unknown light type"}));
    CSceneObject* gate = nullptr;
    for (const CMapStaticObject& record : map->GetStaticObjects())
        if (record.m_type == "torii_gate") gate = record.m_object;
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(gate->GetMeshList(), nullptr);
    EXPECT_EQ(gate->GetMeshList()->size(), 2u);
    auto& device = static_cast<platform::CNullRenderDevice&>(*m_graphics->GetDevice());
    device.ClearDraws();
    // Shown when made; the frame's update queues it while in view.
    EXPECT_TRUE(gate->IsShown());
    map->GetScene(0).ClearQueue();
    map->GetScene(0).Enqueue(gate);
    m_graphics->RenderScene(m_graphics->GetDefaultViewport(), &map->GetScene(0), true);
    int32_t withEffect = 0;
    for (const platform::SRecordedDraw& draw : device.GetDraws())
        withEffect += draw.technique == "Lit" ? 1 : 0;
    EXPECT_EQ(withEffect, 2);
    EXPECT_EQ(0, CountLines(LOGCAT_BRENNAGARD_ERROR, {}));
    EXPECT_TRUE(m_fatal.empty());
}

}  // namespace

// The map builds one name per land province in "mapfont" and draws those near the eye with the
// map-name technique; without a world no province has an owner, so a label mode finds no groups. The
// same label mode again changes nothing; a refresh of mode 4 stays 4.
TEST_F(GraphicalMapTest, ProvinceNamesAreBuiltInTheMapFontAndDrawnNearTheEye) {
    m_graphics->ReadGfx(
        *TextParser("bitmapfonts = { bitmapfont = { name = \"mapfont\" fontName = \"akitsu_title\" } }\n"));
    CGraphicalMap map(*m_graphics, *m_map);
    ASSERT_NE(nullptr, map.GetMapFont());
    size_t land = 0;
    for (int32_t id = 1; id < m_map->GetProvinceCount(); ++id) {
        const CProvinceTemplate* place = m_map->GetProvinceTemplate(id);
        land += place && place->IsLand() ? 1 : 0;
    }
    EXPECT_EQ(land, map.GetProvinceNames().size());

    EXPECT_EQ(4, map.GetMapMode());
    map.RefreshMapMode();
    EXPECT_EQ(4, map.GetMapMode());
    map.SetMapMode(0);
    map.RefreshMapModeIfCurrent(2);
    EXPECT_EQ(0, map.GetMapMode());
    EXPECT_TRUE(map.GetGroupLabels().empty());

    const float saved = NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE;
    CViewport view(1024, 768);
    CMapCameraControl camera(m_graphics.get(), nullptr);
    map.SetCamera(&camera);
    auto namesDrawn = [&](float distance) {
        NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE = distance;
        camera.JumpTo(CVector3(300.0f, 150.0f, 200.0f));
        view.CopyCameraState(camera.GetCamera());
        view.GetCamera().UpdateViewProjection();
        view.GetCamera().UpdateFrustum();
        view.UpdateFrustum();
        Device().ClearDraws();
        map.Render(view);
        size_t count = 0;
        for (const platform::SRecordedDraw& draw : Device().GetDraws())
            count += draw.technique == "mapname" ? 1 : 0;
        return count;
    };
    EXPECT_EQ(0u, namesDrawn(0.0f));
    const size_t near = namesDrawn(150.0f);
    EXPECT_GT(near, 0u);
    EXPECT_LT(near, land);
    EXPECT_GE(namesDrawn(2000.0f), near);
    NDefines::NGraphics::PROVINCE_NAME_DRAW_DISTANCE = saved;
    map.SetCamera(nullptr);
}

// A renamed province has the names on the map rebuilt at the map's next update (not at once: renames
// only take note); renaming it to its own name changes nothing.
TEST_F(GraphicalMapTest, ARenamedProvinceHasTheNamesRebuiltAtTheNextUpdate) {
    m_graphics->ReadGfx(
        *TextParser("bitmapfonts = { bitmapfont = { name = \"mapfont\" fontName = \"akitsu_title\" } }\n"));
    CGraphicalMap map(*m_graphics, *m_map);
    auto vertices = [&map] {
        int32_t count = 0;
        for (const CMapName& name : map.GetProvinceNames()) count += name.m_vertices->GetVertexCount();
        return count;
    };
    const int32_t before = vertices();
    ASSERT_GT(before, 0);
    CProvince* province = nullptr;
    for (int32_t id = 1; id < m_map->GetProvinceCount() && !province; ++id) {
        const CProvinceTemplate* place = m_map->GetProvinceTemplate(id);
        if (place && place->IsLand()) province = m_map->GetProvince(id);
    }
    ASSERT_NE(province, nullptr);
    const std::string former = province->GetName();
    province->SetName(former + " of the Thousand Autumn Winds");
    EXPECT_EQ(vertices(), before);
    CViewport view(1024, 768);
    map.Update(view, 0.0f);
    EXPECT_GT(vertices(), before);
    province->SetName(former);
    map.Update(view, 0.0f);
    EXPECT_EQ(vertices(), before);
}

// The subject set on the map colours the provinces of colouring type 18 from the next refresh on; once
// taken away, type 18 asks nobody.
TEST_F(GraphicalMapTest, TheMapModeSubjectColoursTypeEighteen) {
    struct SCountingSubject : CMapModeSubject {
        void ColorProvince(const CProvince&, uint8_t* bgr) override {
            bgr[0] = bgr[1] = bgr[2] = 200;
            ++calls;
        }
        int32_t calls = 0;
    } subject;
    CGraphicalMap map(*m_graphics, *m_map);
    map.SetMapModeSubject(&subject);
    EXPECT_TRUE(map.RefreshProvinceColors(18));
    const int32_t calls = subject.calls;
    EXPECT_GT(calls, 0);
    map.SetMapModeSubject(nullptr);
    EXPECT_TRUE(map.RefreshProvinceColors(18));
    EXPECT_EQ(calls, subject.calls);
}
