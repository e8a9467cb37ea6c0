/*
 * Ties one animation-kit instance to a map figure: it starts motions, hands the world transform to
 * the kit, keeps bone palettes and a bounding box, and answers picking and drawing. Palettes and
 * box are copies of the kit's pose, taken in the constructor and again in OnKitRender, and culling
 * and drawing work from these copies. Draw only raises a flag; the device calls are made in
 * DrawInstance, binding by binding. Figures can hang on one another, and both sides hold plain
 * pointers that the destructor clears.
 */
#include "source/mapgraphics/emfxanimatedactorobject.h"

#include <algorithm>
#include <cmath>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitactorinstance.h"
#include "brennagardlib/animkit/kitactormanager.h"
#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/effecthandler.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/viewport.h"
#include "brennagardlib/platform/renderdevice.h"
#include "source/mapgraphics/emfxactorpicking.h"
#include "source/mapgraphics/emfxactortype.h"
#include "source/mapgraphics/emfxanimatedbatches.h"

using namespace platform;

namespace {

// The rotation of the row-vector matrix's upper 3x3 block as a quaternion.
SKitQuat QuaternionFromMatrix(const CMatrix44& matrix) {
    // The formulas expect rows of unit length, so scale has to be kept out of the matrix and
    // passed separately.
    const auto& m = matrix.m;
    SKitQuat q;
    // For a rotation this sum is four times w squared: the identity gives t = 4, s = 0.25 and w =
    // 1.
    const float t = m[0][0] + m[1][1] + m[2][2] + 1.0f;
    if (t > 0.00001f) {
        const float s = 0.5f / std::sqrt(t);
        q.w = 0.25f / s;
        q.x = (m[1][2] - m[2][1]) * s;
        q.y = (m[2][0] - m[0][2]) * s;
        q.z = (m[0][1] - m[1][0]) * s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const float s = 2.0f * std::sqrt(m[0][0] + 1.0f - m[1][1] - m[2][2]);
        q.x = s / 4.0f;
        q.y = (m[0][1] + m[1][0]) / s;
        q.z = (m[0][2] + m[2][0]) / s;
        q.w = (m[1][2] - m[2][1]) / s;
    } else if (m[1][1] > m[2][2]) {
        const float s = 2.0f * std::sqrt(m[1][1] + 1.0f - m[0][0] - m[2][2]);
        q.x = (m[0][1] + m[1][0]) / s;
        q.y = s / 4.0f;
        q.z = (m[1][2] + m[2][1]) / s;
        q.w = (m[2][0] - m[0][2]) / s;
    } else {
        const float s = 2.0f * std::sqrt(m[2][2] + 1.0f - m[0][0] - m[1][1]);
        q.x = (m[0][2] + m[2][0]) / s;
        q.y = (m[1][2] + m[2][1]) / s;
        q.z = s / 4.0f;
        q.w = (m[0][1] - m[1][0]) / s;
    }
    return q;
}

}  // namespace

// Type and instance must not be null, as both are used at once. The order matters: the motion is
// started and the instance updated with a zero time step before palettes and box are read, so that
// both show the first pose.
CEMFXAnimatedActorObject::CEMFXAnimatedActorObject(CGraphics* graphics, CEMFXActorType* type,
                                                   std::unique_ptr<CKitActorInstance> instance)
    : CGfxObject3D(type), m_graphics(graphics), m_actorType(type), m_instance(std::move(instance)) {
    m_instance->SetOwner(this);
    m_colors = {CColor(1, 0, 0, 1), CColor(0, 0, 1, 1)};
    // One palette per binding, with 16 floats, a 4x4 matrix, for each bone; a binding without
    // bones gets an empty one.
    for (const auto& binding : type->GetBindings())
        m_palettes.emplace_back(binding->m_bones.size() * 16, 0.0f);
    if (CKitActorManager* manager = KitGetActorManager()) manager->Add(m_instance.get());
    SetAnimation("idle", 0);
    m_instance->Update(0.0f);
    FillBonePalettes();
    m_box = m_instance->CalcBoundingBox(true, 0);
}

