// CCoatOfArmsAtlas: what the coat-of-arms manager asks of the atlas that holds the drawn coats of arms.
#pragma once

#include <cstdint>

class CCoatOfArms;

// The atlas of coats of arms as the manager sees it: cells of one size in a texture, each held by the key
// of the coat of arms drawn into it. The graphics side implements it and attaches it to the manager.
class CCoatOfArmsAtlas {
public:
    virtual ~CCoatOfArmsAtlas() = default;
    // The size of one coat of arms in the atlas (`flag_size`).
    virtual void SetCellSize(int32_t width, int32_t height) = 0;
    // The size of the atlas texture (`flag_texture_size`).
    virtual void SetAtlasSize(int32_t width, int32_t height) = 0;
    // Creates the atlas texture of the atlas size, divided into cells of the cell size, all free.
    virtual void Create() = 0;
    // Gives the lowest free cell to the key, writes the atlas texture and the cell into the arms and draws
    // them. False, the arms unchanged, when there is no texture or no free cell.
    virtual bool Assign(CCoatOfArms& arms, int32_t key, int32_t emblemTextureSlot) = 0;
    // Every cell held by the key becomes free; its pixels stay.
    virtual void FreeKey(int32_t key) = 0;
    // Every cell becomes free.
    virtual void ResetSlots() = 0;
};
