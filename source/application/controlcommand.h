// CControlCommand: the base of the commands that set up, steer and watch a game, with the check of who
// may send them; and the lookup of a machine's player record that several of them share.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/session/commanddeclaration.h"
#include "brennagardlib/session/order.h"

class CGameState;
class CPlayerInfo;

// A command made on this machine (no sender) may always run. A command received from another machine
// carries the connection as its sender and that machine's id as its origin machine id (the receiving
// endpoint sets both). On the host, which orders the commands and checks them before they are ordered,
// it runs only when its type's declared sender rule lets that machine send it; a refused command is
// logged with its type and machine and not executed. On any other machine every command came through
// the host and was checked there.
class CControlCommand : public CCommand {
public:
    // The sender check, then the type's own validity.
    bool IsValid() const final;
    // The sender check alone (logs a refusal).
    bool IsSenderAllowed() const;
    // The sender rule of the type's declaration (anyone for a type without one).
    ESenderRule GetSenderRule() const;

protected:
    explicit CControlCommand(int32_t typeId) : CCommand(typeId) {}
    CControlCommand(const CControlCommand& other) = default;
    // The type's own validity on this machine.
    virtual bool IsValidHere() const { return true; }
    // For SENDER_OWN_MACHINE: the machine the command speaks for.
    virtual int32_t GetNamedMachineId() const { return -1; }
    // A further check of what the sending machine may do with this command; `reason` says why not.
    virtual bool IsAllowedFrom(int32_t machineId, std::string& reason) const;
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
