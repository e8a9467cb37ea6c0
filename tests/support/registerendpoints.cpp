// Linked into every test program that makes sessions: registers the network library's endpoints before
// the first test runs, as the program does at start-up.
#include "brennagardlib/network/networkendpoints.h"

namespace {

const bool g_endpointsRegistered = (RegisterNetworkEndpoints(), true);

}  // namespace
