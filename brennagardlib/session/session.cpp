// CSession: construction by mode, the execution of the ordered and the asynchronous commands, states,
// machines, ban list, messages, the forwarders to the endpoint and the replay of recorded commands.
#include "brennagardlib/session/session.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/core/parallelpassmark.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/binarylexer.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/sessioninfo.h"

namespace {

// Peer limit of a session built from a game description.
constexpr int32_t DESCRIPTION_PEER_LIMIT = 10000;
// The replay services the endpoint after every this many recorded commands.
constexpr int32_t REPLAY_SERVICE_INTERVAL = 5;

// Non-owning pointers to the commands of an owning list, in order.
std::vector<CCommand*> PointersOf(const std::vector<std::unique_ptr<CCommand>>& commands) {
    // The pointers are borrowed, so they stay usable as long as the owning list keeps the
    // commands. Growth of that list moves its unique_ptr elements but not the commands, so a
    // pointer taken earlier survives later appends.
    std::vector<CCommand*> pointers;
    pointers.reserve(commands.size());
    for (const std::unique_ptr<CCommand>& command : commands) pointers.push_back(command.get());
    return pointers;
}

}  // namespace

CSessionLobbyObject::~CSessionLobbyObject() = default;

// ---- Construction ----

CSession::CSession(const SSessionParameters& parameters)
    : m_address(parameters.address),
      m_port(parameters.port),
      m_peerLimit(parameters.peerLimit),
      m_incomingBandwidth(parameters.incomingBandwidth),
      m_outgoingBandwidth(parameters.outgoingBandwidth),
      m_gameDescription(new CSessionInfo(parameters.address, parameters.port, parameters.mode)),
      m_checksum(parameters.checksum) {
    // Runs after the initialiser list, because Init passes `this` to the endpoint, and address,
    // port, limits and description must be in place by then.
    Init(parameters.name, CNetHost::Create(parameters.mode), parameters.mode);
}

CSession::CSession(const CSessionInfo& description, const std::string& name)
    : m_port(description.GetPort()),
      m_peerLimit(DESCRIPTION_PEER_LIMIT),
      m_gameDescription(new CSessionInfo(description)) {
    const int32_t mode = description.GetBasicType();
    // A game hosted from a description answers probes with the description's type.
    m_sessionType = description.GetType();
    // m_address is absent from the initialiser list because its source depends on the mode. It has
    // to be set before Init, which starts the endpoint's transport.
    m_address = (mode == SESSION_MODE_CLIENT || mode == SESSION_MODE_SERVER) ? description.GetAddressText()
                                                                             : description.GetAddress();
    Init(name, CNetHost::Create(mode), mode);
}

// The constructors come here with their settings already stored. State is assigned directly
// instead of through SetState, so no event is sent. A client or lobby mode with an endpoint
// matches no branch of the state chain below.
void CSession::Init(const std::string& name, std::unique_ptr<CNetHost> endpoint, int32_t mode) {
    m_executing = false;
    m_historyLimit = HISTORY_LIMIT;
    m_endpoint = std::move(endpoint);
    m_synchronisationData.reset();
    m_state = SESSION_STATE_NOT_CONNECTED;
    m_mode = mode;
    // Modes 1 and 2 order commands themselves. The client and both lobby modes leave the flag
    // false.
    m_host = mode == SESSION_MODE_SERVER || mode == SESSION_MODE_SINGLE_PLAYER;
    m_sessionTick = 0;
    m_name = name;
    m_machineId = 1;
    // Numbering for others starts past the session's own id 1, so the first id AllocateMachineId
    // gives, 2, cannot collide with it.
    m_nextMachineId = 2;
    m_serverLost = false;
    if (m_endpoint) {
        // The endpoint learns its session before its transport starts, so that work started by the
        // transport can already reach the session.
        m_endpoint->SetSession(this);
        m_endpoint->InitializeTransport();
    }

    if (!m_endpoint) {
        Log("session", __LINE__, LOGCAT_MESSAGING_DEBUG) << "The network endpoint of session mode " << mode
                                                         << " is not available in this build" << std::endl;
        // From here on ExecuteCommands returns false and sends SESSION_EVENT_REFUSED on every
        // call. Listeners learn of the refusal that way, since none can be attached while the
        // constructor runs.
        m_state = SESSION_STATE_REFUSED;
    } else if (mode == SESSION_MODE_SINGLE_PLAYER) {
        m_state = SESSION_STATE_RUNNING;
    } else if (mode == SESSION_MODE_SERVER) {
        m_state = SESSION_STATE_RUNNING;
        // A server counts as a machine in its own game. Single player leaves the machine list
        // empty.
        m_machines.push_back(m_machineId);
    }

    // A session without a name is not entered: the destructor could not remove an unnamed entry, and
    // the table would keep a pointer to a destroyed session.
    if (!m_name.empty()) {
        RegisterNamedObject(m_name, this);
        m_registered = true;
    }
}

