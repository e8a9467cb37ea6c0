#include "source/mapgraphics/emfxactorobject.h"

#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "source/mapgraphics/emfxactorbatches.h"
#include "source/mapgraphics/emfxactortype.h"

CEMFXActorObject::CEMFXActorObject(CGraphics* graphics, CEMFXActorType* type)
    : CGfxObject3D(type), m_graphics(graphics), m_actorType(type) {}

CEMFXActorObject::~CEMFXActorObject() {
    if (m_actorType != nullptr) RemoveActorFromBatch(m_actorType->GetBatchIndex(), this);
    if (m_graphics == nullptr) return;
    for (int32_t slot : m_ownedTextureSlots) m_graphics->GetTextureHandler().ReleaseTexture(slot);
}

bool CEMFXActorObject::QueueForBatch() {
    if (m_actorType == nullptr) return false;
    QueueActorInBatch(m_actorType->GetBatchIndex(), this);
    return true;
}

bool CEMFXActorObject::CheckInView(const CCamera* camera) {
    if (m_actorType == nullptr || camera == nullptr) return true;
    const float scale = m_actorType->GetScale() * GetScale();
    const CMatrix44& world = GetWorldMatrix();
    const CVector3& low = m_actorType->GetBoxMin();
    const CVector3& high = m_actorType->GetBoxMax();
    const float box[6] = {low.x * scale + world.m[3][0],  low.y * scale + world.m[3][1],
                          low.z * scale + world.m[3][2],  high.x * scale + world.m[3][0],
                          high.y * scale + world.m[3][1], high.z * scale + world.m[3][2]};
    // The four side planes face outwards: out of view when even the nearest corner lies outside one.
    for (int i = 0; i < 4; ++i) {
        const CPlane& plane = camera->GetFrustumPlane(i);
        const float x = plane.a >= 0.0f ? box[0] : box[3];
        const float y = plane.b >= 0.0f ? box[1] : box[4];
        const float z = plane.c >= 0.0f ? box[2] : box[5];
        if (plane.a * x + plane.b * y + plane.c * z + plane.d > 0.0f) return false;
    }
    return true;
}

void CEMFXActorObject::SetTextureOffset(const float offset[4]) {
    for (int i = 0; i < 4; ++i) m_textureOffset[i] = offset[i];
    m_hasTextureOffset = true;
}
