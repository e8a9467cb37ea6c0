// CNetClient: joining a host, probing it, executing its ordered commands, and the local game search.
#include "brennagardlib/network/netclient.h"

#include <algorithm>
#include <iostream>
#include <ostream>
#include <utility>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/checksum.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/network/nettransport.h"
#include "brennagardlib/platform/clock.h"
#include "brennagardlib/platform/hostlookup.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"

namespace {

const char* const SOURCE = "netclient";

// Takes the line from the caller, because __LINE__ written inside this helper would give the
// helper's own position for each message.
CLogStream NetLog(int32_t line) { return Log(SOURCE, line, LOGCAT_MESSAGING_DEBUG); }

// Narrows a tick to the 16 bits a command's stamp holds. A tick below 0 or above
// NET_MAX_STAMP_TICK becomes 0 and is not cut to its low bits, which would look like a valid
// earlier tick.
uint16_t StampOf(int32_t tick) {
    return tick < 0 || tick > NET_MAX_STAMP_TICK ? 0 : static_cast<uint16_t>(tick);
}

void SleepMs(int32_t milliseconds) {
    if (milliseconds > 0) platform::Sleep(milliseconds);
}

// The candidates of the local search past which it starts again.
constexpr int32_t SEARCH_LAST_INDEX = 254;
// 255 candidates fill the indexes 0 to 254, which is why PollLocalGames takes an index above
// SEARCH_LAST_INDEX as the end of a pass. Change the two constants together.
constexpr int32_t SEARCH_ADDRESSES = 255;
constexpr int32_t SCAN_ADDRESSES = 254;

}  // namespace

// Without an address given here, InitializeTransport works out the server's address from the
// session.
CNetClient::CNetClient() : m_transport(std::make_unique<CNetTransport>()) {}

// The given address is final: m_hasServerAddress makes InitializeTransport skip both the lookup
// and the numeric address of the game description.
CNetClient::CNetClient(uint32_t serverAddress)
    : m_transport(std::make_unique<CNetTransport>()),
      m_hasServerAddress(true),
      m_serverAddress(serverAddress) {}

// The queue holds raw pointers released by PostCommand, so commands posted but not yet flushed
// have to be deleted by hand.
CNetClient::~CNetClient() {
    m_transport.reset();
    CCommand* command = nullptr;
    while (m_queue.try_pop(command)) delete command;
}

double CNetClient::SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The port really used on the network: the game's port plus the platform's offset, cut to 16 bits.
// m_port is filled in by InitializeTransport, so that has to run before a connect, a probe or a
// search.
uint16_t CNetClient::WirePort() const { return static_cast<uint16_t>(m_port + platform::GetPortOffset()); }

// Settles the server's address and creates the transport. The session's address text is tried
// first; if it does not resolve and is empty, the numeric address of the game description is used.
// If it is not empty, the failure is logged and m_serverAddress keeps the value it had.
void CNetClient::InitializeTransport() {
    if (!m_session) return;
    m_port = static_cast<uint16_t>(m_session->GetGameDescription().GetPort());
    if (!m_hasServerAddress) {
        m_addressText = m_session->GetAddress();
        uint32_t resolved = 0;
        if (platform::ResolveIPv4(m_addressText, resolved)) {
            m_serverAddress = resolved;
        } else if (m_addressText.empty()) {
            m_serverAddress = m_session->GetGameDescription().GetNumericAddress();
        } else {
            NetLog(__LINE__) << "Could not resolve \"" << m_addressText << "\"" << std::endl;
        }
    }
    // A detached client (Detach) has its transport already.
    if (!m_detached) {
        uint32_t bind = 0;
        const bool bound = platform::GetBindOverride(bind);
        // A negative bandwidth is raised to 0 before the cast, since as an unsigned number -1
        // would become 4294967295.
        const uint32_t incoming = static_cast<uint32_t>(std::max(m_session->GetIncomingBandwidth(), 0));
        const uint32_t outgoing = static_cast<uint32_t>(std::max(m_session->GetOutgoingBandwidth(), 0));
        if (!m_transport->Create(bound ? &bind : nullptr, 0, ClientPeerSlots(m_session->GetPeerLimit()),
                                 incoming, outgoing, NET_CLIENT_PACKET_CAP)) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Could not create the network host" << std::endl;
        }
    }
    // Starts the clock that Update measures against, so that its "Long update!" message does not
    // count time from before the transport existed.
    m_updateTimer = Clock::now();
}

