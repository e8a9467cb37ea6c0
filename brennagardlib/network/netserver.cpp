// CNetServer: admitting clients, ordering and relaying commands, pacing the tick, refusing bad packets.
#include "brennagardlib/network/netserver.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <utility>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/network/netconnection.h"
#include "brennagardlib/network/nettransport.h"
#include "brennagardlib/platform/hostlookup.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"
#include "brennagardlib/session/sessioninfo.h"

namespace {

const char* const SOURCE = "netserver";

CLogStream NetLog(int32_t line) { return Log(SOURCE, line, LOGCAT_MESSAGING_DEBUG); }

// The range is tested before the cast to 16 bits, which would otherwise wrap: 32767 stays 32767,
// while 32768 and -1 become 0.
uint16_t StampOf(int32_t tick) {
    return tick < 0 || tick > NET_MAX_STAMP_TICK ? 0 : static_cast<uint16_t>(tick);
}

}  // namespace

CNetServer::CNetServer() : m_transport(std::make_unique<CNetTransport>()) {}

// The flag is kept beside the address because 0 is itself a valid choice, meaning any local
// address.
CNetServer::CNetServer(uint32_t bindAddress)
    : m_transport(std::make_unique<CNetTransport>()), m_hasBindAddress(true), m_bindAddress(bindAddress) {}

// Commands posted but never flushed are owned by the queue as raw pointers, so they are drained
// and deleted by hand. The ready list is freed by the base class.
CNetServer::~CNetServer() {
    m_transport.reset();
    CCommand* command = nullptr;
    while (m_queue.try_pop(command)) delete command;
}

// Picks the address in this order: the one given to the constructor, the bind override when the
// session says "localhost", the session's text resolved, and any local address when nothing else
// fits.
void CNetServer::InitializeTransport() {
    if (!m_session) return;
    // The port without the offset is noted even for a detached server; the offset goes only into
    // the port that is bound.
    m_port = static_cast<uint16_t>(m_session->GetGameDescription().GetPort());
    if (m_detached) return;
    const uint16_t port = static_cast<uint16_t>(m_port + platform::GetPortOffset());
    uint32_t address = 0;  // any local address
    if (m_hasBindAddress) {
        address = m_bindAddress;
    } else {
        const std::string& text = m_session->GetAddress();
        uint32_t resolved = 0;
        // "localhost" is not resolved to the loopback address: without an override the server
        // listens on every local address.
        if (text == "localhost") {
            if (platform::GetBindOverride(resolved)) address = resolved;
        } else if (platform::ResolveIPv4(text, resolved)) {
            address = resolved;
        } else {
            NetLog(__LINE__) << "Could not resolve \"" << text << "\"; hosting on every local address"
                             << std::endl;
        }
    }
    int32_t peers = m_session->GetPeerLimit();
    if (peers > NET_MAX_PEERS) {
        NetLog(__LINE__) << "Peer count " << peers << " clamped to " << NET_MAX_PEERS << std::endl;
        peers = NET_MAX_PEERS;
    }
    // A negative bandwidth would turn into a huge unsigned number, so it becomes 0 first.
    const uint32_t incoming = static_cast<uint32_t>(std::max(m_session->GetIncomingBandwidth(), 0));
    const uint32_t outgoing = static_cast<uint32_t>(std::max(m_session->GetOutgoingBandwidth(), 0));
    // When the wanted port can't be had, a second try passes port 0, which leaves the choice to
    // the system; GetBoundPort then tells the real one. If that fails too, the error is logged and
    // the server goes on without an open host.
    if (!m_transport->Create(&address, port, peers, incoming, outgoing, NET_SERVER_PACKET_CAP)) {
        NetLog(__LINE__) << "Could not host on " << FormatPeer(address, port)
                         << "; hosting on an arbitrary port" << std::endl;
        if (!m_transport->Create(&address, 0, NET_FALLBACK_PEERS, incoming, outgoing,
                                 NET_SERVER_PACKET_CAP)) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Could not create the network host" << std::endl;
        }
    }
}

// Has to run before InitializeTransport, which stops after noting the port once the flag is set
// and so never replaces the detached transport with a real one.
void CNetServer::Detach(int32_t peers) {
    m_detached = true;
    m_transport->CreateDetached(peers, NET_SERVER_PACKET_CAP);
}

