// CPlayerLostHook: where a multiplayer game hears that players or its host dropped out.
#pragma once

#include <cstdint>

#include "brennagardlib/session/sessionlistener.h"

class CSession;

// Listens to the session of a multiplayer game while the in-game screen is current, for the session's
// report of lost machines (SESSION_EVENT_MACHINES_LOST) and of the lost host (SESSION_EVENT_SERVER_LOST).
// The window that then pauses the game, names the players and offers to go on, to save or to resign
// comes with the in-game chat (the issue "Tooltips, hints, chat, ..."), which fills OnPlayersLost and
// OnHostLost; until then they log what happened and the game goes on. The lost machines stay in the
// session's list for that window to take.
class CPlayerLostHook : public CSessionListener {
public:
    // Listens to the session (not owned) until Detach.
    explicit CPlayerLostHook(CSession& session);
    // Stops listening when the session is still the current one (a replaced session is gone).
    void Detach(const CSession* current);
    CPlayerLostHook(const CPlayerLostHook&) = delete;
    CPlayerLostHook& operator=(const CPlayerLostHook&) = delete;

    void OnSessionEvent(int32_t event) override;
    void OnApplicationMessage() override {}

    void OnPlayersLost();
    void OnHostLost();
    // The reports heard so far.
    int32_t GetPlayersLostCount() const { return m_playersLost; }
    int32_t GetHostLostCount() const { return m_hostLost; }

private:
    CSession* m_session;
    int32_t m_playersLost = 0;
    int32_t m_hostLost = 0;
};
