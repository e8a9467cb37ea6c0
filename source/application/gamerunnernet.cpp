// CGameRunner on several machines: hosting, joining and playing a host's command log alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>

#include "brennagardlib/core/log.h"
#include "brennagardlib/network/netserver.h"
#include "brennagardlib/platform/hostlookup.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/session/order.h"
#include "brennagardlib/session/session.h"
#include "brennagardlib/session/sessionlistener.h"
#include "source/application/gamerunner.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/application/ingamelobbyhost.h"
#include "source/application/lockstep.h"
#include "source/application/playercommands.h"
#include "source/application/playerinfo.h"
#include "source/application/qz_application.h"
#include "source/application/runnersavetransfer.h"
#include "source/characters/character.h"
#include "source/ingame/ingamelobby.h"

namespace {

const char* const SOURCE = "gamerunner";

// The name every session of a run has, as the program's first session.
const char* const SESSION_NAME = "InitialSession";
// How long a host waits for its players, and a client for the host to start or to go on.
constexpr double PLAYERS_SECONDS = 120.0;
constexpr double HOST_SILENCE_SECONDS = 120.0;
// A client tries to reach a host that is still starting this many times, a second apart.
constexpr int JOIN_ATTEMPTS = 60;
// The time a host gives the other machines to take the last commands before it goes.
constexpr int32_t FAREWELL_MS = 5000;

SSessionParameters NetworkSession(const CSession* old, int32_t mode, const std::string& address,
                                  int32_t port) {
    SSessionParameters parameters;
    parameters.name = SESSION_NAME;
    parameters.address = address;
    parameters.mode = mode;
    parameters.port = port;
    parameters.peerLimit = 32;
    if (old) parameters.checksum = old->GetChecksum();
    return parameters;
}

// Counts the session's reports that the host was lost.
class CHostLostCounter : public CSessionListener {
public:
    explicit CHostLostCounter(int32_t* count) : m_count(count) {}
    void OnSessionEvent(int32_t event) override {
        if (event == SESSION_EVENT_SERVER_LOST) ++*m_count;
    }
    void OnApplicationMessage() override {}

private:
    int32_t* m_count;
};

void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// The game's players as a log line tells them: "NAME (machine M, character C)", in the game's order.
std::string DescribePlayers(const CGameState& state) {
    std::string text;
    for (const CPlayerInfo& player : state.GetPlayers()) {
        if (!text.empty()) text += ", ";
        text += player.GetName() + " (machine " + std::to_string(player.GetMachineId()) + ", character " +
                std::to_string(player.GetCharacterId().GetId().GetId()) + ")";
    }
    return text;
}

}  // namespace

template <class Condition>
bool CGameRunner::RunFramesUntil(Condition condition, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
            return false;
        if (platform::TakeCloseSignal()) return false;
        ExecuteCommands();
        Nap();
    }
    return true;
}

void CGameRunner::PostOrders(int32_t day) {
    const auto range = m_orders.equal_range(day);
    for (auto order = range.first; order != range.second; ++order) {
        if (std::unique_ptr<CCommand> command = MakeOrder(order->second, SESSION_NAME)) {
            Log(SOURCE, __LINE__, LOGCAT_GAME)
                << "Order of day " << day << ": " << order->second << std::endl;
            CGameState::PostCommand(command.release());
        }
    }
}

void CGameRunner::OpenLobby(const std::string& playerName) {
    CSession* session = m_application.GetSession();
    if (!session || m_lobby) return;
    m_lobbyHost = std::make_unique<CGameLobbyHost>(m_application, nullptr);
    m_lobby = std::make_unique<CInGameLobby>(*m_lobbyHost, nullptr, playerName, session->GetGameDescription(),
                                             nullptr);
}

