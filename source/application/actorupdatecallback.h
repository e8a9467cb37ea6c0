// CActorUpdateCallBack: what the program does for each of the animation kit's actor instances when the
// kit advances once a frame.
#pragma once

#include "brennagardlib/animkit/kitactormanager.h"

class CActorUpdateCallBack : public CKitUpdateCallback {
public:
    // Keeps the visibility that the instance's owner gave it (the animated models set it when they are
    // shown or hidden).
    void OnUpdateVisibilityFlags(CKitActorInstance& instance, float timeStep) override;
    // Moves the instance's motion on by the time step.
    void OnUpdate(CKitActorInstance& instance, float timeStep) override;
    // The animated models draw in their batches; nothing is drawn here.
    void OnRender(CKitActorInstance& instance, float timeStep) override;
};
