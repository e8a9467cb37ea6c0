// CWorldClock and the session's view of the installed world.
#include "brennagardlib/session/worldclock.h"

#include "brennagardlib/core/parallelpassmark.h"
#include "brennagardlib/session/sessionrole.h"

namespace {

// The running world as the session sees it, installed by the game's world services scope: the session
// serves one world at a time.
const CWorldClock* g_clock = nullptr;
// The role installed with the clock, for the commands' sender check (see above).
CSessionRole* g_role = nullptr;

}  // namespace

void CWorldClock::SetDate(CDate date) {
    CheckNotInParallelPass("the world's date");
    m_date = date;
}

void CWorldClock::SetGameStarted(bool started) {
    CheckNotInParallelPass("the game-started flag");
    m_gameStarted = started;
}

void InstallSessionWorld(const CWorldClock* clock, CSessionRole* role) {
    g_clock = clock;
    g_role = role;
}

const CWorldClock* GetWorldClock() { return g_clock; }

CDate GetWorldDate() { return g_clock ? g_clock->GetDate() : CDate(); }

CSessionRole* GetSessionRole() { return g_role; }

CCommandSenders* GetCommandSenders() { return g_role; }
