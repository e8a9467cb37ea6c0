// CActorUpdateCallBack: what the program does for each of the animation kit's actor instances when the
// kit advances once a frame.
#pragma once

#include "brennagardlib/animkit/kitactormanager.h"

class CActorUpdateCallBack : public CKitUpdateCallback {
public:
    // The instance is visible exactly when its animated actor is shown and its kit visibility flag set
    // (instances without an owner keep their flag).
    void OnUpdateVisibilityFlags(CKitActorInstance& instance, float timeStep) override;
    // The animated actor pushes its transform, then the instance's motion moves on by the time step.
    void OnUpdate(CKitActorInstance& instance, float timeStep) override;
    // The animated actor fills its bone palettes from the new pose (and measures its box when a refresh
    // waits); the drawing itself happens in the batches.
    void OnRender(CKitActorInstance& instance, float timeStep) override;
};