bool CGameRunner::SetUpHost(std::string& error) {
    std::string address;
    int32_t port = 0;
    if (!ParseHostAndPort(m_options.host, address, port)) {
        error = "host= needs <address>:<port>, not " + m_options.host;
        return false;
    }
    CSession* session =
        new CSession(NetworkSession(m_application.GetSession(), SESSION_MODE_SERVER, address, port));
    m_application.SetSession(session);
    auto* server = dynamic_cast<CNetServer*>(session->GetEndpoint());
    if (!server || !server->IsOpen() || server->GetBoundPort() != port + platform::GetPortOffset()) {
        error = "could not host on " + m_options.host;
        return false;
    }
    if (!m_options.commandLog.empty()) {
        m_commandLog = std::make_unique<CCommandLogWriter>();
        if (!m_commandLog->Open(m_options.commandLog)) {
            error = "cannot write the command log " + m_options.commandLog;
            return false;
        }
        CCommandLogWriter* log = m_commandLog.get();
        server->SetPacketObserver([log](const uint8_t* data, size_t size) { log->Write(data, size); });
    }
    CGameState* state = GetGameState();
    state->SetSpeed(CGameState::SPEED_COUNT - 1);
    CGameState::PostCommand(new CAddPlayerCommand("Host", session->GetMachineId(), true));
    if (m_options.character > 0) {
        CCharacter* character = GetCharacterById(static_cast<uint32_t>(m_options.character));
        CGameState::PostCommand(new CSetControllerCommand(
            CObjectRef(character), CObjectRef(GetNullCharacter()), session->GetMachineId()));
    }
    ExecuteCommands();
    // The players arrive in the lobby as they join.
    OpenLobby("Host");
    CInGameLobby* lobby = m_lobby.get();
    // Every machine joined and arrived in the lobby, and each but this one has named its character.
    const int32_t expected = m_options.players;
    const auto ready = [state, session, expected, lobby] {
        if (static_cast<int32_t>(session->GetMachines().size()) < expected) return false;
        if (!lobby->GetMissingPlayers().IsEmpty()) return false;
        int32_t players = 0;
        for (const CPlayerInfo& player : state->GetPlayers()) {
            if (player.GetMachineId() != session->GetMachineId() &&
                player.GetCharacterId().GetId().GetId() == 0)
                return false;
            ++players;
        }
        return players >= expected;
    };
    if (!RunFramesUntil(ready, PLAYERS_SECONDS)) {
        error = "only " + std::to_string(session->GetMachines().size()) + " of " + std::to_string(expected) +
                " machines joined " + m_options.host;
        return false;
    }
    if (!m_options.load.empty()) {
        // The save goes to every machine first: each loads it (or its own identical copy) before the
        // host loads it and starts.
        m_saveTransfer = std::make_unique<CRunnerSaveTransfer>(m_application);
        if (!m_saveTransfer->PrepareSave(GetSaveGamePath(m_options.load), error)) return false;
        CRunnerSaveTransfer* transfer = m_saveTransfer.get();
        // The jobs for the machines here are made at once: the wait is for them.
        transfer->Update();
        if (!RunFramesUntil([transfer] { return transfer->IsEveryMachineDone(); }, PLAYERS_SECONDS)) {
            error = "the save " + m_options.load + " did not reach every machine";
            return false;
        }
    }
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Every player is here: the game starts" << std::endl;
    Log(SOURCE, __LINE__, LOGCAT_GAME) << "Players at the start: " << DescribePlayers(*state) << std::endl;
    m_startMachines = session->GetMachines();
    return true;
}

bool CGameRunner::WaitForClients(std::string& error) {
    CSession* session = m_application.GetSession();
    CGameState* state = GetGameState();
    if (!session || !state) return true;
    // A machine reports the day it ended when it runs the next day's tick: before this machine's
    // first tick there is nothing to report.
    const CDate today = state->GetDate();
    const std::vector<int32_t>& started = m_startMachines;
    const auto caughtUp = [session, state, today, &started] {
        for (const CPlayerInfo& player : state->GetPlayers()) {
            const int32_t machine = player.GetMachineId();
            if (machine == session->GetMachineId() || machine < 0) continue;
            const std::vector<int32_t>& machines = session->GetMachines();
            if (std::find(machines.begin(), machines.end(), machine) == machines.end()) continue;
            // A machine that came after the start is days behind for good: the game does not wait.
            if (std::find(started.begin(), started.end(), machine) == started.end()) continue;
            if (player.GetLastReportedDate().GetDayNumber() + 1 < today.GetDayNumber()) return false;
        }
        return true;
    };
    if (RunFramesUntil(caughtUp, HOST_SILENCE_SECONDS)) return true;
    error = "a machine stayed behind on " + today.ToString();
    return false;
}

void CGameRunner::FinishHosting() {
    CSession* session = m_application.GetSession();
    if (!session) return;
    // The last commands are on their way already: each executed one was sent before it ran.
    session->Disconnect(FAREWELL_MS);
    if (auto* server = dynamic_cast<CNetServer*>(session->GetEndpoint())) server->SetPacketObserver(nullptr);
}