CSession::~CSession() {
    // The endpoint goes first: it may still refer to the session while it closes.
    m_endpoint.reset();
    if (m_registered) UnregisterName(m_name, this);
}

// ---- Commands ----

void CSession::PostCommand(CCommand* command) {
    CheckNotInParallelPass("a posted command");
    // Ownership is taken at once, so a command that cannot be passed on, for lack of an endpoint,
    // is deleted on return.
    std::unique_ptr<CCommand> owned(command);
    // A refused session without an endpoint orders nothing.
    if (owned && m_endpoint) m_endpoint->PostCommand(std::move(owned));
}

// The state decides how much happens: nothing in 7 and 13, the full ordered pass in 4 and 11, and
// in the others just the endpoint update, plus the asynchronous commands in 6.
bool CSession::ExecuteCommands() {
    if (m_serverLost) {
        // Cleared before the listeners run, so a listener that calls back into ExecuteCommands
        // does not handle the same loss again.
        m_serverLost = false;
        Notify(SESSION_EVENT_SERVER_LOST);
        OnServerLost();
    }
    switch (m_state) {
        case SESSION_STATE_REFUSED:
            Notify(SESSION_EVENT_REFUSED);
            return false;
        case SESSION_STATE_SUSPENDED_NOTICE:
            return true;
        case SESSION_STATE_RUNNING:
        case SESSION_STATE_RUNNING_NOTICE:
            break;
        default:
            // States such as connecting still need the endpoint serviced to get any further. If
            // this update enters state 6, the test below sees it at once; if it enters state 4,
            // the ordered pass starts with the next call.
            if (m_endpoint) m_endpoint->Update(false);
            if (m_executing) {
                Log("session", __LINE__, LOGCAT_MESSAGING_DEBUG)
                    << "Update within execution. Skipping." << std::endl;
                return true;
            }
            if (m_state == SESSION_STATE_SYNCHRONISING) ExecuteWhileSynching();
            return true;
    }

    if (m_endpoint) m_endpoint->Update(false);
    // The guard stands after the update, so a nested call still services the network. It must
    // stand before m_pass.clear(), which would otherwise delete the command being executed and
    // break the outer loop's iteration.
    if (m_executing) {
        // An Execute has called back into the session; its pass goes on when the call returns.
        Log("session", __LINE__, LOGCAT_MESSAGING_DEBUG) << "Update within execution. Skipping." << std::endl;
        return true;
    }

    m_pass.clear();
    if (m_endpoint) {
        // The commands move into m_pass because Execute may lead to an update that appends to the
        // endpoint's list, or to SetEndpoint replacing the endpoint. The loop below then depends
        // on neither.
        CNetHost::CommandList& ready = m_endpoint->GetReadyCommands();
        while (!ready.empty()) {
            m_pass.push_back(std::move(ready.front()));
            ready.pop_front();
        }
    }
    const bool randomLog = IsRandomLogEnabled();
    for (const std::unique_ptr<CCommand>& command : m_pass) {
        if (m_observer) m_observer(*command);
        // Validity is tested just before a command's own turn, not for the whole pass in advance,
        // so it reflects the effects of the commands before it. A rejected command enters neither
        // the history nor the recorded list.
        if (!command->IsValid()) {
            if (randomLog) {
                Log("session", __LINE__, LOGCAT_MESSAGING_DEBUG)
                    << "Atempted to execute invalid order with token " << GetTokenText(command->GetType())
                    << std::endl;
            }
            continue;
        }
        m_executing = true;
        if (randomLog) {
            Log("session", __LINE__, LOGCAT_MESSAGING_DEBUG)
                << "Executing command " << GetTokenText(command->GetType()) << " " << command->GetIdentity()
                << std::endl;
        }
        command->Execute();
        m_executing = false;
        // The ordered stream does not consult the history itself. The entry is for
        // ExecuteAsynchronous, which skips a command whose identity was executed here.
        AddToHistory(command->GetIdentity());
        // A clone is kept because the original belongs to m_pass and is deleted by
        // ReleaseExecuted. It is made after Execute, so it carries whatever Execute changed in the
        // command.
        if (command->IsRecorded()) m_recorded.emplace_back(command->Clone(m_name));
    }
    ReleaseExecuted();
    // Runs after the ordered commands so that their identities are already in the history. If
    // identity 57 is in both lists, the ordered copy executes and this one is skipped.
    ExecuteAsynchronousList();
    return true;
}

