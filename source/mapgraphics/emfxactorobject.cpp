/*
 * Places, culls, picks and draws one static instance of an actor type, whose geometry and bindings
 * stay with the type. QueueForBatch hands the instance to the type's batch, and Draw is the way
 * for an instance that is drawn alone. Culling and picking both work on the box from GetWorldBox
 * and not on the mesh. The type is used up to the end of the destructor, so it has to outlive its
 * instances.
 */
#include "source/mapgraphics/emfxactorobject.h"

#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderdevice.h"
#include "source/mapgraphics/emfxactorbatches.h"
#include "source/mapgraphics/emfxactorpicking.h"
#include "source/mapgraphics/emfxactortype.h"

using namespace platform;

CEMFXActorObject::CEMFXActorObject(CGraphics* graphics, CEMFXActorType* type)
    : CGfxObject3D(type), m_graphics(graphics), m_actorType(type) {}

CEMFXActorObject::~CEMFXActorObject() {
    // The batch holds plain pointers to its instances, so one that is deleted while queued must be
    // taken out before the batch is drawn again.
    if (m_actorType != nullptr) RemoveActorFromBatch(m_actorType->GetBatchIndex(), this);
    if (m_graphics == nullptr) return;
    // Only slots handed over with AddOwnedTextureSlot are released; setting a texture override
    // does not pass on ownership.
    for (int32_t slot : m_ownedTextureSlots) m_graphics->GetTextureHandler().ReleaseTexture(slot);
}

bool CEMFXActorObject::QueueForBatch() {
    if (m_actorType == nullptr) return false;
    return QueueActorInBatch(m_actorType->GetBatchIndex(), this);
}

void CEMFXActorObject::GetWorldBox(float box[6]) const {
    // Only the position is taken from the world matrix. With a type scale of 2, an instance scale
    // of 0.5 and a box from -3 to 3 in x, an instance at x = 100 spans 97 to 103.
    const float scale = m_actorType->GetScale() * GetScale();
    const CMatrix44& world = GetWorldMatrix();
    const CVector3& low = m_actorType->GetBoxMin();
    const CVector3& high = m_actorType->GetBoxMax();
    box[0] = low.x * scale + world.m[3][0];
    box[1] = low.y * scale + world.m[3][1];
    box[2] = low.z * scale + world.m[3][2];
    box[3] = high.x * scale + world.m[3][0];
    box[4] = high.y * scale + world.m[3][1];
    box[5] = high.z * scale + world.m[3][2];
}

