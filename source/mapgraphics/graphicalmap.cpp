// CGraphicalMap: construction in its fixed order, the static objects, the per-frame passes, loss and
// reset.
#include "source/mapgraphics/graphicalmap.h"

#include <ostream>
#include <utility>

#include "brennagardlib/animkit/kitactormanager.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/tarnbitmap.h"
#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/light.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/map/map.h"
#include "source/mapgraphics/bordergeometry.h"
#include "source/mapgraphics/borderkind.h"
#include "source/mapgraphics/emfxactorbatches.h"
#include "source/mapgraphics/emfxanimatedbatches.h"
#include "source/mapgraphics/flagtexturemap.h"
#include "source/mapgraphics/forestgeometry.h"
#include "source/mapgraphics/forestsource.h"
#include "source/mapgraphics/gamegraphics.h"
#include "source/mapgraphics/mapcameracontrol.h"
#include "source/mapgraphics/mappostprocess.h"
#include "source/mapgraphics/maprenderer.h"
#include "source/mapgraphics/maptextures.h"
#include "source/mapgraphics/movearrow.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/mapgraphics/provinceplacements.h"
#include "source/mapgraphics/rivergeometry.h"
#include "source/mapgraphics/straits.h"

namespace {

const char* const SOURCE = "vx3graphicalmap";

CGraphicalMap* g_graphicalMap = nullptr;

const char* const MAP_FONT = "mapfont";

// Whether the object of a 3D type is drawn this frame: nearer than its type's cull distance (squared
// values, no root) and in view by its own test. The instance answers, not its type: the animation
// kit's figures leave the question to their instances (their type answers no), and a mesh instance asks
// its type at its position.
bool IsVisible(CSceneObject& object, const CCamera& camera, float squaredDistance) {
    CGfxType* type = object.GetGfxType();
    CGfxObjectType* type3D = type ? type->Get3D() : nullptr;
    if (!type3D) return false;
    return type3D->GetCullDistanceSquared() > squaredDistance && object.CheckInView(&camera);
}

}  // namespace

const char* const CGraphicalMap::LIGHT_TYPE = "MapSetLight";

namespace {
CMemberCallback<CGraphicalMap>::Handlers ShieldHandlers() {
    CMemberCallback<CGraphicalMap>::Handlers handlers;
    handlers.onClick = &CGraphicalMap::OnArmyShieldClicked;
    return handlers;
}
}  // namespace

CGraphicalMap::CGraphicalMap(CGraphics& graphics, CMap& map)
    : m_graphics(graphics), m_map(map), m_shieldCallback(this, ShieldHandlers()) {
    g_graphicalMap = this;
    CreateLights();
    m_mapWidth = map.GetBitmapWidth();
    m_mapHeight = map.GetBitmapHeight();
    m_scenes[0].Update();

    // One icon set per province index, kept by the map's positions file.
    m_placements = std::make_unique<CProvincePlacements>(map);
    m_placements->SetStraitBuilder([this] { BuildStraits(); });
    map.SetPlacementStore(m_placements.get());

    m_textures = std::make_unique<CMapTextures>();
    m_straits = std::make_unique<CStraits>();
    m_renderer = std::make_unique<CMapRenderer>(graphics);
    const CTarnBitmap* topology = map.GetTopologyBitmap();
    const CMap* heights = &map;
    m_renderer->SetTerrain(topology ? topology->GetWidth() : 0, topology ? topology->GetHeight() : 0,
                           [heights](float x, float z) { return heights->GetInterpolatedHeight(x, z); });
    m_renderer->SetMapModeSource([this] { return m_colorMode; });
    m_renderer->SetStraits(m_straits.get());
    ConnectBorders();
    m_renderer->SetRiverSource(MakeRiverSource(map));
    ConnectForest();
    // The textures step loads the terrain files and computes the terrain id and province colour
    // textures; a reset or a new colouring type builds the province colours again.
    m_textures->ConnectRenderer(*m_renderer, graphics, map, nullptr);
    m_renderer->Load();

    // Loads the post-processing effects, looks them up and makes their declarations; it listens to the
    // device itself.
    m_postProcess = std::make_unique<CMapPostProcess>(graphics);
    graphics.AddDeviceListener(this);
    LoadStaticObjects(map.GetStaticPath());

    m_mapFont = dynamic_cast<CBitmapFont*>(graphics.GetFont(MAP_FONT));
    if (!m_mapFont)
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
            << "Unknown bitmap font " << MAP_FONT << "; the map shows no names." << std::endl;
    BuildProvinceNames();
    CMapRenameListener::Set(this);
}

