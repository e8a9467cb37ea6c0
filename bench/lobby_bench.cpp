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

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int CLIENTS = 1000;
constexpr int SPEAKERS = 20;
constexpr int LINES_EACH = 10;
const std::string PASSWORD = "bench";

// What the clients received; the index of the client whose session is executing.
int g_current = -1;
struct SClientState {
    int loginResult = -1;
    uint32_t number = 0;
    bool joined = false;
    std::vector<int> nextLine = std::vector<int>(SPEAKERS, 0);
    int lines = 0;
    int faults = 0;
};
std::vector<SClientState> g_states;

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
        std::istringstream words(line.GetMessage().substr(line.GetMessage().find(": ") + 2));
        int speaker = -1, number = -1;
        words >> speaker >> number;
        if (speaker < 0 || speaker >= SPEAKERS || number != state.nextLine[speaker]) {
            ++state.faults;
        } else {
            ++state.nextLine[speaker];
        }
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

std::string Name(int i) { return "u" + std::to_string(i); }

// The database of the back end made fresh with the clients' users, all with one stored hash.
void PrepareUsers(CDatabase& database, ELobbyHashCost cost) {
    // A fresh SQLite file has no tables; the PostgreSQL database keeps those of an earlier run.
    if (database.GetKind() == "postgres") {
        database.Query(
            CLobbyStatement("DROP TABLE IF EXISTS users, ostrel_users, created_ostrel_games, "
                            "ostrel_stored_games, users_in_ostrelgames, ostrel_ladder"));
    }
    database.CreateTables("ostrel");
    const std::string hash = HashLobbyDigest(MD5::HexOf(PASSWORD), cost);
    database.Query(CLobbyStatement("BEGIN"));
    for (int i = 0; i < CLIENTS; ++i) {
        database.Query(
            CLobbyStatement("INSERT INTO users VALUES ({0}, \"{1}\", \"{2}\", 0, \"ordinary\", \"normal\")")
                .Number(i + 1)
                .Text(Name(i))
                .Text(hash));
        database.Query(CLobbyStatement("INSERT INTO ostrel_users (id) VALUES ({0})").Number(i + 1));
    }
    database.Query(CLobbyStatement("COMMIT"));
}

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

pid_t StartServer(const fs::path& folder, const std::vector<std::string>& arguments) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(97);
        if (!freopen("server.out", "w", stdout) || !freopen("server.err", "w", stderr)) _exit(97);
        setenv("BRENNAGARD_NET_BIND", "127.0.0.1", 1);
        const std::string program = std::string(BRENNAGARD_BINARY_DIR) + "/source/lobbyserver/kallobby";
        std::vector<std::string> args = arguments;
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(96);
    }
    return pid;
}

void StopServer(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

struct SClients {
    std::vector<std::unique_ptr<CSession>> sessions;

    void Connect(int port) {
        setenv("BRENNAGARD_NET_BIND", "127.0.0.2", 1);
        SNetLimits limits;
        limits.clientServiceMs = 0;
        limits.connectSleepMs = 1;
        limits.joinSleepMs = 1;
        for (int i = 0; i < CLIENTS; ++i) {
            SSessionParameters parameters;
            parameters.name = "BENCHCLIENT" + std::to_string(i);
            parameters.address = "127.0.0.1";
            parameters.mode = SESSION_MODE_CLIENT;
            parameters.port = port;
            auto session = std::make_unique<CSession>(parameters);
            if (auto* client = dynamic_cast<CNetClient*>(session->GetEndpoint())) client->SetLimits(limits);
            g_current = i;
            session->Connect(0);
            if (session->GetState() == SESSION_STATE_SYNCHRONISING) session->Resynch();
            sessions.push_back(std::move(session));
        }
    }
    // Runs every client's frame until the condition holds or the time is over; false then.
    template <class Done>
    bool PumpUntil(Done done, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end) {
            for (size_t i = 0; i < sessions.size(); ++i) {
                g_current = static_cast<int>(i);
                sessions[i]->ExecuteCommands();
            }
            if (done()) return true;
        }
        return false;
    }
};