// Joins in two timed steps: first the transport connection, within connectSeconds, then the answer
// to the join or rejoin request, within joinSeconds. The second step does not read the answer
// itself. It watches the session state, which HandleControl changes as the host's messages come
// in. Without a session nothing is tried and the result is false.
bool CNetClient::Connect(bool rejoin, int32_t /*value*/) {
    if (!m_session) return false;
    m_updateTimer = Clock::now();
    m_session->SetServerAddress(m_serverAddress);
    m_session->SetState(SESSION_STATE_CONNECTING);
    // A negative peer means that no connection attempt could be started; the wait below is then
    // skipped and the call ends as failed.
    m_serverPeer = m_transport->Connect(m_serverAddress, WirePort());
    m_transport->Flush();

    bool established = false;
    bool failed = false;
    const Clock::time_point start = Clock::now();
    while (m_serverPeer >= 0 && !established && SecondsSince(start) < m_limits.connectSeconds) {
        SNetEvent event;
        int result = 0;
        // Empties the waiting events before the outer loop looks at the time again. Events other
        // than the server's own CONNECT are discarded here, and the break leaves this inner loop
        // alone; the outer one ends through established.
        while ((result = m_transport->Service(m_limits.clientServiceMs, event)) > 0) {
            if (event.type == SNetEvent::CONNECT && event.peer == m_serverPeer) {
                NetLog(__LINE__) << "Found server..." << std::endl;
                established = true;
                break;
            }
            SleepMs(m_limits.connectSleepMs);
        }
        // A failed service call does not end the attempt. It is remembered for the log line
        // further down, and the loop goes on until its time is up.
        if (result < 0) failed = true;
        m_transport->Flush();
        if (!established) SleepMs(m_limits.connectSleepMs);
    }

    if (established) {
        // A machine coming back to a host that took over names the id it had; the new host admits it
        // only while it waits for the machines that left the old one.
        if (rejoin) {
            SendControl(NETMSG_REJOIN, m_session->GetMachineId());
            NetLog(__LINE__) << "Requesting rejoin as machine " << m_session->GetMachineId() << std::endl;
        } else {
            SendControl(NETMSG_JOIN, 0);
            NetLog(__LINE__) << "Requesting machine id" << std::endl;
        }
        // SendControl only hands the packet to the transport; the flush sends it before the wait
        // for the answer begins.
        m_transport->Flush();
        const Clock::time_point join = Clock::now();
        while (m_session->GetState() != SESSION_STATE_RUNNING && SecondsSince(join) < m_limits.joinSeconds) {
            // These states are also answers, so waiting longer would gain nothing.
            // SESSION_STATE_CONNECTED is not among them: the machine has its id by then, but the
            // game state or a tick reset has still to come.
            const int32_t state = m_session->GetState();
            if (state == SESSION_STATE_SYNCHRONISING || state == SESSION_STATE_BANNED ||
                state == SESSION_STATE_CHECKSUM_DIFFERS || state == SESSION_STATE_REFUSED) {
                break;
            }
            // As the session's endpoint, the client leaves the work to the session's own command
            // step. Otherwise Update is called directly, so that the host's answers are taken in
            // and can change the state this loop waits for.
            if (m_session->GetEndpoint() == this) {
                m_session->ExecuteCommands();
            } else {
                Update(false);
            }
            SleepMs(m_limits.joinSleepMs);
        }
    }
    if (failed) NetLog(__LINE__) << "Network service call failed" << std::endl;
    const int32_t state = m_session->GetState();
    // True means that the host gave a definite answer, not that the game can be played: a banned
    // machine and one with a different checksum also return true. The caller has to look at the
    // session state to tell them apart. A refusal, or a wait that ran out in another state,
    // returns false.
    if (state == SESSION_STATE_RUNNING || state == SESSION_STATE_SYNCHRONISING ||
        state == SESSION_STATE_BANNED || state == SESSION_STATE_CHECKSUM_DIFFERS) {
        NetLog(__LINE__) << "Connection Succeeded" << std::endl;
        return true;
    }
    NetLog(__LINE__) << "Connection Failed" << std::endl;
    m_transport->Flush();
    if (m_serverPeer >= 0) {
        m_transport->Disconnect(m_serverPeer, false);
        // No one waits for the DISCONNECT event on this path, so the peer is reset at once after
        // the request.
        m_transport->Reset(m_serverPeer);
    }
    return false;
}

// Sends what is still waiting, asks the server to close the connection and waits up to the given
// milliseconds for the confirmation. With no server peer in use, it just sets the session to not
// connected.
void CNetClient::Disconnect(int32_t milliseconds) {
    m_transport->Flush();
    if (m_serverPeer < 0 || !m_transport->IsInUse(m_serverPeer)) {
        if (m_session) m_session->SetState(SESSION_STATE_NOT_CONNECTED);
        return;
    }
    m_transport->Disconnect(m_serverPeer, false);
    const Clock::time_point start = Clock::now();
    while (SecondsSince(start) * 1000.0 < milliseconds) {
        SNetEvent event;
        // The time left is worked out anew for each service call, because other events can end a
        // call early. With 500 ms allowed and 120 ms gone, the next call waits at most 380 ms. The
        // clock may pass the limit between the loop's test and this line, hence the max with 0
        // below.
        const int32_t left = milliseconds - static_cast<int32_t>(SecondsSince(start) * 1000.0);
        if (m_transport->Service(std::max(left, 0), event) > 0 && event.type == SNetEvent::DISCONNECT &&
            event.peer == m_serverPeer) {
            std::cout << "Disconnection succeeded." << std::endl;
            m_serverPeer = -1;
            if (m_session) m_session->SetState(SESSION_STATE_NOT_CONNECTED);
            return;
        }
    }
    // The confirmation did not come in time, so the peer is given up without it.
    m_transport->Reset(m_serverPeer);
    m_serverPeer = -1;
}

