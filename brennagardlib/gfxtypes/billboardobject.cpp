#include "brennagardlib/gfxtypes/billboardobject.h"

#include "brennagardlib/gfxtypes/billboardtype.h"
#include "brennagardlib/graphics/graphics.h"

namespace {

const float HALF_PI = 1.5707964f;

}  // namespace

CBillboardObject::CBillboardObject(CBillboardType* type) : CGfxObject3D(type), m_billboardType(type) {}

CBillboardObject::~CBillboardObject() { CBillboardType::Unqueue(this); }

void CBillboardObject::Draw(CGraphics* graphics, platform::CRenderDevice*, const CMatrix44&, float, int32_t,
                            int32_t) {
    UpdateWorldMatrix();
    m_graphics = graphics;
    CBillboardType::Queue(this);
}

float CBillboardObject::Intersect(float x, float y, const CMatrix44&, float, float, float, int32_t, int32_t) {
    CGraphics* graphics = m_graphics != nullptr ? m_graphics : CGraphics::GetInstance();
    if (graphics == nullptr) return -1.0f;
    return m_billboardType->Pick(*graphics, x, y, m_world, GetFrame(), GetScale()) ? 1.0f : -1.0f;
}

void CBillboardObject::SetRotationY(float angle) { m_rotation = -(angle + HALF_PI); }

void CBillboardObject::DrawLabel(CGraphics&, platform::CRenderDevice*, int32_t, int32_t) {
    // The label is drawn through the type's font at offset2 x scale / 10, facing the camera; fonts join
    // with the bitmap fonts, and until then a type has none.
    if (m_labelText.empty() || m_billboardType->GetFont() == nullptr) return;
}