void CSession::ReleaseExecuted() {
    // The ready list was emptied into the pass. Commands an update released into it since then (an
    // Execute calling back into the session) are left there for the next pass, not dropped.
    m_pass.clear();
}

void CSession::ExecuteAsynchronous(CCommand& command) {
    const uint32_t identity = command.GetIdentity();
    // Identity 0 is exempt from the duplicate test, so several commands carrying 0 can all
    // execute. For other identities the test reaches back as far as the history does, 100
    // executions after Init.
    if (identity != 0 && IsInHistory(identity)) {
        Log("session", __LINE__, LOGCAT_MESSAGING_DEBUG) << "Command double! Skipping." << std::endl;
    } else if (command.IsValid()) {
        m_executing = true;
        command.Execute();
        m_executing = false;
        AddToHistory(identity);
    } else {
        Log("session", __LINE__, LOGCAT_MESSAGING_DEBUG)
            << "Atempted to execute invalid order with stamp " << command.GetTickstamp() << std::endl;
    }
}

void CSession::ExecuteAsynchronousList() {
    if (!m_endpoint) return;
    // Taken out whole first: commands an update adds while these execute wait for the next pass.
    CNetHost::CommandList commands;
    commands.swap(m_endpoint->GetEarlyTargetedCommands());
    while (!commands.empty()) {
        std::unique_ptr<CCommand> command = std::move(commands.front());
        commands.pop_front();
        ExecuteAsynchronous(*command);
    }
}

void CSession::ExecuteWhileSynching() {
    // ExecuteCommands has already tested this flag, but its endpoint update ran since then and may
    // have raised it. Testing again reports the loss in the same call. Ordered commands stay in
    // the endpoint's ready list during this state.
    if (m_serverLost) {
        m_serverLost = false;
        Notify(SESSION_EVENT_SERVER_LOST);
        OnServerLost();
    }
    ExecuteAsynchronousList();
}

void CSession::AddToHistory(uint32_t identity) {
    // The identity is stored signed, and IsInHistory applies the same cast, so large values still
    // match: 4000000000 is held as -294967296 and looked up as that. With the limit at 100, the
    // 101st entry pushes out the oldest.
    m_history.push_back(static_cast<int32_t>(identity));
    while (static_cast<int32_t>(m_history.size()) > m_historyLimit) m_history.pop_front();
}

bool CSession::IsInHistory(uint32_t identity) const {
    return std::find(m_history.begin(), m_history.end(), static_cast<int32_t>(identity)) != m_history.end();
}

