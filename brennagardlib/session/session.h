// CSession: the command session that hands posted commands to its network endpoint and executes the
// ordered stream, with its machine ids, states, listeners, ban list, messages, checksums and the
// recorded commands replayed by a joining machine.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/checksum.h"
#include "brennagardlib/session/sessionlistener.h"

class CByteBuffer;
class CCommand;
class CNetHost;
class CSessionInfo;

// Modes of a session: which endpoint it creates.
enum : int32_t {
    SESSION_MODE_CLIENT = 0,
    SESSION_MODE_SERVER = 1,
    SESSION_MODE_SINGLE_PLAYER = 2,
    SESSION_MODE_LOBBY_SERVER = 3,
    SESSION_MODE_LOBBY_SERVER_ALTERNATE = 4,
};

// Session states (CSession::GetState).
enum : int32_t {
    SESSION_STATE_NOT_CONNECTED = 0,
    SESSION_STATE_CONNECTING = 2,  // a client's Connect is waiting for its machine id and tick
    SESSION_STATE_RUNNING = 4,
    SESSION_STATE_CONNECTED = 5,      // own machine id received, not yet synchronised
    SESSION_STATE_SYNCHRONISING = 6,  // the recorded commands have arrived and wait for Resynch
    SESSION_STATE_REFUSED = 7,
    SESSION_STATE_DROPPED = 8,
    SESSION_STATE_BANNED = 9,
    SESSION_STATE_RUNNING_NOTICE = 11,    // running, entered on a notice of the host
    SESSION_STATE_SUSPENDED_NOTICE = 13,  // entered on the other notice of the host; nothing is serviced
    SESSION_STATE_CHECKSUM_DIFFERS = 14,
};

// Events sent to the listeners (CSessionListener::OnSessionEvent).
enum : int32_t {
    SESSION_EVENT_RUNNING = 0,         // the state became 4 or 11
    SESSION_EVENT_REFUSED = 2,         // ExecuteCommands ran in state 7
    SESSION_EVENT_SERVER_LOST = 3,     // the server-lost flag was found set
    SESSION_EVENT_MACHINES_LOST = 5,   // machines left (their ids in TakeDepartedMachines)
    SESSION_EVENT_MACHINE_JOINED = 6,  // the server admitted a machine (GetLastJoinedPeer)
    SESSION_EVENT_SYNCHRONISING = 8,   // the state became 6
    SESSION_EVENT_DROPPED = 9,         // the state was set to 8
    SESSION_EVENT_SERVER_LOST_HANDLED = 11,
    SESSION_EVENT_HOST_NOTICE = 12,  // a client text reached the server, or a notice of states 11 and 13
    SESSION_EVENT_SUSPENDED = 13,    // the state became 13
};

// What a session is built from.
struct SSessionParameters {
    std::string name;
    std::string address;
    int32_t mode = SESSION_MODE_SINGLE_PLAYER;
    int32_t port = 0;
    int32_t peerLimit = 0;
    int32_t incomingBandwidth = 0;
    int32_t outgoingBandwidth = 0;
    CChecksum checksum;
};

// An object the lobby screens attach to a session; the session only owns and replaces it.
class CSessionLobbyObject {
public:
    virtual ~CSessionLobbyObject();
};

// A machine that disconnected, as the server and lobby-server endpoints record it.
struct SDisconnectRecord {
    int32_t machineId = 0;
    int32_t address = 0;
    int32_t port = 0;
};

// The one place through which commands reach the world. Everything runs on the main thread; the
// session takes no locks.
class CSession : public CSessionListenerList {
public:
    // Limit of the execution history after Init.
    static constexpr int32_t HISTORY_LIMIT = 100;

