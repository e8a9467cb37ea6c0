// CConnectionInfo: who this machine plays as and which game it hosts or joins.
#pragma once

#include <string>
#include <utility>

#include "brennagardlib/session/sessioninfo.h"

// Set by the multiplayer menu (or the lobby windows) before a game is hosted or joined; the game setup
// takes the player's name from it.
class CConnectionInfo {
public:
    CConnectionInfo() = default;
    CConnectionInfo(std::string playerName, const CSessionInfo& session, bool isServer)
        : m_playerName(std::move(playerName)), m_session(session), m_isServer(isServer) {}

    const std::string& GetPlayerName() const { return m_playerName; }
    // The description of the game to host or to join.
    const CSessionInfo& GetSessionInfo() const { return m_session; }
    bool IsServer() const { return m_isServer; }

private:
    std::string m_playerName;
    CSessionInfo m_session;
    bool m_isServer = false;
};
