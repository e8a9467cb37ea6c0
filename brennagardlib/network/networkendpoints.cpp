// The registration of the network library's session endpoints.
#include "brennagardlib/network/networkendpoints.h"

#include <memory>

#include "brennagardlib/network/localhost.h"
#include "brennagardlib/network/metaserverhost.h"
#include "brennagardlib/network/netclient.h"
#include "brennagardlib/network/netserver.h"
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/session.h"

namespace {

// Maps each session mode to the endpoint class that serves it. The small creator functions wrap a
// default construction behind the common CNetHost pointer, and RegisterNetworkEndpoints passes
// their addresses on, so no endpoint is built until a registered factory is called.
std::unique_ptr<CNetHost> CreateLocalHost() { return std::make_unique<CLocalHost>(); }
std::unique_ptr<CNetHost> CreateServer() { return std::make_unique<CNetServer>(); }
std::unique_ptr<CNetHost> CreateClient() { return std::make_unique<CNetClient>(); }
std::unique_ptr<CNetHost> CreateMetaServerHost() { return std::make_unique<CMetaServerHost>(); }

}  // namespace

void RegisterNetworkEndpoints() {
    CNetHost::RegisterFactory(SESSION_MODE_SINGLE_PLAYER, &CreateLocalHost);
    CNetHost::RegisterFactory(SESSION_MODE_SERVER, &CreateServer);
    CNetHost::RegisterFactory(SESSION_MODE_CLIENT, &CreateClient);
    CNetHost::RegisterFactory(SESSION_MODE_LOBBY_SERVER, &CreateMetaServerHost);
    // Both lobby server modes share one factory, so either of them yields a CMetaServerHost.
    CNetHost::RegisterFactory(SESSION_MODE_LOBBY_SERVER_ALTERNATE, &CreateMetaServerHost);
}
