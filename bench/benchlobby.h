// What the lobby benchmarks share: kallobby started in a child process on a fresh database of either
// back end with 1,000 users of one stored hash, and 1,000 lobby clients (each its own session and socket
// on 127.0.0.2) in this process, pumped until a condition holds. PostgreSQL is the server of
// BRENNAGARD_LOBBY_PG_DIR, else one tools/pg_test_server.sh starts for the run.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brennagardlib/network/netclient.h"
#include "brennagardlib/session/session.h"
#include "source/lobby/md5.h"
#include "source/lobbyserver/database.h"
#include "source/lobbyserver/lobbypasswords.h"

namespace benchlobby {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int CLIENTS = 1000;
inline const std::string PASSWORD = "bench";

// The index of the client whose session is executing (the answers' handlers read it).
inline int g_current = -1;

inline std::string Name(int i) { return "u" + std::to_string(i); }

// The database of the back end made fresh with the clients' users, all with one stored hash.
inline void PrepareUsers(CDatabase& database, ELobbyHashCost cost) {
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

inline pid_t StartServer(const fs::path& folder, const std::vector<std::string>& arguments) {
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

inline void StopServer(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// kallobby on a fresh database of the back end ("sqlite" or "postgres") in a folder of the run's name.
struct SServer {
    pid_t pid = 0;
    int port = 0;
    std::string pgDirectory;
    bool startedPostgres = false;

    // False (the benchmark skipped) when PostgreSQL cannot be had.
    bool Start(benchmark::State& state, const std::string& run, const std::string& kind, ELobbyHashCost cost,
               int serverPort) {
        port = serverPort;
        const fs::path folder = fs::temp_directory_path() / (run + "_" + kind);
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::vector<std::string> arguments = {"port=" + std::to_string(port)};
        std::string config =
            "game = \"ostrel\"\nchannellist = { channel = { name = \"GENERAL\" type = 1 password = \"\" } "
            "}\n";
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
                    return false;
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
        pid = StartServer(folder, arguments);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return true;
    }
    void Stop() {
        StopServer(pid);
        if (startedPostgres) {
            std::system(("\"" + std::string(BRENNAGARD_SOURCE_DIR) + "/tools/pg_test_server.sh\" stop \"" +
                         pgDirectory + "\"")
                            .c_str());
        }
    }
};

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
            // One server, as the lobby windows' session has.
            parameters.peerLimit = 1;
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
        return PumpUntil(done, seconds, 0, sessions.size());
    }
    // The same for the clients [first, last) that wait for answers; the others (whose connections only
    // need their acknowledgements and pings) get their frame every SWEEP_MS. Serving all 1,000 sockets
    // at every turn made this process, not the server, the measure of the waves.
    template <class Done>
    bool PumpUntil(Done done, int seconds, size_t first, size_t last) {
        constexpr int SWEEP_MS = 50;
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        auto sweep = Clock::now() + std::chrono::milliseconds(SWEEP_MS);
        const auto run = [this](size_t from, size_t to) {
            for (size_t i = from; i < to && i < sessions.size(); ++i) {
                g_current = static_cast<int>(i);
                sessions[i]->ExecuteCommands();
            }
        };
        while (Clock::now() < end) {
            if (Clock::now() >= sweep) {
                run(0, first);
                run(last, sessions.size());
                sweep = Clock::now() + std::chrono::milliseconds(SWEEP_MS);
            }
            run(first, last);
            if (done()) return true;
        }
        return false;
    }
};

}  // namespace benchlobby