// Takes ownership of the command; null is ignored. An ordinary command gets an identity and waits
// in the queue for FlushCommands, which stamps it with the tick. A targeted asynchronous one skips
// both the identity and the queue and is handed to the transport at once.
void CNetClient::PostCommand(std::unique_ptr<CCommand> command) {
    if (!command) return;
    if (!command->IsTargetAsynchronous()) {
        // The atomic increment gives two commands different identities even if they are posted
        // from different threads.
        command->SetIdentity(m_nextIdentity.fetch_add(1));
        // From here until FlushCommands or the destructor takes it out, the queue's raw pointer is
        // the sole owner of the command.
        m_queue.push(command.release());
    } else {
        CByteBuffer packet;
        WriteCommandPacket(*command, packet);
        if (!m_transport->Send(m_serverPeer, NET_CHANNEL_COMMANDS, packet.GetData(), packet.GetSize())) {
            NetLog(__LINE__) << "Failed to post order!" << std::endl;
        }
    }
    // Clears the mark for both kinds of command, so HasSentBefore answers false until the next
    // flush has sent something.
    m_sent = false;
}

// Empties the queue into a batch that owns the commands, then stamps and sends them in queue
// order. They are deleted when the batch goes out of scope and are not put aside for execution
// here; the commands this client runs are those HandleCommand receives from the server. Without a
// session the drained batch is deleted unsent.
void CNetClient::FlushCommands() {
    std::vector<std::unique_ptr<CCommand>> batch;
    CCommand* queued = nullptr;
    while (m_queue.try_pop(queued)) batch.emplace_back(queued);
    if (batch.empty() || !m_session) return;
    NetLog(__LINE__) << "Sending " << batch.size() << " commands"
                     << " on tick " << m_session->GetSessionTick() << std::endl;
    for (const std::unique_ptr<CCommand>& command : batch) {
        command->SetTickstamp(StampOf(m_session->GetSessionTick()));
        // The full tick is kept here, not the 16-bit stamp, so that HasSentBefore still compares
        // correctly for ticks beyond the stamp's range.
        m_lastSendingTick = m_session->GetSessionTick();
        m_sent = true;
        CByteBuffer packet;
        WriteCommandPacket(*command, packet);
        if (!m_transport->Send(m_serverPeer, NET_CHANNEL_COMMANDS, packet.GetData(), packet.GetSize())) {
            NetLog(__LINE__) << "Error while sending orders." << std::endl;
        }
        m_transport->Flush();
    }
}

// True when the last flush lies before the given tick and nothing has been posted since. After a
// flush on tick 40 it is true for 41 and false for 40; a new PostCommand makes it false for both
// until the next flush.
bool CNetClient::HasSentBefore(int32_t tick) const { return m_sent && m_lastSendingTick < tick; }

// Does not flush. The caller does so when the message has to leave before it starts to wait.
void CNetClient::SendControl(int32_t kind, int32_t value) {
    const std::vector<uint8_t> packet = MakeControlPacket(kind, value);
    m_transport->Send(m_serverPeer, NET_CHANNEL_CONTROL, packet.data(), packet.size());
}

// Sends a text on the control channel and flushes at once. The result tells whether the transport
// took the packet, not whether the server received it.
bool CNetClient::SendText(const std::string& text) {
    CByteBuffer payload;
    WriteTextPayload(text, payload);
    const std::vector<uint8_t> packet =
        MakeControlPacket(NETMSG_CLIENT_TEXT, 0, payload.GetData(), payload.GetSize());
    const bool sent = m_transport->Send(m_serverPeer, NET_CHANNEL_CONTROL, packet.data(), packet.size());
    m_transport->Flush();
    return sent;
}

// One round of network work: handle the waiting events, send the queued commands, then act on a
// kick. It does nothing during a local search, because PollLocalGames services the same transport;
// events taken out here would be missing there, and HandleEvent would drop the packets as not
// coming from the server.
void CNetClient::Update(bool /*hold*/) {
    if (m_searching || !m_session) return;
    const double since = SecondsSince(m_updateTimer);
    if (since > 1.0) NetLog(__LINE__) << "Long update! " << since << " since last update. " << std::endl;
    m_updateTimer = Clock::now();

    SNetEvent event;
    size_t oversized = 0;
    int result = 0;
    // The state is tested before each service call, so once a ban has been handled no further
    // packet is read.
    while (m_session->GetState() != SESSION_STATE_BANNED &&
           (result = m_transport->Service(m_limits.clientServiceMs, event, &oversized)) > 0) {
        // False means that the server is gone. The flush and the kick below would have no peer to
        // work with, so both are skipped.
        if (!HandleEvent(event, oversized)) return;
    }
    if (result < 0) NetLog(__LINE__) << "Error while updating" << std::endl;
    FlushCommands();
    // HandleControl merely sets m_kicked; the connection is closed here, after the event loop and
    // the flush. The test of the state makes this happen once, although m_kicked stays set.
    if (m_kicked && m_session->GetState() != SESSION_STATE_DROPPED) {
        m_session->SetState(SESSION_STATE_DROPPED);
        if (m_serverPeer >= 0) m_transport->Disconnect(m_serverPeer, false);
        m_transport->Flush();
    }
    // Set again at the end, so that the next "Long update!" check measures the time between two
    // calls and not the time spent in this one.
    m_updateTimer = Clock::now();
}

