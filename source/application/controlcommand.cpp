// The sender check of the control commands and the player-record lookup they share.
#include "source/application/controlcommand.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/application/gamestate.h"
#include "source/application/playerinfo.h"

namespace {

// Every part of the control commands logs under the one source name.
const char* const SOURCE = "controlcommands";

}  // namespace

bool CControlCommand::IsValid() const { return IsSenderAllowed() && IsValidHere(); }

bool CControlCommand::IsSenderAllowed() const {
    // Made on this machine.
    if (!GetSender()) return true;
    const CGameState* state = GetGameState();
    // Only the host checks: every other machine receives the host's ordered stream, checked there.
    if (state && !state->IsHost()) return true;
    const int32_t sender = GetMachineId();
    const ESenderRule rule = GetSenderRule();
    std::string reason;
    if (!state) {
        reason = "no game";
    } else if (rule == SENDER_HOST) {
        reason = "only the host may send it";
    } else if (rule == SENDER_OWN_MACHINE && GetNamedMachineId() != sender) {
        reason = "it names machine " + std::to_string(GetNamedMachineId());
    } else if (IsAllowedFrom(sender, reason)) {
        return true;
    }
    Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Refused command " << GetTokenText(GetType()) << " from machine "
                                        << sender << ": " << reason << std::endl;
    return false;
}

ESenderRule CControlCommand::GetSenderRule() const {
    const SCommandDeclaration* declaration = GetDeclaration();
    return declaration ? declaration->senderRule : SENDER_ANYONE;
}

bool CControlCommand::IsAllowedFrom(int32_t /*machineId*/, std::string& /*reason*/) const { return true; }

namespace {

bool LogRefusal(const CCommand& command, const std::string& reason, uint32_t category) {
    Log(SOURCE, __LINE__, category) << "Refused command " << GetTokenText(command.GetType()) << " from "
                                    << (command.GetSender()
                                            ? "machine " + std::to_string(command.GetMachineId())
                                            : std::string("this machine"))
                                    << ": " << reason << std::endl;
    return false;
}

}  // namespace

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
