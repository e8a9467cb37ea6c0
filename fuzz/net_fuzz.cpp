// Fuzz target of the network endpoints' receiving side: any bytes are a run of transport events (packets
// on either channel, connections and disconnections of peers, and the sessions' frames) handed to a
// hosting and a joining session whose endpoints have no socket. What the server and the client read,
// admit, order and execute is what arrives this way; nothing goes out.
//
// An input is a list of records. A record's first byte chooses:
//   bit 0      the machine: 0 the server, 1 the client
//   bits 1-2   the event: 0 a packet, 1 a connection, 2 a disconnection, 3 a frame of that session
//   bit 3      the server holds (waits for rejoins) during this event
//   bits 4-5   the packet's channel (2 and 3 are unknown channels)
//   bit 6      the packet is above the endpoint's cap (given by its size only)
// then the peer (its low 2 bits), the last byte of its address 127.0.0.x, and for packets a length of
// two bytes (little-endian) and that many bytes (fewer at the end of the input).
//
// Checked: every command the server executes came from an admitted peer and carries that peer's machine
// id; the server admits no more machines than it has peers and keeps its own id; the listed machines are
// distinct. With NET_FUZZ_SEEDS=<dir> in the environment the target writes seeds into the directory and
// exits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/checksum.h"
#include "brennagardlib/network/netclient.h"
#include "brennagardlib/network/netconnection.h"
#include "brennagardlib/network/netprotocol.h"
#include "brennagardlib/network/netserver.h"
#include "brennagardlib/network/nettransport.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"
#include "fuzz/fuzzsupport.h"