void CGraphicalMap::ConnectBorders() {
    const CMap* map = &m_map;
    m_renderer->SetBorderSource(MakeBorderSource(*map));
    m_renderer->SetBorderClassifier([map](int32_t a, int32_t b) { return ClassifyBorder(*map, a, b); });
    m_renderer->SetSelectedProvinceSource([this] { return m_selectedProvince; });
}

void CGraphicalMap::ConnectForest() {
    m_renderer->SetForestSource(MakeForestSource(m_map));
    const CMapTextures* textures = m_textures.get();
    m_renderer->SetTreeTextureSource([textures](int32_t slot) { return textures->GetTerrainTexture(slot); });
}

CGraphicalMap::~CGraphicalMap() {
    CMapRenameListener::Clear(this);
    m_graphics.RemoveDeviceListener(this);
    const SMapNameContext context = NameContext();
    BuildMapNames(context, nullptr, 0, m_mapFont, m_provinceNames, nullptr, 0);
    BuildMapNames(context, nullptr, 0, m_mapFont, m_groupLabels, nullptr, 0);
    if (m_map.GetPlacementStore() == m_placements.get()) m_map.SetPlacementStore(nullptr);
    // The icons' objects live in scene 0 and their panels in the GUI: both go before the scenes. Panels
    // of a GUI that is gone already are only forgotten.
    const bool guiAlive = m_iconFrame.gui && CGui::GetGlobal() == m_iconFrame.gui;
    for (int32_t i = 0; i < m_placements->GetCount(); ++i)
        if (CProvinceMapIcons* icons = m_placements->GetIcons(i)) icons->ReleaseAll(*this, guiAlive);
    m_panels.clear();
    for (SConstructionModel& record : m_constructionModels) ReleaseConstructionModel(record);
    DestroyStaticObjects();
    m_postProcess.reset();
    m_renderer.reset();
    m_straits.reset();
    m_textures.reset();
    for (int32_t i = SCENE_COUNT - 1; i >= 0; --i) {
        m_scenes[i].ClearLights();
        m_scenes[i].DeleteAll();
    }
    if (g_graphicalMap == this) g_graphicalMap = nullptr;
}

CGraphicalMap* CGraphicalMap::GetInstance() { return g_graphicalMap; }

void CGraphicalMap::CreateLights() {
    // Without the light type the scenes get no light and the models draw unlit.
    if (!m_graphics.GetGfxTypes().FindLightType(LIGHT_TYPE)) {
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
            << "Unknown light type " << LIGHT_TYPE << "; the map scenes have no light." << std::endl;
        return;
    }
    // The graphics object keeps the lights; the scenes apply them.
    for (const int32_t scene : {0, 1, 5}) {
        CLight* light = m_graphics.CreateLight(LIGHT_TYPE, &m_scenes[scene]);
        if (light) light->Show();
    }
}

CProvinceMapIcons* CGraphicalMap::GetProvinceIcons(int32_t index) const {
    return m_placements->GetIcons(index);
}

int32_t CGraphicalMap::GetProvinceIconCount() const { return m_placements->GetCount(); }

void CGraphicalMap::LoadProvincePositions() { m_map.LoadPositions(); }

bool CGraphicalMap::SaveProvincePositions() { return m_map.SavePositions(); }

void CGraphicalMap::BuildStraits() { m_straits->Build(m_map.GetTemplates(), m_graphics); }

void CGraphicalMap::LoadStaticObjects(const std::string& path) {
    DestroyStaticObjects();
    m_staticPath = path;
    if (path.empty() || !CSystem::GetInstance() || !CSystem::GetInstance()->FileExists(path)) return;
    std::unique_ptr<CParser> parser = CParser::OpenTextFile(path);
    if (!parser) return;
    typedef CGraphicalMap C;
    static const CKeyTable<C> KEYS({{TOKEN_OBJECT, KEY_BLOCK, [](C& map, CParser& p) {
                                         CMapStaticObject record;
                                         record.m_file = p.GetFileName();
                                         record.m_line = p.GetLineNumber();
                                         record.Read(p);
                                         map.m_staticObjects.push_back(std::move(record));
                                     }}});
    KEYS.ReadFile(*this, *parser, SOURCE);
    for (CMapStaticObject& record : m_staticObjects) record.CreateInstance(m_graphics, m_scenes[0]);
}