// Shared by Update and FeedEvent. Returns false only when the server's connection is lost; a
// dropped packet still returns true, so the caller goes on with the next event. Uses m_session
// without a test, so both callers check it first.
bool CNetClient::HandleEvent(const SNetEvent& event, size_t oversized) {
    if (event.type == SNetEvent::DISCONNECT) {
        // Other peers can be left over from a probe or a search; their end says nothing about the
        // server.
        if (event.peer != m_serverPeer) return true;
        NetLog(__LINE__) << "Server lost!" << std::endl;
        m_session->SetServerLost();
        m_transport->SetMachine(event.peer, -1);
        m_serverPeer = -1;
        return false;
    }
    if (event.type != SNetEvent::RECEIVE) return true;
    const std::string from = FormatPeer(event.host, event.port);
    // The sender is checked before size and channel, so that packets from other peers never reach
    // the command and control handlers, which act on the session without asking who sent them.
    if (event.peer != m_serverPeer) {
        NetLog(__LINE__) << "Packet from " << from << ", which is not the server, dropped" << std::endl;
    } else if (oversized > 0) {
        NetLog(__LINE__) << "Oversized packet of " << oversized << " bytes from " << from << " dropped"
                         << std::endl;
    } else if (event.channel == NET_CHANNEL_COMMANDS) {
        HandleCommand(event);
    } else if (event.channel == NET_CHANNEL_CONTROL) {
        HandleControl(event);
    } else {
        NetLog(__LINE__) << "Packet on unknown channel " << static_cast<int>(event.channel) << " from "
                         << from << " dropped" << std::endl;
    }
    return true;
}

// Prepares the client to work without a network: events come in through FeedEvent. Called before
// InitializeTransport, it makes that method keep this transport instead of creating one. Peer 0
// stands for the server, so fed events have to carry peer 0 to be accepted.
void CNetClient::Detach() {
    m_detached = true;
    m_transport->CreateDetached(NET_FALLBACK_PEERS, NET_CLIENT_PACKET_CAP);
    m_serverPeer = 0;
}

// Runs an event through the same checks and handlers as one from the network. Without a session
// the event is ignored and the result is true.
bool CNetClient::FeedEvent(const SNetEvent& event, size_t oversized) {
    return m_session ? HandleEvent(event, oversized) : true;
}

// Decodes a command and files it by the session's state: to run now, to be held until the replay
// is over, or discarded. An undecodable packet is logged and dropped without touching the
// connection.
void CNetClient::HandleCommand(const SNetEvent& event) {
    std::string problem;
    std::unique_ptr<CCommand> command =
        ReadCommandPacket(event.data.data(), event.data.size(), m_session->GetName(), problem);
    if (!command) {
        NetLog(__LINE__) << "Undecodable command from " << FormatPeer(event.host, event.port)
                         << " dropped: " << problem << std::endl;
        return;
    }
    switch (m_session->GetState()) {
        case SESSION_STATE_RUNNING:
        case SESSION_STATE_CONNECTING:
        case 10:
        case SESSION_STATE_RUNNING_NOTICE:
        case 12:
            // Arrival order is the order the server gave the commands, so they are appended and
            // never sorted here.
            m_ready.push_back(std::move(command));
            return;
        case SESSION_STATE_SYNCHRONISING:
        case SESSION_STATE_CONNECTED:
            // Everything the server sends a machine it admitted comes after the recorded commands of its
            // game state: held in arrival order, they run after the replay. (Kept apart from the recorded
            // list so that they run through the validity check, as on the host.)
            if (m_session->GetState() == SESSION_STATE_SYNCHRONISING) {
                NetLog(__LINE__) << "EARLY COMMAND RECEIVED" << std::endl;
            }
            // Targeted commands are held in a list of their own; each list keeps its arrival
            // order.
            if (command->IsTargetAsynchronous()) {
                m_earlyTargeted.push_back(std::move(command));
            } else {
                m_async.push_back(std::move(command));
            }
            return;
        // In the remaining states the command is deleted, as the pointer goes out of scope.
        default:
            return;
    }
}

