// CNetTransport: the ENet host of the server and client endpoints.
#include "brennagardlib/network/nettransport.h"

#include <enet/enet.h>

#include <algorithm>
#include <mutex>

#include "brennagardlib/network/netprotocol.h"

namespace {

// ENet keeps addresses in network byte order; the endpoints in the order of the dotted text.
uint32_t ToEnet(uint32_t host) { return ENET_HOST_TO_NET_32(host); }
uint32_t FromEnet(uint32_t host) { return ENET_NET_TO_HOST_32(host); }

}  // namespace

CNetTransport::CNetTransport() = default;

CNetTransport::~CNetTransport() { Destroy(); }

bool CNetTransport::InitializeLibrary() {
    static std::once_flag once;
    static bool initialised = false;
    // ENet's global state is set up once per process, however many transports exist. A failure is
    // remembered and not retried.
    std::call_once(once, [] {
        initialised = enet_initialize() == 0;
        if (initialised) std::atexit(enet_deinitialize);
    });
    return initialised;
}

// Replaces an existing host. On failure the transport has no host and its tables are empty.
bool CNetTransport::Create(const uint32_t* bindAddress, uint16_t port, int32_t peers, uint32_t incoming,
                           uint32_t outgoing, size_t packetCap) {
    Destroy();
    if (!InitializeLibrary()) return false;
    // Clamping comes before the cast, since a negative count would turn into a huge size; -3 gives
    // 1 peer.
    const size_t count = static_cast<size_t>(std::clamp<int32_t>(peers, 1, NET_MAX_PEERS));
    ENetAddress address{};
    if (bindAddress) {
        address.host = ToEnet(*bindAddress);
        address.port = port;
    }
    // Without a bind address ENet makes a host that can only connect outwards, and the port
    // argument is ignored.
    m_host = enet_host_create(bindAddress ? &address : nullptr, count, NET_CHANNEL_COUNT, incoming, outgoing);
    if (!m_host) return false;
    m_host->mtu = NET_MTU;
    m_packetCap = packetCap;
    // Both tables run parallel to ENet's peer array, one entry per slot, with -1 for unset.
    m_machines.assign(count, -1);
    m_marks.assign(count, -1);
    return true;
}

// With no host the peer count is 0, so sends and searches fail and Service returns -1, but the
// machine and mark tables work for the given slots.
void CNetTransport::CreateDetached(int32_t peers, size_t packetCap) {
    Destroy();
    const size_t count = static_cast<size_t>(std::clamp<int32_t>(peers, 1, NET_MAX_PEERS));
    m_packetCap = packetCap;
    m_machines.assign(count, -1);
    m_marks.assign(count, -1);
}

void CNetTransport::Destroy() {
    // Destroying the host sends the peers no notice; DropAll beforehand does.
    if (m_host) enet_host_destroy(m_host);
    m_host = nullptr;
    m_machines.clear();
    m_marks.clear();
}

uint16_t CNetTransport::GetBoundPort() const { return m_host ? m_host->address.port : 0; }

// Returns the slot while the handshake is still pending; Service reports its outcome later. -1
// means no host or no free slot.
int32_t CNetTransport::Connect(uint32_t host, uint16_t port) {
    if (!m_host) return -1;
    ENetAddress address{};
    address.host = ToEnet(host);
    address.port = port;
    ENetPeer* peer = enet_host_connect(m_host, &address, NET_CHANNEL_COUNT, 0);
    if (!peer) return -1;
    enet_peer_timeout(peer, NET_PEER_TIMEOUT_LIMIT, NET_PEER_TIMEOUT_MINIMUM_MS, NET_PEER_TIMEOUT_MAXIMUM_MS);
    const int32_t index = static_cast<int32_t>(peer - m_host->peers);
    m_machines[index] = -1;
    m_marks[index] = -1;
    return index;
}

// Returns 1 with an event, 0 when none came in time, and a negative value on error or without a
// host.
int CNetTransport::Service(int32_t timeoutMs, SNetEvent& event, size_t* oversized) {
    event = SNetEvent();
    if (oversized) *oversized = 0;
    if (!m_host) return -1;
    ENetEvent raw{};
    // A negative time-out becomes 0, a plain poll; cast unchanged, it would be a very long wait.
    const int result = enet_host_service(m_host, &raw, static_cast<enet_uint32>(std::max(timeoutMs, 0)));
    if (result <= 0) return result;
    event.peer = static_cast<int32_t>(raw.peer - m_host->peers);
    // The address is copied into the event because ENet has already freed the slot when it reports
    // a disconnect, and GetPeerHost would then return 0.
    event.host = FromEnet(raw.peer->address.host);
    event.port = raw.peer->address.port;
    event.channel = raw.channelID;
    switch (raw.type) {
        case ENET_EVENT_TYPE_CONNECT:
            event.type = SNetEvent::CONNECT;
            // Clears what the slot's previous user left. This also wipes a machine or mark set
            // between Connect and this event.
            m_machines[event.peer] = -1;
            m_marks[event.peer] = -1;
            enet_peer_timeout(raw.peer, NET_PEER_TIMEOUT_LIMIT, NET_PEER_TIMEOUT_MINIMUM_MS,
                              NET_PEER_TIMEOUT_MAXIMUM_MS);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            // The slot's machine and mark stay readable here, so the caller can still tell who
            // left.
            event.type = SNetEvent::DISCONNECT;
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            event.type = SNetEvent::RECEIVE;
            // A packet of exactly the cap passes. A larger one is still reported as RECEIVE, but
            // with empty data and its size in oversized.
            if (raw.packet->dataLength > m_packetCap) {
                if (oversized) *oversized = raw.packet->dataLength;
            } else {
                event.data.assign(raw.packet->data, raw.packet->data + raw.packet->dataLength);
            }
            // A received packet belongs to the caller of ENet, so it is freed whether or not it
            // was copied.
            enet_packet_destroy(raw.packet);
            break;
        default:
            event.type = SNetEvent::NONE;
            break;
    }
    return 1;
}

