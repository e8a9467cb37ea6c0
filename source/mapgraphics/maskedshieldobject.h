// CMaskedShieldObject: an instance of a masked shield type, showing one coat of arms of the atlas or a
// texture of its own.
#pragma once

#include <cstdint>

#include "brennagardlib/gfxtypes/spriteobject.h"

class CFlagTextureMap;
class CMaskedShieldType;

// The shield of one button: the atlas cell of a coat-of-arms slot, or any texture given to it (which
// then shows whole). Sized like the type's overlay.
class CMaskedShieldObject : public CSpriteObject {
public:
    CMaskedShieldObject(uint32_t referenceSize, CMaskedShieldType* type, CFlagTextureMap* atlas);

    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    void GetSize(SPixelSize& out) const override;

    // Shows the atlas cell of the slot and forgets any explicit texture.
    void SetSlot(int32_t slot);
    // Shows the whole texture of the cache slot instead of an atlas cell (-1: none).
    void SetTexture(int32_t textureSlot) { m_textureSlot = textureSlot; }
    int32_t GetSlot() const { return m_slot; }
    // The atlas whose cells the shield shows (null: none).
    const CFlagTextureMap* GetAtlas() const { return m_atlas; }
    int32_t GetTextureSlot() const { return m_textureSlot; }
    // The four values the shield effect takes for what the instance shows: (1, 1, 0, 0) for a whole
    // texture, else the atlas cell's size and its column and row.
    void GetFlagCoords(float out[4]) const;

private:
    CMaskedShieldType* m_shieldType;
    CFlagTextureMap* m_atlas;
    int32_t m_slot = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_textureSlot = -1;
};
