// CStartupTimings: the menu's and the game's first frames, timed.
#include "source/application/startuptimings.h"

#include <iomanip>

#include "brennagardlib/core/log.h"
#include "source/application/frontendscreen.h"
#include "source/application/gamescreen.h"
#include "source/application/qz_application.h"

namespace {

// Times two waits from a hook that runs at both ends of a frame. The call before the update only
// notes the frame's start; the call after it checks whether the menu or a launched game screen is
// now current, then looks for a new launch.
const char* const SOURCE = "startuptimings";

double SecondsBetween(CStartupTimings::Clock::time_point from, CStartupTimings::Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

void CStartupTimings::OnFrame(CApplication& application, bool afterUpdate) {
    const Clock::time_point now = Clock::now();
    if (!afterUpdate) {
        m_frameStart = now;
        return;
    }
    CIdler* current = application.GetCurrentIdler();
    // The negative start value limits this to one measurement; a later return to the menu is not
    // timed.
    if (m_menuSeconds < 0.0 && dynamic_cast<CFrontEndScreenState*>(current)) {
        m_menuSeconds = SecondsBetween(m_start, now);
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << "Timing: the main menu's first frame " << std::fixed << std::setprecision(3) << m_menuSeconds
            << " s after start" << std::endl;
    }
    if (m_launched && current == m_launched) {
        // Clearing the pointer gives each launch one figure. It is only compared, never
        // dereferenced.
        m_launched = nullptr;
        m_playSeconds = SecondsBetween(m_launch, now);
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << "Timing: the first in-game frame " << std::fixed << std::setprecision(3) << m_playSeconds
            << " s after play" << std::endl;
    }
    // A launch asks for the in-game screen in the frame that handles the play button.
    CIdler* pending = application.IsSwitchRequested() ? application.GetPendingIdler() : nullptr;
    if (pending && pending != current && dynamic_cast<CFrontEndScreenState*>(current) &&
        dynamic_cast<CGameScreenState*>(pending)) {
        m_launched = pending;
        // The launch is noticed after the update, so the wait counts from the start of that frame.
        m_launch = m_frameStart;
    }
}
