// CSessionRole: the running world's part in the session: host or not, the character each machine plays
// (for the commands' sender check) and the posting of commands.
#pragma once

#include <cstdint>

#include "brennagardlib/session/order.h"

class CCommand;

// The session as the world's rules see it. The world's owner implements it with the other world services
// (worldservices.h); code below the owner asks GetSessionRole. It answers the commands' sender check
// (CCommandSenders: the host flag, the machines' characters).
class CSessionRole : public CCommandSenders {
public:
    ~CSessionRole() override = default;

    // True while posted commands reach a session.
    virtual bool HasCommandSink() const = 0;
    // Posts the command to the session, which takes it over (without a session it is deleted).
    virtual void PostCommand(CCommand* command) = 0;
};

// The installed session role, or null while no world runs.
CSessionRole* GetSessionRole();