// Queues a copy of the data for reliable delivery; it leaves with the next Service or Flush.
bool CNetTransport::Send(int32_t peer, uint8_t channel, const void* data, size_t size) {
    if (!m_host || peer < 0 || peer >= GetPeerCount()) return false;
    ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return false;
    if (enet_peer_send(&m_host->peers[peer], channel, packet) != 0) {
        // ENet takes the packet over only when the send succeeds.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void CNetTransport::Broadcast(uint8_t channel, const void* data, size_t size) {
    if (!m_host) return;
    ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE);
    // Here ENet owns the packet in every case, so it must not be freed. It goes to all connected
    // peers, with or without a machine id.
    if (packet) enet_host_broadcast(m_host, channel, packet);
}

void CNetTransport::Flush() {
    if (m_host) enet_host_flush(m_host);
}

void CNetTransport::Disconnect(int32_t peer, bool later) {
    if (!m_host || peer < 0 || peer >= GetPeerCount()) return;
    // The later form delivers queued packets first; the other discards them.
    if (later) {
        enet_peer_disconnect_later(&m_host->peers[peer], 0);
    } else {
        enet_peer_disconnect(&m_host->peers[peer], 0);
    }
}

// Frees the slot at once, with no notice to the other side and no DISCONNECT event, so the tables
// are cleared here.
void CNetTransport::Reset(int32_t peer) {
    if (!m_host || peer < 0 || peer >= GetPeerCount()) return;
    enet_peer_reset(&m_host->peers[peer]);
    m_machines[peer] = -1;
    m_marks[peer] = -1;
}

void CNetTransport::DropAll() {
    if (!m_host) return;
    // The notices go out before the peers are dropped, so that the other side learns at once that the
    // connection is gone instead of waiting for its time-out.
    for (int32_t peer = 0; peer < GetPeerCount(); ++peer) {
        if (m_host->peers[peer].state != ENET_PEER_STATE_DISCONNECTED)
            enet_peer_disconnect(&m_host->peers[peer], 0);
    }
    enet_host_flush(m_host);
    for (int32_t peer = 0; peer < GetPeerCount(); ++peer) {
        if (m_host->peers[peer].state != ENET_PEER_STATE_DISCONNECTED) Reset(peer);
    }
}

// Being 0 without a host, this also makes the range checks and loops above and below do nothing.
int32_t CNetTransport::GetPeerCount() const { return m_host ? static_cast<int32_t>(m_host->peerCount) : 0; }

bool CNetTransport::IsConnected(int32_t peer) const {
    return m_host && peer >= 0 && peer < GetPeerCount() &&
           m_host->peers[peer].state == ENET_PEER_STATE_CONNECTED;
}

// Unlike IsConnected, this also counts peers still connecting or disconnecting.
bool CNetTransport::IsInUse(int32_t peer) const {
    return m_host && peer >= 0 && peer < GetPeerCount() &&
           m_host->peers[peer].state != ENET_PEER_STATE_DISCONNECTED;
}

uint32_t CNetTransport::GetPeerHost(int32_t peer) const {
    return IsInUse(peer) ? FromEnet(m_host->peers[peer].address.host) : 0;
}

uint16_t CNetTransport::GetPeerPort(int32_t peer) const {
    return IsInUse(peer) ? m_host->peers[peer].address.port : 0;
}

int32_t CNetTransport::GetMachine(int32_t peer) const {
    // The bound is the table's size, not the peer count, which is 0 when detached.
    return peer >= 0 && peer < static_cast<int32_t>(m_machines.size()) ? m_machines[peer] : -1;
}

void CNetTransport::SetMachine(int32_t peer, int32_t machineId) {
    if (peer >= 0 && peer < static_cast<int32_t>(m_machines.size())) m_machines[peer] = machineId;
}

int32_t CNetTransport::GetMark(int32_t peer) const {
    return peer >= 0 && peer < static_cast<int32_t>(m_marks.size()) ? m_marks[peer] : -1;
}

void CNetTransport::SetMark(int32_t peer, int32_t mark) {
    if (peer >= 0 && peer < static_cast<int32_t>(m_marks.size())) m_marks[peer] = mark;
}

int32_t CNetTransport::FindPeer(uint32_t host, uint16_t port) const {
    for (int32_t peer = 0; peer < GetPeerCount(); ++peer) {
        if (IsInUse(peer) && GetPeerHost(peer) == host && GetPeerPort(peer) == port) return peer;
    }
    return -1;
}

int32_t CNetTransport::FindMachine(int32_t machineId) const {
    for (int32_t peer = 0; peer < GetPeerCount(); ++peer) {
        // The in-use test skips ids left behind by departed peers.
        if (m_machines[peer] == machineId && IsInUse(peer)) return peer;
    }
    return -1;
}
