// Linked into every test program that makes sessions: registers the network library's endpoints before
// the first test runs, as the program does at start-up. Tests reach loopback only: unless a test names
// its own address, "localhost", client hosts and the local search stand on 127.0.0.1.
#include <cstdlib>

#include "brennagardlib/network/networkendpoints.h"

namespace {

const bool g_endpointsRegistered =
    (setenv("BRENNAGARD_NET_BIND", "127.0.0.1", 0), RegisterNetworkEndpoints(), true);

}  // namespace