// Checks a control packet in steps, from its header to its kind, its payload and the range of its
// value, and drops it whole at the first failure. Only then does the switch apply it, so the cases
// can use the value and payload without testing them again. Most of them work by changing the
// session state, which Connect waits on and HandleCommand files by.
void CNetClient::HandleControl(const SNetEvent& event) {
    const std::string from = FormatPeer(event.host, event.port);
    SNetControl control;
    if (!ReadControlHeader(event.data.data(), event.data.size(), control)) {
        NetLog(__LINE__) << "Short control packet of " << event.data.size() << " bytes from " << from
                         << " dropped" << std::endl;
        return;
    }
    // Must come after the header check: with a packet shorter than the header this unsigned
    // subtraction would wrap to a huge size.
    const size_t payloadSize = event.data.size() - NET_CONTROL_HEADER_SIZE;
    if (!IsKnownNetMessageKind(control.kind)) {
        NetLog(__LINE__) << "Unknown message (kind " << control.kind << ") from " << from << " ignored"
                         << std::endl;
        return;
    }
    if (payloadSize > 0 && !NetMessageCarriesPayload(control.kind)) {
        NetLog(__LINE__) << "Stray payload of " << payloadSize << " bytes with kind " << control.kind
                         << " from " << from << " dropped" << std::endl;
        return;
    }
    const uint8_t* payload = event.data.data() + NET_CONTROL_HEADER_SIZE;
    // Two groups of kinds have a value that is stored as an id or a tick. Ids run from 1 to
    // NET_MAX_MACHINE_ID and ticks from 0 to NET_MAX_TICK, so 0 is a valid tick but not a valid
    // id.
    const bool namesMachine = control.kind == NETMSG_MACHINE_ID || control.kind == NETMSG_MACHINE_ADDED;
    const bool tellsTick = control.kind == NETMSG_TICK_RESET || control.kind == NETMSG_TICK;
    if ((namesMachine && (control.value < 1 || control.value > NET_MAX_MACHINE_ID)) ||
        (tellsTick && (control.value < 0 || control.value > NET_MAX_TICK))) {
        NetLog(__LINE__) << "Kind " << control.kind << " with the value " << control.value
                         << " out of range from " << from << " dropped" << std::endl;
        return;
    }
    switch (control.kind) {
        case NETMSG_MACHINE_ID:
            m_session->AssignMachineId(control.value);
            // The next id follows this machine's own: with id 3 it becomes 4. NETMSG_MACHINE_ADDED
            // may raise it later.
            m_session->SetNextMachineId(control.value + 1);
            m_session->SetState(SESSION_STATE_CONNECTED);
            NetLog(__LINE__) << "ASYNCHRONOUSLY_CONNECTED" << std::endl;
            return;
        case NETMSG_BACKUP_ADDRESS:
            m_session->SetBackupHostAddress(static_cast<uint32_t>(control.value));
            return;
        case NETMSG_MACHINE_ADDED:
            m_session->AddMachine(control.value);
            // The maximum keeps the next id from going back when a lower id is announced later:
            // with 6 as the next id, adding machine 3 leaves 6, while adding machine 8 makes it 9.
            m_session->SetNextMachineId(std::max(m_session->GetNextMachineId(), control.value + 1));
            return;
        case NETMSG_MACHINE_REMOVED:
            m_session->RemoveMachine(control.value);
            return;
        case NETMSG_TICK_RESET:
            // For a machine still connecting, the tick reset is the sign that it is admitted and
            // may run; it ends the wait in Connect with success.
            if (m_session->GetState() == SESSION_STATE_CONNECTING) m_session->SetState(SESSION_STATE_RUNNING);
            m_session->SetSessionTick(control.value);
            m_lastPulse = control.value;
            NetLog(__LINE__) << "Tick reset to " << control.value << std::endl;
            return;
        case NETMSG_TICK:
            // An ordinary tick that reaches a machine still connecting, with no id, game state or
            // tick reset before it, counts as a refusal and ends the wait in Connect.
            if (m_session->GetState() == SESSION_STATE_CONNECTING) {
                m_session->SetState(SESSION_STATE_REFUSED);
                return;
            }
            // A pulse that repeats the last value moves the session on by one tick; a different
            // value is taken as it is. With the last pulse and the session both at 100, another
            // 100 gives 101, which is then kept as the last pulse. A following 101 gives 102, and
            // a 200 sets 200.
            m_session->SetSessionTick(control.value == m_lastPulse ? m_session->GetSessionTick() + 1
                                                                   : control.value);
            m_lastPulse = m_session->GetSessionTick();
            return;
        case NETMSG_BACKUP_MACHINE:
            if (control.value == m_session->GetMachineId() && !m_session->IsBackup()) {
                m_session->SetBackup(true);
                NetLog(__LINE__) << "This machine is the backup host" << std::endl;
            }
            return;
        case NETMSG_REJOIN_REFUSED:
            m_session->SetState(SESSION_STATE_REFUSED);
            return;
        case NETMSG_ENTER_STATE_11:
            // The flag is set before the listeners are told, so they can read it. The state
            // changes after the call, so during it they still see the old one; in the case below
            // the state is already the new one when they are told.
            m_session->SetNoticeFlag(true);
            m_session->Notify(SESSION_EVENT_HOST_NOTICE);
            m_session->SetState(SESSION_STATE_RUNNING_NOTICE);
            return;
        case NETMSG_ENTER_STATE_13:
            m_session->SetState(SESSION_STATE_SUSPENDED_NOTICE);
            m_session->SetNoticeFlag(false);
            m_session->Notify(SESSION_EVENT_HOST_NOTICE);
            return;
        case NETMSG_GAME_STATE:
            NetLog(__LINE__) << "Reading Game State" << std::endl;
            // The payload is copied into a buffer of its own, since the event's data does not
            // outlive its handling. An empty payload leaves the synchronisation data as it was,
            // but the state still changes.
            if (payloadSize > 0) {
                m_session->SetSynchronisationData(
                    new CByteBuffer(std::vector<uint8_t>(payload, payload + payloadSize)));
            }
            // A checksum difference found earlier is kept, so that Connect's caller can still see
            // it. Otherwise the new state makes HandleCommand hold back commands from now on.
            if (m_session->GetState() != SESSION_STATE_CHECKSUM_DIFFERS) {
                m_session->SetState(SESSION_STATE_SYNCHRONISING);
            }
            NetLog(__LINE__) << "WAITING FOR SYNCHCOMPLETE" << std::endl;
            return;
        case NETMSG_KICK:
            // A kick of this machine is only noted, and Update closes the connection later. For
            // another id it just removes that machine from the session.
            if (control.value == m_session->GetMachineId()) {
                m_kicked = true;
            } else {
                m_session->RemoveMachine(control.value);
            }
            return;
        case NETMSG_BANNED:
            m_session->SetState(SESSION_STATE_BANNED);
            return;
        case NETMSG_DATA:
            NetLog(__LINE__) << "Application Message received" << std::endl;
            m_session->AddApplicationMessage(
                new CByteBuffer(std::vector<uint8_t>(payload, payload + payloadSize)));
            return;
        case NETMSG_VERSION_CHECK: {
            // Compares the version in the oldest application message with the session's own
            // checksum, so the NETMSG_DATA packet that carries it has to arrive before this one.
            // With no message, or one that cannot be read as a version, the state stays as it is.
            // The message is not taken off the list.
            const auto& messages = m_session->GetApplicationMessages();
            CChecksum version;
            if (!messages.empty() &&
                ReadVersionPayload(messages.front()->GetData(), messages.front()->GetSize(), version) &&
                !version.IsEqual(m_session->GetChecksum())) {
                m_session->SetRemoteChecksum(version);
                m_session->SetState(SESSION_STATE_CHECKSUM_DIFFERS);
            }
            return;
        }
        default:
            // Kinds only a server takes (join, probes, texts) and those of the search.
            return;
    }
}