bool CSession::WriteRecordedCommands(CByteBuffer& data) const {
    // Returns before a writer exists, so `data` is not touched. Resynch has a separate path for a
    // session that holds no synchronisation data.
    if (m_recorded.empty()) return false;
    CWriter writer(new CMemoryFile(&data, true, CFile::MODE_BINARY, false), true);
    WriteCommandList(writer, PointersOf(m_recorded));
    return true;
}

std::vector<CCommand*> CSession::GetRecordedCommands() const { return PointersOf(m_recorded); }

void CSession::SetSynchronisationData(CByteBuffer* data) { m_synchronisationData.reset(data); }

// State 6 is kept during the whole replay. The ExecuteCommands calls in between therefore service
// the endpoint and run asynchronous commands, while the ordered stream waits until the recorded
// and held commands have built the game state it relies on.
void CSession::Resynch() {
    // A call from inside a command's Execute is ignored, since a replay must not start in the
    // middle of another command.
    if (m_executing) return;
    Log("session", __LINE__, LOGCAT_MESSAGING_DEBUG) << "REQUESTING SYNCH" << std::endl;
    if (m_state != SESSION_STATE_SYNCHRONISING) return;

    if (!m_synchronisationData) {
        // With nothing to replay, the session enters state 4 first, so that the ExecuteCommands
        // call after it already runs the ordered commands that were waiting.
        SetState(SESSION_STATE_RUNNING);
        ExecuteCommands();
        Log("session", __LINE__, LOGCAT_MESSAGING_DEBUG)
            << "Connected with previously empty gamestate" << std::endl;
        return;
    }

    {
        CParser parser(
            new CBinaryLexer(new CMemoryFile(m_synchronisationData.get(), false, CFile::MODE_BINARY, false),
                             true),
            m_name, true);
        CCommandFactory factory;
        // Past "commandlist = {"; data that does not open a list holds no commands.
        std::vector<CCommand*> received;
        if (parser.Next() && parser.IsValueBlock()) ReadCommandList(parser, received, factory);
        // The list takes ownership of the parsed commands and keeps them after the replay, so
        // WriteRecordedCommands on this machine includes them too.
        for (CCommand* command : received) m_recorded.emplace_back(command);
    }
    Log("session", __LINE__, LOGCAT_MESSAGING_DEBUG)
        << "Executing " << m_recorded.size() << " commands." << std::endl;
    ExecuteCommands();

    // Recorded commands are replayed without IsValid: on a fresh game state they reach the host's.
    // Indexed, because servicing the endpoint may append commands the host sent meanwhile.
    int32_t counter = 0;
    for (size_t i = 0; i < m_recorded.size(); ++i) {
        m_executing = true;
        m_recorded[i]->Execute();
        // Must be false again before the periodic ExecuteCommands below, whose guard would
        // otherwise skip everything after the endpoint update.
        m_executing = false;
        ++counter;
        // Keeps the endpoint serviced during a long replay: with 12 recorded commands this runs
        // after the 5th and the 10th.
        if (counter % REPLAY_SERVICE_INTERVAL == 0) ExecuteCommands();
    }

    // The held commands move to the session: they are recorded, and executed when valid. The
    // endpoint's held list is emptied so that no command has two owners.
    CNetHost::CommandList held;
    if (m_endpoint) held.swap(m_endpoint->GetAsyncCommands());
    std::vector<CCommand*> heldCommands;
    for (std::unique_ptr<CCommand>& command : held) {
        // The raw pointer is taken before the move empties `command`. The next loop walks this
        // separate list, so it is not disturbed if m_recorded grows while the held commands
        // execute.
        heldCommands.push_back(command.get());
        m_recorded.push_back(std::move(command));
    }
    for (CCommand* command : heldCommands) {
        m_executing = true;
        if (command->IsValid()) {
            command->Execute();
        } else {
            Log("session", __LINE__, LOGCAT_MESSAGING_DEBUG)
                << "Atempted to execute invalid order with stamp " << command->GetTickstamp() << std::endl;
        }
        m_executing = false;
    }

    // This opens the ordered stream. The ExecuteCommands call that follows runs the ordered
    // commands that gathered during the replay, now on top of the restored game state.
    if (m_state != SESSION_STATE_RUNNING) SetState(SESSION_STATE_RUNNING);
    ExecuteCommands();
    Log("session", __LINE__, LOGCAT_MESSAGING_DEBUG) << "REQUESTING SYNCHED" << std::endl;
}

