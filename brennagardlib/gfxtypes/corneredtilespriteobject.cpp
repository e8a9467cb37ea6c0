/*
 * Stands for one placed tile on top of a type that many instances may share. The instance keeps
 * its own size, value and alpha, and pushes size and colour into the type just before it draws; a
 * hit test pushes the size alone. The type holds one size at a time, so whatever relies on it has
 * to follow the push directly.
 */
#include "brennagardlib/gfxtypes/corneredtilespriteobject.h"

#include <cstring>

#include "brennagardlib/core/list.h"
#include "brennagardlib/gfxtypes/corneredtilespritetype.h"
#include "brennagardlib/gfxtypes/texturedquad.h"
#include "brennagardlib/graphics/vector2.h"

CCorneredTileSpriteObject::CCorneredTileSpriteObject(uint32_t referenceSize, CCorneredTileSpriteType* type)
    : CSceneObject2D(referenceSize),
      m_type(type),
      m_width(static_cast<int16_t>(type->GetWidth())),
      m_height(static_cast<int16_t>(type->GetHeight())) {}

void CCorneredTileSpriteObject::SetExtraValue(int32_t value) {
    // The integer's bits are copied, not its value converted: 0x3F000000 sets an alpha of 0.5.
    std::memcpy(&m_alpha, &value, sizeof(m_alpha));
}

void CCorneredTileSpriteObject::Update() {
    m_type->SetSize(m_width, m_height);
    m_type->SetColorFrom(GetColor(GetColorMode()));
}

void CCorneredTileSpriteObject::GetSize(SPixelSize& out) const {
    out.width = m_width;
    out.height = m_height;
}

void CCorneredTileSpriteObject::SetSource(void* source) { UnpackSize(source, m_width, m_height); }

void CCorneredTileSpriteObject::SetSource(uint32_t packedSize) { UnpackSize(packedSize, m_width, m_height); }

void CCorneredTileSpriteObject::Draw(CGraphics* graphics, platform::CRenderDevice* device,
                                     const CMatrix44& world, float, int32_t a, int32_t b) {
    // Another instance may have left its own size and colour in the type, so these go in before
    // Draw2D picks or rebuilds the geometry.
    Update();
    m_type->SetAlpha(m_alpha);
    // The geometry grows down from the area's top-left pixel, which the centred frame puts at the node's
    // position.
    const CMatrix44 placed = CentredMatrix(world, 0.0f);
    const SGfxDrawArgs args(graphics, device, &placed, 0.0f, a, b, this);
    m_type->Draw2D(args);
}

float CCorneredTileSpriteObject::Intersect(float x, float y, const CMatrix44&, float, float, float, int32_t,
                                           int32_t) {
    CVector2 position;
    GetScreenPosition(position);
    // Point and origin are cut to whole pixels before they are compared. The transparency test
    // then gets the offset in the area: point (110, 57) with origin (100, 50) asks for pixel (10,
    // 7).
    const CPoint point(TruncateTo16(x), TruncateTo16(y));
    const CPoint origin(TruncateTo16(position.x), TruncateTo16(position.y));
    // The type answers for its own size: the instance's goes in first.
    m_type->SetSize(m_width, m_height);
    if (!m_type->IsPointInside(point, origin, 1.0f)) return 0.0f;
    return m_type->IsPixelTransparent(CPoint(point.m_x - origin.m_x, point.m_y - origin.m_y), m_value) ? 0.0f
                                                                                                       : 1.0f;
}
