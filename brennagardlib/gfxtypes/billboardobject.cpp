/*
 * Drawing a billboard is deferred: Draw only refreshes the world matrix and queues the object, and
 * the type later reads its state back through the getters and calls DrawLabel once the quads are
 * done. The state must therefore stay valid from Draw until the queue is flushed.
 */
#include "brennagardlib/gfxtypes/billboardobject.h"

#include "brennagardlib/gfxtypes/billboardtype.h"
#include "brennagardlib/gfxtypes/fonttypebase.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderdevice.h"

namespace {

const float HALF_PI = 1.5707964f;

}  // namespace

CBillboardObject::CBillboardObject(CBillboardType* type) : CGfxObject3D(type), m_billboardType(type) {}

// The queue holds plain pointers, so the object must leave it before its memory goes; otherwise
// the flush would read a destroyed billboard.
CBillboardObject::~CBillboardObject() { CBillboardType::Unqueue(this); }

void CBillboardObject::Draw(CGraphics* graphics, platform::CRenderDevice*, const CMatrix44&, float, int32_t,
                            int32_t) {
    UpdateWorldMatrix();
    // Kept for Intersect, which receives no graphics object; before the first Draw it falls back
    // to the global instance.
    m_graphics = graphics;
    CBillboardType::Queue(this);
}

float CBillboardObject::Intersect(float x, float y, const CMatrix44&, float, float, float, int32_t, int32_t) {
    CGraphics* graphics = m_graphics != nullptr ? m_graphics : CGraphics::GetInstance();
    if (graphics == nullptr) return -1.0f;
    return m_billboardType->Pick(*graphics, x, y, m_world, GetFrame(), GetScale()) ? 1.0f : -1.0f;
}

void CBillboardObject::SetRotationY(float angle) { m_rotation = -(angle + HALF_PI); }

void CBillboardObject::DrawLabel(CGraphics& graphics, platform::CRenderDevice* device, int32_t, int32_t) {
    CFontTypeBase* font = m_billboardType->GetFont();
    if (m_labelText.empty() || font == nullptr || device == nullptr) return;
    // The label faces the camera: its lines run along the view's right axis and up its up axis.
    const CViewport* viewport = graphics.GetCurrentViewport();
    const CMatrix44 view = viewport != nullptr ? viewport->GetCamera().GetView() : CMatrix44();
    // With row vectors, the view's columns hold the camera's axes in world space: column 0 is
    // right, column 1 is up.
    CVector3 up(view.m[0][1], view.m[1][1], view.m[2][1]);
    CVector3 right(view.m[0][0], view.m[1][0], view.m[2][0]);
    up.Normalize();
    right.Normalize();
    device->SetTransform(platform::TS_WORLD, &m_world.m[0][0]);
    // The label sits at offset2 in tenths of the type's scale, tested against the scene's depth but not
    // hiding what is drawn after it.
    const float size = m_billboardType->GetScale() * 0.1f;
    const float* offset = m_billboardType->GetLabelOffset();
    // With a type scale of 2, size is 0.2, so an offset of 5 moves the label by 1 unit.
    const CVector3 position(offset[0] * size, offset[1] * size, offset[2] * size);
    // Both depth states are saved here and put back after the text, so later drawing finds them as
    // they were.
    const uint32_t depthTest = device->GetRenderState(platform::RS_ZENABLE);
    const uint32_t depthWrite = device->GetRenderState(platform::RS_ZWRITEENABLE);
    device->SetRenderState(platform::RS_ZENABLE, 1);
    device->SetRenderState(platform::RS_ZWRITEENABLE, 0);
    font->DrawText3D(m_labelText, 2, 320, position, up, right, size * m_billboardType->GetFontSize(), 1.0f);
    device->SetRenderState(platform::RS_ZENABLE, depthTest);
    device->SetRenderState(platform::RS_ZWRITEENABLE, depthWrite);
}
