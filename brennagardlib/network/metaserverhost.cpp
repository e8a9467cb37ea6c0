// CMetaServerHost: admitting lobby clients, keeping their packets, sending the lobby server's answers.
#include "brennagardlib/network/metaserverhost.h"

#include <ostream>
#include <utility>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/network/netprotocol.h"
#include "brennagardlib/network/nettransport.h"
#include "brennagardlib/platform/hostlookup.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"
#include "brennagardlib/session/sessioninfo.h"

namespace {

const char* const SOURCE = "metaserverhost";

CLogStream HostLog(int32_t line) { return Log(SOURCE, line, LOGCAT_MESSAGING_DEBUG); }

}  // namespace

CMetaServerHost::CMetaServerHost() : m_transport(std::make_unique<CNetTransport>()) {}

// The transport goes first, while the machine table and the unsent packets still exist. Packets
// left in m_outgoing are discarded, not sent.
CMetaServerHost::~CMetaServerHost() {
    m_transport.reset();
    m_machines.clear();
    m_outgoing.clear();
}

// Returns nothing, and a failed Create is only logged, so a caller learns the outcome from IsOpen.
// Without a session nothing is opened.
void CMetaServerHost::InitializeTransport() {
    if (!m_session) return;
    m_port = static_cast<uint16_t>(m_session->GetGameDescription().GetPort());
    // The offset goes only into the port that is bound; m_port keeps the session's own number.
    const uint16_t port = static_cast<uint16_t>(m_port + platform::GetPortOffset());
    uint32_t address = 0;
    const std::string& text = m_session->GetAddress();
    uint32_t resolved = 0;
    // The address stays 0 unless something replaces it: "localhost" is never resolved and takes
    // only a bind override, while other text counts only if it resolves.
    if (text == "localhost") {
        if (platform::GetBindOverride(resolved)) address = resolved;
    } else if (platform::ResolveIPv4(text, resolved)) {
        address = resolved;
    }
    int32_t peers = m_session->GetPeerLimit();
    // A limit of zero, a negative one or one above NET_MAX_PEERS becomes NET_MAX_PEERS; a limit in
    // between is kept.
    if (peers > NET_MAX_PEERS || peers <= 0) peers = NET_MAX_PEERS;
    if (!m_transport->Create(&address, port, peers, 0, 0, PACKET_CAP)) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Could not host the lobby on " << FormatPeer(address, port) << std::endl;
        return;
    }
    HostLog(__LINE__) << "META SERVER STARTED" << std::endl;
}

bool CMetaServerHost::IsOpen() const { return m_transport->IsOpen(); }

uint16_t CMetaServerHost::GetBoundPort() const { return m_transport->GetBoundPort(); }

bool CMetaServerHost::Connect(bool /*rejoin*/, int32_t /*value*/) { return true; }

void CMetaServerHost::Disconnect(int32_t /*milliseconds*/) {}

int32_t CMetaServerHost::FindHost(double /*seconds*/) { return NET_SESSION_TYPE_LOBBY; }

int32_t CMetaServerHost::GetMachineAddress(int32_t machineId) const {
    const auto machine = m_machines.find(machineId);
    return machine == m_machines.end() ? -1 : static_cast<int32_t>(machine->second.host);
}

// Takes one of two routes. A command targeted asynchronous goes at once to a single client and is
// destroyed on return, never reaching m_ready. Any other command is kept twice: as an object in
// m_ready for this machine, and as bytes in m_outgoing until FlushCommands broadcasts them.
void CMetaServerHost::PostCommand(std::unique_ptr<CCommand> command) {
    if (!command) return;
    const int32_t tick = m_session ? m_session->GetSessionTick() : 0;
    // Stamped before the packet is written, because the bytes are made once here and not rebuilt
    // at sending. A tick below 0 or above NET_MAX_STAMP_TICK stamps 0.
    command->SetTickstamp(static_cast<uint16_t>(tick < 0 || tick > NET_MAX_STAMP_TICK ? 0 : tick));
    auto packet = std::make_unique<CByteBuffer>();
    WriteCommandPacket(*command, *packet);
    if (command->IsTargetAsynchronous()) {
        // Its sender field holds the client's address, its machine id field the client's port; a client
        // that has gone gets nothing.
        const uint32_t host = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(command->GetSender()));
        // Address and port are matched together, so two clients that share an address are still
        // told apart.
        const int32_t peer = m_transport->FindPeer(host, command->GetMachineId());
        if (peer >= 0) m_transport->Send(peer, NET_CHANNEL_COMMANDS, packet->GetData(), packet->GetSize());
        return;
    }
    m_ready.push_back(std::move(command));
    m_outgoing.push_back(std::move(packet));
}