// One turn of Update's event loop, without the flush of commands, the pulse or the tick. The
// session hears of a lost machine only after the event is fully handled, as in Update.
void CNetServer::FeedEvent(const SNetEvent& event, size_t oversized, bool hold) {
    if (!m_session) return;
    bool clientLeft = false;
    HandleEvent(event, oversized, hold, clientLeft);
    if (clientLeft) m_session->Notify(SESSION_EVENT_MACHINES_LOST);
}

bool CNetServer::IsOpen() const { return m_transport->IsOpen(); }

uint16_t CNetServer::GetBoundPort() const { return m_transport->GetBoundPort(); }

// The server has nobody to join, so it counts as connected at once and both arguments are ignored.
bool CNetServer::Connect(bool /*rejoin*/, int32_t /*value*/) { return true; }

// Zero or a negative time cuts every connection without waiting. Otherwise the peers are asked to
// close, and the transport is serviced until none is in use or the time is up.
void CNetServer::Disconnect(int32_t milliseconds) {
    if (milliseconds <= 0) {
        m_transport->DropAll();
        return;
    }
    // With time to wait, every machine first receives what was sent to it, then the notice; what
    // arrives meanwhile is no longer taken.
    for (int32_t peer = 0; peer < m_transport->GetPeerCount(); ++peer) {
        if (m_transport->IsInUse(peer)) m_transport->Disconnect(peer, true);
    }
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::milliseconds(milliseconds);
    bool connected = true;
    // The clock is read only between service calls, so the wait can overrun by one service
    // time-out: with 100 ms and quiet calls of 15 ms it ends after about 105.
    while (connected && std::chrono::steady_clock::now() - start < limit) {
        SNetEvent event;
        m_transport->Service(m_limits.serverServiceMs, event);
        connected = false;
        for (int32_t peer = 0; peer < m_transport->GetPeerCount(); ++peer)
            connected |= m_transport->IsInUse(peer);
    }
    // Cuts the peers that did not finish closing within the limit.
    m_transport->DropAll();
}

// An untargeted command is only numbered and queued here; FlushCommands sends it and releases it
// to this machine. A targeted one goes out at once to its single peer, is not run here, and is
// freed on return.
void CNetServer::PostCommand(std::unique_ptr<CCommand> command) {
    if (!command) return;
    command->SetTickstamp(StampOf(m_session ? m_session->GetSessionTick() : 0));
    if (!command->IsTargetAsynchronous()) {
        // Commands relayed from clients draw from the same counter in HandleCommand, so own and
        // relayed commands never share a number. Numbering and pushing are two steps: threads
        // posting at the same moment may queue in another order than their numbers, and the
        // queue's order is the one that counts.
        command->SetIdentity(m_nextIdentity.fetch_add(1));
        m_queue.push(command.release());
        return;
    }
    // Targeted: its sender field names the peer's address, its machine id field the peer's port.
    CByteBuffer packet;
    WriteCommandPacket(*command, packet);
    // In a targeted command the sender pointer holds an IPv4 address in its low 32 bits and no
    // connection object, so it must not be dereferenced.
    const uint32_t host = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(command->GetSender()));
    const int32_t peer = m_transport->FindPeer(host, command->GetMachineId());
    // With no peer at that address and port the command is dropped without a log line.
    if (peer >= 0) {
        NetLog(__LINE__) << "Sending targeted asynchronous command: " << command->GetType() << std::endl;
        m_transport->Send(peer, NET_CHANNEL_COMMANDS, packet.GetData(), packet.GetSize());
    }
}

// Returns the list itself, not a copy, after bringing each command's name in line with the
// session's current one.
CNetHost::CommandList& CNetServer::GetReadyCommands() {
    if (m_session) {
        for (std::unique_ptr<CCommand>& command : m_ready) {
            if (command->GetName() != m_session->GetName()) command->SetName(m_session->GetName());
        }
    }
    return m_ready;
}

// Nothing is probed, since the server is the host itself; the answer is the fixed game type
// whatever the session's own type is.
int32_t CNetServer::FindHost(double /*seconds*/) { return NET_SESSION_TYPE_GAME; }

