// CNetTransport: the one ENet host of a networked endpoint, behind an interface without ENet types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct _ENetHost;

// What one service call of the transport reports.
struct SNetEvent {
    enum EType { NONE, CONNECT, DISCONNECT, RECEIVE };
    EType type = NONE;
    int32_t peer = -1;  // the peer's index in the host
    uint8_t channel = 0;
    std::vector<uint8_t> data;
    uint32_t host = 0;  // the peer's IPv4 address (a.b.c.d as a << 24 | ... | d)
    uint16_t port = 0;
};

// An ENet host with two channels a connection, every packet reliable, an MTU of 1400, the peer time-out
// of the protocol on every connection and a cap on the packets it takes in. Peers are named by index;
// each carries a machine id (-1 until the server admits it) and a mark (-1 when none) for the search.
class CNetTransport {
public:
    CNetTransport();
    ~CNetTransport();
    CNetTransport(const CNetTransport&) = delete;
    CNetTransport& operator=(const CNetTransport&) = delete;

    // Initialises the library once per process; false when it cannot be.
    static bool InitializeLibrary();

    // Creates the host bound to the address (null: unbound, an arbitrary port) and port, with the peer
    // count (clamped to 1 .. 4095) and bandwidths (0: unlimited); packets above `packetCap` are
    // reported and dropped. False when the host cannot be created.
    bool Create(const uint32_t* bindAddress, uint16_t port, int32_t peers, uint32_t incoming,
                uint32_t outgoing, size_t packetCap);
    // A host without a socket: it keeps the machine ids and marks of `peers` peers, sends and receives
    // nothing (endpoints fed their events by hand, as the network fuzz target does).
    void CreateDetached(int32_t peers, size_t packetCap);
    bool IsOpen() const { return m_host != nullptr; }
    // Destroys the host (peers are dropped without notice).
    void Destroy();
    // The port the host is bound to (0 when unbound or closed).
    uint16_t GetBoundPort() const;
    size_t GetPacketCap() const { return m_packetCap; }

    // Requests a connection with two channels; the peer's index, or -1.
    int32_t Connect(uint32_t host, uint16_t port);
    // One service call: 1 with an event, 0 without, -1 on failure. A received packet's bytes are copied
    // into the event; packets above the cap are given with their size only (data empty, `oversized`).
    int Service(int32_t timeoutMs, SNetEvent& event, size_t* oversized = nullptr);
    // Sends the bytes reliably on the channel to the peer; false when it cannot be queued.
    bool Send(int32_t peer, uint8_t channel, const void* data, size_t size);
    // Sends the bytes reliably on the channel to every connected peer.
    void Broadcast(uint8_t channel, const void* data, size_t size);
    void Flush();
    // Asks the peer to disconnect (after its queued packets when `later`).
    void Disconnect(int32_t peer, bool later);
    // Drops the peer at once.
    void Reset(int32_t peer);
    // Disconnects and resets every peer.
    void DropAll();

    int32_t GetPeerCount() const;
    // True when the peer's connection is established.
    bool IsConnected(int32_t peer) const;
    // True when the peer is in any state but disconnected.
    bool IsInUse(int32_t peer) const;
    uint32_t GetPeerHost(int32_t peer) const;
    uint16_t GetPeerPort(int32_t peer) const;
    // The peer's machine id (-1: none) and search mark (-1: none).
    int32_t GetMachine(int32_t peer) const;
    void SetMachine(int32_t peer, int32_t machineId);
    int32_t GetMark(int32_t peer) const;
    void SetMark(int32_t peer, int32_t mark);
    // The first peer in any state whose address and port are these, or -1.
    int32_t FindPeer(uint32_t host, uint16_t port) const;
    // The connected peer carrying the machine id, or -1.
    int32_t FindMachine(int32_t machineId) const;

private:
    _ENetHost* m_host = nullptr;
    size_t m_packetCap = 0;
    std::vector<int32_t> m_machines;
    std::vector<int32_t> m_marks;
};
