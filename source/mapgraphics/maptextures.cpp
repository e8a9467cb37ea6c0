// CMapTextures: loading the terrain texture files and building the terrain id and province colour
// textures.
#include "source/mapgraphics/maptextures.h"

#include <cstdlib>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/maprenderingoptions.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/window.h"
#include "source/map/map.h"
#include "source/mapgraphics/mapfatal.h"
#include "source/mapgraphics/maprenderer.h"
#include "source/mapgraphics/provincecoloring.h"

using namespace platform;

namespace {

// Fills and owns the textures the terrain pass samples: the terrain files, a terrain id texture
// and a province colour texture. ConnectRenderer gives the renderer callbacks that run the loaders
// and builders and then bind the results to shader slots, so from then on the renderer decides
// when textures are made. The members keep the pointers between those calls. The province colour
// texture lives in the default pool, so it is dropped on device loss and created again by the next
// build.
const char* const SOURCE = "maptextures";

struct STerrainFile {
    const char* file;
    const char* legacyFile;  // null: the same file in legacy mode
};

// Indexed by ETerrainTexture, so the rows must stay in the enum's order: row 9, Boarder.tga, is
// what TERRAIN_TEX_BORDER fetches.
const STerrainFile TERRAIN_FILES[TERRAIN_TEXTURE_COUNT] = {
    {"map\\topology.bmp", nullptr},
    {"map\\world_normal_height.bmp", nullptr},
    {"map\\terrain\\atlas0.dds", "map\\terrain\\legacy\\atlas0.dds"},
    {"map\\terrain\\atlas_normal0.dds", "map\\terrain\\legacy\\blank.dds"},
    {"map\\terrain\\colormap.dds", "map\\terrain\\legacy\\blank.dds"},
    {"map\\terrain\\waternormal.bmp", nullptr},
    {"map\\terrain\\reflection.dds", nullptr},
    {"map\\terrain\\colormap_water.dds", nullptr},
    {"map\\terrain\\fractal_noise.tga", nullptr},
    {"map\\terrain\\Boarder.tga", nullptr},
    {"map\\terrain\\Tree_tint.bmp", nullptr},
    {"map\\terrain\\RiverSurface_diffuse.dds", nullptr},
    {"map\\terrain\\River_normal.bmp", nullptr},
    {"map\\terrain\\Riverbottom_Diffuse.dds", nullptr},
    {"map\\terrain\\RiverSurface_normal.bmp", nullptr},
    {"map\\terrain\\WesternizationMask.tga", nullptr},
};

// The load order: the four slots with legacy files first (in legacy mode in the order of its files),
// then the rest.
const int32_t NORMAL_ORDER[TERRAIN_TEXTURE_COUNT] = {2, 3, 4, 7, 0, 1, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15};
// Each order must name every slot from 0 to 15 once. A slot left out would stay null after
// loading, and one named twice would overwrite the first pointer without releasing it.
const int32_t LEGACY_ORDER[TERRAIN_TEXTURE_COUNT] = {3, 4, 7, 2, 0, 1, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15};

// Takes the pointer by reference and nulls it, so a second release of the same member does
// nothing.
void Release(CRenderTexture*& texture) {
    if (texture != nullptr) texture->Release();
    texture = nullptr;
}

}  // namespace

CMapTextures::CMapTextures() = default;

CMapTextures::~CMapTextures() { ReleaseAll(); }

std::string CMapTextures::GetTerrainTextureFile(int32_t slot, bool legacy) {
    if (slot < 0 || slot >= TERRAIN_TEXTURE_COUNT) return std::string();
    const STerrainFile& entry = TERRAIN_FILES[slot];
    // In legacy mode slot 3 gives the legacy blank.dds, while slot 7 has no legacy entry and gives
    // colormap_water.dds in both modes.
    return legacy && entry.legacyFile != nullptr ? entry.legacyFile : entry.file;
}

void CMapTextures::LoadTerrainTextures(CGraphics& graphics) {
    // The loop below overwrites the pointers, so the old references have to be dropped first.
    for (CRenderTexture*& texture : m_terrain) Release(texture);
    const bool legacy =
        CGameSettings::GetInstance()->GetMapRenderingOptions().IsOptionOn(CMapRenderingOptions::LEGACY_MODE);
    const int32_t* order = legacy ? LEGACY_ORDER : NORMAL_ORDER;
    CTextureHandler& textures = graphics.GetTextureHandler();
    for (int32_t i = 0; i < TERRAIN_TEXTURE_COUNT; ++i) {
        const int32_t slot = order[i];
        // A missing file leaves its slot empty without a message.
        m_terrain[slot] = textures.CreateUncachedTexture(GetTerrainTextureFile(slot, legacy),
                                                         slot == TERRAIN_TEX_REFLECTION, false);
    }
}