void CNetServer::FlushCommands() {
    // The queue is emptied once, and every command taken from it is both released to this machine's
    // ready list and sent: a command posted from another thread while an update runs is either in
    // this batch whole or in the next, never sent without being executed here.
    std::vector<std::unique_ptr<CCommand>> batch;
    CCommand* queued = nullptr;
    while (m_queue.try_pop(queued)) batch.emplace_back(queued);
    // Leaves before the log line, so idle updates write nothing.
    if (batch.empty()) return;
    NetLog(__LINE__) << "Sending " << batch.size() << " commands" << std::endl;
    const std::string name = m_session ? m_session->GetName() : std::string();
    for (const std::unique_ptr<CCommand>& command : batch) {
        CByteBuffer packet;
        WriteCommandPacket(*command, packet);
        // This machine runs the very bytes it sends, as every client does.
        std::string problem;
        // Reading the packet back also tests it: a command that can't be read is neither run here
        // nor sent, so both sides skip it alike, and the rest of the batch goes on.
        std::unique_ptr<CCommand> copy = ReadCommandPacket(packet.GetData(), packet.GetSize(), name, problem);
        if (!copy) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Own command " << GetTokenText(command->GetType())
                                                << " not sent: " << problem << std::endl;
            continue;
        }
        // Commands enter the ready list in the order they are sent, which keeps the order of
        // execution here the same as the one the clients receive.
        m_ready.push_back(std::move(copy));
        // The observer gets the bytes of each command that goes to all, own or relayed. Targeted
        // commands and the catch-up packets in Accept do not pass it.
        if (m_packetObserver) m_packetObserver(packet.GetData(), packet.GetSize());
        SendToAdmitted(NET_CHANNEL_COMMANDS, packet.GetData(), packet.GetSize());
    }
}

// One step of the server: send its own commands, handle what arrived, push out the replies, then
// pulse and advance the tick, and last tell the session of losses.
void CNetServer::Update(bool hold) {
    if (!m_session) return;
    // Comes before the event loop: own commands are ordered ahead of those received in this
    // update, and a machine admitted in the loop finds them in the ready list, from which Accept
    // sends them to it.
    FlushCommands();

    bool clientLeft = false;
    SNetEvent event;
    size_t oversized = 0;
    int result = 0;
    // Each call may wait for the service time-out, and the loop ends at the first call that brings
    // no event. A quiet update thus costs one time-out (15 ms by default), while a stream of
    // packets prolongs it.
    while ((result = m_transport->Service(m_limits.serverServiceMs, event, &oversized)) > 0) {
        HandleEvent(event, oversized, hold, clientLeft);
    }
    if (result < 0) NetLog(__LINE__) << "Network service call failed" << std::endl;
    m_transport->Flush();

    if (!hold) {
        // The pulse carries the tick before it advances: at tick 40 the clients are told 40, and
        // the server then moves on to 41.
        if (m_pulseCounter == NET_PULSE_PERIOD) BroadcastControl(NETMSG_TICK, m_session->GetSessionTick());
        m_session->SetSessionTick(m_session->GetSessionTick() + 1);
    }
    // The counter takes the values 0 to 10, hence a pulse every eleventh update. It runs on while
    // holding; a pulse that falls due then is skipped, and the next comes eleven updates later.
    m_pulseCounter = m_pulseCounter == NET_PULSE_PERIOD ? 0 : m_pulseCounter + 1;
    // Notified once after the loop, so several machines lost in one update cause a single event
    // and the session sees the lists already settled.
    if (clientLeft) m_session->Notify(SESSION_EVENT_MACHINES_LOST);
}

std::string CNetServer::PeerText(const SNetEvent& event) const { return FormatPeer(event.host, event.port); }