// Probes a host over a connection of its own, leaving m_serverPeer alone, and returns the type it
// reports, or 0 when there is no session, no connection or no answer in time. Once connected it
// sends a version request, then reads the replies: a data message is compared with the own
// checksum, and the type message ends the wait.
int32_t CNetClient::FindHost(double seconds) {
    if (!m_session) return 0;
    // An empty address text probes the numeric address the client was given, and only without one the
    // backup host.
    uint32_t host = m_serverAddress;
    if (m_addressText.empty() && host == 0) host = m_session->GetBackupHostAddress();
    const int32_t peer = m_transport->Connect(host, WirePort());
    if (peer < 0) return 0;
    m_transport->Flush();
    int32_t type = 0;
    const Clock::time_point start = Clock::now();
    while (type == 0 && SecondsSince(start) < seconds * m_limits.probeFactor) {
        SNetEvent event;
        // A time-out and a failed call are treated alike: the probe tries again until its time is
        // up.
        if (m_transport->Service(m_limits.probeServiceMs, event) <= 0) continue;
        if (event.peer != peer) continue;
        if (event.type == SNetEvent::CONNECT) {
            const std::vector<uint8_t> packet = MakeControlPacket(NETMSG_VERSION_REQUEST, 0);
            m_transport->Send(peer, NET_CHANNEL_CONTROL, packet.data(), packet.size());
            m_transport->Flush();
        } else if (event.type == SNetEvent::RECEIVE && event.channel == NET_CHANNEL_CONTROL) {
            SNetControl control;
            if (!ReadControlHeader(event.data.data(), event.data.size(), control)) continue;
            if (control.kind == NETMSG_DATA) {
                NetLog(__LINE__) << "Version message received" << std::endl;
                CChecksum version;
                // A different version sets the session state but does not end the probe. The type
                // can still arrive and be returned, so a caller that needs equal versions has to
                // check the state as well.
                if (ReadVersionPayload(event.data.data() + NET_CONTROL_HEADER_SIZE,
                                       event.data.size() - NET_CONTROL_HEADER_SIZE, version) &&
                    !version.IsEqual(m_session->GetChecksum())) {
                    const CChecksum& own = m_session->GetChecksum();
                    m_session->SetState(SESSION_STATE_CHECKSUM_DIFFERS);
                    m_session->SetRemoteChecksum(version);
                    NetLog(__LINE__) << "Bad bad version" << std::endl;
                    NetLog(__LINE__) << "Other Version " << version.ToString() << std::endl;
                    NetLog(__LINE__) << "exe: " << version.GetExecutable() << std::endl;
                    NetLog(__LINE__) << "file: " << version.GetData() << std::endl;
                    NetLog(__LINE__) << "My Version " << own.ToString() << std::endl;
                    NetLog(__LINE__) << "exe: " << own.GetExecutable() << std::endl;
                    NetLog(__LINE__) << "file: " << own.GetData() << std::endl;
                }
            } else if (control.kind == NETMSG_TYPE) {
                type = control.value;
            }
        }
        NetLog(__LINE__) << "Type received " << type << std::endl;
    }
    m_transport->Flush();
    m_transport->Disconnect(peer, false);
    bool closed = false;
    const Clock::time_point closing = Clock::now();
    // Waits a short while for the other side to confirm the close. If it does not, the peer is
    // reset, so that repeated probes do not leave half-closed connections behind.
    while (!closed && SecondsSince(closing) * 1000.0 < m_limits.probeCloseMs) {
        SNetEvent event;
        if (m_transport->Service(m_limits.probeServiceMs, event) > 0 && event.type == SNetEvent::DISCONNECT &&
            event.peer == peer) {
            closed = true;
        }
    }
    if (!closed) m_transport->Reset(peer);
    return type;
}

