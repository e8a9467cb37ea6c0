// CNetHost: the factories by mode, the command lists of an endpoint and the answers of an endpoint
// without a network.
#include "brennagardlib/session/nethost.h"

#include <map>

#include "brennagardlib/session/order.h"
#include "brennagardlib/session/sessioninfo.h"

namespace {

std::map<int32_t, CNetHost::Factory>& Factories() {
    static std::map<int32_t, CNetHost::Factory> factories;
    return factories;
}

}  // namespace

CNetHost::CNetHost() = default;

CNetHost::~CNetHost() = default;

void CNetHost::RegisterFactory(int32_t mode, Factory factory) {
    if (factory) {
        Factories()[mode] = factory;
    } else {
        Factories().erase(mode);
    }
}

std::unique_ptr<CNetHost> CNetHost::Create(int32_t mode) {
    const auto found = Factories().find(mode);
    return found == Factories().end() ? nullptr : found->second();
}

bool CNetHost::Connect(int32_t /*first*/, int32_t /*value*/) { return false; }

void CNetHost::Disconnect(int32_t /*milliseconds*/) {}

int32_t CNetHost::WaitForConnection(double /*seconds*/) { return 0; }

void CNetHost::StartLanSearch() {}

void CNetHost::StopLanSearch() {}

bool CNetHost::IsLanSearchRunning() const { return false; }

void CNetHost::GetLanGames(std::vector<CSessionInfo>& /*games*/) const {}

void CNetHost::KickMachine(int32_t /*machineId*/) {}

int32_t CNetHost::GetMachineAddress(int32_t /*machineId*/) const { return -1; }

int32_t CNetHost::GetAddressMachineId(int32_t /*address*/) const { return 0xFFFF; }

int32_t CNetHost::GetHostAddress() const { return 0; }

int32_t CNetHost::GetPort() const { return 0; }