// Sorts events by type and packets by channel. `clientLeft` is only ever set to true here, never
// cleared, so the caller has to start it at false.
void CNetServer::HandleEvent(const SNetEvent& event, size_t oversized, bool hold, bool& clientLeft) {
    switch (event.type) {
        case SNetEvent::CONNECT:
            // A machine id of -1 marks a peer that is connected but not admitted. Resetting it
            // here keeps a reused slot from inheriting the id of the machine that had it before.
            m_transport->SetMachine(event.peer, -1);
            NetLog(__LINE__) << "Connection from " << PeerText(event) << std::endl;
            return;
        case SNetEvent::DISCONNECT:
            HandleDisconnect(event, clientLeft);
            return;
        case SNetEvent::RECEIVE:
            break;
        default:
            NetLog(__LINE__) << "Unhandled network event" << std::endl;
            return;
    }
    // Tested before the channel, so nothing of an oversized packet is parsed.
    if (oversized > 0) {
        NetLog(__LINE__) << "Oversized packet of " << oversized << " bytes from " << PeerText(event)
                         << " dropped" << std::endl;
    } else if (event.channel == NET_CHANNEL_CONTROL) {
        HandleControl(event, hold);
    } else if (event.channel == NET_CHANNEL_COMMANDS) {
        HandleCommand(event);
    } else {
        NetLog(__LINE__) << "Packet on unknown channel " << static_cast<int>(event.channel) << " from "
                         << PeerText(event) << " dropped" << std::endl;
    }
}

// Undoes AddClient for an admitted peer, except that its connection object is kept for commands
// still waiting to run.
void CNetServer::HandleDisconnect(const SNetEvent& event, bool& clientLeft) {
    const int32_t machineId = m_transport->GetMachine(event.peer);
    // A peer that was never admitted leaves nothing to undo.
    if (machineId < 0) return;
    // Cleared before the broadcasts below, so they no longer go to the peer that left.
    m_transport->SetMachine(event.peer, -1);
    const auto client = m_clients.find(machineId);
    // Copied while the entry still exists; the event's own address serves when there is none.
    const uint32_t host = client != m_clients.end() ? client->second.host : event.host;
    const uint16_t port = client != m_clients.end() ? client->second.port : event.port;
    m_session->RemoveMachine(machineId);
    // The record is what lets this machine back in: it is off the session's list now, so
    // HandleControl can only match a later rejoin by this id and address.
    m_session->AddDisconnectRecord(machineId, static_cast<int32_t>(host), port);
    // With the server as machine 1, the backup 2 leaving and 3 still there, 1 is passed over for
    // having no client entry and 3 is announced. The others hear of the new backup before they
    // hear of the removal.
    if (machineId == m_backupMachineId) {
        // The first machine still listed that is a client takes over as backup. (Taking the first listed
        // id as such would mostly find this server's own, which has no entry, and leave the game
        // without a backup host for good.)
        for (int32_t other : m_session->GetMachines()) {
            const auto replacement = m_clients.find(other);
            if (other == machineId || replacement == m_clients.end()) continue;
            AnnounceBackup(other, replacement->second.host);
            break;
        }
    }
    BroadcastControl(NETMSG_MACHINE_REMOVED, machineId);
    // Comes after the last use of the iterator, which the erase invalidates.
    if (client != m_clients.end()) m_clients.erase(client);
    NetLog(__LINE__) << "Client Dissconnneced" << std::endl;
    clientLeft = true;
}

