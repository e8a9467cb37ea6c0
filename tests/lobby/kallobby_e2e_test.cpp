// kallobby end to end, on each database back end: the server on 127.0.0.1 and two lobby clients (the
// client driver) on 127.0.0.2 and 127.0.0.3 log in (with every refusal code on the way), receive the
// message of the day, keep alive, list and join channels, make one with /join, hear each other, are
// refused a locked channel and a bad command, and log out; the server then stops on SIGTERM with 0,
// its error log empty and its tables as the session left them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "source/lobbyserver/database.h"
#include "tests/lobby/lobbydatabases.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Starts the program in the folder with the environment's bind address; output to `name`.out/err.
pid_t Start(const fs::path& folder, const std::string& program, const std::vector<std::string>& arguments,
            const std::string& bind, const std::string& name) {
    const std::string out = (folder / (name + ".out")).string();
    const std::string err = (folder / (name + ".err")).string();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(97);
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(97);
        setenv("BRENNAGARD_NET_BIND", bind.c_str(), 1);
        unsetenv("BRENNAGARD_NET_PORT_OFFSET");
        std::vector<std::string> args = arguments;
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(96);
    }
    return pid;
}

// The exit code, or -1 when it did not end within the time (then it is killed).
int Finish(pid_t pid, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

bool Contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

const std::string BIN = BRENNAGARD_BINARY_DIR;
const std::string SRC = BRENNAGARD_SOURCE_DIR;

class KallobbyEndToEndTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        test = test.substr(0, test.find('/'));
        m_folder = fs::temp_directory_path() / ("kallobby_e2e_" + test + "_" + GetParam());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // A port of its own per back end and test run, apart from the game's.
        m_port = 21000 + (static_cast<int>(getpid()) % 2000) * 2 + (GetParam() == "sqlite" ? 0 : 1);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(m_folder);
    }

    // Starts kallobby on a fresh database of the back end (`check` opened on it for PostgreSQL: the
    // database the tables' word names, or the one given), with the sample users and channels, and waits
    // until it serves; 0 when the back end is not available here.
    pid_t StartServer(std::unique_ptr<CDatabase>& check, const std::string& postgresDatabase = "") {
        std::vector<std::string> arguments = {"config=lobby.txt", "port=" + std::to_string(m_port),
                                              "users=" + SRC + "/data/lobby/sample_users.txt",
                                              "motd=" + SRC + "/data/lobby/motd.txt", "hashcost=minimum"};
        std::string config = ReadFile(SRC + "/data/lobby/lobby.txt");
        if (GetParam() == "sqlite") {
            arguments.push_back("db=sqlite:lobby.db");
        } else {
            if (lobbytest::PostgresDirectory().empty()) return 0;
            if (!postgresDatabase.empty()) {
                // A database of its own, made afresh: the tests run side by side on the one server.
                std::unique_ptr<CDatabase> server =
                    OpenPostgresDatabase(lobbytest::PostgresSettings("postgres"));
                server->Query(CLobbyStatement("DROP DATABASE IF EXISTS " + postgresDatabase));
                server->Query(CLobbyStatement("CREATE DATABASE " + postgresDatabase));
            }
            check = OpenPostgresDatabase(
                lobbytest::PostgresSettings(postgresDatabase.empty() ? "ostrel" : postgresDatabase));
            lobbytest::DropLobbyTables(*check, "ostrel");
            config += "address = \"" + lobbytest::PostgresDirectory() + "\"\nport = 5432\n";
            arguments.push_back(postgresDatabase.empty() ? "db=postgres" : "db=postgres:" + postgresDatabase);
        }
        std::ofstream(m_folder / "lobby.txt") << config;

        const pid_t server =
            Start(m_folder, BIN + "/source/lobbyserver/kallobby", arguments, "127.0.0.1", "server");
        const auto ready = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!Contains(ReadFile(m_folder / "server.out"), "serving on port") &&
               std::chrono::steady_clock::now() < ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(Contains(ReadFile(m_folder / "server.out"), "serving on port"))
            << ReadFile(m_folder / "server.err");
        return server;
    }

    fs::path m_folder;
    int m_port = 0;
};