void RunBackEnd(benchmark::State& state, const std::string& kind, ELobbyHashCost cost, bool chat) {
    const fs::path folder = fs::temp_directory_path() / ("lobby_bench_" + kind);
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<std::string> arguments = {"port=" + std::to_string(23000 + (kind == "sqlite" ? 0 : 1))};
    std::string config =
        "game = \"ostrel\"\nchannellist = { channel = { name = \"GENERAL\" type = 1 password = \"\" } }\n";
    std::string pgDirectory;
    bool startedPostgres = false;
    std::unique_ptr<CDatabase> database;
    if (kind == "sqlite") {
        database = OpenSqliteDatabase((folder / "lobby.db").string());
        arguments.push_back("db=sqlite:lobby.db");
    } else {
        const char* given = std::getenv("BRENNAGARD_LOBBY_PG_DIR");
        pgDirectory = given && *given ? given : (folder / "pg").string();
        if (!given || !*given) {
            startedPostgres =
                std::system(("\"" + std::string(BRENNAGARD_SOURCE_DIR) +
                             "/tools/pg_test_server.sh\" start \"" + pgDirectory + "\" >/dev/null")
                                .c_str()) == 0;
            if (!startedPostgres) {
                state.SkipWithError("no PostgreSQL server");
                return;
            }
        }
        SPostgresSettings settings;
        settings.host = pgDirectory;
        settings.database = "ostrel";
        settings.user = "lobby";
        database = OpenPostgresDatabase(settings);
        config += "address = \"" + pgDirectory + "\"\nport = 5432\nuser = \"lobby\"\n";
        arguments.push_back("db=postgres");
    }
    PrepareUsers(*database, cost);
    database.reset();
    std::ofstream(folder / "lobby.txt") << config;
    arguments.push_back("config=lobby.txt");
    const pid_t server = StartServer(folder, arguments);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    g_states.assign(CLIENTS, SClientState());
    SClients clients;
    clients.Connect(23000 + (kind == "sqlite" ? 0 : 1));
    SLogin login;
    for (auto _ : state) {
        // ---- Logins ----
        const auto start = Clock::now();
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
        int good = 0;
        for (const SClientState& s : g_states) good += s.loginResult == LOGIN_OK;
        state.counters["logins_per_s"] = good / seconds;
        state.counters["logins_ok"] = good;
        if (!answered) state.counters["logins_unanswered"] = 1;
        state.counters["bare_verifications_per_s"] = BareVerificationsPerSecond(cost);
        if (!chat) continue;

        // ---- Chat ----
        for (int i = 0; i < CLIENTS; ++i) {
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
        for (int line = 0; line < LINES_EACH; ++line) {
            for (int speaker = 0; speaker < SPEAKERS; ++speaker) {
                clients.sessions[speaker]->PostCommand(
                    new CChatTextMessage(std::to_string(speaker) + " " + std::to_string(line),
                                         g_states[speaker].number, Name(speaker), PASSWORD));
            }
        }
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
        for (const SClientState& s : g_states) {
            lines += s.lines;
            faults += s.faults + (s.lines > expected ? s.lines - expected : 0);
        }
        state.counters["lines_delivered_per_s"] = lines / chatSeconds;
        state.counters["lines_delivered"] = static_cast<double>(lines);
        state.counters["lines_out_of_order_or_twice"] = faults;
        if (!delivered)
            state.counters["lines_missing"] = static_cast<double>(int64_t(CLIENTS) * expected - lines);
    }
    clients.sessions.clear();
    StopServer(server);
    if (startedPostgres) {
        std::system(("\"" + std::string(BRENNAGARD_SOURCE_DIR) + "/tools/pg_test_server.sh\" stop \"" +
                     pgDirectory + "\"")
                        .c_str());
    }
}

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
void BM_LobbySqliteInteractiveCost(benchmark::State& state) {
    Setup();
    RunBackEnd(state, "sqlite", LOBBY_HASH_INTERACTIVE, false);
}
void BM_LobbyPostgresInteractiveCost(benchmark::State& state) {
    Setup();
    RunBackEnd(state, "postgres", LOBBY_HASH_INTERACTIVE, false);
}

}  // namespace

BENCHMARK(BM_LobbySqliteMinimumCost)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LobbyPostgresMinimumCost)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LobbySqliteInteractiveCost)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LobbyPostgresInteractiveCost)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
