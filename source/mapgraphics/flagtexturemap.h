// CFlagTextureMap: the atlas texture that holds one cell per coat of arms, which key holds each cell, and
// the composition of a coat of arms into its cell on the CPU.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/graphics/vector2.h"
#include "source/titles/coatofarmsatlas.h"

class CGraphics;
class CCoatOfArmsManager;
namespace platform {
class CRenderTexture;
}  // namespace platform

// The coat-of-arms atlas: one texture ("flagmap0") of the atlas size, divided into cells of the cell
// size, each free or held by the key of the arms drawn into it. A coat of arms is composed pixel by pixel
// from its layers' template cells, colours and emblem into its cell; everything that shows a coat of
// arms then draws that rectangle of the atlas.
class CFlagTextureMap : public CCoatOfArmsAtlas {
public:
    // The name of the atlas effect, loaded by Create.
    static const char* const EFFECT_NAME;
    // The name of the debug image SaveDebugImage writes.
    static const char* const DEBUG_IMAGE;

    // The default sizes: 92 x 92 cells in a 2048 x 2048 texture. No texture until Create.
    explicit CFlagTextureMap(CGraphics& graphics);
    ~CFlagTextureMap() override;
    CFlagTextureMap(const CFlagTextureMap&) = delete;
    CFlagTextureMap& operator=(const CFlagTextureMap&) = delete;

    void SetCellSize(int32_t width, int32_t height) override;
    void SetAtlasSize(int32_t width, int32_t height) override;
    // Creates the texture (registered as "flagmap0") and the effect "FlagShader", and frees every cell;
    // nothing while a texture exists. Sizes that give no cell are logged and create nothing.
    void Create() override;
    // The lowest free cell goes to the key; the arms take the texture's cache slot and the cell, and are
    // composed into it. A full atlas is logged once until cells are freed.
    bool Assign(CCoatOfArms& arms, int32_t key, int32_t emblemTextureSlot) override;
    void FreeKey(int32_t key) override;
    void ResetSlots() override;

    // Composes the arms into the slot's cell with the colours and template textures of the coat-of-arms
    // manager: each layer replaces the cell with its template cell's red, green and blue weights of its
    // three colours, the layer's emblem of the strip blended over its centre by the emblem's alpha.
    // Template or emblem cells outside their texture, or textures of another pixel format, are logged and
    // end the update.
    void UpdateCell(const CCoatOfArms& arms, int32_t slot, int32_t emblemTextureSlot);
    // The same with the colours and textures of the given manager (tests and tools).
    void UpdateCell(const CCoatOfArms& arms, int32_t slot, int32_t emblemTextureSlot,
                    const CCoatOfArmsManager& manager);

    // {columns, rows} of the atlas (0, 0 before Create).
    std::pair<int32_t, int32_t> GetGridSize() const { return {m_columns, m_rows}; }
    // The atlas texture holding the slot; 0 for a slot beyond the textures.
    int32_t GetTextureIndex(int32_t slot) const;
    // {column, row} of the slot within its texture.
    CVector2 GetCellPosition(int32_t slot) const;
    // The texture coordinates of the cell's corner one pixel inside its border.
    CVector2 GetCellUV(int32_t slot) const;
    // The texture holding the slot (texture 0 beyond the textures); null before Create.
    platform::CRenderTexture* GetTexture(int32_t slot) const;
    // Writes atlas texture 0 to "flagtest1.tga" in the working directory; false, logged, on failure.
    bool SaveDebugImage() const;
    // The same to a path of the caller's choice.
    bool SaveDebugImage(const std::string& path) const;

    // True once the texture exists.
    bool HasTexture() const { return !m_textures.empty(); }
    // The texture-cache slot of the atlas texture holding the slot (texture 0 beyond the textures; -1
    // until created).
    int32_t GetTextureCacheSlot(int32_t slot) const {
        return m_textures.empty() ? -1 : m_textures[static_cast<size_t>(GetTextureIndex(slot))].m_cacheSlot;
    }
    // The texture-cache slot of atlas texture 0 (-1 until created).
    int32_t GetTextureSlot() const { return m_textures.empty() ? -1 : m_textures[0].m_cacheSlot; }
    int32_t GetSlotCount() const { return m_slotCount; }
    int32_t GetCellsPerTexture() const { return m_cellsPerTexture; }
    int32_t GetCellWidth() const { return m_cellWidth; }
    int32_t GetCellHeight() const { return m_cellHeight; }
    float GetCellUSize() const { return m_cellU; }
    float GetCellVSize() const { return m_cellV; }
    float GetInnerUSize() const { return m_innerU; }
    float GetInnerVSize() const { return m_innerV; }
    // The effect "FlagShader" (0 until Create).
    int32_t GetEffect() const { return m_effect; }
    // The key holding the slot, -1 for a free slot or one outside the atlas.
    int32_t GetSlotKey(int32_t slot) const;

private:
    // One atlas texture and its slot in the texture cache.
    struct STextureHolder {
        platform::CRenderTexture* m_texture = nullptr;
        int32_t m_cacheSlot = -1;
    };

    CGraphics& m_graphics;
    int32_t m_cellWidth = 92;
    int32_t m_cellHeight = 92;
    int32_t m_atlasWidth = 2048;
    int32_t m_atlasHeight = 2048;
    int32_t m_cellsPerTexture = (2048 / 92) * (2048 / 92);
    float m_cellU = 92.0f / 2048.0f;
    float m_cellV = 92.0f / 2048.0f;
    float m_innerU = 90.0f / 2048.0f;
    float m_innerV = 90.0f / 2048.0f;
    // The key holding each slot; -1 marks a free slot.
    std::vector<int32_t> m_slotKeys;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    int32_t m_slotCount = 0;
    // The atlas textures; their references are held by the texture cache.
    std::vector<STextureHolder> m_textures;
    int32_t m_effect = 0;
    // Set when a full atlas was logged; cleared when a slot is freed.
    bool m_fullLogged = false;
};
