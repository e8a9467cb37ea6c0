// CControlCommand: the base of the commands that set up, steer and watch a game, with their refusal
// lines; and the lookup of a machine's player record that several of them share.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/session/order.h"

class CGameState;
class CPlayerInfo;

// The base of the commands that set up, steer and watch a game. Who may send them is the declared
// sender rule, checked by CCommand::IsSenderAllowed with a type's further check (IsAllowedFrom).
class CControlCommand : public CCommand {
protected:
    explicit CControlCommand(int32_t typeId) : CCommand(typeId) {}
    CControlCommand(const CControlCommand& other) = default;
    // Refused while no world runs.
    SSenderNeeds GetSenderNeeds() const final;
    // Logs the refusal with the command's type, its sending machine (or this machine) and the reason as
    // an error; answers false.
    bool Refuse(const std::string& reason) const;
    // The same as a game line, for a refusal that play brings about (an order the world has overtaken, or
    // one its sender cannot pay for).
    bool RefuseInPlay(const std::string& reason) const;
};

// The first player record of the machine id, or null when there is none (a record of no machine, -1,
// never counts as the machine's).
CPlayerInfo* FindPlayerRecord(CGameState& state, int32_t machineId);
