// CSessionRole: the running world's part in the session: host or not, the posting of commands and the
// character each machine plays.
#pragma once

#include <cstdint>

#include "brennagardlib/session/order.h"

class CCharacter;
class CCommand;

// The session as the world's rules see it. The world's owner implements it with the other world services
// (worldservices.h); code below the owner asks GetSessionRole.
// It answers the commands' sender check as well (CCommandSenders: the host flag, the machines' characters).
class CSessionRole : public CCommandSenders {
public:
    ~CSessionRole() override = default;

    // The valid character of the player at the machine, or null when it plays none.
    virtual CCharacter* GetMachineCharacter(int32_t machineId) const = 0;
    // True while posted commands reach a session.
    virtual bool HasCommandSink() const = 0;
    // Posts the command to the session, which takes it over (without a session it is deleted).
    virtual void PostCommand(CCommand* command) = 0;
};

// The installed session role, or null while no world runs.
CSessionRole* GetSessionRole();
