// CAnimationKit: the animation kit's start and stop with the application.
#include "source/application/animationkit.h"

#include <memory>

#include "brennagardlib/animkit/kitactormanager.h"
#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/system.h"
#include "source/application/actorupdatecallback.h"

CAnimationKit::CAnimationKit(CSystem* system) {
    m_clock = system != nullptr ? system->CreateClock() : nullptr;
    // Without a system the kit is started with a null clock, and the start time stays 0.0.
    KitStart(m_clock);
    if (CKitActorManager* manager = KitGetActorManager())
        manager->SetCallBack(std::make_unique<CActorUpdateCallBack>());
    if (m_clock != nullptr) {
        m_clock->Start();
        m_startTime = m_clock->GetTime();
    }
}

CAnimationKit::~CAnimationKit() {
    // The kit was handed the clock's pointer at start, so it has to stop before the clock is
    // deleted.
    KitStop();
    delete m_clock;
}
