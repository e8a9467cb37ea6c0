// CMapTextures: the textures of the map's terrain pass: the sixteen terrain texture files, the terrain id
// texture and the province colour texture of the current colouring type.
#pragma once

#include <cstdint>
#include <string>

class CGraphics;
class CMap;
class CMapRenderer;
class CMapModeSubject;

namespace platform {
class CRenderDevice;
class CRenderTexture;
}  // namespace platform

// The terrain texture slots and the shader samplers they are bound to.
enum ETerrainTexture : int32_t {
    TERRAIN_TEX_TOPOLOGY = 0,               // terrain tex0, water tex0
    TERRAIN_TEX_NORMAL_HEIGHT = 1,          // terrain tex7, river tex5
    TERRAIN_TEX_ATLAS = 2,                  // terrain tex3
    TERRAIN_TEX_ATLAS_NORMAL = 3,           // terrain tex5
    TERRAIN_TEX_COLORMAP = 4,               // terrain tex4, river tex4, tree tex3
    TERRAIN_TEX_WATER_NORMAL = 5,           // water tex1
    TERRAIN_TEX_REFLECTION = 6,             // water tex2, sky tex2 (a cube texture)
    TERRAIN_TEX_WATER_COLORMAP = 7,         // terrain tex6, water tex3
    TERRAIN_TEX_FRACTAL_NOISE = 8,          // terrain tex1, water tex4
    TERRAIN_TEX_BORDER = 9,                 // border tex0
    TERRAIN_TEX_TREE_TINT = 10,             // tree tex2
    TERRAIN_TEX_RIVER_DIFFUSE = 11,         // river tex0
    TERRAIN_TEX_RIVER_NORMAL = 12,          // river tex1
    TERRAIN_TEX_RIVER_BOTTOM = 13,          // river tex2
    TERRAIN_TEX_RIVER_SURFACE_NORMAL = 14,  // river tex3
    TERRAIN_TEX_WESTERNIZATION = 15,        // terrain tex9
    TERRAIN_TEXTURE_COUNT = 16
};

// Owns the map's textures (each holds one reference). The terrain files and the terrain id texture are
// managed and survive a device reset; the province colour texture is dynamic in the default pool: release
// it when the device is lost (ReleaseProvinceColorTexture) and build it again after the reset.
class CMapTextures {
public:
    CMapTextures();
    ~CMapTextures();
    CMapTextures(const CMapTextures&) = delete;
    CMapTextures& operator=(const CMapTextures&) = delete;

    // Releases the terrain slots that are set and loads all sixteen files again (the legacy files in the
    // map rendering options' legacy mode). A file that fails to load leaves its slot empty.
    void LoadTerrainTextures(CGraphics& graphics);
    // Creates and fills the terrain id texture from the map's terrain grid: per texel the terrain indices
    // of the texel and of its right, lower and diagonal neighbours (clamped at the edges) as blue, green,
    // red and alpha; the first byte is the index + 100 when all four agree. Stops the program when the
    // texture cannot be locked or unlocked.
    void BuildTerrainIdTexture(platform::CRenderDevice& device, const CMap& map);
    // Creates the province colour texture when there is none and fills it with the colours of the
    // colouring type (0..19; see CProvinceColoring); the subject answers type 18 and may be null. Answers
    // the unlock result; stops the program when the texture cannot be locked.
    uint32_t BuildProvinceColorTexture(platform::CRenderDevice& device, const CMap& map, int32_t coloringType,
                                       CMapModeSubject* subject);
    // Releases the province colour texture (before a device reset).
    void ReleaseProvinceColorTexture();
    // Releases every texture.
    void ReleaseAll();

    // The texture of a terrain slot, null when empty or out of range.
    platform::CRenderTexture* GetTerrainTexture(int32_t slot) const;
    platform::CRenderTexture* GetTerrainIdTexture() const { return m_terrainId; }
    platform::CRenderTexture* GetProvinceColorTexture() const { return m_provinceColors; }

    // The file of a terrain slot under the data folder, in normal or legacy mode; empty out of range.
    static std::string GetTerrainTextureFile(int32_t slot, bool legacy);

    // Hands the textures to the renderer: its texture step loads the terrain files and builds the
    // terrain id and province colour textures, its colour builder (after a reset, a new colouring type)
    // builds the province colours again; each puts its textures into the terrain effect's slots. The map,
    // the subject (may be null) and this object outlive the renderer's use of them.
    void ConnectRenderer(CMapRenderer& renderer, CGraphics& graphics, const CMap& map,
                         CMapModeSubject* subject);
    // The subject the renderer's colour builder hands colouring type 18 from now on (null: none).
    void SetMapModeSubject(CMapModeSubject* subject) { m_subject = subject; }
    // The terrain effect's slot ("tex<n>") of a texture: terrain slots, the terrain id texture
    // (TERRAIN_ID_SHADER_SLOT) and the province colours (CMapRenderer::PROVINCE_COLOR_SLOT); -1 for the
    // terrain slots the terrain pass does not read.
    static int32_t GetTerrainShaderSlot(int32_t terrainSlot);
    static constexpr int32_t TERRAIN_ID_SHADER_SLOT = 2;

private:
    platform::CRenderTexture* m_terrain[TERRAIN_TEXTURE_COUNT] = {};
    platform::CRenderTexture* m_terrainId = nullptr;
    platform::CRenderTexture* m_provinceColors = nullptr;
    CMapModeSubject* m_subject = nullptr;
};
