// CNetClient: the endpoint of a machine that joins a hosted game, and the local network game search.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tbb/concurrent_queue.h>

#include "brennagardlib/network/netprotocol.h"
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/sessioninfo.h"

class CNetTransport;
struct SNetEvent;

// Joins the host at the session's address (or a numeric one: the backup host after the server was
// lost), receives its machine id, tick and the recorded commands, sends its own commands to the server
// and hands the commands the server relays to the session, in the server's order. Probes a host for its
// version and type (FindHost) and searches the local network for games, one address a poll or in one
// blocking scan. Bad packets from the server are logged with its address and port and dropped.
class CNetClient : public CNetHost {
public:
    // The client of a session in mode 0: the host is the session's address text.
    CNetClient();
    // The client that reaches the host at the numeric address (a rejoin after a take-over).
    explicit CNetClient(uint32_t serverAddress);
    ~CNetClient() override;

    // Creates the transport host (unbound, or bound to BRENNAGARD_NET_BIND) and resolves the server.
    void InitializeTransport() override;
    // Joins the server: the transport connection, then kind 8 (kind 9 with this machine's id when
    // `rejoin`), then the session's frames until the machine id and tick or the game state arrive.
    // True when the session ends in state 4, 6, 9 or 14.
    bool Connect(bool rejoin, int32_t value) override;
    void Disconnect(int32_t milliseconds) override;
    void PostCommand(std::unique_ptr<CCommand> command) override;
    void Update(bool hold) override;
    // Probes the host: its session type (3 game, 4 lobby) or 0; a different version sets state 14.
    int32_t FindHost(double seconds) override;
    void FlushCommands() override;
    bool HasSentBefore(int32_t tick) const override;
    int32_t GetHostAddress() const override { return static_cast<int32_t>(m_serverAddress); }

    // The local network search: the incremental form (StartLocalSearch, PollLocalGames once a frame,
    // StopLocalSearch) and the blocking scan (FindLocalGames).
    void StartLocalSearch() override;
    void StopLocalSearch() override;
    const SessionInfoList& PollLocalGames() override;
    void FindLocalGames(std::vector<CSessionInfo>& games) override;
    bool IsSearching() const override { return m_searching; }

    // The waits and service time-outs (tests shorten them).
    void SetLimits(const SNetLimits& limits) { m_limits = limits; }
    // Sends a text to the server (kind 14).
    bool SendText(const std::string& text);
    // Makes this a client without a socket, before its session initialises it: peer 0 stands for the
    // server, nothing is sent, and FeedEvent hands the client what a network would (the network fuzz
    // target).
    void Detach();
    // Handles one transport event as Update does (a packet above the cap given by its size); false
    // when it was the loss of the server.
    bool FeedEvent(const SNetEvent& event, size_t oversized);
    // True once a kind 19 naming this machine arrived.
    bool WasKicked() const { return m_kicked; }

private:
    struct SCandidate {
        uint32_t address = 0;
        std::string text;
        int32_t state = -1;
    };
    typedef std::chrono::steady_clock Clock;

    bool HandleEvent(const SNetEvent& event, size_t oversized);
    void HandleControl(const SNetEvent& event);
    void HandleCommand(const SNetEvent& event);
    void SendControl(int32_t kind, int32_t value);
    uint16_t WirePort() const;
    // The addresses of the own class-C network: prefix + 1 .. prefix + `last`.
    std::vector<SCandidate> MakeCandidates(int32_t last) const;
    int32_t FindCandidate(uint32_t address) const;
    static double SecondsSince(Clock::time_point start);

    std::unique_ptr<CNetTransport> m_transport;
    bool m_hasServerAddress = false;
    bool m_detached = false;
    uint32_t m_serverAddress = 0;
    std::string m_addressText;
    int32_t m_serverPeer = -1;
    int32_t m_lastPulse = 0;
    int32_t m_lastSendingTick = 0;
    bool m_sent = false;
    bool m_kicked = false;
    Clock::time_point m_updateTimer;
    tbb::concurrent_queue<CCommand*> m_queue;
    std::atomic<uint32_t> m_nextIdentity{1};
    SNetLimits m_limits;

    std::vector<SCandidate> m_candidates;
    int32_t m_scanIndex = 0;
    Clock::time_point m_searchTimer;
    bool m_searching = false;
};