    // Copies address, endpoint settings and checksum, creates the endpoint registered for the mode
    // (CNetHost::RegisterFactory; a mode without one is logged and refused, state 7), the game
    // description "Default Game" and runs Init.
    explicit CSession(const SSessionParameters& parameters);
    // The same from a game description (mode, address, port; peer limit 10000, bandwidths 0), which is
    // also copied as the session's own description. An empty address takes the numeric address.
    explicit CSession(const CSessionInfo& description, const std::string& name = std::string());
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;
    // Deletes the endpoint, leaves the id registry's session table and deletes the owned commands.
    ~CSession() override;

    // ---- Commands ----

    // Hands the command to the endpoint, which owns it from now on (and orders, stamps or refuses it).
    void PostCommand(CCommand* command);
    // Services the endpoint and executes the released commands in order (valid ones only); records
    // the recorded types; executes the targeted asynchronous commands not already executed. Called
    // once per frame. False in state 7 (refused), true otherwise.
    bool ExecuteCommands();
    // Replays the host's recorded commands received by a joining client (state 6), then the held
    // commands, and enters state 4.
    void Resynch();
    // The recorded commands in execution order (the session keeps owning them).
    std::vector<CCommand*> GetRecordedCommands() const;
    // Writes the recorded commands as the binary synchronisation data "commandlist = { ... }" into
    // `data` (appending). False, and nothing written, when no command is recorded.
    bool WriteRecordedCommands(CByteBuffer& data) const;
    // Stores the synchronisation data received from the host (owned; null for none), replacing any.
    void SetSynchronisationData(CByteBuffer* data);
    const CByteBuffer* GetSynchronisationData() const { return m_synchronisationData.get(); }
    // The identities of the last executed commands, oldest first.
    const std::deque<int32_t>& GetExecutionHistory() const { return m_history; }
    // True while a command's Execute runs.
    bool IsExecuting() const { return m_executing; }
    // Called with every command of the ordered stream as its turn comes, before its validity is checked
    // (a host's log holds what every machine received, also what the host itself then refused); an empty
    // function removes it.
    void SetExecutionObserver(std::function<void(const CCommand&)> observer) {
        m_observer = std::move(observer);
    }

    // ---- State ----

    // Stores the state, then tells the listeners (event 0 on entering 4 or 11, 8 on entering 6,
    // 13 on entering 13, 9 on every setting of 8).
    void SetState(int32_t state);
    int32_t GetState() const { return m_state; }
    // True when this machine orders the commands (server and single player).
    bool IsHost() const { return m_host; }
    // The mode given at construction.
    int32_t GetMode() const { return m_mode; }
    // The session's name (names the parsers of received commands and its id registry entry).
    const std::string& GetName() const { return m_name; }
    // The session tick with which ordering endpoints stamp commands.
    int32_t GetSessionTick() const { return m_sessionTick; }
    void SetSessionTick(int32_t tick) { m_sessionTick = tick; }
    // The endpoint (null when the mode's endpoint is not available).
    CNetHost* GetEndpoint() const { return m_endpoint.get(); }
    // Sets the flag the client endpoint raises when it loses the server.
    void SetServerLost() { m_serverLost = true; }
    bool IsServerLost() const { return m_serverLost; }
    // The loss of the server has been handled: sends event 11.
    void OnServerLost();
    // Sends the event to every listener, in registration order.
    void Notify(int32_t event);
    // Replaces the endpoint (a machine taking over as host, or rejoining the one that did); `host` says
    // whether this machine now orders the commands.
    void SetEndpoint(std::unique_ptr<CNetHost> endpoint, bool host);
    // The value this machine answers when probed for its type: 3 for a game server, or the type of the
    // description the session was built from.
    int32_t GetSessionType() const { return m_sessionType; }
    void SetSessionType(int32_t type) { m_sessionType = type; }
    // The host the client endpoint joined, and the backup host the server named (IPv4, 0: none).
    void SetServerAddress(uint32_t address) { m_serverAddress = address; }
    uint32_t GetServerAddress() const { return m_serverAddress; }
    void SetBackupHostAddress(uint32_t address) { m_backupHostAddress = address; }
    uint32_t GetBackupHostAddress() const { return m_backupHostAddress; }
    // Set when the server names this machine the backup host.
    void SetBackup(bool backup) { m_backup = backup; }
    bool IsBackup() const { return m_backup; }
    // The flag of the host's notice of state 11 (cleared by that of state 13).
    void SetNoticeFlag(bool flag) { m_noticeFlag = flag; }
    bool GetNoticeFlag() const { return m_noticeFlag; }
    // The last text a client sent the server, and the peer it came from.
    void SetReceivedText(const std::string& text, int32_t peer) {
        m_receivedText = text;
        m_textPeer = peer;
    }
    const std::string& GetReceivedText() const { return m_receivedText; }
    int32_t GetTextPeer() const { return m_textPeer; }
    // The peer the server admitted last (-1: none yet).
    void SetLastJoinedPeer(int32_t peer) { m_lastJoinedPeer = peer; }
    int32_t GetLastJoinedPeer() const { return m_lastJoinedPeer; }