// Each packet passes the same gates before its kind is acted on: a whole header, a defined kind,
// and no payload where the kind has none. A packet that fails one is logged and dropped, and the
// connection stays open.
void CNetServer::HandleControl(const SNetEvent& event, bool hold) {
    SNetControl control;
    if (!ReadControlHeader(event.data.data(), event.data.size(), control)) {
        NetLog(__LINE__) << "Short control packet of " << event.data.size() << " bytes from "
                         << PeerText(event) << " dropped" << std::endl;
        return;
    }
    if (!IsKnownNetMessageKind(control.kind)) {
        NetLog(__LINE__) << "Unknown message received (kind " << control.kind << ") from " << PeerText(event)
                         << std::endl;
        return;
    }
    const size_t payloadSize = event.data.size() - NET_CONTROL_HEADER_SIZE;
    if (payloadSize > 0 && !NetMessageCarriesPayload(control.kind)) {
        NetLog(__LINE__) << "Stray payload of " << payloadSize << " bytes with kind " << control.kind
                         << " from " << PeerText(event) << " dropped" << std::endl;
        return;
    }
    // Requests for type, version and game info are answered for unadmitted peers as well, since a
    // probing or searching client never joins. Join, rejoin and text depend on this flag.
    const bool admitted = m_transport->GetMachine(event.peer) >= 0;
    switch (control.kind) {
        case NETMSG_JOIN:
            if (admitted) {
                NetLog(__LINE__) << "Repeated join from " << PeerText(event) << " dropped" << std::endl;
            } else if (m_session->IsBanned(static_cast<int32_t>(event.host))) {
                NetLog(__LINE__) << "Banned client attempt from " << PeerText(event) << std::endl;
                SendControl(event.peer, NETMSG_BANNED, 0, "Failed to send ban to ");
            } else {
                NetLog(__LINE__) << "Connection request received" << std::endl;
                Accept(event.peer, event.host, event.port);
            }
            return;
        case NETMSG_REJOIN: {
            // Taken only while holding, and only for a machine this server expects back: one the game
            // listed that has no connection here yet (a take-over), or one that left this server from
            // the same address.
            const int32_t machineId = control.value;
            bool expected = false;
            // The server's own id and an id with a live client are never expected back; otherwise
            // two peers could stand for one machine.
            if (machineId != m_session->GetMachineId() && m_clients.count(machineId) == 0) {
                for (int32_t machine : m_session->GetMachines()) {
                    if (machine == machineId) expected = true;
                }
                // A machine that left from one address is matched only from there: the same id
                // from another address is refused unless the session still lists it.
                for (const SDisconnectRecord& record : m_session->GetDisconnectRecords()) {
                    if (record.machineId == machineId &&
                        static_cast<uint32_t>(record.address) == event.host) {
                        expected = true;
                    }
                }
            }
            // All three conditions are needed. Outside a hold the refusal is still sent, only
            // without its log line.
            if (hold && !admitted && expected) {
                Rejoin(event.peer, event.host, event.port, machineId);
                return;
            }
            if (hold) {
                NetLog(__LINE__) << "Rejoin as machine " << machineId << " from " << PeerText(event)
                                 << " refused: not a machine this game expects back" << std::endl;
            }
            SendControl(event.peer, NETMSG_REJOIN_REFUSED, 0, "Failed to send refusal to ");
            return;
        }
        case NETMSG_TYPE_REQUEST:
            NetLog(__LINE__) << "Type request received." << std::endl;
            SendControl(event.peer, NETMSG_TYPE, m_session->GetSessionType(), "Failed to send type to ");
            return;
        case NETMSG_VERSION_REQUEST: {
            CByteBuffer payload;
            WriteVersionPayload(m_session->GetChecksum(), payload);
            const std::vector<uint8_t> packet =
                MakeControlPacket(NETMSG_DATA, 0, payload.GetData(), payload.GetSize());
            // A failed version packet is logged, and the type is sent all the same.
            if (!m_transport->Send(event.peer, NET_CHANNEL_CONTROL, packet.data(), packet.size())) {
                NetLog(__LINE__) << "Failed to send version" << std::endl;
            }
            NetLog(__LINE__) << "Type request received." << std::endl;
            SendControl(event.peer, NETMSG_TYPE, m_session->GetSessionType(), "Failed to send type to ");
            return;
        }
        case NETMSG_CLIENT_TEXT: {
            std::string text;
            if (!admitted) {
                NetLog(__LINE__) << "Text from unadmitted peer " << PeerText(event) << " dropped"
                                 << std::endl;
            } else if (!ReadTextPayload(event.data.data() + NET_CONTROL_HEADER_SIZE, payloadSize, text)) {
                NetLog(__LINE__) << "Unreadable text from " << PeerText(event) << " dropped" << std::endl;
            } else {
                // Text and peer are stored before the notice, so that whoever handles the event
                // can read them.
                m_session->SetReceivedText(text, event.peer);
                m_session->Notify(SESSION_EVENT_HOST_NOTICE);
            }
            return;
        }
        case NETMSG_GAME_INFO_REQUEST: {
            NetLog(__LINE__) << "Gameinfo request received." << std::endl;
            const CSessionInfo& description = m_session->GetGameDescription();
            const std::vector<uint8_t> type = MakeControlPacket(NETMSG_TYPE, m_session->GetSessionType());
            const std::vector<uint8_t> status =
                MakeControlPacket(NETMSG_GAME_STATUS, description.GetStatus());
            const std::string& name = description.GetGameName();
            // The three packets go out in this order, and the first failure stops the rest. The
            // name travels as its bare characters, with no control header and no terminator:
            // "Alps" is a packet of four bytes.
            if (!m_transport->Send(event.peer, NET_CHANNEL_CONTROL, type.data(), type.size()) ||
                !m_transport->Send(event.peer, NET_CHANNEL_CONTROL, status.data(), status.size()) ||
                !m_transport->Send(event.peer, NET_CHANNEL_CONTROL, name.data(), name.size())) {
                NetLog(__LINE__) << "Failed to send game info to " << PeerText(event) << std::endl;
            }
            return;
        }
        // Reached by defined kinds that a server does not take from its peers, such as a kick (19)
        // sent by a client.
        default:
            NetLog(__LINE__) << "Unknown message received (kind " << control.kind << ") from "
                             << PeerText(event) << std::endl;
            return;
    }
}

