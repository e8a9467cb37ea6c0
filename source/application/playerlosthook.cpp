// CPlayerLostHook: the in-game reports of lost players and of the lost host.
#include "source/application/playerlosthook.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/session/session.h"

namespace {

// Registers with one session as a listener and turns two of its events into a raised counter and a
// log line; other events are ignored.
const char* const SOURCE = "playerlosthook";

}  // namespace

CPlayerLostHook::CPlayerLostHook(CSession& session) : m_session(&session) { m_session->AddListener(this); }

void CPlayerLostHook::Detach(const CSession* current) {
    // The stored pointer is only compared until it proves equal to the current session, because a
    // replaced one must not be dereferenced. Clearing it afterwards makes a second Detach do
    // nothing.
    if (m_session && m_session == current) m_session->RemoveListener(this);
    m_session = nullptr;
}

void CPlayerLostHook::OnSessionEvent(int32_t event) {
    if (event == SESSION_EVENT_MACHINES_LOST) {
        OnPlayersLost();
    } else if (event == SESSION_EVENT_SERVER_LOST) {
        OnHostLost();
    }
}

void CPlayerLostHook::OnPlayersLost() {
    ++m_playersLost;
    Log(SOURCE, __LINE__, LOGCAT_GAME) << "Players of this game were lost" << std::endl;
}

void CPlayerLostHook::OnHostLost() {
    ++m_hostLost;
    Log(SOURCE, __LINE__, LOGCAT_GAME) << "The host of this game was lost" << std::endl;
}