void CGraphicalMap::DestroyStaticObjects() {
    for (CMapStaticObject& record : m_staticObjects) {
        if (record.m_object) m_graphics.DestroyObject(record.m_object, &m_scenes[0]);
        record.m_object = nullptr;
    }
    m_staticObjects.clear();
}

void CGraphicalMap::SetMapModeSubject(CMapModeSubject* subject) { m_textures->SetMapModeSubject(subject); }

bool CGraphicalMap::RefreshProvinceColors(int32_t mode) {
    if (mode < 0 || mode >= MAP_MODE_COUNT) return false;
    m_colorMode = mode;
    return m_renderer->RefreshProvinceColors(mode);
}

void CGraphicalMap::Update(const CViewport& view, float frameSeconds) {
    RebuildRenamedNames();
    // The animation kit moves its actors on once a frame, by its own clock.
    UpdateAnimationKit();
    m_queued = 0;
    for (CScene& scene : m_scenes) scene.ClearQueue();
    // The actors' batches are refilled by the instances found visible below.
    ClearActorBatches(m_graphics);
    ClearAnimatedActorBatches(m_graphics);
    m_panels.clear();
    if (!m_camera) return;
    // The distance test measures from the map camera's eye; the frustum is the frame's view.
    const CCamera& camera = view.GetCamera();
    const CVector3 eye = m_camera->GetCamera().GetEye();
    UpdateProvinceIcons(view, frameSeconds, eye);
    UpdateConstructionModels(camera, eye);
    for (CMapStaticObject& record : m_staticObjects) {
        if (!record.m_object) continue;
        const CVector3 position(record.m_position[0], record.m_position[1], record.m_position[2]);
        const float dx = eye.x - position.x, dz = eye.z - position.z;
        const bool visible = IsVisible(*record.m_object, camera, dx * dx + dz * dz);
        record.m_object->SetInView(visible);
        if (!visible || record.m_object->QueueForBatch()) continue;
        m_scenes[0].Enqueue(record.m_object);
        ++m_queued;
    }
    StackPanels();
}

void CGraphicalMap::PrepareRender(const CViewport& view) { m_renderer->PrepareFrame(view); }

void CGraphicalMap::Render(CViewport& view) {
    m_renderer->Render(view);
    RenderNames(view);
    m_graphics.RenderScene(&view, &m_scenes[0], false);
}

void CGraphicalMap::RenderSkyAndPostEffects(const CViewport& view) {
    m_renderer->RenderSky(view);
    m_postProcess->Render(view);
}

void CGraphicalMap::Reload() {
    // The rivers are traced again from the river bitmap as the map holds it now.
    m_renderer->SetRiverSource(MakeRiverSource(m_map));
    m_renderer->Reload();
    m_postProcess->OnResetDevice();
    LoadStaticObjects(m_staticPath);
}

void CGraphicalMap::OnLostDevice() {
    // The renderer is a device listener of its own; its loss handler drops the province colours.
}

void CGraphicalMap::OnResetDevice() {
    // The post-processing resources listen to the device themselves; a reload makes them again.
}

void CGraphicalMap::ReleasePanels() {
    for (int32_t i = 0; i < m_placements->GetCount(); ++i)
        if (CProvinceMapIcons* icons = m_placements->GetIcons(i)) icons->ReleasePanels(true);
    m_panels.clear();
}

float CGraphicalMap::GetTerrainHeight(float x, float z) const { return m_map.GetInterpolatedHeight(x, z); }

CFlagTextureMap* CGraphicalMap::GetFlagTextureMap() const {
    auto* game = dynamic_cast<CGameGraphics*>(&m_graphics);
    return game ? &game->GetFlagTextureMap() : nullptr;
}

void CGraphicalMap::QueueIcon(CSceneObject* object, const CCamera& camera, const CVector3& eye) {
    if (!object) return;
    bool visible = true;
    // An arrow's ribbon spans provinces: it is drawn whole whenever it exists.
    if (!dynamic_cast<CMoveArrow*>(object)) {
        const CMatrix44& world = object->GetWorldMatrix();
        const CVector3 position(world.m[3][0], world.m[3][1], world.m[3][2]);
        const float dx = eye.x - position.x, dz = eye.z - position.z;
        visible = IsVisible(*object, camera, dx * dx + dz * dz);
    }
    object->SetInView(visible);
    if (!visible || object->QueueForBatch()) return;
    m_scenes[0].Enqueue(object);
    ++m_queued;
}
