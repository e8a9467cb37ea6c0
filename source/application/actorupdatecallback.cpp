// CActorUpdateCallBack: the program's part of the animation kit's frame step.
#include "source/application/actorupdatecallback.h"

#include "brennagardlib/animkit/kitactorinstance.h"

void CActorUpdateCallBack::OnUpdateVisibilityFlags(CKitActorInstance&, float) {}

void CActorUpdateCallBack::OnUpdate(CKitActorInstance& instance, float timeStep) {
    instance.Update(timeStep);
}

void CActorUpdateCallBack::OnRender(CKitActorInstance&, float) {}
