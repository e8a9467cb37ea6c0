// CCoatOfArmsAtlas: what the coat-of-arms manager asks of the atlas that holds the drawn coats of arms.
#pragma once

#include <cstdint>

class CCoatOfArms;

// The atlas of coats of arms as the manager sees it: cells of one size in a texture, each held by the id
// of the coat of arms drawn into it. The graphics side implements it and attaches it to the manager.
class CCoatOfArmsAtlas {
public:
    virtual ~CCoatOfArmsAtlas() = default;
    // The size of one coat of arms in the atlas (`flag_size`).
    virtual void SetFlagSize(int32_t width, int32_t height) = 0;
    // The size of the atlas texture (`flag_texture_size`).
    virtual void SetTextureSize(int32_t width, int32_t height) = 0;
    // Creates the atlas texture of the texture size, divided into cells of the flag size, all free.
    virtual void Initialize() = 0;
    // Gives the first free cell to the id, writes the atlas texture and the cell into the arms and draws
    // them. False, the arms unchanged, when there is no texture or no free cell.
    virtual bool AddCoatOfArms(int32_t id, CCoatOfArms& arms, int32_t emblemTextureSlot) = 0;
    // Every cell held by the id becomes free.
    virtual void FreeSlot(int32_t id) = 0;
    // Every cell becomes free.
    virtual void ClearSlots() = 0;
};