    // ---- Machines ----

    // The own machine id (1 until a host assigns another).
    int32_t GetMachineId() const { return m_machineId; }
    // Stores the id the host assigned and logs it.
    void AssignMachineId(int32_t id);
    // Host side: the next free machine id, counting up from 2.
    int32_t AllocateMachineId();
    // The id AllocateMachineId gives next; a client that learns of an id sets it past that id, so that
    // it goes on numbering should it take over as host.
    int32_t GetNextMachineId() const { return m_nextMachineId; }
    void SetNextMachineId(int32_t id) { m_nextMachineId = id; }
    // Appends to the machine list.
    void AddMachine(int32_t id);
    // Removes every entry of the id, each appended to the departed list; returns the first remaining
    // id that differs from it, or 0.
    int32_t RemoveMachine(int32_t id);
    // The machine ids in the game, in join order.
    const std::vector<int32_t>& GetMachines() const { return m_machines; }
    // Appends the departed machine ids to `departed` in order and empties the departed list.
    void TakeDepartedMachines(std::vector<int32_t>& departed);
    // Appends a disconnect record.
    void AddDisconnectRecord(int32_t machineId, int32_t address, int32_t port);
    const std::vector<SDisconnectRecord>& GetDisconnectRecords() const { return m_disconnectRecords; }

    // ---- Ban list, messages, checksums, lobby ----

    // Bans the machine's address as the endpoint knows it; nothing when it knows none.
    void BanMachine(int32_t machineId);
    // True when the address was banned.
    bool IsBanned(int32_t address) const;
    // Appends the message (owned) and tells every listener.
    void AddApplicationMessage(CByteBuffer* message);
    // The received application messages, in order of arrival.
    const std::vector<std::unique_ptr<CByteBuffer>>& GetApplicationMessages() const { return m_messages; }
    // The data checksum of this machine and the host's differing one.
    void SetChecksum(const CChecksum& checksum) { m_checksum = checksum; }
    const CChecksum& GetChecksum() const { return m_checksum; }
    void SetRemoteChecksum(const CChecksum& checksum) { m_remoteChecksum = checksum; }
    const CChecksum& GetRemoteChecksum() const { return m_remoteChecksum; }
    // Attaches the lobby screens' object (owned), deleting the previous one.
    void SetLobbyObject(CSessionLobbyObject* object);
    CSessionLobbyObject* GetLobbyObject() const { return m_lobbyObject.get(); }
    // The description with which the endpoints answer game-information requests.
    const CSessionInfo& GetGameDescription() const { return *m_gameDescription; }
    CSessionInfo& GetGameDescription() { return *m_gameDescription; }
    // The address given at construction and the endpoint settings.
    const std::string& GetAddress() const { return m_address; }
    int32_t GetPeerLimit() const { return m_peerLimit; }
    int32_t GetIncomingBandwidth() const { return m_incomingBandwidth; }
    int32_t GetOutgoingBandwidth() const { return m_outgoingBandwidth; }

    // ---- Forwarders to the endpoint ----