void CMapTextures::BuildTerrainIdTexture(CRenderDevice& device, const CMap& map) {
    // Released before the size check, so an empty map ends with no texture rather than the
    // previous one.
    Release(m_terrainId);
    const int32_t width = map.GetBitmapWidth();
    const int32_t height = map.GetBitmapHeight();
    if (width <= 0 || height <= 0) return;
    if (RenderFailed(device.CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0,
                                          FMT_A8R8G8B8, POOL_MANAGED, &m_terrainId))) {
        m_terrainId = nullptr;
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Failed to create terrain id texture" << std::endl;
        return;
    }
    SLockedBox locked;
    if (RenderFailed(m_terrainId->Lock(0, 0, locked, LOCK_DISCARD)) || locked.bits == nullptr) {
        MapFatalError("Failed to lock terrain id texture");
        return;
    }
    // One row of the terrain grid at a time, with the next row below it (clamped at the last row).
    std::vector<uint8_t> row(static_cast<size_t>(width));
    std::vector<uint8_t> below(static_cast<size_t>(width));
    auto readRow = [&map, width](int32_t y, std::vector<uint8_t>& out) {
        for (int32_t x = 0; x < width; ++x)
            out[static_cast<size_t>(x)] = static_cast<uint8_t>(map.GetTerrainIndexAt(CPoint(x, y)));
    };
    // Row 0 goes into below first because each pass starts by swapping below into row. With height
    // 3 the passes see rows 0 and 1, then 1 and 2, then 2 and 2.
    readRow(0, below);
    for (int32_t y = 0; y < height; ++y) {
        row.swap(below);
        readRow(y + 1 < height ? y + 1 : y, below);
        // Rows are stepped by the pitch the lock reports, which may be larger than width * 4
        // bytes.
        uint8_t* out = static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.rowPitch;
        for (int32_t x = 0; x < width; ++x) {
            // On the last column the right neighbour is the texel itself, which keeps the read
            // inside the row.
            const size_t right = static_cast<size_t>(x + 1 < width ? x + 1 : x);
            const uint8_t t = row[static_cast<size_t>(x)];
            const uint8_t tr = row[right];
            const uint8_t tb = below[static_cast<size_t>(x)];
            const uint8_t tbr = below[right];
            // With 3 in all four cells the bytes are 103, 3, 3, 3; with 5 on the right only they
            // are 3, 5, 3, 3. The added 100 marks a texel whose neighbours all agree with it.
            out[0] = (t == tr && t == tb && t == tbr) ? static_cast<uint8_t>(t + 100) : t;
            out[1] = tr;
            out[2] = tb;
            out[3] = tbr;
            out += 4;
        }
    }
    // The text names the province id texture for both textures; kept as the program has always written it.
    if (RenderFailed(m_terrainId->Unlock(0, 0))) MapFatalError("Failed to unlock province id texture");
}

uint32_t CMapTextures::BuildProvinceColorTexture(CRenderDevice& device, const CMap& map, int32_t coloringType,
                                                 CMapModeSubject* subject) {
    const int32_t width = map.GetBitmapWidth();
    const int32_t height = map.GetBitmapHeight();
    if (width <= 0 || height <= 0) return RENDERERR_INVALIDCALL;
    // Kept between calls and only refilled, so a new colouring type needs no new texture. It keeps
    // the size it was created with, so the map's dimensions must stay the same until it is
    // released.
    if (m_provinceColors == nullptr &&
        RenderFailed(device.CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1,
                                          USAGE_DYNAMIC, FMT_A8R8G8B8, POOL_DEFAULT, &m_provinceColors))) {
        m_provinceColors = nullptr;
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Failed to create province color texture" << std::endl;
        return RENDERERR_INVALIDCALL;
    }
    SLockedBox locked;
    if (RenderFailed(m_provinceColors->Lock(0, 0, locked, LOCK_DISCARD)) || locked.bits == nullptr) {
        MapFatalError("Failed to lock province color texture");
        return RENDERERR_INVALIDCALL;
    }
    const std::vector<uint32_t> table = CProvinceColoring::BuildColorTable(map, coloringType, subject);
    // The last entry doubles as the colour for ids outside the table, so the table must never be
    // empty.
    const uint32_t none = table.back();
    const int32_t entries = static_cast<int32_t>(table.size());
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) +
                                                    static_cast<size_t>(y) * locked.rowPitch);
        for (int32_t x = 0; x < width; ++x) {
            const int32_t id = map.GetProvinceIdAt(x, y);
            // With 101 entries, ids 0 to 100 read their own entry, and -1 or 101 gets entry 100.
            out[x] = id >= 0 && id < entries ? table[static_cast<size_t>(id)] : none;
        }
    }
    const RenderResult result = m_provinceColors->Unlock(0, 0);
    // The text names the province id texture; kept as the program has always written it.
    if (RenderFailed(result)) MapFatalError("Failed to unlock province id texture");
    return result;
}