// ---- The local network search ----

std::vector<CNetClient::SCandidate> CNetClient::MakeCandidates(int32_t last) const {
    // Keeps the first three bytes of the own address and puts the numbers 1 to last in the fourth,
    // so an own address ending in 37 yields neighbours ending in 1, 2, 3 and so on, itself
    // included. last must not exceed 255, or the number would spill into the third byte.
    const uint32_t prefix = platform::GetOwnIPv4() & 0xFFFFFF00u;
    std::vector<SCandidate> candidates;
    for (int32_t number = 1; number <= last; ++number) {
        SCandidate candidate;
        candidate.address = prefix | static_cast<uint32_t>(number);
        candidate.text = platform::FormatIPv4(candidate.address);
        candidates.push_back(candidate);
    }
    return candidates;
}

// Returns the position in m_candidates, or -1 for an address that is not part of the search, which
// callers have to test before indexing.
int32_t CNetClient::FindCandidate(uint32_t address) const {
    for (size_t index = 0; index < m_candidates.size(); ++index) {
        if (m_candidates[index].address == address) return static_cast<int32_t>(index);
    }
    return -1;
}

// Only prepares the search; the connections are made by PollLocalGames, one candidate a call.
// Setting m_searching also stops Update from servicing the transport.
void CNetClient::StartLocalSearch() {
    m_localGames.clear();
    m_candidates = MakeCandidates(SEARCH_ADDRESSES);
    m_scanIndex = 0;
    m_searching = true;
    m_searchTimer = Clock::now();
}

// Ends the search and drops all of the transport's connections, not just those the search opened.
// The games found stay in the list until the next StartLocalSearch.
void CNetClient::StopLocalSearch() {
    m_searching = false;
    m_searchTimer = Clock::now();
    m_transport->DropAll();
}

