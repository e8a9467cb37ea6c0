// CNetHost: the network endpoint of a session, which orders posted commands and releases them to it,
// and the table of endpoint factories by session mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CCommand;
class CSession;
class CSessionInfo;

// An IPv4 host and port as the transport names a machine.
struct STransportAddress {
    uint32_t host = 0;
    uint16_t port = 0;
};

// A packet a lobby client sent the lobby server, kept with the address and port of the peer it came
// from and the name of the session that received it (under which its command is read).
struct SLobbyRecord {
    uint32_t host = 0;
    uint16_t port = 0;
    std::vector<uint8_t> data;
    std::string sourceName;
};

// The endpoint a session creates by its mode. It owns the commands posted to it until it releases
// them into its ready list (ordered commands, executed front first), its early targeted list (targeted
// asynchronous commands received while synchronising) or its asynchronous list (commands a client
// received once connected, before the synchronisation data); the session takes them from there. It
// keeps a pointer back to its session.
//
// The endpoints themselves live in the network library, above the session: it registers a factory per
// mode at start-up (RegisterFactory), and a session asks for its mode's endpoint through Create. The
// base answers every question as an endpoint without a network does.
class CNetHost {
public:
    typedef std::deque<std::unique_ptr<CCommand>> CommandList;
    typedef std::vector<CSessionInfo> SessionInfoList;
    // Makes a new endpoint of one session mode.
    typedef std::unique_ptr<CNetHost> (*Factory)();

    // Not the endpoint of a session yet (SetSession); port 0.
    CNetHost();
    CNetHost(const CNetHost&) = delete;
    CNetHost& operator=(const CNetHost&) = delete;
    // Deletes the commands still in its lists.
    virtual ~CNetHost();

    // Makes `factory` the maker of the endpoints of the mode, replacing any earlier one; null removes
    // the mode's factory. Called at start-up, before any session exists.
    static void RegisterFactory(int32_t mode, Factory factory);
    // A new endpoint of the mode, or null when no factory is registered for it.
    static std::unique_ptr<CNetHost> Create(int32_t mode);

    // Brings up the transport; the base has none to bring up.
    virtual void InitializeTransport();
    // Connects (`rejoin` when coming back to a game); true when connected. The base cannot: false.
    virtual bool Connect(bool rejoin, int32_t value);
    // Disconnects, waiting at most the given time.
    virtual void Disconnect(int32_t milliseconds);
    // Sends the bytes, reliably, to the connected machine at the address. The base has no transport
    // and sends nothing.
    virtual void SendToAddress(const void* data, size_t size, const STransportAddress& address);
    // Sends the bytes to one peer (-1: every peer). The base has no transport and sends nothing.
    virtual void SendMessage(const void* data, size_t size, int32_t peer, bool reliable);
    // Takes the command to order, send or refuse it. May be called from any thread.
    virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
    // Services the network and releases the queued commands; `hold` while a new host waits for the
    // other machines to rejoin.
    virtual void Update(bool hold) = 0;
    // The commands released for ordered execution, oldest first.
    virtual CommandList& GetReadyCommands();
    // Looks for the host for at most the given time; the kind of session found (3: this machine hosts).
    virtual int32_t FindHost(double seconds) = 0;
    // Copies of the descriptions of the games found on the local network; the base finds none.
    virtual void FindLocalGames(std::vector<CSessionInfo>& games);
    // The search for games on the local network; PollLocalGames takes one step of it.
    virtual void StartLocalSearch();
    virtual void StopLocalSearch();
    virtual const SessionInfoList& PollLocalGames();
    virtual bool IsSearching() const;
    // Deletes every command of the ready list.
    virtual void ClearReadyCommands();
    // Tells the machine to leave.
    virtual void KickMachine(int32_t machineId);
    // The machine's IPv4 host, -1 when the endpoint knows none.
    virtual int32_t GetMachineAddress(int32_t machineId) const;
    // The machine's port, 0xFFFF when the endpoint knows none.
    virtual int32_t GetMachinePort(int32_t machineId) const;
    // Commands a client received once connected, before the game's state arrived.
    virtual CommandList& GetAsyncCommands();
    // Targeted asynchronous commands, executed outside the ordered stream.
    virtual CommandList& GetEarlyTargetedCommands();
    // True when this machine sent commands before the tick; the base always has.
    virtual bool HasSentBefore(int32_t tick) const;
    // The host's IPv4 address (0 when the endpoint has none).
    virtual int32_t GetHostAddress() const;
    // The endpoint's UDP port (0 when it has none).
    virtual uint16_t GetPort() const;
    // Sends what is waiting to be sent.
    virtual void FlushCommands() = 0;

    // The packets lobby clients sent, oldest first (only the lobby server's endpoint fills it); the
    // lobby server takes them from here.
    std::deque<SLobbyRecord>& GetReceivedLobbyRecords() { return m_receivedLobby; }

    // The session this endpoint serves.
    void SetSession(CSession* session) { m_session = session; }
    CSession* GetSession() const { return m_session; }

protected:
    // The default answer of PollLocalGames: always empty.
    SessionInfoList m_localGames;
    uint16_t m_port = 0;
    CSession* m_session = nullptr;
    CommandList m_async;
    CommandList m_earlyTargeted;
    CommandList m_ready;
    std::deque<SLobbyRecord> m_receivedLobby;
};