void CMetaServerHost::FlushCommands() {
    if (m_outgoing.empty()) return;
    HostLog(__LINE__) << "Sending " << m_outgoing.size() << " commands" << std::endl;
    for (const std::unique_ptr<CByteBuffer>& packet : m_outgoing) {
        m_transport->Broadcast(NET_CHANNEL_COMMANDS, packet->GetData(), packet->GetSize());
    }
    // Emptied whatever became of the broadcasts, so that no packet goes out twice.
    m_outgoing.clear();
}

// Incoming events are drained first, then the queued commands are broadcast and flushed, and only
// then is the session told of departures. Does nothing without a session or an open transport.
void CMetaServerHost::Update(bool /*hold*/) {
    if (!m_session || !m_transport->IsOpen()) return;
    bool clientLeft = false;
    SNetEvent event;
    size_t oversized = 0;
    int result = 0;
    while ((result = m_transport->Service(m_serviceMs, event, &oversized)) > 0) {
        HandleEvent(event, oversized, clientLeft);
        // HandleEvent drops a received packet whenever this is above 0, so a value left over from
        // one event would cost the next good packet.
        oversized = 0;
    }
    if (result < 0) HostLog(__LINE__) << "Error while updating" << std::endl;
    FlushCommands();
    m_transport->Flush();
    // Raised once per Update however many clients left: three disconnects in one pass give three
    // disconnect records but one notification.
    if (clientLeft) m_session->Notify(SESSION_EVENT_MACHINES_LOST);
}

// Received packets pass their checks in a fixed order: size, channel, admission, rate. clientLeft
// is only ever set to true here, so one departure is remembered through the caller's whole loop.
void CMetaServerHost::HandleEvent(const SNetEvent& event, size_t oversized, bool& clientLeft) {
    switch (event.type) {
        case SNetEvent::CONNECT:
            // Machine -1 marks a peer that is connected but not admitted; its commands are dropped
            // until Accept gives it an id.
            m_transport->SetMachine(event.peer, -1);
            HostLog(__LINE__) << "CONNECTION DETECTED from " << FormatPeer(event.host, event.port)
                              << std::endl;
            return;
        case SNetEvent::DISCONNECT: {
            const int32_t machineId = m_transport->GetMachine(event.peer);
            // Forgotten before the admission test, so that a later client with the same peer
            // number starts with a fresh count.
            m_rates.erase(event.peer);
            // A peer that never joined has no machine to remove, so it leaves no disconnect record
            // and causes no notification.
            if (machineId < 0) return;
            const auto machine = m_machines.find(machineId);
            const SMachine where =
                machine != m_machines.end() ? machine->second : SMachine{event.host, event.port};
            m_session->RemoveMachine(machineId);
            m_session->AddDisconnectRecord(machineId, static_cast<int32_t>(where.host), where.port);
            if (machine != m_machines.end()) m_machines.erase(machine);
            m_transport->SetMachine(event.peer, -1);
            HostLog(__LINE__) << "Client Dissconnneced" << std::endl;
            clientLeft = true;
            return;
        }
        case SNetEvent::RECEIVE:
            break;
        default:
            return;
    }
    if (oversized > 0) {
        HostLog(__LINE__) << "Oversized packet of " << oversized << " bytes from "
                          << FormatPeer(event.host, event.port) << " dropped" << std::endl;
        return;
    }
    // Handled before the admission test, since a client has to send its join request while it
    // still has no machine id.
    if (event.channel == NET_CHANNEL_CONTROL) {
        HandleControl(event);
        return;
    }
    if (event.channel != NET_CHANNEL_COMMANDS) return;
    if (m_transport->GetMachine(event.peer) < 0) {
        HostLog(__LINE__) << "Command from unadmitted peer " << FormatPeer(event.host, event.port)
                          << " dropped" << std::endl;
        return;
    }
    if (!WithinRate(event)) return;
    HostLog(__LINE__) << "COMMAND RECEIVED" << std::endl;
    // The bytes are kept undecoded. The address and port stored with them are the same pair by
    // which PostCommand finds a single client for an answer.
    SLobbyRecord record;
    record.host = event.host;
    record.port = event.port;
    record.data = event.data;
    record.sourceName = m_session->GetName();
    m_receivedLobby.push_back(std::move(record));
}