    // Connects (the endpoint's connect with 0 and the value); true when connected.
    bool Connect(int32_t value);
    // Disconnects, waiting at most the given time.
    void Disconnect(int32_t milliseconds);
    // Waits for the connection; the endpoint's result (4 means connected).
    int32_t WaitForConnection(double seconds);
    // Probes the host at the session's address for at most the given time: the type of session it
    // reports (a hosted game its description's type, a lobby server 4), 0 when no answer came or the
    // session has no endpoint. A host of another version leaves the session in state 14.
    int32_t FindHost(double seconds);
    // Starts the search for games on the local network; the value filters GetLanGames.
    void StartLanSearch(int32_t value);
    void StopLanSearch();
    bool IsLanSearchRunning() const;
    // Copies of the games found on the local network whose filter value equals StartLanSearch's.
    void GetLanGames(std::vector<CSessionInfo>& games) const;
    // Tells the machine to leave.
    void KickMachine(int32_t machineId);
    // The machine's address, -1 when unknown.
    int32_t GetMachineAddress(int32_t machineId) const;
    // The machine id of an address, 0xFFFF when unknown.
    int32_t GetAddressMachineId(int32_t address) const;
    // The host's address and the port.
    int32_t GetHostAddress() const;
    int32_t GetPort() const;

private:
    // The work both constructors share: endpoint, state by mode, id registry entry.
    void Init(const std::string& name, std::unique_ptr<CNetHost> endpoint, int32_t mode);
    // Executes the command of the asynchronous path unless its identity was executed already.
    void ExecuteAsynchronous(CCommand& command);
    // Runs the asynchronous list once (state 6 and the end of every running pass).
    void ExecuteAsynchronousList();
    // State 6: server loss and the asynchronous commands only.
    void ExecuteWhileSynching();
    // Deletes the commands of the pass.
    void ReleaseExecuted();
    // Appends an identity to the history, dropping the oldest beyond the limit.
    void AddToHistory(uint32_t identity);
    // True when the identity is in the history.
    bool IsInHistory(uint32_t identity) const;

    int32_t m_state = SESSION_STATE_NOT_CONNECTED;
    int32_t m_mode = SESSION_MODE_SINGLE_PLAYER;
    bool m_host = false;
    std::unique_ptr<CNetHost> m_endpoint;
    std::vector<std::unique_ptr<CCommand>> m_pass;
    int32_t m_sessionTick = 0;
    std::vector<int32_t> m_machines;
    int32_t m_nextMachineId = 2;
    int32_t m_machineId = 1;
    std::vector<int32_t> m_departed;
    std::vector<SDisconnectRecord> m_disconnectRecords;
    std::string m_address;
    int32_t m_port = 0;
    int32_t m_peerLimit = 0;
    int32_t m_incomingBandwidth = 0;
    int32_t m_outgoingBandwidth = 0;
    std::string m_name;
    bool m_registered = false;
    std::vector<std::unique_ptr<CCommand>> m_recorded;
    std::vector<int32_t> m_banned;
    std::vector<std::unique_ptr<CByteBuffer>> m_messages;
    std::unique_ptr<CByteBuffer> m_synchronisationData;
    std::unique_ptr<CSessionInfo> m_gameDescription;
    std::unique_ptr<CSessionLobbyObject> m_lobbyObject;
    CChecksum m_checksum;
    CChecksum m_remoteChecksum;
    std::deque<int32_t> m_history;
    int32_t m_historyLimit = HISTORY_LIMIT;
    int32_t m_lanFilter = 0;
    bool m_executing = false;
    bool m_serverLost = false;
    int32_t m_sessionType = 3;
    uint32_t m_serverAddress = 0;
    uint32_t m_backupHostAddress = 0;
    bool m_backup = false;
    bool m_noticeFlag = false;
    std::string m_receivedText;
    int32_t m_textPeer = -1;
    int32_t m_lastJoinedPeer = -1;
    std::function<void(const CCommand&)> m_observer;
};
