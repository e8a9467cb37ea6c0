// The registration of the network library's session endpoints.
#include "brennagardlib/network/networkendpoints.h"

#include <memory>

#include "brennagardlib/network/localhost.h"
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/session.h"

namespace {

std::unique_ptr<CNetHost> CreateLocalHost() { return std::make_unique<CLocalHost>(); }

}  // namespace

void RegisterNetworkEndpoints() { CNetHost::RegisterFactory(SESSION_MODE_SINGLE_PLAYER, &CreateLocalHost); }
