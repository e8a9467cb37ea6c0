// CNetServer: the endpoint of the machine that hosts a multiplayer game and orders every command.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tbb/concurrent_queue.h>

#include "brennagardlib/network/netprotocol.h"
#include "brennagardlib/session/nethost.h"

class CNetConnection;
class CNetTransport;
struct SNetEvent;

// The single sequencer of a networked game. It numbers its own commands and those its clients send
// from one counter, executes them itself and sends every ordered command to every client, so all
// machines run the same commands in the same order. It admits and refuses clients (bans are by
// address), hands out machine ids, names a backup host, paces the clients' tick and sends a joining
// client the recorded commands.
//
// A command from a client is taken only from an admitted peer; its sender and machine id are the
// peer's, not what it claims, and it runs and is relayed only when its IsValid (which checks the
// type's sender rule on the host) agrees. Targeted commands from clients are refused. Packets that are
// short, oversized, of an unknown kind or channel, with a payload where none belongs, or undecodable,
// are logged with the peer's address and port and dropped.
class CNetServer : public CNetHost {
public:
    // The server of a session in mode 1: the session's address text ("localhost": any local address,
    // or BRENNAGARD_NET_BIND when set; else a host name or dotted address) and port.
    CNetServer();
    // The server of a machine that takes over as host, bound to the backup host address.
    explicit CNetServer(uint32_t bindAddress);
    ~CNetServer() override;

    // Creates the transport host from the session's settings (called by the session).
    void InitializeTransport() override;
    // True: the server is connected when it exists.
    bool Connect(bool rejoin, int32_t value) override;
    // Drops every peer at once (0 ms), or lets every machine receive what was sent to it before the
    // notice, waiting at most the time given.
    void Disconnect(int32_t milliseconds) override;
    // Own commands: stamped with the session tick; ordered ones numbered and queued until the next
    // Update, targeted ones sent to their peer at once and not executed here.
    void PostCommand(std::unique_ptr<CCommand> command) override;
    // Releases the queued commands to the ready list and sends them, services the transport, paces
    // the tick (not while `hold`, when a server that took over waits for rejoins).
    void Update(bool hold) override;
    CommandList& GetReadyCommands() override;
    // 3: this machine hosts.
    int32_t FindHost(double seconds) override;
    void FlushCommands() override;
    // Tells every machine that the machine is removed, drops its connection and forgets its id.
    void KickMachine(int32_t machineId) override;
    int32_t GetMachineAddress(int32_t machineId) const override;
    int32_t GetMachinePort(int32_t machineId) const override;
    // The machine's own IPv4 address.
    int32_t GetHostAddress() const override;

    // Makes this a server without a socket, before its session initialises it: the transport keeps
    // `peers` peers and sends nothing, and FeedEvent hands the server what a network would (the
    // network fuzz target).
    void Detach(int32_t peers);
    // Handles one transport event as Update does (a packet above the cap given by its size).
    void FeedEvent(const SNetEvent& event, size_t oversized, bool hold);

    // Sends the recorded commands (kind 18) to the peer.
    void SendGameState(int32_t peer);
    // The backup host's machine id (0: none) and the count of machines that rejoined.
    int32_t GetBackupMachineId() const { return m_backupMachineId; }
    int32_t GetRejoinedCount() const { return m_rejoined; }
    // False when the transport host could not be created at all.
    bool IsOpen() const;
    // The port the transport is bound to (the session's, unless binding it failed).
    uint16_t GetBoundPort() const;
    // Admitted clients.
    size_t GetClientCount() const { return m_clients.size(); }
    // The waits and service time-outs (tests shorten them).
    void SetLimits(const SNetLimits& limits) { m_limits = limits; }
    // Called with the packet of every ordered command as it is released to this machine and sent to
    // the others, in their order (kalrun's command log); an empty function removes it.
    typedef std::function<void(const uint8_t* data, size_t size)> PacketObserver;
    void SetPacketObserver(PacketObserver observer) { m_packetObserver = std::move(observer); }

private:
    struct SClient {
        uint32_t host = 0;
        uint16_t port = 0;
        int32_t machineId = 0;
        CNetConnection* connection = nullptr;
    };

    void SendControl(int32_t peer, int32_t kind, int32_t value, const char* failure);
    void BroadcastControl(int32_t kind, int32_t value);
    void SendToAdmitted(uint8_t channel, const void* data, size_t size);
    // Tells every machine the backup host, naming the new machine when there is none yet.
    void AnnounceBackupTo(int32_t newMachineId, uint32_t newHost);
    void HandleEvent(const SNetEvent& event, size_t oversized, bool hold, bool& clientLeft);
    void HandleDisconnect(const SNetEvent& event, bool& clientLeft);
    void HandleControl(const SNetEvent& event, bool hold);
    void HandleCommand(const SNetEvent& event);
    void Accept(int32_t peer, uint32_t host, uint16_t port);
    void Rejoin(int32_t peer, uint32_t host, uint16_t port, int32_t machineId);
    void AnnounceBackup(int32_t newMachineId, uint32_t newHost);
    void AddClient(int32_t peer, uint32_t host, uint16_t port, int32_t machineId);
    // What joining and rejoining share: the entry, the news to all, the backup host and the tick.
    void Admit(int32_t peer, uint32_t host, uint16_t port, int32_t machineId);
    // "a.b.c.d:port" of a peer.
    std::string PeerText(const SNetEvent& event) const;

    std::unique_ptr<CNetTransport> m_transport;
    bool m_hasBindAddress = false;
    bool m_detached = false;
    uint32_t m_bindAddress = 0;
    std::map<int32_t, SClient> m_clients;
    std::vector<std::unique_ptr<CNetConnection>> m_connections;
    int32_t m_backupMachineId = 0;
    int32_t m_rejoined = 0;
    int32_t m_pulseCounter = 0;
    tbb::concurrent_queue<CCommand*> m_queue;
    std::atomic<uint32_t> m_nextIdentity{1};
    SNetLimits m_limits;
    PacketObserver m_packetObserver;
};
