// CNetHost: the factories by mode, the command lists of an endpoint and the answers of an endpoint
// without a network.
#include "brennagardlib/session/nethost.h"

#include <map>

#include "brennagardlib/session/order.h"
#include "brennagardlib/session/sessioninfo.h"

namespace {

// The map is built on the first call, so a factory registered during another file's static
// initialisation still finds it constructed.
std::map<int32_t, CNetHost::Factory>& Factories() {
    static std::map<int32_t, CNetHost::Factory> factories;
    return factories;
}

}  // namespace

CNetHost::CNetHost() = default;

// Defined here, where order.h makes CCommand complete: the lists' unique_ptrs need the full type
// to delete what they hold.
CNetHost::~CNetHost() = default;

void CNetHost::RegisterFactory(int32_t mode, Factory factory) {
    if (factory) {
        Factories()[mode] = factory;
    } else {
        // Erasing instead of storing null keeps every entry callable, which Create relies on when
        // it calls what it finds without a null check.
        Factories().erase(mode);
    }
}

std::unique_ptr<CNetHost> CNetHost::Create(int32_t mode) {
    const auto found = Factories().find(mode);
    return found == Factories().end() ? nullptr : found->second();
}

void CNetHost::InitializeTransport() {}

bool CNetHost::Connect(bool /*rejoin*/, int32_t /*value*/) { return false; }

void CNetHost::Disconnect(int32_t /*milliseconds*/) {}

void CNetHost::SendToAddress(const void* /*data*/, size_t /*size*/, const STransportAddress& /*address*/) {}

void CNetHost::SendMessage(const void* /*data*/, size_t /*size*/, int32_t /*peer*/, bool /*reliable*/) {}

// A reference to the list itself, so commands moved out and popped by the caller really leave the
// endpoint.
CNetHost::CommandList& CNetHost::GetReadyCommands() { return m_ready; }

void CNetHost::FindLocalGames(std::vector<CSessionInfo>& /*games*/) {}

void CNetHost::StartLocalSearch() {}

void CNetHost::StopLocalSearch() {}

const CNetHost::SessionInfoList& CNetHost::PollLocalGames() { return m_localGames; }

bool CNetHost::IsSearching() const { return false; }

// Commands in the asynchronous and early targeted lists stay.
void CNetHost::ClearReadyCommands() { m_ready.clear(); }

void CNetHost::KickMachine(int32_t /*machineId*/) {}

int32_t CNetHost::GetMachineAddress(int32_t /*machineId*/) const { return -1; }

// As an int32_t this is 65535, not -1, so the unknown port needs a different test from the unknown
// address.
int32_t CNetHost::GetMachinePort(int32_t /*machineId*/) const { return 0xFFFF; }

CNetHost::CommandList& CNetHost::GetAsyncCommands() { return m_async; }

CNetHost::CommandList& CNetHost::GetEarlyTargetedCommands() { return m_earlyTargeted; }

bool CNetHost::HasSentBefore(int32_t /*tick*/) const { return true; }

int32_t CNetHost::GetHostAddress() const { return 0; }

uint16_t CNetHost::GetPort() const { return m_port; }
