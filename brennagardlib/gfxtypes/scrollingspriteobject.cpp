/*
 * Keeps the frame within the type's step and hands the type a matrix that is already placed and
 * turned, so the type needs to know nothing of the rotation. The downcasts of m_type rely on the
 * constructor taking only a CScrollingSpriteType.
 */
#include "brennagardlib/gfxtypes/scrollingspriteobject.h"

#include "brennagardlib/gfxtypes/scrollingspritetype.h"

CScrollingSpriteObject::CScrollingSpriteObject(uint32_t referenceSize, CScrollingSpriteType* type)
    : CRotatedObject2D(referenceSize, type) {}

void CScrollingSpriteObject::SetValue(int32_t value) {
    const int32_t step = static_cast<CScrollingSpriteType*>(m_type)->GetStep();
    // The cut to 16 bits comes before the modulo: with step 10, 23 gives 3 and -1 becomes 65535
    // and gives 5. GetStep is at least 1, so this cannot divide by zero.
    m_value = static_cast<uint16_t>(static_cast<uint16_t>(value) % step);
}

void CScrollingSpriteObject::GetSize(SPixelSize& out) const {
    const CScrollingSpriteType* type = static_cast<const CScrollingSpriteType*>(m_type);
    out.width = static_cast<int16_t>(type->GetWidth());
    out.height = static_cast<int16_t>(type->GetHeight());
}

void CScrollingSpriteObject::Draw(CGraphics* graphics, platform::CRenderDevice* device,
                                  const CMatrix44& world, float, int32_t, int32_t) {
    if (graphics == nullptr) return;
    static_cast<CScrollingSpriteType*>(m_type)->DrawScroll(*graphics, device, RotatedWorld(world), m_value);
}