// Decodes, checks, numbers and relays one client command. It runs here through the ready list and
// goes to every admitted machine, the one that sent it included.
void CNetServer::HandleCommand(const SNetEvent& event) {
    const int32_t machineId = m_transport->GetMachine(event.peer);
    if (machineId < 0) {
        NetLog(__LINE__) << "Command from unadmitted peer " << PeerText(event) << " dropped" << std::endl;
        return;
    }
    NetLog(__LINE__) << "COMMAND RECEIVED" << std::endl;
    std::string problem;
    std::unique_ptr<CCommand> command =
        ReadCommandPacket(event.data.data(), event.data.size(), m_session->GetName(), problem);
    if (!command) {
        NetLog(__LINE__) << "Undecodable command from " << PeerText(event) << " dropped: " << problem
                         << std::endl;
        return;
    }
    // PostCommand reads the sender and machine id fields of such a command as a network address,
    // while here they name the machine it came from, so the two uses must not mix.
    if (command->IsTargetAsynchronous()) {
        NetLog(__LINE__) << "Targeted command " << GetTokenText(command->GetType()) << " from "
                         << PeerText(event) << " refused: only the host addresses one machine" << std::endl;
        return;
    }
    // Who sent it is the peer's, whatever the packet says.
    const auto client = m_clients.find(machineId);
    // Set before the validity check, so that the check sees the sender the server knows. Without a
    // client entry the sender is null and the command is dropped below.
    command->SetSender(client != m_clients.end() ? client->second.connection : nullptr);
    command->SetMachineId(static_cast<uint16_t>(machineId));
    if (!command->GetSender() || !command->IsValid()) {
        NetLog(__LINE__) << "COMMAND LOST! " << command->GetType() << "; Sent: " << command->GetTickstamp()
                         << "; Received: " << m_session->GetSessionTick() << " (from " << PeerText(event)
                         << ", machine " << machineId << ")" << std::endl;
        return;
    }
    // What goes out is written from a fresh reading of the packet: a validity check may prepare a
    // command for its execution here (resolve and link what it refers to), and its form written after
    // that need not read back as what the client sent.
    std::unique_ptr<CCommand> relay =
        ReadCommandPacket(event.data.data(), event.data.size(), m_session->GetName(), problem);
    if (!relay) return;
    command->SetIdentity(m_nextIdentity.fetch_add(1));
    // Both copies carry one number, so the command has the same identity here and on the clients.
    relay->SetIdentity(command->GetIdentity());
    CByteBuffer packet;
    WriteCommandPacket(*relay, packet);
    NetLog(__LINE__) << "New Command to all: " << command->GetType() << std::endl;
    // The command is moved away here, so any use of it, such as the log line above, has to come
    // earlier.
    m_ready.push_back(std::move(command));
    if (m_packetObserver) m_packetObserver(packet.GetData(), packet.GetSize());
    SendToAdmitted(NET_CHANNEL_COMMANDS, packet.GetData(), packet.GetSize());
}

