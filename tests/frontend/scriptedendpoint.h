// A session endpoint whose answers a test sets: what the probe of a host finds, whether a connect
// succeeds and in which state it leaves the session, the games a local search finds, and the machines
// a host removes. Registered for the client and server modes while a test runs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"
#include "brennagardlib/session/sessioninfo.h"

namespace frontendtest {

// What every scripted endpoint answers (one script for the process; Reset between tests).
struct SEndpointScript {
    int32_t probeAnswer = 6;
    // A state the probe leaves the session in (-1: none), as a host of another version does (14).
    int32_t stateAfterProbe = -1;
    bool connects = true;
    // The state a refused connect leaves (-1: none), as a ban does (9).
    int32_t stateAfterRefusal = -1;
    int32_t machineId = 2;
    std::vector<CSessionInfo> games;
    std::vector<int32_t> kicked;
    // What was posted to the lobby session (kept here, not executed: a request does nothing on a client).
    std::vector<std::unique_ptr<CCommand>> lobbyPosted;
    int32_t probes = 0;
    int32_t disconnects = 0;
};

inline SEndpointScript& EndpointScript() {
    static SEndpointScript script;
    return script;
}

class CScriptedEndpoint : public CNetHost {
public:
    void PostCommand(std::unique_ptr<CCommand> command) override {
        if (GetSession()->GetName() == "METASERVER_CLIENTSESSION") {
            EndpointScript().lobbyPosted.push_back(std::move(command));
            return;
        }
        m_ready.push_back(std::move(command));
    }
    void Update(bool /*hold*/) override {}
    int32_t FindHost(double /*seconds*/) override {
        SEndpointScript& script = EndpointScript();
        ++script.probes;
        if (script.stateAfterProbe >= 0) GetSession()->SetState(script.stateAfterProbe);
        return script.probeAnswer;
    }
    bool Connect(bool /*rejoin*/, int32_t /*value*/) override {
        SEndpointScript& script = EndpointScript();
        if (GetSession()->IsHost()) return true;
        if (!script.connects) {
            if (script.stateAfterRefusal >= 0) GetSession()->SetState(script.stateAfterRefusal);
            return false;
        }
        GetSession()->AssignMachineId(script.machineId);
        GetSession()->SetState(SESSION_STATE_SYNCHRONISING);
        return true;
    }
    void Disconnect(int32_t /*milliseconds*/) override { ++EndpointScript().disconnects; }
    void FindLocalGames(std::vector<CSessionInfo>& games) override {
        games.insert(games.end(), EndpointScript().games.begin(), EndpointScript().games.end());
    }
    // While a search runs the session polls: the scripted games are what it has found so far.
    const SessionInfoList& PollLocalGames() override {
        m_found = EndpointScript().games;
        return m_found;
    }
    void StartLocalSearch() override { m_searching = true; }
    void StopLocalSearch() override { m_searching = false; }
    bool IsSearching() const override { return m_searching; }
    void KickMachine(int32_t machineId) override { EndpointScript().kicked.push_back(machineId); }
    // Machine n answers from 127.0.0.(n + 1).
    int32_t GetMachineAddress(int32_t machineId) const override { return 0x7F000001 + machineId; }
    void FlushCommands() override {}

private:
    bool m_searching = false;
    SessionInfoList m_found;
};

// Registers the scripted endpoint for the client and server modes for its lifetime, with a fresh script.
class CScriptedEndpoints {
public:
    CScriptedEndpoints() {
        EndpointScript() = SEndpointScript();
        CNetHost::RegisterFactory(SESSION_MODE_CLIENT, &Make);
        CNetHost::RegisterFactory(SESSION_MODE_SERVER, &Make);
    }
    ~CScriptedEndpoints() {
        CNetHost::RegisterFactory(SESSION_MODE_CLIENT, nullptr);
        CNetHost::RegisterFactory(SESSION_MODE_SERVER, nullptr);
    }

private:
    static std::unique_ptr<CNetHost> Make() { return std::make_unique<CScriptedEndpoint>(); }
};

}  // namespace frontendtest
