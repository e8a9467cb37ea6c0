// CGraphicalMap: construction in its fixed order, the static objects, the per-frame passes, loss and
// reset.
#include "source/mapgraphics/graphicalmap.h"

#include <ostream>
#include <utility>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/gfxtypes/gfxobjecttype.h"
#include "brennagardlib/gfxtypes/gfxtypetables.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/light.h"
#include "brennagardlib/graphics/sceneobject.h"
#include "brennagardlib/graphics/tarnbitmap.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "source/map/map.h"
#include "source/mapgraphics/mapcameracontrol.h"
#include "source/mapgraphics/maprenderer.h"
#include "source/mapgraphics/maptextures.h"
#include "source/mapgraphics/provincemapicons.h"
#include "source/mapgraphics/provinceplacements.h"
#include "source/mapgraphics/straits.h"

namespace {

const char* const SOURCE = "vx3graphicalmap";

CGraphicalMap* g_graphicalMap = nullptr;

// The terrain pass's texture parameter of each terrain texture slot it uses (-1: not a terrain one).
const int32_t TERRAIN_SHADER_SLOT[TERRAIN_TEXTURE_COUNT] = {0, 7,  3,  5,  4,  -1, -1, 6,
                                                            1, -1, -1, -1, -1, -1, -1, 9};
// The terrain pass's parameter of the terrain id texture.
constexpr int32_t TERRAIN_ID_SHADER_SLOT = 2;

// Whether the object of a 3D type is drawn this frame: in front of the camera and, for a type with a
// cull distance, nearer than it (squared values, no root).
bool IsVisible(CSceneObject& object, const CVector3& position, const CCamera& camera, float squaredDistance) {
    CGfxType* type = object.GetGfxType();
    CGfxObjectType* type3D = type ? type->Get3D() : nullptr;
    if (!type3D) return false;
    return type3D->GetCullDistanceSquared() > squaredDistance && type3D->IsInView(position, &camera);
}

}  // namespace

const char* const CGraphicalMap::LIGHT_TYPE = "MapSetLight";

CGraphicalMap::CGraphicalMap(CGraphics& graphics, CMap& map) : m_graphics(graphics), m_map(map) {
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
    m_renderer->SetMapModeSource([this] { return m_mapMode; });
    m_renderer->SetStraits(m_straits.get());
    // The textures step loads the terrain files and computes the terrain id and province colour
    // textures; a reset builds the province colours again for the current colouring type.
    m_renderer->SetTextureBuilder([this] {
        CMapTextures& textures = *m_textures;
        textures.LoadTerrainTextures(m_graphics);
        textures.BuildTerrainIdTexture(*m_graphics.GetDevice(), m_map);
        for (int32_t slot = 0; slot < TERRAIN_TEXTURE_COUNT; ++slot) {
            if (TERRAIN_SHADER_SLOT[slot] >= 0)
                m_renderer->SetShaderTexture(TERRAIN_SHADER_SLOT[slot], textures.GetTerrainTexture(slot));
        }
        m_renderer->SetShaderTexture(TERRAIN_ID_SHADER_SLOT, textures.GetTerrainIdTexture());
        m_renderer->RefreshProvinceColors(m_mapMode);
    });
    m_renderer->SetProvinceColorBuilder([this](int32_t mode) {
        const uint32_t result =
            m_textures->BuildProvinceColorTexture(*m_graphics.GetDevice(), m_map, mode, nullptr);
        m_renderer->SetShaderTexture(CMapRenderer::PROVINCE_COLOR_SLOT,
                                     m_textures->GetProvinceColorTexture());
        return result == 0;
    });
    m_renderer->Load();

    // The post-processing effects are loaded and looked up by the post-processing resources.
    graphics.AddDeviceListener(this);
    LoadStaticObjects(map.GetStaticPath());
}

CGraphicalMap::~CGraphicalMap() {
    m_graphics.RemoveDeviceListener(this);
    if (m_map.GetPlacementStore() == m_placements.get()) m_map.SetPlacementStore(nullptr);
    DestroyStaticObjects();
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
    // Light types are not read from the ".gfx" files yet: without one the scenes get no light.
    if (!m_graphics.GetGfxTypes().FindLightType(LIGHT_TYPE)) {
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
            << "Unknown light type " << LIGHT_TYPE << "; the map scenes have no light." << std::endl;
        return;
    }
    for (const int32_t scene : {0, 1, 5}) {
        m_lights.push_back(std::make_unique<CLight>());
        m_lights.back()->Show();
        m_scenes[scene].AddLight(m_lights.back().get());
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

void CGraphicalMap::SetMapMode(int32_t mode) {
    if (mode < 0 || mode >= MAP_MODE_COUNT) return;
    m_mapMode = mode;
    m_renderer->RefreshProvinceColors(mode);
}

void CGraphicalMap::Update(const CViewport& view, float /*frameSeconds*/) {
    m_queued = 0;
    for (CScene& scene : m_scenes) scene.ClearQueue();
    if (!m_camera) return;
    // The province icon sets fill their slots with the icons' per-frame half; until then only the
    // static objects stand on the map.
    // The distance test measures from the map camera's eye; the frustum is the frame's view.
    const CCamera& camera = view.GetCamera();
    const CVector3 eye = m_camera->GetCamera().GetEye();
    for (CMapStaticObject& record : m_staticObjects) {
        if (!record.m_object) continue;
        const CVector3 position(record.m_position[0], record.m_position[1], record.m_position[2]);
        const float dx = eye.x - position.x, dz = eye.z - position.z;
        const bool visible = IsVisible(*record.m_object, position, camera, dx * dx + dz * dz);
        record.m_object->SetInView(visible);
        if (!visible || record.m_object->QueueForBatch()) continue;
        m_scenes[0].Enqueue(record.m_object);
        ++m_queued;
    }
}

void CGraphicalMap::PrepareRender(const CViewport& view) { m_renderer->PrepareFrame(view); }

void CGraphicalMap::Render(CViewport& view) {
    m_renderer->Render(view);
    // Province and group names are drawn with the map names once they exist.
    m_graphics.RenderScene(&view, &m_scenes[0], false);
}

void CGraphicalMap::RenderSkyAndPostEffects(const CViewport& view) {
    m_renderer->RenderSky(view);
    // The post-processing (bloom) of the frame runs here once its resources exist.
}

void CGraphicalMap::Reload() {
    m_renderer->Reload();
    OnResetDevice();
    LoadStaticObjects(m_staticPath);
}

void CGraphicalMap::OnLostDevice() {
    // The renderer is a device listener of its own and drops the province colours itself.
    m_textures->ReleaseProvinceColorTexture();
}

void CGraphicalMap::OnResetDevice() {}
