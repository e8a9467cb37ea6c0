// CNetHost: the network endpoint of a session, which orders posted commands and releases them to it,
// and the table of endpoint factories by session mode.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CCommand;
class CSession;
class CSessionInfo;

// The endpoint a session creates by its mode. It owns the commands posted to it until it releases
// them into its ready list (ordered commands), its asynchronous list (targeted asynchronous commands)
// or its held list (ordered commands a client received before the synchronisation data); the session
// takes them from there. It keeps a pointer back to its session.
//
// The endpoints themselves live in the network library, above the session: it registers a factory per
// mode at start-up (RegisterFactory), and a session asks for its mode's endpoint through Create.
class CNetHost {
public:
    typedef std::deque<std::unique_ptr<CCommand>> CommandList;
    // Makes a new endpoint of one session mode.
    typedef std::unique_ptr<CNetHost> (*Factory)();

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

    // Takes the command to order, send or refuse it.
    virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
    // Services the network and releases the queued commands; the session passes 0.
    virtual void Update(int32_t value) = 0;

    // Connects; true when connected.
    virtual bool Connect(int32_t first, int32_t value);
    // Disconnects, waiting at most the given time.
    virtual void Disconnect(int32_t milliseconds);
    // Waits for the connection; 4 means connected.
    virtual int32_t WaitForConnection(double seconds);
    // The search for games on the local network.
    virtual void StartLanSearch();
    virtual void StopLanSearch();
    virtual bool IsLanSearchRunning() const;
    // Copies of the descriptions of the games found on the local network.
    virtual void GetLanGames(std::vector<CSessionInfo>& games) const;
    // Tells the machine to leave.
    virtual void KickMachine(int32_t machineId);
    // The machine's address, -1 when the endpoint has none.
    virtual int32_t GetMachineAddress(int32_t machineId) const;
    // The machine id of an address, 0xFFFF when the endpoint has none.
    virtual int32_t GetAddressMachineId(int32_t address) const;
    // The host's address (0 when the endpoint has none).
    virtual int32_t GetHostAddress() const;
    // The port (0 when the endpoint has none).
    virtual int32_t GetPort() const;

    // The session this endpoint serves.
    void SetSession(CSession* session) { m_session = session; }
    CSession* GetSession() const { return m_session; }

    // Commands released for ordered execution, oldest first.
    CommandList& GetReadyList() { return m_ready; }
    // Targeted asynchronous commands to execute outside the ordered stream.
    CommandList& GetAsynchronousList() { return m_asynchronous; }
    // Ordered commands received between the machine id and the synchronisation data.
    CommandList& GetHeldList() { return m_held; }

protected:
    CSession* m_session = nullptr;
    CommandList m_ready;
    CommandList m_asynchronous;
    CommandList m_held;
};