TEST_P(KallobbyEndToEndTest, TwoClientsLogInChatInChannelsAndLogOut) {
    std::unique_ptr<CDatabase> check;
    const pid_t server = StartServer(check);
    if (server == 0) GTEST_SKIP() << lobbytest::PostgresSkipReason();
    if (HasFailure()) return;

    const std::string driver = BIN + "/tests/lobby/lobby_client_driver";
    const std::string port = "port=" + std::to_string(m_port);
    // Uesugi: in GENERAL first, then makes "Ronin" with /join and waits there for Takeda.
    const pid_t uesugi =
        Start(m_folder, driver,
              {port, "login:Uesugi:kenshin", "keepalive", "join:GENERAL",
               "wait:user=Takeda joined=yes channel=GENERAL", "wait:\\xA7YTakeda\\xA7W: hello from Kai",
               "say:greetings from Echigo", "say:/join Ronin", "wait:user=Takeda joined=yes channel=Ronin",
               "wait:in the wilds", "keepalive", "logout"},
              "127.0.0.3", "uesugi");
    // Takeda: every refusal first, then logs in, chats, is refused a locked channel and a bad command.
    const pid_t takeda = Start(
        m_folder, driver,
        {port, "login:Takeda:wrong", "login:Nobody:harunobu", "login:Matsunaga:hisahide",
         "loginas:Takeda:NOTADIGEST", "sleep:1500", "login:Uesugi:kenshin", "login:Takeda:harunobu",
         "keepalive", "channels", "wait:channellistreply", "join:GENERAL",
         "wait:channeluserlist channel=GENERAL", "say:hello from Kai", "wait:greetings from Echigo",
         "say:/seppuku", "wait:Illegal Command!", "join:Daimyo council:wrong", "wait:Bad password, very bad.",
         "wait:user=Uesugi joined=no channel=GENERAL", "say:/join Ronin",
         "wait:channeluserlist channel=Ronin", "say:in the wilds", "wait:user=Uesugi joined=no channel=Ronin",
         // A packet above 16 KiB and a flood, both dropped; a second later it is
         // heard again.
         "big:600", "flood:80", "sleep:1200", "logout", "sleep:300"},
        "127.0.0.2", "takeda");
    // (Takeda's pause lets Uesugi log in before Takeda tries Uesugi's name: it waits for nothing Uesugi
    // prints, which it cannot see.)
    const int uesugiCode = Finish(uesugi, 60);
    const int takedaCode = Finish(takeda, 60);
    const std::string u = ReadFile(m_folder / "uesugi.out");
    const std::string t = ReadFile(m_folder / "takeda.out");
    SCOPED_TRACE("uesugi:\n" + u + ReadFile(m_folder / "uesugi.err") + "\ntakeda:\n" + t +
                 ReadFile(m_folder / "takeda.err"));
    EXPECT_EQ(uesugiCode, 0);

    // Takeda's logins: wrong password, unknown user, banned, malformed digest, already logged in, then in.
    const char* const codes[] = {"result=2 user=0", "result=3 user=0", "result=5 user=0",
                                 "result=2 user=0", "result=6 user=0", "result=1 user=1 kind=0"};
    size_t at = 0;
    for (const char* code : codes) {
        at = t.find("loginresponce " + std::string(code), at);
        EXPECT_NE(at, std::string::npos) << code;
        if (at == std::string::npos) break;
        ++at;
    }
    EXPECT_TRUE(Contains(t, "motd Welcome to the Akitsu lobby."));
    EXPECT_TRUE(Contains(u, "motd Welcome to the Akitsu lobby."));
    // The channel list without the locked channel's password.
    EXPECT_TRUE(Contains(t, "channellistreply GENERAL:1: Sengoku:1: Daimyo council:1:"));
    EXPECT_TRUE(Contains(t, "channeluserlist channel=GENERAL members=Uesugi,Takeda"));
    EXPECT_TRUE(Contains(u, "chatuserschange user=Takeda joined=yes channel=GENERAL"));
    // Each hears the other, in GENERAL and in the channel /join made.
    EXPECT_TRUE(Contains(u, "distributechat notice=no text=\\xA7YTakeda\\xA7W: hello from Kai"));
    EXPECT_TRUE(Contains(t, "distributechat notice=no text=\\xA7YUesugi\\xA7W: greetings from Echigo"));
    EXPECT_TRUE(Contains(u, "distributechat notice=no text=\\xA7YTakeda\\xA7W: in the wilds"));
    EXPECT_TRUE(Contains(t, "channeluserlist channel=Ronin members=Uesugi,Takeda"));
    // The notices go to Takeda alone.
    EXPECT_TRUE(Contains(t, "distributechat notice=yes text=Illegal Command!"));
    EXPECT_TRUE(Contains(t, "distributechat notice=yes text=Bad password, very bad."));
    EXPECT_FALSE(Contains(u, "Illegal Command!"));
    EXPECT_FALSE(Contains(u, "/seppuku"));
    EXPECT_FALSE(Contains(u, "Bad password"));
    EXPECT_TRUE(Contains(t, "chatuserschange user=Uesugi joined=no channel=Ronin"));
    EXPECT_FALSE(Contains(t, "notconnected"));

    kill(server, SIGTERM);
    EXPECT_EQ(Finish(server, 20), 0);
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    const std::string system = ReadFile(m_folder / "logs" / "system.log");
    EXPECT_TRUE(Contains(system, "Login of Takeda from 127.0.0.2:")) << system;
    EXPECT_TRUE(Contains(system, "is no digest of 32 lower-case hexadecimal characters"));
    EXPECT_TRUE(Contains(system, "Oversized packet of ")) << system;
    EXPECT_TRUE(Contains(system, "Flood from 127.0.0.2:"));
    EXPECT_TRUE(Contains(system, "User Takeda logged out."));

    if (!check) check = OpenSqliteDatabase((m_folder / "lobby.db").string());
    const CDatabaseResult users =
        check->Query(CLobbyStatement("SELECT username, idletime FROM users ORDER BY id"));
    ASSERT_EQ(users.GetRowCount(), 5);
    for (int row = 0; row < users.GetRowCount(); ++row)
        EXPECT_EQ(users.GetField(row, 1), "0") << users.GetField(row, 0);
    const CDatabaseResult counts =
        check->Query(CLobbyStatement("SELECT id, loggedin FROM ostrel_users ORDER BY id"));
    EXPECT_EQ(counts.GetField(0, 1), "1");
    EXPECT_EQ(counts.GetField(1, 1), "1");
    EXPECT_EQ(counts.GetField(2, 1), "0");
    EXPECT_TRUE(
        check->Query(CLobbyStatement("SELECT password FROM users WHERE username = \"{0}\"").Text("Takeda"))
            .GetField(0, 0)
            .rfind("$argon2id$", 0) == 0);
    EXPECT_EQ(takedaCode, 0);
}

