// CAnimatedMeshObject: the instance's clock, pose, text texture and picking.
#include "brennagardlib/gfxtypes/animatedmeshobject.h"

#include "brennagardlib/gfxtypes/animatedmeshtype.h"
#include "brennagardlib/gfxtypes/animationcontroller.h"
#include "brennagardlib/gfxtypes/animationset.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"

// The clone is asked for with the original's room for sets and its track count. A type without a
// controller leaves m_controller null, which the later calls allow for.
CAnimatedMeshObject::CAnimatedMeshObject(CAnimatedMeshType* type) : CGfxObject3D(type), m_meshType(type) {
    if (const CAnimationController* controller = type->GetController())
        m_controller = controller->Clone(controller->GetMaxNumAnimationSets(), controller->GetNumTracks());
}

CAnimatedMeshObject::~CAnimatedMeshObject() {
    // The reference SetText took is given back once; the type must not draw the texture after that.
    if (m_meshType->GetTextTexture() == m_textTexture) m_meshType->SetTextTexture(nullptr);
    if (m_textSlot >= 0 && m_meshType->GetGraphics())
        m_meshType->GetGraphics()->GetTextureHandler().ReleaseTexture(m_textSlot);
}

bool CAnimatedMeshObject::SetText(const std::string& name) {
    CGraphics* graphics = m_meshType->GetGraphics();
    if (!graphics) return true;
    CTextureHandler& textures = graphics->GetTextureHandler();
    // The new texture is loaded before the old reference goes back, so setting the same name again
    // does not drop the texture in between.
    const int32_t slot = textures.LoadTexture(name, true, false);
    if (m_textSlot >= 0) {
        if (m_meshType->GetTextTexture() == m_textTexture) m_meshType->SetTextTexture(nullptr);
        textures.ReleaseTexture(m_textSlot);
    }
    m_textSlot = slot;
    m_textTexture = slot >= 0 ? textures.GetTexture(slot) : nullptr;
    return true;
}

float CAnimatedMeshObject::Intersect(float, float, const CMatrix44& view, float vx, float vy, float vz,
                                     int32_t, int32_t mode) {
    UpdateWorldMatrix();
    // The frames belong to the type and may still stand where another instance put them, so they
    // are placed again before the pick.
    m_meshType->UpdateFrameMatrices(m_world, m_controller.get());
    return m_meshType->Pick(m_world, view, vx, vy, vz, mode != 0);
}

void CAnimatedMeshObject::SetTime(float time) {
    if (m_lastTime < 0.0f) m_lastTime = time;
    // The first call makes the step 0: times 5.0 and then 5.5 give steps 0 and 0.5.
    Advance(time - m_lastTime);
    m_lastTime = time;
}

void CAnimatedMeshObject::Advance(float timeStep) {
    if (m_lastTime < 0.0f) m_lastTime = timeStep;
    m_pendingStep = timeStep;
    m_lastTime += timeStep;
}

void CAnimatedMeshObject::Update() {
    if (m_controller != nullptr && m_pose >= 0) {
        const int32_t set = m_controller->GetTrackAnimationSet(m_currentTrack);
        const CAnimationSet* animation =
            set >= 0 ? m_controller->GetAnimationSet(static_cast<uint32_t>(set)) : nullptr;
        // With a period of 4 seconds, pose 2 gives 4 * 0.25 * 2 - 0.001 = 1.999, just short of the
        // half-way point.
        if (animation)
            m_controller->SetTrackPosition(m_currentTrack, animation->GetPeriod() * 0.25 * m_pose - 0.001);
    }
    if (m_controller != nullptr && m_pendingStep != 0.0f) m_controller->AdvanceTime(m_pendingStep);
    // Cleared so that another update, such as the one in Draw, does not apply the same step twice.
    m_pendingStep = 0.0f;
    if (m_textTexture) m_meshType->SetTextTexture(m_textTexture);
}

void CAnimatedMeshObject::StartAnimation(int32_t index) {
    if (m_controller == nullptr || index < 0) return;
    m_controller->PlayOnce(static_cast<uint32_t>(index), index == 0 ? m_currentTrack : 0);
}

bool CAnimatedMeshObject::SetAnimation(const std::string& name, int32_t) {
    // The instance passes its own controller, counter and track, so the type's own animation and
    // the other instances stay as they are.
    return m_meshType->PlayAnimation(name, m_controller, m_addedSources, m_currentTrack);
}

void CAnimatedMeshObject::Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44&,
                               float time, int32_t a, int32_t b) {
    UpdateWorldMatrix();
    // Update must come before the frames are placed, since it moves the controller they are read
    // from.
    Update();
    m_meshType->UpdateFrameMatrices(m_world, m_controller.get());
    m_meshType->Draw(SGfxDrawArgs(graphics, device, &m_world, time, a, b, this));
}