// One step of the search, to be called again and again: it asks at most one new candidate, then
// handles the waiting events. A full pass over 255 candidates thus takes 255 calls. The result
// refers to the member list, which later calls change; when no search is running it is returned as
// it stands.
const CNetHost::SessionInfoList& CNetClient::PollLocalGames() {
    if (!m_searching) return m_localGames;
    if (m_scanIndex > SEARCH_LAST_INDEX) {
        if (SecondsSince(m_searchTimer) > m_limits.searchRetrySeconds) {
            NetLog(__LINE__) << "Local games: Retry..." << std::endl;
            for (int32_t peer = 0; peer < m_transport->GetPeerCount(); ++peer) {
                // Attempts that were never answered still occupy peer slots and are released
                // before the next pass. Established connections are kept, since their games may be
                // in the list.
                if (m_transport->IsInUse(peer) && !m_transport->IsConnected(peer)) {
                    m_transport->Disconnect(peer, false);
                    m_transport->Reset(peer);
                }
            }
            m_scanIndex = 0;
        }
    } else if (m_scanIndex < static_cast<int32_t>(m_candidates.size())) {
        SCandidate& candidate = m_candidates[m_scanIndex++];
        // A negative state means that the candidate is free to be asked. One that has answered is
        // passed over in later passes until its listed game disconnects.
        if (candidate.state < 0) {
            m_transport->Connect(candidate.address, WirePort());
            // Restarted with each attempt, so the pause before a retry counts from the last
            // address asked, not from the start of the pass.
            m_searchTimer = Clock::now();
        }
    }
    SNetEvent event;
    while (m_transport->Service(m_limits.clientServiceMs, event) > 0) {
        const int32_t index = FindCandidate(event.host);
        if (event.type == SNetEvent::CONNECT) {
            NetLog(__LINE__) << "Local games: Found server..." << std::endl;
            const std::vector<uint8_t> packet = MakeControlPacket(NETMSG_GAME_INFO_REQUEST, 0);
            m_transport->Send(event.peer, NET_CHANNEL_CONTROL, packet.data(), packet.size());
            if (index >= 0) m_candidates[index].state = 0;
        } else if (event.type == SNetEvent::DISCONNECT) {
            // A peer's mark has three uses: 0 and above is a position in m_localGames, -1 is
            // nothing, and -2 and below is a game type that came before its name. Only the first
            // leads to a game being removed here.
            const int32_t game = m_transport->GetMark(event.peer);
            m_transport->SetMark(event.peer, -1);
            if (game >= 0 && game < static_cast<int32_t>(m_localGames.size())) {
                const int32_t listed = FindCandidate(m_localGames[game].GetNumericAddress());
                // Makes the address free again, so that a host that comes back is found in the
                // next pass.
                if (listed >= 0) m_candidates[listed].state = -1;
                m_localGames.erase(m_localGames.begin() + game);
            }
        } else if (event.type == SNetEvent::RECEIVE && event.channel == NET_CHANNEL_CONTROL && index >= 0) {
            SCandidate& candidate = m_candidates[index];
            SNetControl control;
            const bool header = ReadControlHeader(event.data.data(), event.data.size(), control);
            // A host's answer is spread over several packets: type, status, and a name sent as raw
            // bytes without a control header. The name is therefore recognised last, as a packet
            // that is neither of the other two, and only when the status received was 1 or 2.
            if (header && control.kind == NETMSG_TYPE) {
                NetLog(__LINE__) << "Got gametype..." << std::endl;
                // Kept with the candidate: a type that came in an earlier poll than the name still counts.
                m_transport->SetMark(event.peer, -2 - control.value);
            } else if (header && control.kind == NETMSG_GAME_STATUS) {
                NetLog(__LINE__) << "Got gamestatus..." << std::endl;
                candidate.state = control.value;
            } else if (candidate.state == 1 || candidate.state == 2) {
                NetLog(__LINE__) << "Added game..." << std::endl;
                const int32_t mark = m_transport->GetMark(event.peer);
                // Undoes the coding used when the type was stored: type 4 was kept as -2 - 4 = -6,
                // and -2 - (-6) gives 4 again. Type 0 became -2, which keeps it distinct from the
                // empty mark -1. Without a stored type, 0 is used.
                const int32_t type = mark <= -2 ? -2 - mark : 0;
                CSessionInfo game(m_session ? m_session->GetName() : std::string(), candidate.text, m_port,
                                  std::string(event.data.begin(), event.data.end()), event.host, type, 0,
                                  candidate.state, CChecksum(), false);
                // A game equal to one already listed is not added a second time.
                if (std::find(m_localGames.begin(), m_localGames.end(), game) == m_localGames.end()) {
                    m_localGames.push_back(game);
                }
                m_transport->SetMark(event.peer, static_cast<int32_t>(m_localGames.size()) - 1);
                // 3 marks the candidate as listed, so further raw packets from it do not pass the
                // test for 1 or 2 above.
                candidate.state = 3;
            }
        }
    }
    return m_localGames;
}

// Searches the 254 neighbouring addresses in a single blocking call. After each connection attempt
// it services the transport until scanServiceMs pass without an event, so silent addresses add up:
// a limit of 10 ms would take about 2.5 seconds. Games are appended to the caller's list, which is
// neither cleared nor checked for duplicates.
void CNetClient::FindLocalGames(std::vector<CSessionInfo>& games) {
    const std::vector<SCandidate> candidates = MakeCandidates(SCAN_ADDRESSES);
    // Declared outside the loop, so that an answer which begins while one address is being asked
    // can be completed while a later one is.
    int32_t type = 0;
    int32_t status = 0;
    for (const SCandidate& candidate : candidates) {
        const int32_t asked = m_transport->Connect(candidate.address, WirePort());
        SNetEvent event;
        while (m_transport->Service(m_limits.scanServiceMs, event) > 0) {
            if (event.type == SNetEvent::CONNECT) {
                NetLog(__LINE__) << "Found server..." << std::endl;
                const std::vector<uint8_t> packet = MakeControlPacket(NETMSG_GAME_INFO_REQUEST, 0);
                m_transport->Send(event.peer, NET_CHANNEL_CONTROL, packet.data(), packet.size());
            } else if (event.type == SNetEvent::DISCONNECT) {
                m_transport->SetMark(event.peer, -1);
            } else if (event.type == SNetEvent::RECEIVE && event.channel == NET_CHANNEL_CONTROL) {
                SNetControl control;
                const bool header = ReadControlHeader(event.data.data(), event.data.size(), control);
                if (header && control.kind == NETMSG_TYPE) {
                    NetLog(__LINE__) << "Got gametype..." << std::endl;
                    type = control.value;
                } else if (header && control.kind == NETMSG_GAME_STATUS) {
                    NetLog(__LINE__) << "Got gamestatus..." << std::endl;
                    // A status of 0 means that no game is pending, so a raw packet is taken as a
                    // name only after a status other than 0. Both values are cleared once the game
                    // has been added.
                    status = control.value;
                } else if (status != 0) {
                    NetLog(__LINE__) << "Added game..." << std::endl;
                    games.emplace_back(m_session ? m_session->GetName() : std::string(),
                                       platform::FormatIPv4(event.host), m_port,
                                       std::string(event.data.begin(), event.data.end()), event.host, type, 0,
                                       status, CChecksum(), false);
                    type = 0;
                    status = 0;
                }
            }
        }
        (void)asked;
    }
    // Closes all connections of the transport, a server's included, so this scan is not for use
    // while a game is joined.
    m_transport->DropAll();
}