// The game requests through three lobby clients and an administrator's: a game announced with a password,
// joined with it, launched once with its saved game, its result reported alike by its three players;
// on the way every request the clients may not make (forged creators, others' games, stale identities,
// bad statuses, a saved game that is no Base64 or unpacks to 9 MiB, a ban from an ordinary session),
// each logged with its sender and refused. On PostgreSQL the server is given a database of its own: the
// first test's runs beside it in the one named after the tables' word.
class KallobbyGamesEndToEndTest : public KallobbyEndToEndTest {};

TEST_P(KallobbyGamesEndToEndTest, ThreePlayersHostJoinLaunchAndReportADrawAndEveryForbiddenRequestIsRefused) {
    std::unique_ptr<CDatabase> check;
    const pid_t server = StartServer(check, "ostrel_games_e2e");
    if (server == 0) GTEST_SKIP() << lobbytest::PostgresSkipReason();
    if (HasFailure()) return;
    const std::string driver = BIN + "/tests/lobby/lobby_client_driver";
    const std::string port = "port=" + std::to_string(m_port);
    const pid_t takeda =
        Start(m_folder, driver,
              {port, "login:Takeda:harunobu", "forge:Uesugi:Forged", "enter:Sneaky",
               "announce:Kawanakajima:tessen", "wait:announcedone id=1 creator=Takeda port=1638",
               "poll:2:Takeda:1:0:tessen:3", "bomb:last", "rawlaunch:last:not Base64!", "launch:last:300",
               "wait:gamelaunched", "launch:last", "update:last:50", "startown:last",
               "wait:startown id=1 data=", "status:last:2::Mori,Takeda,Uesugi", "sleep:6000", "logout"},
              "127.0.0.2", "takeda");
    const pid_t uesugi = Start(
        m_folder, driver,
        {port, "login:Uesugi:kenshin", "poll:2:Takeda:1:0:*:1", "joingame:Takeda:wrong",
         "joingame:Takeda:tessen", "removegame:Takeda", "launch:1", "launch:99", "update:1:10",
         "changeowner:1:Uesugi", "poll:5:Takeda:1:1:*:3", "status:1:7", "status:1:2::Takeda,Uesugi,Mori",
         "fetch:1", "wait:sendgame id=1 data=", "sleep:500", "logout"},
        "127.0.0.3", "uesugi");
    const pid_t mori =
        Start(m_folder, driver,
              {port, "login:Mori:motonari", "poll:2:Takeda:1:0:*:2", "joingame:Takeda:tessen", "ban:Takeda",
               "finduser:Takeda:0", "wait:finduserresponce kind=0 name=Takeda status=0 score=0",
               "poll:5:Takeda:1:1:*:3", "status:1:2::Uesugi,Takeda,Mori", "sleep:500", "logout"},
              "127.0.0.4", "mori");
    const pid_t oda = Start(m_folder, driver,
                            {port, "login:Oda:nobunaga", "unban:Matsunaga",
                             "wait:finduserresponce kind=0 name=Matsunaga status=0", "ban:Matsunaga",
                             "wait:finduserresponce kind=0 name=Matsunaga status=1", "finduser:Oda:1",
                             "wait:finduserresponce kind=1 name=Oda status=0 score=0", "logout"},
                            "127.0.0.5", "oda");
    const int codes[] = {Finish(takeda, 60), Finish(uesugi, 60), Finish(mori, 60), Finish(oda, 60)};
    std::string outputs;
    for (const char* name : {"takeda", "uesugi", "mori", "oda"})
        outputs += std::string(name) + ":\n" + ReadFile(m_folder / (std::string(name) + ".out")) +
                   ReadFile(m_folder / (std::string(name) + ".err"));
    SCOPED_TRACE(outputs);
    for (const int code : codes) EXPECT_EQ(code, 0);
    kill(server, SIGTERM);
    EXPECT_EQ(Finish(server, 20), 0);
    EXPECT_EQ(ReadFile(m_folder / "logs" / "error.log"), "");
    const std::string system = ReadFile(m_folder / "logs" / "system.log");
    SCOPED_TRACE(system);
    const char* const refusals[] = {
        "announce from 127.0.0.2:",
        "by Takeda refused: the game names \"Uesugi\" as its creator, not the sender",
        "by Takeda refused: a game is entered without announcing only by the server",
        "by Takeda refused: it is no bzip2 stream or unpacks past 8388608 bytes",
        "Saved game of game 1 from 127.0.0.2:",
        "by Takeda refused: it is no Base64 text",
        "launch from 127.0.0.2:",
        "by Takeda refused: game 1 was launched already",
        "joingame from 127.0.0.3:",
        "by Uesugi refused: wrong password for the game of Takeda",
        "removegame from 127.0.0.3:",
        "by Uesugi refused: the game is Takeda's",
        "by Uesugi refused: game 1 is Takeda's",
        "failed to find launched game 99 (from 127.0.0.3:",
        "updategame from 127.0.0.3:",
        "changeowner from 127.0.0.3:",
        "Failed to store game. Gamewithout proper status. ID: 1 (from 127.0.0.3:",
        "banuser of \"Takeda\" from 127.0.0.4:",
        "refused: Mori is no administrator",
        "Takeda creates game Kawanakajima with id 1",
    };
    for (const char* line : refusals) EXPECT_TRUE(Contains(system, line)) << line;

    if (!check) check = OpenSqliteDatabase((m_folder / "lobby.db").string());
    auto rows = [&check](const std::string& sql) {
        const CDatabaseResult result = check->Query(CLobbyStatement(sql));
        std::string text;
        for (int row = 0; row < result.GetRowCount(); ++row) {
            for (const std::string& field : result.GetRow(row)) text += field + ",";
            text += ";";
        }
        return text;
    };
    // One game, finished; the launch and the joins counted once; three players, each drawn once with the
    // score kept; the saved game the update stored.
    EXPECT_EQ(rows("SELECT id, name, creator, status, ladder, password FROM created_ostrel_games"),
              "1,Kawanakajima,Takeda,FINNISHED,1,tessen,;");
    EXPECT_EQ(rows("SELECT id, started_games, joined_games FROM ostrel_users ORDER BY id"),
              "1,1,0,;2,0,1,;3,0,0,;4,0,1,;5,0,0,;");
    EXPECT_EQ(rows("SELECT * FROM users_in_ostrelgames ORDER BY 1"), "1,1,;2,1,;4,1,;");
    EXPECT_EQ(
        rows("SELECT user, started, finnished, won, lost, draw, CAST(score AS INTEGER) FROM ostrel_ladder "
             "ORDER BY 1"),
        "1,1,1,0,0,1,1000,;2,1,1,0,0,1,1000,;4,1,1,0,0,1,1000,;");
    CByteBuffer stored;
    ASSERT_TRUE(
        stored.AppendBase64(rows("SELECT games FROM ostrel_stored_games WHERE id = 1")
                                .substr(0, 1000)
                                .substr(0, rows("SELECT games FROM ostrel_stored_games").size() - 2)));
    CByteBuffer unpacked;
    ASSERT_TRUE(DecompressBuffer(stored, unpacked));
    EXPECT_EQ(unpacked.GetSize(), 50u);
    EXPECT_EQ(rows("SELECT status FROM users WHERE username = \"Matsunaga\""), "ban,;");
    // Takeda's ban from Mori's session changed nothing.
    EXPECT_EQ(rows("SELECT status FROM users WHERE username = \"Takeda\""), "normal,;");
}

INSTANTIATE_TEST_SUITE_P(BackEnds, KallobbyGamesEndToEndTest, testing::Values("sqlite", "postgres"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

INSTANTIATE_TEST_SUITE_P(BackEnds, KallobbyEndToEndTest, testing::Values("sqlite", "postgres"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
