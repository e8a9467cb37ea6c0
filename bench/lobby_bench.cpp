// Benchmark of the lobby server on loopback, on SQLite and on PostgreSQL in one run: kallobby in a child
// process and 1,000 lobby clients (each its own session and socket on 127.0.0.2) in this one.
//   Login: every client sends its login at once; logins answered per second, beside the bare
//   verifications per second of the same stored hash in this process: at libsodium's minimum cost (the
//   lobby's own work) and at its interactive cost (the hash's work, which should dominate).
//   Chat: the 1,000 clients in "GENERAL", 20 of them saying 10 numbered lines each; lines delivered per
//   second, every client checking that it got each line once and each speaker's lines in order.
// PostgreSQL is the server of BRENNAGARD_LOBBY_PG_DIR, else one tools/pg_test_server.sh starts here.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/benchlobby.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/network/netclient.h"
#include "brennagardlib/network/netprotocol.h"
#include "brennagardlib/network/networkendpoints.h"
#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/session/session.h"
#include "source/lobby/channelmessages.h"
#include "source/lobby/lobbymessages.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/loginmessages.h"
#include "source/lobby/md5.h"
#include "source/lobbyserver/database.h"
#include "source/lobbyserver/lobbypasswords.h"

namespace {

using benchlobby::CLIENTS;
using benchlobby::Clock;
using benchlobby::g_current;
using benchlobby::Name;
using benchlobby::PASSWORD;
using benchlobby::SClients;
using benchlobby::SServer;

constexpr int SPEAKERS = 20;
constexpr int LINES_EACH = 10;

// What the clients received.
struct SClientState {
    // A negative result means no answer has come yet; the login wait tests for exactly that, so a
    // refused login still counts as answered.
    int loginResult = -1;
    uint32_t number = 0;
    bool joined = false;
    // For each speaker, the line number this client expects next. Counting starts at 0, as the
    // numbers in the lines sent do.
    std::vector<int> nextLine = std::vector<int>(SPEAKERS, 0);
    int lines = 0;
    int faults = 0;
};
std::vector<SClientState> g_states;

// One handler object serves all the clients. The callbacks carry no client of their own, so the
// answer is filed under g_current, here and in the chat and channel handlers.
struct SLogin : CLobbyLoginHandler {
    SLogin() : CLobbyLoginHandler(CId(28, 60)) {}
    void OnLoginResult(int32_t result, uint32_t userId, int32_t) override {
        g_states[g_current].loginResult = result;
        g_states[g_current].number = userId;
    }
};
struct SChat : CLobbyChatHandler {
    SChat() : CLobbyChatHandler(LOBBY_ROLE_CHAT) {}
    void OnChatLine(const CChatRecord& line, bool) override {
        // "§Yu<speaker>§W: <speaker> <n>"
        SClientState& state = g_states[g_current];
        // The text after the first ": " is the speaker's index and the line number: "§Yu3§W: 3 7"
        // leaves "3 7", so speaker is 3 and number is 7.
        std::istringstream words(line.GetMessage().substr(line.GetMessage().find(": ") + 2));
        int speaker = -1, number = -1;
        words >> speaker >> number;
        if (speaker < 0 || speaker >= SPEAKERS || number != state.nextLine[speaker]) {
            ++state.faults;
        } else {
            ++state.nextLine[speaker];
        }
        // Counts faulty lines as well, so the wait for delivery measures how much arrived, and the
        // faults tell whether it was right.
        ++state.lines;
    }
};
struct SChannels : CLobbyChannelListHandler {
    SChannels() : CLobbyChannelListHandler(LOBBY_ROLE_CHANNEL_LIST) {}
    void OnChannelList(const std::vector<CMetaServerChannel*>&) override {}
    void OnChannelJoined(const std::vector<std::string>&, const std::string&) override {
        g_states[g_current].joined = true;
    }
    void OnUserChange(const std::string&, const std::string&, bool) override {}
};

// The hash is made before the clock starts, so only verifications are timed. The last one may run
// past the two seconds, which is why the count is divided by the time really taken: at 0.3 s each,
// 7 verifications end at 2.1 s and give 3.33 per second.
double BareVerificationsPerSecond(ELobbyHashCost cost) {
    const std::string digest = MD5::HexOf(PASSWORD);
    const std::string hash = HashLobbyDigest(digest, cost);
    const auto start = Clock::now();
    int count = 0;
    while (Clock::now() - start < std::chrono::seconds(2)) {
        benchmark::DoNotOptimize(VerifyLobbyDigest(hash, digest));
        ++count;
    }
    return count / std::chrono::duration<double>(Clock::now() - start).count();
}

// Starts a server, connects the clients, times the logins and, with chat set, the chat. The client
// states are reset once, before the loop, so this relies on a single iteration: in a second one
// the old login results would end the wait at once.
void RunBackEnd(benchmark::State& state, const std::string& kind, ELobbyHashCost cost, bool chat) {
    SServer server;
    // The port depends on the back end, 23000 for SQLite and 23001 for the other, and must match
    // the one given to Connect below.
    if (!server.Start(state, "lobby_bench", kind, cost, 23000 + (kind == "sqlite" ? 0 : 1))) return;

    // Must be sized before any message is handled, since the handlers index it without a check.
    g_states.assign(CLIENTS, SClientState());
    SClients clients;
    clients.Connect(23000 + (kind == "sqlite" ? 0 : 1));
    SLogin login;
    for (auto _ : state) {
        // ---- Logins ----
        const auto start = Clock::now();
        // All the logins are posted before the first pump, so the server faces the whole load
        // together.
        for (int i = 0; i < CLIENTS; ++i)
            clients.sessions[i]->PostCommand(new CRequestLoginMessage(Name(i), PASSWORD, &login));
        const bool answered = clients.PumpUntil(
            [] {
                for (const SClientState& s : g_states) {
                    if (s.loginResult < 0) return false;
                }
                return true;
            },
            600);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Refused logins end the wait but are left out of the rate.
        int good = 0;
        for (const SClientState& s : g_states) good += s.loginResult == LOGIN_OK;
        state.counters["logins_per_s"] = good / seconds;
        state.counters["logins_ok"] = good;
        if (!answered) state.counters["logins_unanswered"] = 1;
        // Measured after the login time has been taken, so these two seconds don't lower
        // logins_per_s. They are part of the iteration's own time, so read the counters and not
        // the time column.
        state.counters["bare_verifications_per_s"] = BareVerificationsPerSecond(cost);
        if (!chat) continue;

        // ---- Chat ----
        for (int i = 0; i < CLIENTS; ++i) {
            // The user number comes from the login answer, so joining has to follow the login
            // stage. The loop pauses at i = 49, 99 and so on for that one client's join; the wait
            // after the loop covers the others.
            clients.sessions[i]->PostCommand(
                new CJoinChannelMessage("GENERAL", g_states[i].number, "", Name(i), PASSWORD, nullptr));
            // Joins a few at a time: each tells every member.
            if (i % 50 == 49) clients.PumpUntil([i] { return g_states[i].joined; }, 60);
        }
        clients.PumpUntil(
            [] {
                for (const SClientState& s : g_states) {
                    if (!s.joined) return false;
                }
                return true;
            },
            120);
        // Let the last members' news drain.
        clients.PumpUntil([] { return false; }, 2);
        const auto chatStart = Clock::now();
        // The speakers take turns ("0 0", "1 0" up to "19 0", then "0 1"), while each session
        // posts its own lines in rising order, which OnChatLine checks.
        for (int line = 0; line < LINES_EACH; ++line) {
            for (int speaker = 0; speaker < SPEAKERS; ++speaker) {
                clients.sessions[speaker]->PostCommand(
                    new CChatTextMessage(std::to_string(speaker) + " " + std::to_string(line),
                                         g_states[speaker].number, Name(speaker), PASSWORD));
            }
        }
        // 20 speakers with 10 lines make 200 lines for each client, the speakers' own lines
        // included.
        const int expected = SPEAKERS * LINES_EACH;
        const bool delivered = clients.PumpUntil(
            [expected] {
                for (const SClientState& s : g_states) {
                    if (s.lines < expected) return false;
                }
                return true;
            },
            300);
        const double chatSeconds = std::chrono::duration<double>(Clock::now() - chatStart).count();
        int64_t lines = 0;
        int faults = 0;
        // No faults, and no lines_missing counter, together mean that each client got every line
        // once and in order.
        for (const SClientState& s : g_states) {
            lines += s.lines;
            faults += s.faults + (s.lines > expected ? s.lines - expected : 0);
        }
        // Deliveries are summed over the clients: 1,000 clients with 200 lines are 200,000, which
        // in 4 s would be 50,000 per second.
        state.counters["lines_delivered_per_s"] = lines / chatSeconds;
        state.counters["lines_delivered"] = static_cast<double>(lines);
        state.counters["lines_out_of_order_or_twice"] = faults;
        if (!delivered)
            state.counters["lines_missing"] = static_cast<double>(int64_t(CLIENTS) * expected - lines);
    }
    clients.sessions.clear();
    server.Stop();
}

// Every benchmark calls this, but the registrations may run only once in the process. The two
// handlers are static because they serve all the runs, whereas SLogin is made for each run and
// passed with its message.
void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    InitIdRegistry(1, 0);
    RegisterNetworkEndpoints();
    RegisterLobbyMessages();
    static SChat chat;
    static SChannels channels;
}

void BM_LobbySqliteMinimumCost(benchmark::State& state) {
    Setup();
    RunBackEnd(state, "sqlite", LOBBY_HASH_MINIMUM, true);
}
void BM_LobbyPostgresMinimumCost(benchmark::State& state) {
    Setup();
    RunBackEnd(state, "postgres", LOBBY_HASH_MINIMUM, true);
}
// The last argument leaves out the chat, so the interactive cost runs report login counters only.
void BM_LobbySqliteInteractiveCost(benchmark::State& state) {
    Setup();
    RunBackEnd(state, "sqlite", LOBBY_HASH_INTERACTIVE, false);
}
void BM_LobbyPostgresInteractiveCost(benchmark::State& state) {
    Setup();
    RunBackEnd(state, "postgres", LOBBY_HASH_INTERACTIVE, false);
}

}  // namespace

// One iteration, since a run needs fresh client states. Real time is used because the server works
// in a child process, whose CPU time this process's clock doesn't include.
BENCHMARK(BM_LobbySqliteMinimumCost)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LobbyPostgresMinimumCost)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LobbySqliteInteractiveCost)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LobbyPostgresInteractiveCost)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
