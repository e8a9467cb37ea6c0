// CNetConnection: the admitted machine a received command came from, as the server knows it.
#pragma once

#include <cstdint>

// The sender of a command received from another machine (CCommand::GetSender): the server sets it,
// and the command's origin machine id, from the peer the packet came with, whatever the command
// claims. The server keeps every connection it made until it is destroyed, so a command still waiting
// to run never names a freed one.
class CNetConnection {
public:
    CNetConnection(uint32_t host, uint16_t port, int32_t machineId)
        : m_host(host), m_port(port), m_machineId(machineId) {}
    uint32_t GetHost() const { return m_host; }
    uint16_t GetPort() const { return m_port; }
    int32_t GetMachineId() const { return m_machineId; }

private:
    uint32_t m_host;
    uint16_t m_port;
    int32_t m_machineId;
};
