#include "brennagardlib/gfxtypes/animatedmeshobject.h"

#include "brennagardlib/gfxtypes/animatedmeshtype.h"
#include "brennagardlib/gfxtypes/animationcontroller.h"

CAnimatedMeshObject::CAnimatedMeshObject(CAnimatedMeshType* type) : CGfxObject3D(type), m_meshType(type) {
    if (const CAnimationController* controller = type->GetController())
        m_controller = controller->Clone(controller->GetMaxNumAnimationSets(), controller->GetNumTracks());
}

CAnimatedMeshObject::~CAnimatedMeshObject() = default;

void CAnimatedMeshObject::SetTime(float time) {
    if (m_lastTime < 0.0f) m_lastTime = time;
    Advance(time - m_lastTime);
    m_lastTime = time;
}

void CAnimatedMeshObject::Advance(float timeStep) {
    if (m_lastTime < 0.0f) m_lastTime = timeStep;
    m_pendingStep = timeStep;
    m_lastTime += timeStep;
}

void CAnimatedMeshObject::Update() {
    if (m_controller != nullptr && m_pendingStep != 0.0f) m_controller->AdvanceTime(m_pendingStep);
    m_pendingStep = 0.0f;
}

void CAnimatedMeshObject::StartAnimation(int32_t index) {
    if (m_controller == nullptr || index < 0) return;
    m_controller->PlayOnce(static_cast<uint32_t>(index), index == 0 ? m_currentTrack : 0);
}

bool CAnimatedMeshObject::SetAnimation(const std::string& name, int32_t) {
    return m_meshType->PlayAnimation(name, m_controller, m_addedSources, m_currentTrack);
}

void CAnimatedMeshObject::Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44&,
                               float time, int32_t a, int32_t b) {
    UpdateWorldMatrix();
    Update();
    m_meshType->UpdateFrameMatrices(m_world, m_controller.get());
    m_meshType->Draw(SGfxDrawArgs(graphics, device, &m_world, time, a, b, this));
}
