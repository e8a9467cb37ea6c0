// The kit's actor manager: the actor instances it advances once a frame, in the order they were added,
// through the program's update callback, and the process-wide kit that owns it (started and stopped
// with the application) with its frame step.
#pragma once

#include <memory>
#include <vector>

class CClock;
class CKitActorInstance;

// What the program does for each instance when the kit advances (the program's animated models).
class CKitUpdateCallback {
public:
    virtual ~CKitUpdateCallback() = default;
    // Decides whether the instance is visible this frame (CKitActorInstance::SetVisible).
    virtual void OnUpdateVisibilityFlags(CKitActorInstance& instance, float timeStep) = 0;
    // Moves a visible instance on by the time step.
    virtual void OnUpdate(CKitActorInstance& instance, float timeStep) = 0;
    // Draws a visible instance after every instance has been updated.
    virtual void OnRender(CKitActorInstance& instance, float timeStep) = 0;
};

class CKitActorManager {
public:
    CKitActorManager();
    ~CKitActorManager();

    // Instances are advanced in the order they were added; adding one twice adds it once.
    void Add(CKitActorInstance* instance);
    void Remove(CKitActorInstance* instance);
    const std::vector<CKitActorInstance*>& GetInstances() const { return m_instances; }
    // Replaces the callback (the earlier one is deleted); without one every instance is updated.
    void SetCallBack(std::unique_ptr<CKitUpdateCallback> callback);
    CKitUpdateCallback* GetCallBack() const { return m_callback.get(); }
    // Advances every instance by the time step: visibility, then the visible ones' update, then their
    // drawing. Instances attached to another are advanced by the one they hang on.
    void Update(float timeStep);

private:
    std::vector<CKitActorInstance*> m_instances;
    std::unique_ptr<CKitUpdateCallback> m_callback;
};

// Starts the process-wide kit with the clock that times its frames (kept, not owned); a second start
// keeps the running kit.
void KitStart(CClock* clock);
// Stops the kit: its actor manager and callback go.
void KitStop();
// The running kit's actor manager, or null.
CKitActorManager* KitGetActorManager();
// Advances the kit by the clock's time since the previous call (0 on the first call after a start).
void UpdateAnimationKit();