void CMapTextures::ReleaseProvinceColorTexture() { Release(m_provinceColors); }

void CMapTextures::ReleaseAll() {
    for (CRenderTexture*& texture : m_terrain) Release(texture);
    Release(m_terrainId);
    Release(m_provinceColors);
}

CRenderTexture* CMapTextures::GetTerrainTexture(int32_t slot) const {
    return slot >= 0 && slot < TERRAIN_TEXTURE_COUNT ? m_terrain[slot] : nullptr;
}

// Slots that the terrain pass does not sample, such as the river and border textures, fall to -1.
// Shader slot 2 is not among the results because the terrain id texture takes it.
int32_t CMapTextures::GetTerrainShaderSlot(int32_t terrainSlot) {
    switch (terrainSlot) {
        case TERRAIN_TEX_TOPOLOGY:
            return 0;
        case TERRAIN_TEX_FRACTAL_NOISE:
            return 1;
        case TERRAIN_TEX_ATLAS:
            return 3;
        case TERRAIN_TEX_COLORMAP:
            return 4;
        case TERRAIN_TEX_ATLAS_NORMAL:
            return 5;
        case TERRAIN_TEX_WATER_COLORMAP:
            return 6;
        case TERRAIN_TEX_NORMAL_HEIGHT:
            return 7;
        case TERRAIN_TEX_WESTERNIZATION:
            return 9;
        default:
            return -1;
    }
}

void CMapTextures::ConnectRenderer(CMapRenderer& renderer, CGraphics& graphics, const CMap& map,
                                   CMapModeSubject* subject) {
    CMapRenderer* target = &renderer;
    CGraphics* owner = &graphics;
    renderer.SetMapTextures(this);
    const CMap* source = &map;
    // Held in the member rather than captured, so SetMapModeSubject changes what the next colour
    // build uses without connecting again.
    m_subject = subject;
    renderer.SetProvinceColorBuilder([this, target, owner, source](int32_t type) {
        const RenderResult result = BuildProvinceColorTexture(*owner->GetDevice(), *source, type, m_subject);
        // Bound again after each build because the texture may be a new one after a release; when
        // creation failed, this binds null.
        target->SetShaderTexture(CMapRenderer::PROVINCE_COLOR_SLOT, m_provinceColors);
        return !RenderFailed(result);
    });
    renderer.SetTextureBuilder([this, target, owner, source]() {
        LoadTerrainTextures(*owner);
        BuildTerrainIdTexture(*owner->GetDevice(), *source);
        // Loading has replaced the texture pointers, so the renderer's bindings have to be renewed
        // after it, not before.
        for (int32_t slot = 0; slot < TERRAIN_TEXTURE_COUNT; ++slot) {
            const int32_t shaderSlot = GetTerrainShaderSlot(slot);
            if (shaderSlot >= 0) target->SetShaderTexture(shaderSlot, m_terrain[slot]);
        }
        target->SetShaderTexture(TERRAIN_ID_SHADER_SLOT, m_terrainId);
        // The border texture has no terrain shader slot, so the loop above skips it and it is
        // handed over separately.
        target->SetBorderTexture(m_terrain[TERRAIN_TEX_BORDER]);
        // Asks for the colours of the mode the renderer has now, so a rebuild of the textures
        // keeps the current colouring.
        target->RefreshProvinceColors(target->GetMapMode());
    });
    renderer.SetDeviceLossHandler([this]() { ReleaseProvinceColorTexture(); });
}
