// The kit's actor manager and the process-wide kit.
#include "brennagardlib/animkit/kitactormanager.h"

#include <algorithm>

#include "brennagardlib/animkit/kitactorinstance.h"
#include "brennagardlib/animkit/kitwavelet.h"
#include "brennagardlib/core/clock.h"

// Advances the registered actor instances once a frame and keeps the one kit of the process that
// holds their manager. UpdateAnimationKit turns clock time into a step and hands it to the
// manager, which drives the callback or, without one, the instances directly. KitStart must come
// first: until then the manager is null and the frame step does nothing.
CKitActorManager::CKitActorManager() = default;
CKitActorManager::~CKitActorManager() = default;

void CKitActorManager::Add(CKitActorInstance* instance) {
    if (instance == nullptr ||
        std::find(m_instances.begin(), m_instances.end(), instance) != m_instances.end()) {
        return;
    }
    m_instances.push_back(instance);
}

void CKitActorManager::Remove(CKitActorInstance* instance) {
    m_instances.erase(std::remove(m_instances.begin(), m_instances.end(), instance), m_instances.end());
}

void CKitActorManager::SetCallBack(std::unique_ptr<CKitUpdateCallback> callback) {
    m_callback = std::move(callback);
}

void CKitActorManager::Update(float timeStep) {
    // A copy: a callback may add or remove instances.
    const std::vector<CKitActorInstance*> instances = m_instances;
    for (CKitActorInstance* instance : instances) {
        if (instance->GetAttachedTo() != nullptr) continue;
        if (!m_callback) {
            instance->Update(timeStep);
            continue;
        }
        m_callback->OnUpdateVisibilityFlags(*instance, timeStep);
        // With a callback set, the manager does not call the instance's Update itself; moving it
        // on is left to OnUpdate.
        if (instance->IsVisible()) m_callback->OnUpdate(*instance, timeStep);
    }
    if (!m_callback) return;
    // Attached instances are skipped above but not here, so a visible one gets its own OnRender.
    for (CKitActorInstance* instance : instances) {
        if (instance->IsVisible()) m_callback->OnRender(*instance, timeStep);
    }
}

namespace {

struct SKit {
    CClock* m_clock = nullptr;
    CKitActorManager m_manager;
    bool m_hasPrevious = false;
    double m_previous = 0.0;
};

std::unique_ptr<SKit> g_kit;

}  // namespace

void KitStart(CClock* clock) {
    if (g_kit) return;
    g_kit = std::make_unique<SKit>();
    g_kit->m_clock = clock;
    // The wavelet code is built once, with the kit.
    (void)CKitHuffmanCode::Get();
}

void KitStop() { g_kit.reset(); }

CKitActorManager* KitGetActorManager() { return g_kit ? &g_kit->m_manager : nullptr; }

void UpdateAnimationKit() {
    if (!g_kit) return;
    // Without a clock the time stays 0, and so does each step.
    const double now = g_kit->m_clock != nullptr ? g_kit->m_clock->GetTime() : 0.0;
    if (!g_kit->m_hasPrevious) {
        g_kit->m_hasPrevious = true;
        g_kit->m_previous = now;
    }
    // The difference is taken in double and narrowed afterwards, so small steps stay exact enough
    // when the clock's time is large.
    g_kit->m_manager.Update(static_cast<float>(now - g_kit->m_previous));
    g_kit->m_previous = now;
}