// ---- State ----

void CSession::Notify(int32_t event) {
    // The qualified name is needed because this class's own Notify(int32_t) hides the one of the
    // listener list.
    CListenerList<CSessionListener>::Notify(
        [event](CSessionListener* listener) { listener->OnSessionEvent(event); });
}

void CSession::SetState(int32_t state) {
    const int32_t old = m_state;
    // Stored before any event goes out, so a listener that asks GetState sees the new state. The
    // old value is kept for the comparisons below, which make setting 4, 6, 11 or 13 again silent.
    m_state = state;
    if (old != SESSION_STATE_RUNNING && state == SESSION_STATE_RUNNING) {
        Notify(SESSION_EVENT_RUNNING);
    } else if (old != SESSION_STATE_RUNNING_NOTICE && state == SESSION_STATE_RUNNING_NOTICE) {
        // States 4 and 11 are compared separately, so a change from 4 to 11, or back, sends
        // SESSION_EVENT_RUNNING again although the session was already running.
        Notify(SESSION_EVENT_RUNNING);
    } else if (old != SESSION_STATE_SYNCHRONISING && state == SESSION_STATE_SYNCHRONISING) {
        Notify(SESSION_EVENT_SYNCHRONISING);
    } else if (old != SESSION_STATE_SUSPENDED_NOTICE && state == SESSION_STATE_SUSPENDED_NOTICE) {
        Notify(SESSION_EVENT_SUSPENDED);
    } else if (state == SESSION_STATE_DROPPED) {
        Notify(SESSION_EVENT_DROPPED);
    }
}

void CSession::OnServerLost() { Notify(SESSION_EVENT_SERVER_LOST_HANDLED); }

void CSession::SetEndpoint(std::unique_ptr<CNetHost> endpoint, bool host) {
    // Assigning destroys the previous endpoint before the new one starts its transport. Mode,
    // state, name and machine lists are not touched, so a caller that needs a different state sets
    // it separately.
    m_endpoint = std::move(endpoint);
    m_host = host;
    if (m_endpoint) {
        m_endpoint->SetSession(this);
        m_endpoint->InitializeTransport();
    }
}

// ---- Machines ----

void CSession::AssignMachineId(int32_t id) {
    m_machineId = id;
    Log("session", __LINE__, LOGCAT_MESSAGING_DEBUG) << "Machine id " << id << " assigned" << std::endl;
}

int32_t CSession::AllocateMachineId() { return m_nextMachineId++; }

void CSession::AddMachine(int32_t id) { m_machines.push_back(id); }

// With machines 1, 2, 3, removing 1 leaves 2, 3, adds 1 to the departed list and returns 2. An
// unknown id adds nothing and returns the first entry; an emptied list gives 0.
int32_t CSession::RemoveMachine(int32_t id) {
    for (auto it = m_machines.begin(); it != m_machines.end();) {
        if (*it == id) {
            m_departed.push_back(id);
            it = m_machines.erase(it);
        } else {
            ++it;
        }
    }
    for (int32_t remaining : m_machines) {
        if (remaining != id) return remaining;
    }
    return 0;
}

void CSession::TakeDepartedMachines(std::vector<int32_t>& departed) {
    departed.insert(departed.end(), m_departed.begin(), m_departed.end());
    // Emptied after copying, so a departure is handed out once. A second call without new
    // departures appends nothing.
    m_departed.clear();
}