CEMFXAnimatedActorObject::~CEMFXAnimatedActorObject() {
    // The batch index is read from the type before the reference taken by Show is given back.
    if (m_actorType != nullptr) RemoveAnimatedActorFromBatch(m_actorType->GetBatchIndex(), this);
    if (m_shown && m_actorType != nullptr) m_actorType->Release();
    // A weapon may go before the figure it hangs on, or after it: neither keeps the other's address.
    if (m_attachedTo) {
        auto& list = m_attachedTo->m_attachedInstances;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    for (CEMFXAnimatedActorObject* other : m_attachedInstances) {
        other->m_attached = false;
        other->m_attachedTo = nullptr;
    }
    if (CKitActorManager* manager = KitGetActorManager()) manager->Remove(m_instance.get());
    // The owner is cleared while the instance still exists; the member itself is destroyed only
    // after this body.
    m_instance->SetOwner(nullptr);
}

// The flag limits each figure to one reference on its type, however often Show is called; Hide or
// the destructor gives it back.
void CEMFXAnimatedActorObject::Show() {
    if (m_shown) return;
    if (m_actorType != nullptr) m_actorType->AddRef();
    m_shown = true;
}

void CEMFXAnimatedActorObject::Hide() {
    if (!m_shown) return;
    if (m_actorType != nullptr) m_actorType->Release();
    m_shown = false;
}

void CEMFXAnimatedActorObject::Draw(CGraphics*, CRenderDevice*, const CMatrix44&, float, int32_t, int32_t) {
    m_drawRequested = true;
}

float CEMFXAnimatedActorObject::Intersect(float x, float y, const CMatrix44& view, float, float, float,
                                          int32_t, int32_t) {
    return Pick(x, y, view);
}

// Without a camera there is nothing to cull against, so the figure counts as in view.
bool CEMFXAnimatedActorObject::CheckInView(const CCamera* camera) {
    return camera == nullptr || TestInCamera(*camera);
}

bool CEMFXAnimatedActorObject::QueueForBatch() {
    if (m_actorType == nullptr) return false;
    return QueueAnimatedActorInBatch(m_actorType->GetBatchIndex(), this);
}

// A name the type doesn't know returns false and leaves the current motion and the attached
// figures alone. Otherwise the name is passed down the attachments, each of which looks it up in
// its own type; their results are ignored. Attachments must not form a ring, or this recursion
// would not end.
bool CEMFXAnimatedActorObject::SetAnimation(const std::string& name, int32_t value) {
    const std::pair<const CKitMotion*, float> animation = m_actorType->GetAnimation(name);
    if (animation.first == nullptr) return false;
    const uint32_t flags = m_actorType->IsRetargeting() ? CKitActorInstance::MOTION_RETARGET : 0u;
    m_instance->StartMotion(animation.first, animation.second, flags);
    m_animationSpeed = animation.second;
    for (CEMFXAnimatedActorObject* other : m_attachedInstances) other->SetAnimation(name, value);
    return true;
}

void CEMFXAnimatedActorObject::PushTransform() {
    // Static types get their scale in DrawInstance instead, multiplied into the world matrix.
    if (m_actorType->IsStatic()) return;
    const CMatrix44 identity;
    // An attached figure passes no placement of its own to the kit, only its scale.
    const CMatrix44& m = m_attached ? identity : GetWorldMatrix();
    // A positive own scale replaces the type's scale and is not multiplied with it: 2 on a type of
    // 4 gives 2.
    const float s = m_ownScale > 0.0f ? m_ownScale : m_actorType->GetScale();
    m_instance->SetWorldTransform({m.m[3][0], m.m[3][1], m.m[3][2]}, QuaternionFromMatrix(m), {s, s, s});
}

bool CEMFXAnimatedActorObject::TestInCamera(const CCamera& camera) const {
    const float box[6] = {m_box.min.x, m_box.min.y, m_box.min.z, m_box.max.x, m_box.max.y, m_box.max.z};
    // A box that is only partly inside still counts as in view.
    return camera.TestBox(box) != CCamera::BOX_OUTSIDE;
}

void CEMFXAnimatedActorObject::RefreshBounds(bool precise) {
    m_instance->Update(0.0f);
    m_box = m_instance->CalcBoundingBox(precise, 0);
}

void CEMFXAnimatedActorObject::FillBonePalettes() {
    const auto& bindings = m_actorType->GetBindings();
    // Palettes are sized once in the constructor while the type can rebuild its bindings, so both
    // counts limit the loop.
    for (size_t i = 0; i < bindings.size() && i < m_palettes.size(); ++i) {
        if (!m_palettes[i].empty()) m_instance->FillBonePalette(bindings[i]->m_bones, m_palettes[i].data());
    }
}

void CEMFXAnimatedActorObject::OnKitRender() {
    FillBonePalettes();
    // The box follows the instance from frame to frame by its nodes (cheap), and by its meshes when a
    // refresh was asked for.
    m_box = m_instance->CalcBoundingBox(m_refreshPending, 0);
    // Each request pays for one measurement by meshes; later frames go back to the nodes.
    m_refreshPending = false;
}

void CEMFXAnimatedActorObject::Attach(CEMFXAnimatedActorObject& other, const std::string& nodeName) {
    const int32_t node = m_instance->GetActor().FindNode(nodeName);
    // The sign is tested before the cast, since a negative result would become a huge node index.
    // If the kit refuses the attachment, neither figure's links change.
    if (node < 0 || !m_instance->Attach(*other.m_instance, static_cast<uint32_t>(node))) return;
    other.m_attached = true;
    other.m_attachedTo = this;
    m_attachedInstances.push_back(&other);
}

void CEMFXAnimatedActorObject::SetTextureOverride(size_t stage, int32_t slot) {
    // Skipped stages are filled with 0: setting stage 3 on an empty list yields 0, 0, 0, slot.
    if (stage >= m_textureOverrides.size()) m_textureOverrides.resize(stage + 1, 0);
    m_textureOverrides[stage] = slot;
}

void CEMFXAnimatedActorObject::SetColorEntry(size_t index, const CColor& color, bool grow) {
    if (index >= m_colors.size()) {
        if (!grow) return;
        // Entries between the old end and the index become white; with the two starting colours,
        // index 4 makes entries 2 and 3 white.
        m_colors.resize(index + 1, CColor(1, 1, 1, 1));
    }
    m_colors[index] = color;
}

void CEMFXAnimatedActorObject::SetCustomColors(const float offset[2], const float scale[2]) {
    m_customColors[0] = offset[0];
    m_customColors[1] = offset[1];
    m_customColors[2] = scale[0];
    m_customColors[3] = scale[1];
    m_hasCustomColors = true;
}

// The result is a hit flag and no distance: 1 for a hit, -1 for a miss or when no ray can be made.
float CEMFXAnimatedActorObject::Pick(float x, float y, const CMatrix44& matrix) const {
    CVector3 origin, direction;
    if (m_graphics == nullptr || !UnprojectActorRay(*m_graphics, x, y, matrix, origin, direction))
        return -1.0f;
    return IntersectRay(origin, direction, 0, 0);
}

float CEMFXAnimatedActorObject::IntersectRay(const CVector3& origin, const CVector3& direction, int32_t,
                                             int32_t) const {
    CVector3 start, towards;
    RebaseActorRay(origin, direction, start, towards);
    // Types with deformers are tested against the instance's meshes, all others against the stored
    // box.
    if (m_actorType->HasDeformers())
        return m_instance->IntersectsMesh({start.x, start.y, start.z}, {towards.x, towards.y, towards.z})
                   ? 1.0f
                   : -1.0f;
    // A flat box grows to 2 units on its flat axes, so that flat figures can still be picked.
    const SKitBox& b = m_box;
    const float low[3] = {b.min.x, b.min.y, b.min.z};
    const float high[3] = {b.max.x, b.max.y, b.max.z};
    float box[6];
    for (int axis = 0; axis < 3; ++axis) {
        // An extent of 0 gains 1 on each side and becomes 2, an extent of 2 gains 0.5 on each side
        // and becomes 3, and from 4 upwards nothing is added.
        const float grow = std::max(0.0f, 2.0f - (high[axis] - low[axis]) / 2.0f);
        box[axis] = low[axis] - grow / 2.0f;
        box[axis + 3] = high[axis] + grow / 2.0f;
    }
    return RayHitsActorBox(box, start, towards) ? 1.0f : -1.0f;
}

void CEMFXAnimatedActorObject::DrawInstance() {
    if (m_graphics == nullptr || m_graphics->GetDevice() == nullptr) return;
    const CViewport* viewport = m_graphics->GetCurrentViewport();
    if (viewport == nullptr) return;
    CRenderDevice& device = *m_graphics->GetDevice();
    const CCamera& camera = viewport->GetCamera();
    // A copy, because the scaling below must not reach the figure's own matrix.
    CMatrix44 world = GetWorldMatrix();
    if (m_actorType->IsStatic()) {
        // Row 3, the translation, is left out so that the figure grows in place: with scale 4, no
        // rotation and a position of x = 10, a vertex at x = 1 lands at 14.
        const float s = m_ownScale > 0.0f ? m_ownScale : m_actorType->GetScale();
        // S x W: the scaling scales the rows of the rotation block.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column) world.m[row][column] *= s;
    }
    const auto& bindings = m_actorType->GetBindings();
    size_t overrideBase = 0;
    for (size_t b = 0; b < bindings.size(); ++b) {
        const CEMFXActorBinding& binding = *bindings[b];
        CRenderEffect* effect = m_graphics->GetEffectHandler().GetEffect(binding.m_effectHandle);
        if (effect == nullptr || binding.m_vertexBuffer == nullptr || binding.m_indexBuffer == nullptr)
            continue;
        // The declaration has to match the strides that SetActorBindingStreams sets for the same
        // binding.
        device.SetVertexDeclaration(
            m_actorType->GetDeclaration(binding.m_skinned, binding.m_extraBuffer != nullptr));
        if (binding.m_hasTechnique) effect->SetTechnique(binding.m_techniqueName.c_str());
        m_graphics->SetCameraConstants(effect, camera, *viewport);
        // A null name means that the effect lacks the parameter, so the value is not set.
        if (const char* name = binding.m_parameters[ACTOR_VIEW_PROJECTION_MATRIX])
            effect->SetMatrix(name, &camera.GetViewProjection().m[0][0]);
        if (const char* name = binding.m_parameters[ACTOR_CAMERA_POSITION])
            effect->SetFloatArray(name, &camera.GetEye().x, 3);
        SetActorBindingStreams(binding, device);
        uint32_t passes = 0;
        effect->Begin(&passes, 0);
        for (uint32_t pass = 0; pass < passes; ++pass) {
            effect->BeginPass(pass);
            // Made anew for each pass, so nothing recorded in one pass carries over to the next.
            SAnimatedDrawState state;
            DrawAnimatedInstanceBinding(binding, b, *effect, *m_graphics, device, *this, world, overrideBase,
                                        state);
            effect->EndPass();
        }
        effect->End();
        // Moves the base on by the textures this binding uses: bindings with 2, 1 and 3 texture
        // parameters are drawn with bases 0, 2 and 3.
        for (const char* texture : binding.m_textureParameters)
            if (texture != nullptr) ++overrideBase;
    }
}
