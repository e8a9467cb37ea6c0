// CMetaServerHost: the endpoint of the lobby server's session (modes 3 and 4), which admits lobby
// clients and keeps what they send for the lobby server.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "brennagardlib/session/nethost.h"

class CByteBuffer;
class CNetTransport;
struct SNetEvent;

// It does not order commands. A client is admitted by its join (kind 8) unless its address is banned;
// every command packet an admitted client sends is kept as a raw record with the peer's address and
// port in the received-lobby list. A targeted asynchronous command posted here goes to the one client
// whose address and port its sender and machine id fields hold; any other command is executed by the
// lobby server and sent to every client at the next flush.
//
// What it refuses, logged with the peer's address and port: packets above 16 KiB, commands from peers
// not admitted, and more than 50 command packets a second from one connection.
class CMetaServerHost : public CNetHost {
public:
    // The largest packet a lobby client may send, and the packets a connection may send in a second.
    static constexpr size_t PACKET_CAP = 16 * 1024;
    static constexpr int32_t MESSAGES_PER_SECOND = 50;

    CMetaServerHost();
    ~CMetaServerHost() override;

    // Binds the session's address ("localhost": any local address, or BRENNAGARD_NET_BIND) and port with
    // the session's peer count (at most 4095); logs "META SERVER STARTED". A port that cannot be bound
    // leaves the host closed (IsOpen), logged.
    void InitializeTransport() override;
    bool Connect(bool rejoin, int32_t value) override;
    void Disconnect(int32_t milliseconds) override;
    void PostCommand(std::unique_ptr<CCommand> command) override;
    // Services the transport until no event is left (15 ms time-out), then flushes; tells the session's
    // listeners code 5 once when clients left.
    void Update(bool hold) override;
    // 4: a lobby server.
    int32_t FindHost(double seconds) override;
    void FlushCommands() override;
    // The admitted machine's IPv4 address, -1 when there is none.
    int32_t GetMachineAddress(int32_t machineId) const override;

    // The service call's time-out when no event is waiting (15 ms; 0 while the lobby server has work
    // queued, so that servicing the network does not idle).
    void SetServiceTimeout(int32_t milliseconds) { m_serviceMs = milliseconds; }

    bool IsOpen() const;
    uint16_t GetBoundPort() const;
    size_t GetClientCount() const { return m_machines.size(); }

private:
    struct SMachine {
        uint32_t host = 0;
        uint16_t port = 0;
    };
    struct SRate {
        std::chrono::steady_clock::time_point windowStart;
        int32_t count = 0;
        bool reported = false;
    };

    void HandleEvent(const SNetEvent& event, size_t oversized, bool& clientLeft);
    void HandleControl(const SNetEvent& event);
    void Accept(int32_t peer, uint32_t host, uint16_t port);
    void SendControl(int32_t peer, int32_t kind, int32_t value, const char* failure, const SNetEvent& event);
    // False (logged once a second) when the peer has sent its share of this second.
    bool WithinRate(const SNetEvent& event);

    std::unique_ptr<CNetTransport> m_transport;
    std::map<int32_t, SMachine> m_machines;
    std::map<int32_t, SRate> m_rates;
    std::vector<std::unique_ptr<CByteBuffer>> m_outgoing;
    int32_t m_serviceMs = 15;
};
