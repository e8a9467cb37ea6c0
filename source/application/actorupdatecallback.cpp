// CActorUpdateCallBack: the program's part of the animation kit's frame step.
#include "source/application/actorupdatecallback.h"

#include "brennagardlib/animkit/kitactorinstance.h"
#include "source/mapgraphics/emfxanimatedactorobject.h"

namespace {

// The cast is unchecked, so an instance's owner must be a CEMFXAnimatedActorObject or null; null
// passes through and each callback tests for it.
CEMFXAnimatedActorObject* Model(const CKitActorInstance& instance) {
    return static_cast<CEMFXAnimatedActorObject*>(instance.GetOwner());
}

}  // namespace

void CActorUpdateCallBack::OnUpdateVisibilityFlags(CKitActorInstance& instance, float) {
    if (const CEMFXAnimatedActorObject* model = Model(instance)) instance.SetVisible(model->IsKitVisible());
}

void CActorUpdateCallBack::OnUpdate(CKitActorInstance& instance, float timeStep) {
    // The transform has to be pushed before the instance updates, not after; an instance without
    // an owner skips the push but still advances.
    if (CEMFXAnimatedActorObject* model = Model(instance)) model->BeforeKitUpdate();
    instance.Update(timeStep);
}

void CActorUpdateCallBack::OnRender(CKitActorInstance& instance, float) {
    if (CEMFXAnimatedActorObject* model = Model(instance)) model->OnKitRender();
}
