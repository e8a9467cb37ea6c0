// The session wire protocol between the networked endpoints: transport settings, the two channels, the
// control messages with their kinds, the framing of command packets, and the limits the endpoints wait
// and cap by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CByteBuffer;
class CCommand;

// Control message kinds (channel 1). Kinds 6, 10 and 22 are not used.
enum ENetMessageKind : int32_t {
    NETMSG_MACHINE_ID = 0,          // server to a joining peer: its machine id
    NETMSG_BACKUP_ADDRESS = 1,      // server to all: IPv4 address of the backup host
    NETMSG_MACHINE_ADDED = 2,       // server: a machine id in the game
    NETMSG_MACHINE_REMOVED = 3,     // server to all: a machine that left
    NETMSG_TICK_RESET = 4,          // server to a joining peer: its current tick
    NETMSG_TICK = 5,                // server to all, every eleventh update: its tick
    NETMSG_BACKUP_MACHINE = 7,      // server to all: the backup host's machine id
    NETMSG_JOIN = 8,                // client: asks to join
    NETMSG_REJOIN = 9,              // client to a server that took over: its previous machine id
    NETMSG_REJOIN_REFUSED = 11,     // server: no rejoin now
    NETMSG_TYPE_REQUEST = 12,       // client: asks for the session type
    NETMSG_VERSION_REQUEST = 13,    // probing client: asks for the version and the type
    NETMSG_CLIENT_TEXT = 14,        // client to server: one string token
    NETMSG_ENTER_STATE_11 = 15,     // server to client
    NETMSG_ENTER_STATE_13 = 16,     // server to client
    NETMSG_TYPE = 17,               // the session type (3 game server, 4 lobby server)
    NETMSG_GAME_STATE = 18,         // server to a joining peer: the recorded commands
    NETMSG_KICK = 19,               // server to all: the removed machine
    NETMSG_BANNED = 20,             // server to a refused peer
    NETMSG_DATA = 21,               // version block, or an application message
    NETMSG_GAME_STATUS = 23,        // server to a searching client: its game's status
    NETMSG_GAME_INFO_REQUEST = 24,  // searching client: asks for type, status and game name
    NETMSG_VERSION_CHECK = 25,      // server to client: compare the held version
};

// True for the kinds of the table above.
bool IsKnownNetMessageKind(int32_t kind);
// True for the kinds that carry a payload after the header (14, 18, 21).
bool NetMessageCarriesPayload(int32_t kind);

// Channels of every connection.
constexpr uint8_t NET_CHANNEL_COMMANDS = 0;
constexpr uint8_t NET_CHANNEL_CONTROL = 1;
constexpr size_t NET_CHANNEL_COUNT = 2;