// `failure` is the start of the log line for a failed send, completed with the peer's address and
// port; null keeps the failure silent.
void CNetServer::SendControl(int32_t peer, int32_t kind, int32_t value, const char* failure) {
    const std::vector<uint8_t> packet = MakeControlPacket(kind, value);
    if (!m_transport->Send(peer, NET_CHANNEL_CONTROL, packet.data(), packet.size()) && failure) {
        NetLog(__LINE__) << failure << platform::FormatIPv4(m_transport->GetPeerHost(peer)) << " "
                         << m_transport->GetPeerPort(peer) << std::endl;
    }
}

void CNetServer::SendToAdmitted(uint8_t channel, const void* data, size_t size) {
    // "To all" means the machines in the game: peers that only probe or search get none of it.
    for (int32_t peer = 0; peer < m_transport->GetPeerCount(); ++peer) {
        // Both tests are needed: a slot can still carry a machine id after its connection has
        // begun to close.
        if (m_transport->GetMachine(peer) >= 0 && m_transport->IsConnected(peer)) {
            m_transport->Send(peer, channel, data, size);
        }
    }
}

void CNetServer::BroadcastControl(int32_t kind, int32_t value) {
    const std::vector<uint8_t> packet = MakeControlPacket(kind, value);
    SendToAdmitted(NET_CHANNEL_CONTROL, packet.data(), packet.size());
}

// Id and address are stored before they are sent, because AnnounceBackupTo repeats them from there
// for each machine that joins later.
void CNetServer::AnnounceBackup(int32_t machineId, uint32_t host) {
    m_backupMachineId = machineId;
    m_session->SetBackupHostAddress(host);
    BroadcastControl(NETMSG_BACKUP_MACHINE, machineId);
    BroadcastControl(NETMSG_BACKUP_ADDRESS, static_cast<int32_t>(host));
}

// An id of 0 means that no backup was chosen yet. If machine 2 joins first it becomes the backup;
// when 3 joins, the same 2 is announced again, to all admitted machines and so to 3 as well.
void CNetServer::AnnounceBackupTo(int32_t machineId, uint32_t host) {
    // A server that took over was the backup itself: the first machine back becomes the next one.
    if (m_backupMachineId != 0 && m_backupMachineId != m_session->GetMachineId()) {
        BroadcastControl(NETMSG_BACKUP_MACHINE, m_backupMachineId);
        BroadcastControl(NETMSG_BACKUP_ADDRESS, static_cast<int32_t>(m_session->GetBackupHostAddress()));
    } else {
        AnnounceBackup(machineId, host);
    }
}

void CNetServer::AddClient(int32_t peer, uint32_t host, uint16_t port, int32_t machineId) {
    const std::vector<int32_t>& listed = m_session->GetMachines();
    const bool known = std::find(listed.begin(), listed.end(), machineId) != listed.end();
    // Held by pointer, so the object stays where it is when the list grows, and commands may keep
    // its address. A rejoin adds a new one and leaves the old in place.
    m_connections.push_back(std::make_unique<CNetConnection>(host, port, machineId));
    SClient client;
    client.host = host;
    client.port = port;
    client.machineId = machineId;
    client.connection = m_connections.back().get();
    m_clients[machineId] = client;
    // A machine rejoining a host that took over is listed there already.
    if (!known) m_session->AddMachine(machineId);
    // Marked now, so that what goes "to all" from here on reaches it too.
    m_transport->SetMachine(peer, machineId);
}

// The steps shared by a join and a rejoin. AddClient has to come first: it marks the peer as
// admitted, and only then do the broadcasts of the new machine and the backup reach the newcomer
// too.
void CNetServer::Admit(int32_t peer, uint32_t host, uint16_t port, int32_t machineId) {
    AddClient(peer, host, port, machineId);
    BroadcastControl(NETMSG_MACHINE_ADDED, machineId);
    AnnounceBackupTo(machineId, host);
    SendControl(peer, NETMSG_TICK_RESET, m_session->GetSessionTick(), "Failed to send tick to ");
    m_transport->Flush();
}

