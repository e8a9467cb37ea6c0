// CWorldServices and CWorldServicesScope: the running world's services as one object, and their
// installation for the length of a scope.
#pragma once

#include <cstdint>

#include "brennagardlib/session/sessionrole.h"
#include "source/world/idcounters.h"
#include "source/world/worldlists.h"
#include "source/world/worldplayers.h"

class CWorldContext;

// Every world service in one object: the world's owner (the game state) implements it once, tests
// implement one fake. Code below the owner never sees this class: it asks for the one service it needs.
class CWorldServices : public CSessionRole, public CWorldPlayers, public CIdCounters, public CWorldLists {
public:
    ~CWorldServices() override = default;
};

// Installs a world's context and services while it lives: the constructor installs them all, the
// destructor puts back what was installed before, so scopes nest. Null installs "no world".
class CWorldServicesScope {
public:
    CWorldServicesScope(const CWorldContext* context, CWorldServices* services);
    ~CWorldServicesScope();
    CWorldServicesScope(const CWorldServicesScope&) = delete;
    CWorldServicesScope& operator=(const CWorldServicesScope&) = delete;

private:
    const CWorldContext* m_previousContext;
    CWorldServices* m_previousServices;
};

// The number of the installation under way: it changes whenever a scope installs services or puts the
// earlier ones back, so that a cache of the running world tells it from a world that replaced it, even
// one made at the same address.
uint32_t GetWorldInstallation();

// The installed services as one object, or null while no world runs (for the scope's own checks and the
// world's owner; other code asks for the one service it needs).
CWorldServices* GetWorldServices();