namespace {

constexpr int32_t PEERS = 4;
constexpr int32_t SERVER_MACHINE = 1;
// The two command types: one the server orders, one recorded into the game state a joiner replays.
constexpr int32_t ORDERED = TOKEN_INCREASE_GAME_SPEED;
constexpr int32_t RECORDED = TOKEN_STARTGAME;

// Which session executes now (the server's commands are checked for their sender).
bool g_serverExecuting = false;

class CFuzzCommand : public CCommand {
public:
    explicit CFuzzCommand(int32_t type, int32_t value = 0) : CCommand(type), m_value(value) {}
    void WriteFields(CWriter& writer) const override {
        CCommand::WriteFields(writer);
        writer.WriteInt(TOKEN_VALUE, m_value);
    }
    void ReadField(CParser& parser, int keyId) override {
        if (keyId == TOKEN_VALUE) {
            parser.ReadInt(m_value);
            return;
        }
        CCommand::ReadField(parser, keyId);
    }
    void Execute() override {
        if (!g_serverExecuting) return;
        // The server runs a client's command only with the sender it admitted.
        const CNetConnection* sender = GetSender();
        Check(sender != nullptr);
        Check(sender->GetMachineId() == GetMachineId());
    }
    int32_t GetType() const override { return m_type; }
    bool IsRecorded() const override { return m_type == RECORDED; }
    CCommand* Clone(const std::string& /*name*/) const override { return new CFuzzCommand(*this); }

private:
    int32_t m_value;
};

std::unique_ptr<CNetHost> CreateDetachedServer() {
    auto server = std::make_unique<CNetServer>();
    server->Detach(PEERS);
    return server;
}

std::unique_ptr<CNetHost> CreateDetachedClient() {
    auto client = std::make_unique<CNetClient>();
    client->Detach();
    return client;
}

std::unique_ptr<CSession> MakeSession(int32_t mode, const char* name) {
    SSessionParameters parameters;
    parameters.name = name;
    parameters.address = "127.0.0.2";
    parameters.mode = mode;
    parameters.port = 7000;
    parameters.peerLimit = PEERS;
    return std::make_unique<CSession>(parameters);
}

void CheckMachines(const CSession& session) {
    const std::vector<int32_t>& machines = session.GetMachines();
    const std::set<int32_t> distinct(machines.begin(), machines.end());
    Check(distinct.size() == machines.size());
}

// ---- Seeds ----

void AddRecord(std::vector<uint8_t>& input, int machine, int event, int channel, int peer, int host,
               const std::vector<uint8_t>& packet, bool hold = false) {
    input.push_back(static_cast<uint8_t>(machine | event << 1 | (hold ? 8 : 0) | channel << 4));
    input.push_back(static_cast<uint8_t>(peer));
    input.push_back(static_cast<uint8_t>(host));
    if (event != 0) return;
    input.push_back(static_cast<uint8_t>(packet.size() & 0xFF));
    input.push_back(static_cast<uint8_t>(packet.size() >> 8));
    input.insert(input.end(), packet.begin(), packet.end());
}

std::vector<uint8_t> Control(int32_t kind, int32_t value, const CByteBuffer* payload = nullptr) {
    return MakeControlPacket(kind, value, payload ? payload->GetData() : nullptr,
                             payload ? payload->GetSize() : 0);
}

std::vector<uint8_t> CommandPacket(int32_t type, int32_t value) {
    CByteBuffer packet;
    WriteCommandPacket(CFuzzCommand(type, value), packet);
    return packet.GetBytes();
}

void WriteSeeds(const std::string& directory) {
    std::filesystem::create_directories(directory);
    std::vector<std::vector<uint8_t>> seeds;
    // A client joins the server, sends a command and a text, asks for the type, leaves.
    {
        std::vector<uint8_t> input;
        AddRecord(input, 0, 1, 0, 1, 3, {});
        AddRecord(input, 0, 0, NET_CHANNEL_CONTROL, 1, 3, Control(NETMSG_JOIN, 0));
        AddRecord(input, 0, 0, NET_CHANNEL_COMMANDS, 1, 3, CommandPacket(ORDERED, 5));
        CByteBuffer text;
        WriteTextPayload("hello", text);
        AddRecord(input, 0, 0, NET_CHANNEL_CONTROL, 1, 3, Control(NETMSG_CLIENT_TEXT, 0, &text));
        AddRecord(input, 0, 3, 0, 0, 0, {});
        AddRecord(input, 0, 0, NET_CHANNEL_CONTROL, 2, 4, Control(NETMSG_VERSION_REQUEST, 0));
        AddRecord(input, 0, 0, NET_CHANNEL_CONTROL, 2, 4, Control(NETMSG_GAME_INFO_REQUEST, 0));
        AddRecord(input, 0, 2, 0, 1, 3, {});
        AddRecord(input, 0, 0, NET_CHANNEL_CONTROL, 1, 3, Control(NETMSG_REJOIN, 2), true);
        seeds.push_back(input);
    }
    // The client is admitted: machine id, machines, tick, the game state, commands, a kick.
    {
        std::vector<uint8_t> input;
        AddRecord(input, 1, 0, NET_CHANNEL_CONTROL, 0, 2, Control(NETMSG_MACHINE_ID, 2));
        AddRecord(input, 1, 0, NET_CHANNEL_CONTROL, 0, 2, Control(NETMSG_MACHINE_ADDED, 1));
        AddRecord(input, 1, 0, NET_CHANNEL_CONTROL, 0, 2, Control(NETMSG_BACKUP_MACHINE, 2));
        AddRecord(input, 1, 0, NET_CHANNEL_CONTROL, 0, 2, Control(NETMSG_BACKUP_ADDRESS, 0x7F000003));
        AddRecord(input, 1, 0, NET_CHANNEL_CONTROL, 0, 2, Control(NETMSG_TICK_RESET, 40));
        CByteBuffer state;
        {
            CFuzzCommand recorded(RECORDED, 1);
            CByteBuffer packet;
            WriteCommandPacket(recorded, packet);
            state.Append(packet.GetData(), packet.GetSize());
        }
        AddRecord(input, 1, 0, NET_CHANNEL_CONTROL, 0, 2, Control(NETMSG_GAME_STATE, 0, &state));
        AddRecord(input, 1, 0, NET_CHANNEL_COMMANDS, 0, 2, CommandPacket(ORDERED, 9));
        AddRecord(input, 1, 3, 0, 0, 0, {});
        AddRecord(input, 1, 0, NET_CHANNEL_CONTROL, 0, 2, Control(NETMSG_TICK, 50));
        AddRecord(input, 1, 0, NET_CHANNEL_CONTROL, 0, 2, Control(NETMSG_ENTER_STATE_11, 0));
        CByteBuffer version;
        WriteVersionPayload(CChecksum(), version);
        AddRecord(input, 1, 0, NET_CHANNEL_CONTROL, 0, 2, Control(NETMSG_DATA, 0, &version));
        AddRecord(input, 1, 0, NET_CHANNEL_CONTROL, 0, 2, Control(NETMSG_VERSION_CHECK, 0));
        AddRecord(input, 1, 0, NET_CHANNEL_CONTROL, 0, 2, Control(NETMSG_KICK, 2));
        AddRecord(input, 1, 3, 0, 0, 0, {});
        AddRecord(input, 1, 0, NET_CHANNEL_CONTROL, 0, 2, Control(NETMSG_BANNED, 0));
        seeds.push_back(input);
    }
    for (size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream out(std::filesystem::path(directory) / ("seed_" + std::to_string(i)), std::ios::binary);
        out.write(reinterpret_cast<const char*>(seeds[i].data()),
                  static_cast<std::streamsize>(seeds[i].size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The registry keeps its prototypes for the life of the process; held here too, they are not
    // reported as leaked at its end.
    static CFuzzCommand* const ordered = new CFuzzCommand(ORDERED);
    static CFuzzCommand* const recorded = new CFuzzCommand(RECORDED);
    RegisterPrototype(ordered);
    RegisterPrototype(recorded);
    CNetHost::RegisterFactory(SESSION_MODE_SERVER, &CreateDetachedServer);
    CNetHost::RegisterFactory(SESSION_MODE_CLIENT, &CreateDetachedClient);
    if (const char* seeds = std::getenv("NET_FUZZ_SEEDS")) {
        WriteSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<CSession> host = MakeSession(SESSION_MODE_SERVER, "FuzzHost");
    std::unique_ptr<CSession> joiner = MakeSession(SESSION_MODE_CLIENT, "FuzzClient");
    auto* server = dynamic_cast<CNetServer*>(host->GetEndpoint());
    auto* client = dynamic_cast<CNetClient*>(joiner->GetEndpoint());
    Check(server != nullptr && client != nullptr);

    bool serverPeers[PEERS] = {};
    uint32_t serverHosts[PEERS] = {};
    size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t choice = data[at];
        const bool toClient = (choice & 1) != 0;
        const int kind = (choice >> 1) & 3;
        const bool hold = (choice & 8) != 0;
        SNetEvent event;
        event.peer = data[at + 1] & 3;
        event.host = 0x7F000000u | data[at + 2];
        event.port = static_cast<uint16_t>(40000 + event.peer);
        event.channel = static_cast<uint8_t>((choice >> 4) & 3);
        at += 3;
        size_t oversized = 0;
        if (kind == 0) {
            size_t length = 0;
            if (at + 2 <= size) {
                length = static_cast<size_t>(data[at]) | static_cast<size_t>(data[at + 1]) << 8;
                at += 2;
            }
            length = std::min(length, size - at);
            event.type = SNetEvent::RECEIVE;
            if ((choice & 0x40) != 0) {
                oversized = length + NET_CLIENT_PACKET_CAP + 1;
            } else {
                event.data.assign(data + at, data + at + length);
            }
            at += length;
        } else if (kind == 1) {
            event.type = SNetEvent::CONNECT;
        } else if (kind == 2) {
            event.type = SNetEvent::DISCONNECT;
        }

        if (kind == 3) {
            // A frame: the endpoint's update and the execution of what it made ready.
            g_serverExecuting = !toClient;
            CSession& session = toClient ? *joiner : *host;
            session.ExecuteCommands();
            if (toClient && joiner->GetState() == SESSION_STATE_SYNCHRONISING) joiner->Resynch();
            g_serverExecuting = false;
        } else if (toClient) {
            client->FeedEvent(event, oversized);
        } else {
            // The server's peers as the transport reports them: a packet only from a connected peer, at
            // the address it connected from, a connection only after the last one ended.
            bool& connected = serverPeers[event.peer];
            if (event.type == SNetEvent::DISCONNECT && !connected) continue;
            if (event.type != SNetEvent::DISCONNECT && connected && event.type == SNetEvent::CONNECT) {
                SNetEvent ended = event;
                ended.type = SNetEvent::DISCONNECT;
                ended.host = serverHosts[event.peer];
                server->FeedEvent(ended, 0, hold);
                connected = false;
            }
            if (!connected) {
                SNetEvent connection = event;
                connection.type = SNetEvent::CONNECT;
                connection.data.clear();
                server->FeedEvent(connection, 0, hold);
                connected = true;
                serverHosts[event.peer] = event.host;
            }
            event.host = serverHosts[event.peer];
            if (event.type != SNetEvent::CONNECT) server->FeedEvent(event, oversized, hold);
            if (event.type == SNetEvent::DISCONNECT) connected = false;
        }
        Check(static_cast<int32_t>(server->GetClientCount()) <= PEERS);
        Check(host->GetMachineId() == SERVER_MACHINE);
        CheckMachines(*host);
    }
    return 0;
}