// The id and the machines already present are sent to the peer directly, as it is not yet admitted
// and gets no broadcast. Its own id follows from Admit, then the recorded commands, and the
// session is told last, when the machine is complete.
void CNetServer::Accept(int32_t peer, uint32_t host, uint16_t port) {
    const int32_t machineId = m_session->AllocateMachineId();
    SendControl(peer, NETMSG_MACHINE_ID, machineId, "Failed to send machine id to ");
    for (int32_t machine : m_session->GetMachines()) {
        SendControl(peer, NETMSG_MACHINE_ADDED, machine, "Failed to send machine to ");
    }
    Admit(peer, host, port, machineId);
    SendGameState(peer);
    // The commands released in this update before the machine was admitted were sent without it, and
    // run here only after this update, after the recorded commands of its game state: it gets them now,
    // in order, ahead of everything sent to all from here on.
    for (const std::unique_ptr<CCommand>& command : m_ready) {
        CByteBuffer packet;
        WriteCommandPacket(*command, packet);
        m_transport->Send(peer, NET_CHANNEL_COMMANDS, packet.GetData(), packet.GetSize());
    }
    // Stored before the notice, so that its handler can tell which peer joined.
    m_session->SetLastJoinedPeer(peer);
    m_session->Notify(SESSION_EVENT_MACHINE_JOINED);
    m_transport->Flush();
    NetLog(__LINE__) << "New Client Connected" << std::endl;
}

// The machine keeps its old id and gets neither a new one nor the recorded commands, only the list
// of machines, the backup and the tick. The server's own id is left out of that list.
void CNetServer::Rejoin(int32_t peer, uint32_t host, uint16_t port, int32_t machineId) {
    for (int32_t machine : m_session->GetMachines()) {
        if (machine != m_session->GetMachineId()) {
            SendControl(peer, NETMSG_MACHINE_ADDED, machine, "Failed to send machine to ");
        }
    }
    Admit(peer, host, port, machineId);
    ++m_rejoined;
    NetLog(__LINE__) << "Machine " << machineId << " rejoined from " << FormatPeer(host, port) << std::endl;
}

// The packet is sent even when there are no recorded commands to write; it is then the bare 8-byte
// header, which still tells the peer that its game state has come.
void CNetServer::SendGameState(int32_t peer) {
    std::vector<uint8_t> packet = MakeControlPacket(NETMSG_GAME_STATE, 0);
    CByteBuffer payload;
    if (m_session && m_session->WriteRecordedCommands(payload)) {
        packet.insert(packet.end(), payload.GetData(), payload.GetData() + payload.GetSize());
    }
    if (!m_transport->Send(peer, NET_CHANNEL_CONTROL, packet.data(), packet.size())) {
        NetLog(__LINE__) << "Failed to send gamestate to "
                         << platform::FormatIPv4(m_transport->GetPeerHost(peer)) << " "
                         << m_transport->GetPeerPort(peer) << std::endl;
    }
}

// The kick is broadcast and flushed while the machine is still admitted, so it learns of its own
// removal before its connection closes.
void CNetServer::KickMachine(int32_t machineId) {
    BroadcastControl(NETMSG_KICK, machineId);
    m_transport->Flush();
    // The kicked machine's connection goes too: told it is removed, it would otherwise stay connected
    // and keep sending commands under its old id.
    const int32_t peer = m_transport->FindMachine(machineId);
    if (peer >= 0) m_transport->Disconnect(peer, true);
    // Takes the machine off the session's list at once. Its client entry and peer mark stay until
    // the disconnection is reported, and HandleDisconnect then clears them and tells the others.
    m_session->RemoveMachine(machineId);
}

// -1 stands for a machine without a client entry, the server's own among them. Other negative
// results are addresses whose top bit is set, so callers must compare with -1 and not test the
// sign.
int32_t CNetServer::GetMachineAddress(int32_t machineId) const {
    const auto client = m_clients.find(machineId);
    return client == m_clients.end() ? -1 : static_cast<int32_t>(client->second.host);
}

// Answers 0xFFFF for an unknown machine, not the -1 of GetMachineAddress.
int32_t CNetServer::GetMachinePort(int32_t machineId) const {
    const auto client = m_clients.find(machineId);
    return client == m_clients.end() ? 0xFFFF : client->second.port;
}

// The platform's own address for this machine, not the address the transport was bound to.
int32_t CNetServer::GetHostAddress() const { return static_cast<int32_t>(platform::GetOwnIPv4()); }
