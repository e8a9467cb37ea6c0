// The lookup of a machine's player record that the control commands share.
#include "source/application/controlcommand.h"

#include "source/application/gamestate.h"
#include "source/application/playerinfo.h"

CPlayerInfo* FindPlayerRecord(CGameState& state, int32_t machineId) {
    if (machineId == -1) return nullptr;
    for (CPlayerInfo& player : state.GetPlayers()) {
        if (player.GetMachineId() == machineId) return &player;
    }
    return nullptr;
}
