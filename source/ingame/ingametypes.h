// The in-game screen's small shared names: the in-game lobby's fixed id and the interface through
// which the playerconnected command reaches it.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/id.h"

// The fixed id of the in-game lobby: the same on every machine, so that one playerconnected command
// finds the lobby window everywhere.
constexpr CId INGAME_LOBBY_ID(0, 38);

// The in-game lobby, named by the playerconnected command's object id.
class CInGameLobbyHandler {
public:
    virtual ~CInGameLobbyHandler();
    virtual void OnPlayerArrived(const std::string& name, int32_t machineId) = 0;
    virtual void OnPlayerLeft(const std::string& name, int32_t machineId) = 0;
};