bool CEMFXActorObject::CheckInView(const CCamera* camera) {
    // Without a type there is no box to test, and the instance counts as visible.
    if (m_actorType == nullptr || camera == nullptr) return true;
    float box[6];
    GetWorldBox(box);
    // The four side planes face outwards: out of view when even the nearest corner lies outside one.
    for (int i = 0; i < 4; ++i) {
        const CPlane& plane = camera->GetFrustumPlane(i);
        // The corner is chosen per axis to give the lowest plane value. For a plane with a = 1 and
        // d = -10, a box from x = 12 to 14 gives 12 - 10 = 2 and is out of view, while one from 8
        // to 14 gives -2 and stays in.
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

float CEMFXActorObject::Intersect(float x, float y, const CMatrix44& view, float, float, float, int32_t,
                                  int32_t) {
    // Only the screen point and the view matter here; the other arguments are ignored.
    return Pick(x, y, view);
}

float CEMFXActorObject::Pick(float x, float y, const CMatrix44& matrix) const {
    CVector3 origin, direction;
    // A missing viewport ends as an ordinary miss.
    if (m_graphics == nullptr || !UnprojectActorRay(*m_graphics, x, y, matrix, origin, direction))
        return -1.0f;
    return IntersectRay(origin, direction);
}

float CEMFXActorObject::IntersectRay(const CVector3& origin, const CVector3& direction) const {
    if (m_actorType == nullptr) return -1.0f;
    CVector3 start, towards;
    RebaseActorRay(origin, direction, start, towards);
    float box[6];
    GetWorldBox(box);
    // The result is a flag and not a distance, so it cannot tell which of two hit instances is
    // nearer.
    return RayHitsActorBox(box, start, towards) ? 1.0f : -1.0f;
}

void CEMFXActorObject::Draw(CGraphics* graphics, CRenderDevice* device, const CMatrix44&, float, int32_t,
                            int32_t) {
    if (graphics == nullptr) graphics = m_graphics;
    if (graphics == nullptr || device == nullptr || m_actorType == nullptr) return;
    const CViewport* viewport = graphics->GetCurrentViewport();
    if (viewport == nullptr) return;
    const CCamera& camera = viewport->GetCamera();
    // Overrides are counted across the bindings: each binding takes the positions after the textures
    // the bindings before it used.
    size_t running = 0;
    for (const auto& binding : m_actorType->GetBindings()) {
        CRenderEffect* effect = graphics->GetEffectHandler().GetEffect(binding->m_effectHandle);
        if (effect == nullptr || binding->m_vertexBuffer == nullptr || binding->m_indexBuffer == nullptr)
            continue;
        device->SetVertexDeclaration(m_actorType->GetDeclaration(false, binding->m_extraBuffer != nullptr));
        if (binding->m_hasTechnique) effect->SetTechnique(binding->m_techniqueName.c_str());
        if (const char* name = binding->m_parameters[ACTOR_VIEW_PROJECTION_MATRIX])
            effect->SetMatrix(name, &camera.GetViewProjection().m[0][0]);
        if (effect->HasParameter("ViewMatrix")) effect->SetMatrix("ViewMatrix", &camera.GetView().m[0][0]);
        if (const char* name = binding->m_parameters[ACTOR_CAMERA_POSITION]) {
            const CVector3& eye = camera.GetEye();
            effect->SetFloatArray(name, &eye.x, 3);
        }
        int taken = 0;
        for (int j = 0; j < 4; ++j) {
            // Position in the instance's whole override list. If the first binding took two
            // textures, running is 2 and the second binding reads overrides 2 to 5.
            const size_t at = running + static_cast<size_t>(j);
            const int32_t override = at < m_textureOverrides.size() ? m_textureOverrides[at] : 0;
            if (binding->m_textures[j] == 0 && override == 0) continue;
            // Counted before the name is checked, so a texture for which the effect has no
            // parameter still uses up a position.
            const char* name = binding->m_textureParameters[taken++ & 3];
            if (name == nullptr) continue;
            const int32_t slot = override != 0 ? override : binding->m_textures[j];
            effect->SetTexture(name, graphics->GetTextureHandler().GetTexture(slot));
        }
        running += static_cast<size_t>(taken);
        if (const char* name = binding->m_parameters[ACTOR_WORLD_MATRIX])
            effect->SetMatrix(name, &GetWorldMatrix().m[0][0]);
        // An instance that was never given an offset sends four zeros.
        if (const char* name = binding->m_parameters[ACTOR_TEXTURE_OFFSET])
            effect->SetVector(name, m_textureOffset);
        if (const char* name = binding->m_parameters[ACTOR_FOW]) effect->SetFloat(name, m_fow);
        SetActorBindingStreams(*binding, *device);
        uint32_t passes = 0;
        effect->Begin(&passes, 0);
        for (uint32_t pass = 0; pass < passes; ++pass) {
            effect->BeginPass(pass);
            // Everything was set before Begin, so one commit per pass is enough for this single
            // instance.
            effect->CommitChanges();
            device->DrawIndexedPrimitive(PT_TRIANGLELIST, 0, 0, static_cast<uint32_t>(binding->m_vertexCount),
                                         0, static_cast<uint32_t>(binding->m_triangleCount));
            effect->EndPass();
        }
        effect->End();
    }
}