void CSession::AddDisconnectRecord(int32_t machineId, int32_t address, int32_t port) {
    m_disconnectRecords.push_back({machineId, address, port});
}

// ---- Ban list, messages, lobby ----

void CSession::BanMachine(int32_t machineId) {
    // The ban is kept by address, looked up now, so it has to be made while the endpoint still
    // knows the machine. It then also covers any other machine with that address.
    const int32_t address = GetMachineAddress(machineId);
    if (address != -1) m_banned.push_back(address);
}

bool CSession::IsBanned(int32_t address) const {
    return std::find(m_banned.begin(), m_banned.end(), address) != m_banned.end();
}

void CSession::AddApplicationMessage(CByteBuffer* message) {
    CheckNotInParallelPass("an application message");
    if (!message) return;
    m_messages.emplace_back(message);
    // The message is stored before this call, so a listener finds it as the last entry of
    // GetApplicationMessages.
    CListenerList<CSessionListener>::Notify(
        [](CSessionListener* listener) { listener->OnApplicationMessage(); });
}

void CSession::SetLobbyObject(CSessionLobbyObject* object) {
    // Setting the object already held must do nothing: reset() with the same pointer would delete
    // it and keep the dangling pointer.
    if (object != m_lobbyObject.get()) m_lobbyObject.reset(object);
}

// ---- Forwarders ----

bool CSession::Connect(int32_t value) { return m_endpoint ? m_endpoint->Connect(false, value) : false; }

void CSession::Disconnect(int32_t milliseconds) {
    if (m_endpoint) m_endpoint->Disconnect(milliseconds);
}

int32_t CSession::WaitForConnection(double seconds) {
    return m_endpoint ? m_endpoint->FindHost(seconds) : SESSION_STATE_REFUSED;
}

int32_t CSession::FindHost(double seconds) { return m_endpoint ? m_endpoint->FindHost(seconds) : 0; }

void CSession::StartLanSearch(int32_t value) {
    // Kept even without an endpoint and not cleared by StopLanSearch, so a later GetLanGames still
    // filters by the last value given here.
    m_lanFilter = value;
    if (m_endpoint) m_endpoint->StartLocalSearch();
}

void CSession::StopLanSearch() {
    if (m_endpoint) m_endpoint->StopLocalSearch();
}

bool CSession::IsLanSearchRunning() const { return m_endpoint ? m_endpoint->IsSearching() : false; }

void CSession::GetLanGames(std::vector<CSessionInfo>& games) const {
    if (!m_endpoint) return;
    // While a search runs, one step of it (one address tried a call); otherwise the blocking scan.
    std::vector<CSessionInfo> found;
    if (m_endpoint->IsSearching()) {
        found = m_endpoint->PollLocalGames();
    } else {
        m_endpoint->FindLocalGames(found);
    }
    for (const CSessionInfo& game : found) {
        // After StartLanSearch(3), for example, just descriptions of type 3 are passed on. Matches
        // are appended, so a caller that reuses its vector between polls clears it first.
        if (game.GetType() == m_lanFilter) games.push_back(game);
    }
}

void CSession::KickMachine(int32_t machineId) {
    if (m_endpoint) m_endpoint->KickMachine(machineId);
}

int32_t CSession::GetMachineAddress(int32_t machineId) const {
    // The -1 for a missing endpoint is the value BanMachine tests, so without an endpoint no
    // address is banned.
    return m_endpoint ? m_endpoint->GetMachineAddress(machineId) : -1;
}

int32_t CSession::GetAddressMachineId(int32_t address) const {
    return m_endpoint ? m_endpoint->GetMachinePort(address) : 0xFFFF;
}

int32_t CSession::GetHostAddress() const { return m_endpoint ? m_endpoint->GetHostAddress() : 0; }

// The answer comes from the endpoint; the port given at construction stays in m_port and is not
// returned here.
int32_t CSession::GetPort() const { return m_endpoint ? m_endpoint->GetPort() : 0; }
