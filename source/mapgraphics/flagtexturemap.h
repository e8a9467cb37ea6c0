// CFlagTextureMap: the atlas texture that holds one cell per coat of arms, and which id holds each cell.
#pragma once

#include <cstdint>
#include <vector>

#include "source/titles/coatofarmsatlas.h"

class CGraphics;
namespace platform {
class CRenderTexture;
}  // namespace platform

// The coat-of-arms atlas: one texture ("flagmap0") of the texture size, divided into cells of the flag
// size, each free or held by the id of the arms drawn into it. The composition of the arms into their
// cells is done on the CPU by the drawing of the game graphics.
class CFlagTextureMap : public CCoatOfArmsAtlas {
public:
    // The default sizes: 92 x 92 cells in a 2048 x 2048 texture. No texture until Initialize.
    explicit CFlagTextureMap(CGraphics& graphics);
    ~CFlagTextureMap() override;
    CFlagTextureMap(const CFlagTextureMap&) = delete;
    CFlagTextureMap& operator=(const CFlagTextureMap&) = delete;

    void SetFlagSize(int32_t width, int32_t height) override;
    void SetTextureSize(int32_t width, int32_t height) override;
    // Creates the texture and frees every cell; nothing while a texture exists. Sizes that give no cell
    // are logged and create nothing.
    void Initialize() override;
    // The lowest free cell goes to the id; the arms take the texture's cache slot and the cell. A full
    // atlas is logged once until cells are freed.
    bool AddCoatOfArms(int32_t id, CCoatOfArms& arms, int32_t emblemTextureSlot) override;
    void FreeSlot(int32_t id) override;
    void ClearSlots() override;

    // True once the texture exists.
    bool HasTexture() const { return m_texture != nullptr; }
    // The texture's slot in the texture cache (-1 until created).
    int32_t GetTextureSlot() const { return m_textureSlot; }
    int32_t GetColumns() const { return m_columns; }
    int32_t GetCellWidth() const { return m_cellWidth; }
    int32_t GetCellHeight() const { return m_cellHeight; }
    int32_t GetRows() const { return m_rows; }
    int32_t GetSlotCount() const { return static_cast<int32_t>(m_slotKeys.size()); }
    // The id holding the cell, -1 for a free cell or one outside the atlas.
    int32_t GetSlotKey(int32_t slot) const;

private:
    CGraphics& m_graphics;
    int32_t m_cellWidth = 92;
    int32_t m_cellHeight = 92;
    int32_t m_textureWidth = 2048;
    int32_t m_textureHeight = 2048;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    // The id holding each cell; -1 marks a free cell.
    std::vector<int32_t> m_slotKeys;
    // The texture, its reference held by the texture cache.
    platform::CRenderTexture* m_texture = nullptr;
    int32_t m_textureSlot = -1;
    // Set when a full atlas was logged; cleared when a cell is freed.
    bool m_fullLogged = false;
};
