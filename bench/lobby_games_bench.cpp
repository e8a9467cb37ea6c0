// Benchmark of the lobby server's games on loopback, on SQLite and on PostgreSQL in one run: kallobby in a
// child process and 1,000 logged-in lobby clients in this one.
//   Announces: every client announces a game, in waves of 50; announces answered per second, and the
//   answer's latency (sent to answered) at the median and the 99th percentile.
//   Listings: with the 1,000 games announced, every client asks for the game list, in waves of 50;
//   listings of 1,000 games received per second, and their latency at the median and the 99th
//   percentile; each list is checked to hold the 1,000 games, the others' passwords hidden.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/benchlobby.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/network/networkendpoints.h"
#include "source/lobby/gamemessages.h"
#include "source/lobby/lobbymessages.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/loginmessages.h"

namespace {

using benchlobby::CLIENTS;
using benchlobby::Clock;
using benchlobby::g_current;
using benchlobby::Name;
using benchlobby::PASSWORD;
using benchlobby::SClients;
using benchlobby::SServer;

// The 1,000 clients make 20 waves. A latency is thus measured with about 50 requests under way,
// not 1,000.
constexpr int WAVE = 50;

struct SClientState {
    int loginResult = -1;
    // Set again for each request. One stamp is enough because a wave waits for its answers before
    // the next stage reuses it.
    Clock::time_point sent;
    // A negative time means unanswered, for the announce and the list alike; the waits and the
    // percentiles both go by it.
    double announceMs = -1;
    double listMs = -1;
    size_t listed = 0;
    int faults = 0;
};
std::vector<SClientState> g_states;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct SLogin : CLobbyLoginHandler {
    SLogin() : CLobbyLoginHandler(CId(28, 60)) {}
    void OnLoginResult(int32_t result, uint32_t, int32_t) override {
        g_states[g_current].loginResult = result;
    }
};
struct SAnnounced : CLobbyAnnouncedGameHandler {
    SAnnounced() : CLobbyAnnouncedGameHandler(LOBBY_ROLE_ANNOUNCED_GAME) {}
    // The latency is taken before the checks, so they don't add to it. The answer must be the
    // client's own game, under a positive identity.
    void OnGameAnnounced(const CMetaServerGame& game) override {
        SClientState& state = g_states[g_current];
        state.announceMs = MsSince(state.sent);
        if (game.GetCreator() != Name(g_current) || game.GetIdentity() <= 0) ++state.faults;
    }
};
struct SGameList : CLobbyGameListHandler {
    SGameList() : CLobbyGameListHandler(LOBBY_ROLE_GAME_LIST) {}
    // Every game was announced with the same password, so the check needs only the creator: in a
    // full list of 1,000 games a client should see "tessen" on its own game and the hidden text on
    // the other 999.
    void OnGameList(const std::vector<CMetaServerGame*>& games) override {
        SClientState& state = g_states[g_current];
        state.listMs = MsSince(state.sent);
        state.listed = games.size();
        for (const CMetaServerGame* game : games) {
            const bool own = game->GetCreator() == Name(g_current);
            if (game->GetPassword() != (own ? "tessen" : LOBBY_HIDDEN_GAME_PASSWORD)) ++state.faults;
        }
    }
};

// Takes the values by copy, as it sorts them. The index is the share of the count, cut to a whole
// number and capped at the last value: of 1,000 values, 0.5 picks index 500 and 0.99 index 990.
// Without values it gives -1.
double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(share * values.size()));
    return values[index];
}

