// CMaskedShieldObject: what a shield instance shows and its draw.
#include "source/mapgraphics/maskedshieldobject.h"

#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "source/mapgraphics/flagtexturemap.h"
#include "source/mapgraphics/maskedshieldtype.h"

// Draws one shield by choosing its texture and flag coordinates and leaving the quads to the
// type's DrawShield. A texture slot of 0 or more wins over the atlas cell, and Draw and
// GetFlagCoords make the same test so that texture and coordinates match. The size is copied from
// the type at construction and does not follow later changes of the type.
CMaskedShieldObject::CMaskedShieldObject(uint32_t referenceSize, CMaskedShieldType* type,
                                         CFlagTextureMap* atlas)
    : CSpriteObject(referenceSize, type),
      m_shieldType(type),
      m_atlas(atlas),
      m_width(type ? type->GetOverlayWidth() : 0),
      m_height(type ? type->GetOverlayHeight() : 0) {}

void CMaskedShieldObject::SetSlot(int32_t slot) {
    m_slot = slot;
    m_textureSlot = -1;
}

void CMaskedShieldObject::GetSize(SPixelSize& out) const {
    out.width = static_cast<int16_t>(m_width);
    out.height = static_cast<int16_t>(m_height);
}

void CMaskedShieldObject::GetFlagCoords(float out[4]) const {
    // Without an atlas the whole-texture values are used as well, which keeps the calls below off
    // a null pointer.
    if (m_textureSlot >= 0 || !m_atlas) {
        out[0] = 1.0f;
        out[1] = 1.0f;
        out[2] = 0.0f;
        out[3] = 0.0f;
        return;
    }
    const CVector2 cell = m_atlas->GetCellPosition(m_slot);
    out[0] = m_atlas->GetCellUSize();
    out[1] = m_atlas->GetCellVSize();
    out[2] = cell.x;
    out[3] = cell.y;
}

void CMaskedShieldObject::Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world,
                               float, int32_t, int32_t) {
    if (!graphics || !m_shieldType) return;
    // Stays null when there is neither a texture slot nor an atlas; DrawShield is still called, so
    // the overlay can be drawn.
    platform::CRenderTexture* texture = nullptr;
    if (m_textureSlot >= 0) {
        texture = graphics->GetTextureHandler().GetTexture(m_textureSlot);
    } else if (m_atlas) {
        texture = m_atlas->GetTexture(m_slot);
    }
    float coords[4];
    GetFlagCoords(coords);
    // As every sprite of the 2D layer: the walk hands the top-left corner, the quads grow up from the
    // lower-left one around the screen's centre.
    m_shieldType->DrawShield(*graphics, device, CentredMatrix(world, static_cast<float>(m_height)),
                             GetValue(), texture, coords);
}