// Transport settings.
constexpr uint32_t NET_MTU = 1400;
// enet_peer_timeout(peer, limit, minimum, maximum) on every connection.
constexpr uint32_t NET_PEER_TIMEOUT_LIMIT = 32;
constexpr uint32_t NET_PEER_TIMEOUT_MINIMUM_MS = 30000;
constexpr uint32_t NET_PEER_TIMEOUT_MAXIMUM_MS = 60000;
// The transport numbers peers in 12 bits: larger peer counts are clamped to this.
constexpr int32_t NET_MAX_PEERS = 4095;
// Peers of an unbound client host and of a server host that could not bind.
constexpr int32_t NET_FALLBACK_PEERS = 255;
// The fewest peer slots of a client's host: its server, and room for the connections that a probe or a
// reconnection leaves behind while they time out.
constexpr int32_t NET_CLIENT_MIN_PEERS = 4;
// The peer slots of a client's host: as many as its session's peer limit asks (a lobby client talks to
// one server), within NET_CLIENT_MIN_PEERS and NET_FALLBACK_PEERS; no limit, the fallback. Every slot
// costs each service of the host a look, used or not: a process with many clients felt 255 of them.
constexpr int32_t ClientPeerSlots(int32_t peerLimit) {
    return peerLimit <= 0 || peerLimit >= NET_FALLBACK_PEERS
               ? NET_FALLBACK_PEERS
               : (peerLimit < NET_CLIENT_MIN_PEERS ? NET_CLIENT_MIN_PEERS : peerLimit);
}
// The largest packet a host takes in: a server takes commands and control messages, a client also
// the game state. Larger ones are logged with their sender and dropped.
constexpr size_t NET_SERVER_PACKET_CAP = 64 * 1024;
constexpr size_t NET_CLIENT_PACKET_CAP = 32 * 1024 * 1024;
// The size of a control message's header (kind, value).
constexpr size_t NET_CONTROL_HEADER_SIZE = 8;
// The session type a game server answers when no description gives another, and a lobby server's.
constexpr int32_t NET_SESSION_TYPE_GAME = 3;
constexpr int32_t NET_SESSION_TYPE_LOBBY = 4;
// The server sends a tick pulse when its pulse counter reaches this (every eleventh update).
constexpr int32_t NET_PULSE_PERIOD = 10;
// Stamps above this tick are sent as 0.
constexpr int32_t NET_MAX_STAMP_TICK = 0x7FFF;
// The machine ids a server hands out and names (1 and up; commands carry them in 16 bits), and the
// ticks it tells (from 0; a client counts on from them). A client drops control messages naming others.
constexpr int32_t NET_MAX_MACHINE_ID = 0xFFFF;
constexpr int32_t NET_MAX_TICK = 0x3FFFFFFF;

// How long the endpoints wait. The blocking waits are kept as the protocol has them; tests shorten them.
struct SNetLimits {
    int32_t serverServiceMs = 15;     // the server's service time-out
    int32_t clientServiceMs = 35;     // the client's and the local search's
    int32_t probeServiceMs = 20;      // FindHost's
    double connectSeconds = 3.0;      // Connect: the transport connection
    double joinSeconds = 30.0;        // Connect: machine id and tick
    int32_t joinSleepMs = 30;         // Connect: between the session frames of the join
    int32_t connectSleepMs = 35;      // Connect: between service calls
    double probeFactor = 5.0;         // FindHost waits this many times the seconds given
    int32_t probeCloseMs = 30000;     // FindHost: the wait for the disconnection
    double searchRetrySeconds = 5.0;  // the incremental local search's pass
    int32_t scanServiceMs = 35;       // the blocking local scan's time-out per address
};

// The control header as it travels: kind and value, little-endian.
struct SNetControl {
    int32_t kind = 0;
    int32_t value = 0;
};

// The control message: header and payload bytes.
std::vector<uint8_t> MakeControlPacket(int32_t kind, int32_t value, const void* payload = nullptr,
                                       size_t payloadSize = 0);
// Reads the header of a control packet; false for a packet shorter than the header.
bool ReadControlHeader(const uint8_t* data, size_t size, SNetControl& control);

// A command's packet: its type keyword, "=" and its block in the binary token form.
void WriteCommandPacket(const CCommand& command, CByteBuffer& packet);
// The one command of a packet, read with the session's name as the parser's source name; null with
// the reason in `problem` for a packet that is empty, of an unknown type, unreadable, or holds more
// than one command.
std::unique_ptr<CCommand> ReadCommandPacket(const uint8_t* data, size_t size, const std::string& sessionName,
                                            std::string& problem);
// Reads "version = { ... }" from a payload into the checksum's binary form; false when it holds none.
class CChecksum;
bool ReadVersionPayload(const uint8_t* data, size_t size, CChecksum& version);
// "version = { ... }" in the binary token form.
void WriteVersionPayload(const CChecksum& version, CByteBuffer& payload);
// One string token in the binary token form (the client text), and its reading.
void WriteTextPayload(const std::string& text, CByteBuffer& payload);
bool ReadTextPayload(const uint8_t* data, size_t size, std::string& text);

// "a.b.c.d:port", how the endpoints name a peer in their log lines.
std::string FormatPeer(uint32_t host, uint16_t port);