// Counts in windows of one second that start with a message, not over a sliding second. Messages 1
// to MESSAGES_PER_SECOND pass, the next is logged and dropped, and the rest are dropped silently
// until a message arrives a full second after windowStart and opens a new window.
bool CMetaServerHost::WithinRate(const SNetEvent& event) {
    const auto now = std::chrono::steady_clock::now();
    SRate& rate = m_rates[event.peer];
    // The count is raised just below, so 0 is found only in an entry that the lookup has just
    // made.
    if (rate.count == 0 || now - rate.windowStart >= std::chrono::seconds(1)) {
        rate.windowStart = now;
        rate.count = 0;
        rate.reported = false;
    }
    if (++rate.count <= MESSAGES_PER_SECOND) return true;
    if (!rate.reported) {
        HostLog(__LINE__) << "Flood from " << FormatPeer(event.host, event.port) << ": more than "
                          << MESSAGES_PER_SECOND << " messages in a second, the rest dropped" << std::endl;
        rate.reported = true;
    }
    return false;
}

// The event serves only to name the peer in the log line; a null failure text makes a failed send
// silent.
void CMetaServerHost::SendControl(int32_t peer, int32_t kind, int32_t value, const char* failure,
                                  const SNetEvent& event) {
    const std::vector<uint8_t> packet = MakeControlPacket(kind, value);
    if (!m_transport->Send(peer, NET_CHANNEL_CONTROL, packet.data(), packet.size()) && failure) {
        HostLog(__LINE__) << failure << FormatPeer(event.host, event.port) << std::endl;
    }
}

void CMetaServerHost::HandleControl(const SNetEvent& event) {
    SNetControl control;
    if (!ReadControlHeader(event.data.data(), event.data.size(), control)) {
        HostLog(__LINE__) << "Short control packet from " << FormatPeer(event.host, event.port) << " dropped"
                          << std::endl;
        return;
    }
    switch (control.kind) {
        case NETMSG_JOIN:
            // A repeated join from an admitted peer is ignored; otherwise it would be given a
            // second machine id.
            if (m_transport->GetMachine(event.peer) >= 0) return;
            // The ban goes by address alone, without the port. A banned peer is told so but not
            // disconnected here; it stays at machine -1.
            if (m_session->IsBanned(static_cast<int32_t>(event.host))) {
                SendControl(event.peer, NETMSG_BANNED, 0, "Failed to send ban to ", event);
            } else {
                Accept(event.peer, event.host, event.port);
            }
            return;
        case NETMSG_TYPE_REQUEST:
            HostLog(__LINE__) << "Type requested" << std::endl;
            SendControl(event.peer, NETMSG_TYPE, NET_SESSION_TYPE_LOBBY, "Failed to send type to ", event);
            return;
        // Answered with two packets, the version data and then the session type, and the type is
        // sent even if the first send failed.
        case NETMSG_VERSION_REQUEST: {
            HostLog(__LINE__) << "Sending Version..." << std::endl;
            CByteBuffer payload;
            WriteVersionPayload(m_session->GetChecksum(), payload);
            const std::vector<uint8_t> packet =
                MakeControlPacket(NETMSG_DATA, 0, payload.GetData(), payload.GetSize());
            if (!m_transport->Send(event.peer, NET_CHANNEL_CONTROL, packet.data(), packet.size())) {
                HostLog(__LINE__) << "Failed to send version" << std::endl;
            }
            HostLog(__LINE__) << "Sending Type..." << std::endl;
            SendControl(event.peer, NETMSG_TYPE, NET_SESSION_TYPE_LOBBY, "Failed to send type to ", event);
            return;
        }
        default:
            return;
    }
}

// Admits a peer: its id is sent first, then the machine is recorded in the table, the session and
// the transport, and the game state follows. The session is notified only after all of this, so
// its listeners find the machine in place.
void CMetaServerHost::Accept(int32_t peer, uint32_t host, uint16_t port) {
    const int32_t machineId = m_session->AllocateMachineId();
    HostLog(__LINE__) << "Assigning machine id " << machineId << std::endl;
    const std::vector<uint8_t> id = MakeControlPacket(NETMSG_MACHINE_ID, machineId);
    m_transport->Send(peer, NET_CHANNEL_CONTROL, id.data(), id.size());
    m_machines[machineId] = SMachine{host, port};
    m_session->AddMachine(machineId);
    // From here on HandleEvent accepts the peer's commands, and its disconnect is traced back to
    // this machine.
    m_transport->SetMachine(peer, machineId);
    m_transport->Flush();
    // The lobby session records no commands: the game state is the bare kind 18.
    const std::vector<uint8_t> state = MakeControlPacket(NETMSG_GAME_STATE, 0);
    m_transport->Send(peer, NET_CHANNEL_CONTROL, state.data(), state.size());
    // Set before the notification, so that whoever handles the event can already read which peer
    // joined.
    m_session->SetLastJoinedPeer(peer);
    m_session->Notify(SESSION_EVENT_MACHINE_JOINED);
    m_transport->Flush();
    HostLog(__LINE__) << "New Client Connected" << std::endl;
}
