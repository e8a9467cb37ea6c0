// CNetHost: the command lists of an endpoint and the answers of an endpoint without a network.
#include "brennagardlib/network/nethost.h"

#include "brennagardlib/network/sessioninfo.h"
#include "brennagardlib/session/order.h"

namespace {

void DeleteAll(CNetHost::CommandList& list) {
    for (CCommand* command : list) delete command;
    list.clear();
}

}  // namespace

CNetHost::~CNetHost() {
    DeleteAll(m_ready);
    DeleteAll(m_asynchronous);
    DeleteAll(m_held);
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