bool CGameRunner::RunClient(std::string& error) {
    std::string address;
    int32_t port = 0;
    if (!ParseHostAndPort(m_options.join, address, port)) {
        error = "join= needs <address>:<port>, not " + m_options.join;
        return false;
    }
    CSession* session =
        new CSession(NetworkSession(m_application.GetSession(), SESSION_MODE_CLIENT, address, port));
    m_application.SetSession(session);
    // A save the host sends is taken from the first command on.
    m_saveTransfer = std::make_unique<CRunnerSaveTransfer>(m_application);
    CGameState* state = GetGameState();
    state->SetSpeed(CGameState::SPEED_COUNT - 1);
    bool joined = false;
    for (int attempt = 0; attempt < JOIN_ATTEMPTS && !joined; ++attempt) {
        if (platform::TakeCloseSignal()) break;
        joined = session->Connect(0);
        if (!joined) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (!joined) {
        error = "could not join " + m_options.join;
        return false;
    }
    if (session->GetState() == SESSION_STATE_BANNED) {
        error = "the host at " + m_options.join + " has banned this machine";
        return false;
    }
    if (session->GetState() == SESSION_STATE_CHECKSUM_DIFFERS) {
        error = "the host at " + m_options.join + " runs another version";
        return false;
    }
    // This machine's role: its id from the host, no clock and no AI of its own.
    state->SetSessionRole(false, session->GetMachineId());
    if (session->GetState() == SESSION_STATE_SYNCHRONISING) session->Resynch();
    CHostLostCounter counter(&m_hostLost);
    session->AddListener(&counter);
    struct SListening {
        CSession* session;
        CHostLostCounter* counter;
        ~SListening() { session->RemoveListener(counter); }
    } listening{session, &counter};

    // The host's days are counted from here on, however many of them one frame runs.
    const auto start = std::chrono::steady_clock::now();
    int32_t days = 0;
    // A console file runs on this machine alone just before the host's first day: what it changes here
    // and nowhere else shows at the next day's check.
    std::string consoleError;
    session->SetExecutionObserver([this, &days, &consoleError](const CCommand& command) {
        if (command.GetType() != TOKEN_DAILY_TICK) return;
        if (days == 0 && !m_options.console.empty()) RunConsoleLines(consoleError);
        ++days;
    });
    struct SObserving {
        CSession* session;
        ~SObserving() { session->SetExecutionObserver(nullptr); }
    } observing{session};

    const int32_t machine = session->GetMachineId();
    CCharacter* character = GetCharacterById(static_cast<uint32_t>(m_options.character));
    CGameState::PostCommand(new CAddPlayerCommand("Player " + std::to_string(machine), machine, true));
    CGameState::PostCommand(
        new CSetControllerCommand(CObjectRef(character), CObjectRef(GetNullCharacter()), machine));
    // Before the start this machine's player arrives in the lobby (after his record: the host lists him
    // by it); a machine that comes to a running game finds the lobby closed.
    if (!state->IsGameStarted()) OpenLobby("Player " + std::to_string(machine));
    // From here on the world is asked for anew: a save the host sends replaces it when it is loaded.
    state = nullptr;
    if (!RunFramesUntil([&] { return GetGameState()->IsGameStarted() || m_hostLost > 0; }, PLAYERS_SECONDS) ||
        !GetGameState()->IsGameStarted()) {
        error = "the game at " + m_options.join + " did not start";
        return false;
    }
    if (!consoleError.empty()) {
        error = consoleError;
        return false;
    }
    if (m_lobby) m_lobby->Close();
    m_saveTransfer->SetGameStarted();
    // A machine that joins a running game finds it set up as the host started it, and its own player.
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "Players when the game was found started: " << DescribePlayers(*GetGameState()) << std::endl;

    // The days come with the host's daily ticks (counted as they run: several may run in one frame);
    // the run ends when the host says farewell.
    int32_t ordered = 0;
    const bool ended = RunFramesUntil(
        [&] {
            while (ordered <= days) PostOrders(++ordered);
            return m_hostLost > 0;
        },
        HOST_SILENCE_SECONDS + m_options.days);
    m_summary.days = days;
    m_summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ended && m_hostLost == 0) {
        // Stopped (or the host went silent): the host hears of it at once, not after its time-out.
        session->Disconnect(FAREWELL_MS);
        error = "stopped on " + GetGameState()->GetDate().ToString() + " after " + std::to_string(days) +
                " days; no save written";
        return false;
    }
    if (days < m_options.days) {
        // Told once: the session reports the loss once, and the run ends here.
        error = "the host was lost on " + GetGameState()->GetDate().ToString() + " after " +
                std::to_string(days) + " of " + std::to_string(m_options.days) + " days";
        return false;
    }
    return FinishRun(error);
}

bool CGameRunner::RunPlayLog(std::string& error) {
    std::vector<std::vector<uint8_t>> commands;
    if (!ReadCommandLog(m_options.playLog, commands, error)) return false;
    CSession* session =
        new CSession(NetworkSession(m_application.GetSession(), SESSION_MODE_SINGLE_PLAYER, "", 0));
    auto player = std::make_unique<CCommandLogPlayer>(std::move(commands));
    CCommandLogPlayer* log = player.get();
    session->SetEndpoint(std::move(player), false);
    m_application.SetSession(session);
    CGameState* state = GetGameState();
    state->SetSpeed(CGameState::SPEED_COUNT - 1);
    // A machine that joined: no clock and no AI of its own, and no machine id of the game.
    state->SetSessionRole(false, 0);
    const auto start = std::chrono::steady_clock::now();
    int32_t days = 0;
    session->SetExecutionObserver([&days](const CCommand& command) {
        if (command.GetType() == TOKEN_DAILY_TICK) ++days;
    });
    while (!log->IsDone()) ExecuteCommands();
    ExecuteCommands();
    session->SetExecutionObserver(nullptr);
    m_summary.days = days;
    m_summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return FinishRun(error);
}
