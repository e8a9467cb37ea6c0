// The refusal lines of the control commands and the player-record lookup they share.
#include "source/application/controlcommand.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/application/gamestate.h"
#include "source/application/playerinfo.h"

namespace {

// Every part of the control commands logs under the one source name.
const char* const SOURCE = "controlcommands";

bool LogRefusal(const CCommand& command, const std::string& reason, uint32_t category) {
    Log(SOURCE, __LINE__, category) << "Refused command " << GetTokenText(command.GetType()) << " from "
                                    << (command.GetSender()
                                            ? "machine " + std::to_string(command.GetMachineId())
                                            : std::string("this machine"))
                                    << ": " << reason << std::endl;
    return false;
}

}  // namespace

SSenderNeeds CControlCommand::GetSenderNeeds() const {
    SSenderNeeds needs;
    needs.world = true;
    return needs;
}

bool CControlCommand::Refuse(const std::string& reason) const {
    return LogRefusal(*this, reason, LOGCAT_ERROR);
}

bool CControlCommand::RefuseInPlay(const std::string& reason) const {
    return LogRefusal(*this, reason, LOGCAT_GAME);
}

CPlayerInfo* FindPlayerRecord(CGameState& state, int32_t machineId) {
    if (machineId == -1) return nullptr;
    for (CPlayerInfo& player : state.GetPlayers()) {
        if (player.GetMachineId() == machineId) return &player;
    }
    return nullptr;
}