// Sends each client's request in waves, each wave waiting for its answers; the seconds the whole took.
template <class Send, class Answered>
double InWaves(SClients& clients, Send send, Answered answered, int seconds) {
    const auto start = Clock::now();
    // The second wave has first = 50 and last = 100, so it covers clients 50 to 99. The minimum
    // shortens the last wave when the count isn't a multiple of 50.
    for (int first = 0; first < CLIENTS; first += WAVE) {
        const int last = std::min(CLIENTS, first + WAVE);
        for (int i = first; i < last; ++i) {
            // Stamped before sending, so the latency includes posting the message.
            g_states[i].sent = Clock::now();
            send(i);
        }
        // Waits for this wave's clients only. The outcome isn't tested: after a timeout the next
        // wave starts anyway, and the clients without an answer keep their negative times.
        clients.PumpUntil(
            [&] {
                for (int i = first; i < last; ++i) {
                    if (!answered(g_states[i])) return false;
                }
                return true;
            },
            seconds, static_cast<size_t>(first), static_cast<size_t>(last));
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The stages build on each other: clients must be logged in to announce, and the listings count on
// the announced games. As the states are reset only before the loop, it is meant for one
// iteration.
void RunBackEnd(benchmark::State& state, const std::string& kind) {
    SServer server;
    if (!server.Start(state, "lobby_games_bench", kind, LOBBY_HASH_MINIMUM,
                      23100 + (kind == "sqlite" ? 0 : 1)))
        return;
    // Comes before connecting, because the handlers write into these entries by client index.
    g_states.assign(CLIENTS, SClientState());
    SClients clients;
    clients.Connect(server.port);
    SLogin login;
    for (auto _ : state) {
        // Logging in is only preparation here, so the time InWaves returns is dropped.
        InWaves(
            clients,
            [&](int i) {
                clients.sessions[i]->PostCommand(new CRequestLoginMessage(Name(i), PASSWORD, &login));
            },
            [](const SClientState& s) { return s.loginResult >= 0; }, 60);
        int loggedIn = 0;
        for (const SClientState& s : g_states) loggedIn += s.loginResult == LOGIN_OK;
        state.counters["logged_in"] = loggedIn;

        // ---- Announces ----
        const double announceSeconds = InWaves(
            clients,
            [&](int i) {
                // The creator is the client's own name, which the handlers compare to tell its
                // game from the others; the password must stay the one SGameList expects.
                const CMetaServerGame game(1, 0, 0, "Battle " + std::to_string(i), Name(i), i % 2 == 0,
                                           "tessen", CMetaServerDateTime());
                clients.sessions[i]->PostCommand(new CAnnounceMessage(game, Name(i), PASSWORD));
            },
            [](const SClientState& s) { return s.announceMs >= 0; }, 60);
        std::vector<double> announces;
        int faults = 0;
        // Only answered announces enter the rate and the percentiles, so a timeout shows as a
        // lower announces_answered and not as a false latency.
        for (const SClientState& s : g_states) {
            if (s.announceMs >= 0) announces.push_back(s.announceMs);
            faults += s.faults;
        }
        state.counters["announces_per_s"] = announces.size() / announceSeconds;
        state.counters["announce_p50_ms"] = Percentile(announces, 0.5);
        state.counters["announce_p99_ms"] = Percentile(announces, 0.99);
        state.counters["announces_answered"] = static_cast<double>(announces.size());

        // ---- Listings of the 1,000 games ----
        const double listSeconds = InWaves(
            clients,
            [&](int i) { clients.sessions[i]->PostCommand(new CRequestMessage(2, Name(i), PASSWORD)); },
            [](const SClientState& s) { return s.listMs >= 0; }, 120);
        std::vector<double> lists;
        int complete = 0;
        for (const SClientState& s : g_states) {
            if (s.listMs >= 0) lists.push_back(s.listMs);
            // Counts the clients whose list had exactly as many games as there are clients; an
            // unanswered one has 0 and doesn't count.
            complete += s.listed == static_cast<size_t>(CLIENTS);
            faults += s.faults;
        }
        state.counters["listings_per_s"] = lists.size() / listSeconds;
        state.counters["listing_p50_ms"] = Percentile(lists, 0.5);
        state.counters["listing_p99_ms"] = Percentile(lists, 0.99);
        state.counters["listings_of_all_games"] = complete;
        state.counters["faults"] = faults;
    }
    // The sessions are let go before the server is stopped.
    clients.sessions.clear();
    server.Stop();
}

// Both benchmarks call this, and the flag keeps the registrations to one per process. The static
// handlers outlive each run, unlike the login handler, which belongs to one.
void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    InitIdRegistry(1, 0);
    RegisterNetworkEndpoints();
    RegisterLobbyMessages();
    static SAnnounced announced;
    static SGameList list;
}

void BM_LobbyGamesSqlite(benchmark::State& state) {
    Setup();
    RunBackEnd(state, "sqlite");
}
void BM_LobbyGamesPostgres(benchmark::State& state) {
    Setup();
    RunBackEnd(state, "postgres");
}

}  // namespace

// A single iteration, in real time, as the server's work is done in another process. The results
// to read are the counters, since the iteration's time mixes logins, announces and listings.
BENCHMARK(BM_LobbyGamesSqlite)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LobbyGamesPostgres)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
