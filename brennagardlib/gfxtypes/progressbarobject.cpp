/*
 * Keeps the state of one 2D bar, its progress and two colours, and leaves size and drawing to the
 * shared type. Draw adds the node's rotation to the world matrix before calling the type.
 */
#include "brennagardlib/gfxtypes/progressbarobject.h"

#include "brennagardlib/gfxtypes/progressbartype.h"

// The type must not be null, as its colours are copied here. Later setter calls therefore change
// this bar alone.
CProgressBarObject::CProgressBarObject(uint32_t referenceSize, CProgressBarType* type)
    : CRotatedObject2D(referenceSize, type),
      m_firstColor(type->GetFirstColor()),
      m_secondColor(type->GetSecondColor()) {}

void CProgressBarObject::SetValue(int32_t value) {
    const uint16_t progress = static_cast<uint16_t>(value);
    m_value = progress > 100 ? 100 : progress;
}

void CProgressBarObject::GetSize(SPixelSize& out) const {
    // The cast holds because the constructor accepts only a CProgressBarType.
    const CProgressBarType* type = static_cast<const CProgressBarType*>(m_type);
    out.width = static_cast<int16_t>(type->GetWidth());
    out.height = static_cast<int16_t>(type->GetHeight());
}

void CProgressBarObject::Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world,
                              float, int32_t, int32_t) {
    if (graphics == nullptr) return;
    static_cast<CProgressBarType*>(m_type)->DrawBar(*graphics, device, RotatedWorld(world), m_value,
                                                    m_firstColor, m_secondColor);
}
