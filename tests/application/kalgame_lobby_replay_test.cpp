// The lobby end to end: kallobby on a fresh SQLite database at 127.0.0.1 with the sample accounts, and
// two kalgame processes played by replay scripts at 127.0.0.2 and 127.0.0.3. Both log in through the
// multiplayer menu's lobby button, hear each other in GENERAL, Takeda announces a game and hosts it,
// Uesugi finds it in the list and joins it, both choose characters, and the host's play button launches
// the game through the server into the in-game lobby on both machines; the host starts it, both play in
// lockstep to the end date of a test mod's bookmark days after its start, and both report a draw. The
// server's tables then hold the finished game, both players' counters and both ladder rows finished and
// drawn with their scores kept (the game was no ladder game).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "source/lobbyserver/database.h"
#include "tests/application/replaytestkit.h"
#include "tests/support/sampleworld.h"

namespace fs = std::filesystem;

namespace {

using namespace replaytest;

const char* const CHAT_LINES = "MetaserverChatWindow/MetaChat";
const char* const GAME_ROWS = "GameListActionWindow/ChannelListing";
const char* const GAME_INFO = "GamesInfowindow/GameInfoBox";

// Starts the lobby server in the folder, bound to 127.0.0.1, its output to server.out and server.err.
pid_t StartLobbyServer(const fs::path& folder, int32_t port) {
    const std::string program = BRENNAGARD_BINARY_DIR "/source/lobbyserver/kallobby";
    const std::string source = BRENNAGARD_SOURCE_DIR;
    std::vector<std::string> arguments = {program,
                                          "config=" + source + "/data/lobby/lobby.txt",
                                          "port=" + std::to_string(port),
                                          "users=" + source + "/data/lobby/sample_users.txt",
                                          "motd=" + source + "/data/lobby/motd.txt",
                                          "hashcost=minimum",
                                          "db=sqlite:lobby.db"};
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(97);
        if (!freopen("server.out", "w", stdout) || !freopen("server.err", "w", stderr)) _exit(97);
        setenv("BRENNAGARD_NET_BIND", "127.0.0.1", 1);
        unsetenv("BRENNAGARD_NET_PORT_OFFSET");
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(96);
    }
    return pid;
}

// The exit code, or -1 when it did not end within the time (it is then killed).
int FinishProcess(pid_t pid, int seconds) {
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

class KalgameLobbyGlTest : public ::testing::Test, public ::testing::WithParamInterface<SScreen> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        const std::string size = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
        const std::string run = size + "_" + std::to_string(getpid());
        m_server = fs::temp_directory_path() / ("kalgame_lobby_server_" + run);
        fs::remove_all(m_server);
        fs::create_directories(m_server);
        for (SReplayFolder* machine : {&m_host, &m_client}) {
            const bool host = machine == &m_host;
            machine->folder =
                fs::temp_directory_path() / ("kalgame_lobby_" + run + (host ? "_host" : "_client"));
            fs::remove_all(machine->folder);
            CopySampleWorld(machine->folder);
            const fs::path path = machine->folder / "settings.txt";
            std::string settings =
                std::regex_replace(ReadText(path), std::regex(R"(size=\s*\{\s*x=\d+\s*y=\d+\s*\})"),
                                   "size=\n{\n\tx=" + std::to_string(GetParam().width) +
                                       "\n\ty=" + std::to_string(GetParam().height) + "\n}");
            settings = std::regex_replace(settings, std::regex(R"(lastplayer="")"),
                                          host ? "lastplayer=\"Takeda\"" : "lastplayer=\"Uesugi\"");
            std::ofstream(path, std::ios::binary) << settings;
            // The test mod: the game and its bookmarks end six days after the start.
            const fs::path mod = machine->folder / "mod";
            fs::create_directories(mod / "lobbyend" / "common");
            std::ofstream(mod / "lobbyend.mod") << "name = \"Lobby end\"\nextend = \"common\"\n";
            for (const char* file : {"defines.txt", "bookmarks.txt"}) {
                const std::string text = ReadText(machine->folder / "common" / file);
                std::ofstream(mod / "lobbyend" / "common" / file, std::ios::binary)
                    << std::regex_replace(text, std::regex(R"(end_date = [0-9.]+)"), "end_date = 1560.1.6");
            }
        }
        // The ports of this run: the server's is the lobby port moved by the offset the games add.
        m_offset = 26000 + static_cast<int32_t>(getpid() % 2000) * 2 + (GetParam().width > 1280 ? 1 : 0);
        m_serverPid = StartLobbyServer(m_server, 1640 + m_offset);
        const auto ready = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (ReadText(m_server / "server.out").find("serving on port") == std::string::npos &&
               std::chrono::steady_clock::now() < ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_NE(ReadText(m_server / "server.out").find("serving on port"), std::string::npos)
            << ReadText(m_server / "server.err");
        // The accounts' ladder rows (Takeda is user 1, Uesugi user 2).
        std::unique_ptr<CDatabase> database = OpenSqliteDatabase((m_server / "lobby.db").string());
        ASSERT_TRUE(database);
        database->Query(
            CLobbyStatement("INSERT INTO ostrel_ladder (user, score) VALUES (1, 1000), (2, 1000)"));
    }
    void TearDown() override {
        if (m_serverPid > 0) {
            kill(m_serverPid, SIGTERM);
            FinishProcess(m_serverPid, 20);
        }
        if (HasFailure()) return;
        for (const fs::path& folder : {m_server, m_host.folder, m_client.folder}) fs::remove_all(folder);
    }
    static std::string Picture(const SReplayFolder& machine, const std::string& name) {
        return (machine.folder / "Screenshots" / (name + ".bmp")).string();
    }
    std::pair<int, int> RunBoth(const std::string& host, const std::string& client) {
        const auto launcher = [this](const char* own) {
            return std::string("env BRENNAGARD_NET_BIND=") + own +
                   " BRENNAGARD_NET_PORT_OFFSET=" + std::to_string(m_offset) + " SDL_AUDIODRIVER=dummy";
        };
        int hosted = -1;
        std::thread hosting([&] { hosted = Run(m_host, launcher("127.0.0.2"), host); });
        const int joined = Run(m_client, launcher("127.0.0.3"), client);
        hosting.join();
        return {hosted, joined};
    }
    // kalgame on the test mod (its option takes the rest of the command line: it comes last).
    static int Run(const SReplayFolder& machine, const std::string& launcher, const std::string& script) {
        std::ofstream(machine.folder / "script.txt", std::ios::binary) << script;
        const std::string command = "cd '" + machine.folder.string() + "' && timeout -s KILL 400 " +
                                    launcher +
                                    " '" BRENNAGARD_BINARY_DIR
                                    "/kalgame' lobby=127.0.0.1 replay=script.txt "
                                    "-mod lobbyend >stdout.txt 2>stderr.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // From the start of play to the day after the end date, a day at a time.
    static std::string PlayToTheEnd() {
        return "wait date 3000\nnote running\nwait date 3000\nwait date 3000\nwait date 3000\nwait date "
               "3000\n"
               "wait date 3000\nwait 60\nnote ended\nscreenshot ended\n";
    }
    // The error log's lines but the one a joining machine may write: the map's small shield drawn
    // before its load phase.
    static std::string Unexpected(const std::string& errors) {
        std::istringstream in(errors);
        std::string line, found;
        while (std::getline(in, line)) {
            if (line.find("Sprite type GFX_shield_small of load phase") != std::string::npos) continue;
            found += line + "\n";
        }
        return found;
    }
    // From the main menu (shown) to the lobby's main window, logged in with the password.
    static std::string LogIn(const std::string& password) {
        return "click multi_player_button\n"
               "wait element multiplayer_menu/metaserver 600\n"
               "click multiplayer_menu/metaserver\n"
               "wait element MetaserverLoginWindow/LoginButton 300\n"
               "screenshot login\n"
               "click MetaserverLoginWindow/LoginPassEditbox\n"
               "type " +
               password +
               "\n"
               "click MetaserverLoginWindow/LoginButton\n"
               "wait element MetaseverMainWindow/CreateGame 600\n";
    }
    static std::string Say(const std::string& line) {
        return "click MetaserverChatWindow/ChatWindowEditBox\ntype " + line + "\nkey Return\n";
    }

    fs::path m_server;
    pid_t m_serverPid = -1;
    int32_t m_offset = 0;
    SReplayFolder m_host;
    SReplayFolder m_client;
};

TEST_P(KalgameLobbyGlTest, TwoPlayersMeetInTheLobbyPlayAnAnnouncedGameToTheEndAndDraw) {
    const std::string host = "wait element single_player_button 600\n" + LogIn("harunobu") +
                             "wait 30\nscreenshot loggedin\n" + Say("Greetings from Kai") + "wait machine " +
                             Picture(m_client, "chatted") +
                             "\nwait 40\n"
                             "screenshot chat\n"
                             "locate " +
                             CHAT_LINES +
                             "\n"
                             "click MetaseverMainWindow/CreateGame\n"
                             "wait element CreateMetaGameWindow/StartGameButton 300\n"
                             "screenshot create\n"
                             "click CreateMetaGameWindow/StartGameButton\n"
                             "wait element lobby/play_button 900\n"
                             "wait element bookmarks_list/bookmark_entry#1 600\n"
                             "click bookmarks_list/bookmark_entry#1 right\n"
                             "wait element bookmark_characters/character_list_entry#0 600\n"
                             "click bookmark_characters/character_list_entry#0 right\n"
                             "wait 10\n"
                             "screenshot hosted\n"
                             "wait machine " +
                             Picture(m_client, "joined") +
                             "\nwait 30\n"
                             "screenshot rows\n"
                             "click lobby/play_button\n"
                             "wait element ingame_lobby_window/start_button 3000\n"
                             "wait 30\n"
                             "screenshot ingamelobby\n"
                             "wait machine " +
                             Picture(m_client, "ingamelobby") +
                             "\nwait 30\n"
                             "click ingame_lobby_window/start_button\n"
                             "wait 30\n"
                             "click icon_topbar_pause\n" +
                             PlayToTheEnd() + "wait machine " + Picture(m_client, "ended") + "\nquit\n";
    const std::string client =
        "wait element single_player_button 600\nwait machine " + Picture(m_host, "loggedin") + "\n" +
        LogIn("kenshin") + "wait 60\n" + Say("Greetings from Echigo") +
        "wait 30\n"
        "screenshot chatted\n"
        "wait machine " +
        Picture(m_host, "hosted") +
        "\n"
        "click GameListActionWindow/RefreshButton\n"
        "wait element GameListActionWindow/ChannelListing/ChannelSelectionItem#0 600\n"
        "click GameListActionWindow/ChannelListing/ChannelSelectionItem#0/ChannelSelectionButton\n"
        "wait 10\n"
        "screenshot list\n"
        "locate " +
        GAME_ROWS + "\nlocate " + GAME_INFO +
        "\n"
        "click GameListActionWindow/JoinButton\n"
        "wait element lobby/back_button 3000\n"
        "wait 20\n"
        "click province 55\n"
        "wait 20\n"
        "screenshot joined\n"
        "wait element ingame_lobby_window/lobby_chat_edit 3000\n"
        "wait 30\n"
        "screenshot ingamelobby\n" +
        PlayToTheEnd() + "wait machine " + Picture(m_host, "ended") + "\nquit\n";
    const std::pair<int, int> codes = RunBoth(host, client);
    ASSERT_EQ(codes.first, 0) << ReadText(m_host.folder / "stderr.txt");
    ASSERT_EQ(codes.second, 0) << ReadText(m_client.folder / "stderr.txt");
    EXPECT_EQ(m_host.ReplayErrors(), "");
    EXPECT_EQ(m_client.ReplayErrors(), "");
    EXPECT_EQ(Unexpected(m_host.ErrorLog()), "");
    EXPECT_EQ(Unexpected(m_client.ErrorLog()), "");

    const std::string hostLog = m_host.GameLog();
    const std::string clientLog = m_client.GameLog();
    EXPECT_NE(hostLog.find("Logged in to the lobby as Takeda"), std::string::npos);
    EXPECT_NE(clientLog.find("Logged in to the lobby as Uesugi"), std::string::npos);
    // The host hears the other player: the chat holds more letters than right after the login.
    const SRect chat = Located(ReadLocated(hostLog), CHAT_LINES);
    ASSERT_GT(chat.height, 100);
    EXPECT_GT(CountPixels(m_host.Picture("chat"), chat, IsWhite),
              CountPixels(m_host.Picture("loggedin"), chat, IsWhite) + 40);
    // The other player lists the announced game and reads its host in the description.
    const auto clientPlaces = ReadLocated(clientLog);
    const SPicture list = m_client.Picture("list");
    EXPECT_GT(CountPixels(list, Located(clientPlaces, GAME_ROWS), IsWhite), 30);
    EXPECT_GT(CountPixels(list, Located(clientPlaces, GAME_INFO), IsWhite), 60);
    // The setup of the host lists the other player, and the launch reached both machines' waiting room.
    EXPECT_NE(hostLog.find("Game setup: PLR_CONNECT Uesugi"), std::string::npos);
    EXPECT_NE(clientLog.find("Game setup: told the lobby server (notice 1, Uesugi)"), std::string::npos);
    EXPECT_FALSE(m_host.Picture("ingamelobby").IsBlank());
    EXPECT_FALSE(m_client.Picture("ingamelobby").IsBlank());
    // Both played in lockstep past the end date, and both reported the two of them drawn.
    for (const std::string& log : {hostLog, clientLog}) {
        const std::vector<SNote> notes = ReadNotes(log);
        const SNote* ended = FindNote(notes, "ended");
        ASSERT_TRUE(ended) << log;
        EXPECT_EQ(ended->date, "1560.1.7");
        EXPECT_EQ(ended->screen, "ingame");
        EXPECT_NE(log.find("Reported the end of lobby game 1 (2 drew)"), std::string::npos);
    }
    EXPECT_FALSE(m_host.Picture("ended").IsBlank());

    // The server: stopped cleanly, nothing in its error log, the game launched and counted.
    kill(m_serverPid, SIGTERM);
    EXPECT_EQ(FinishProcess(m_serverPid, 20), 0);
    m_serverPid = -1;
    EXPECT_EQ(ReadText(m_server / "logs" / "error.log"), "");
    const std::string system = ReadText(m_server / "logs" / "system.log");
    EXPECT_NE(system.find("Takeda creates game Takeda's Game"), std::string::npos) << system;
    std::unique_ptr<CDatabase> database = OpenSqliteDatabase((m_server / "lobby.db").string());
    ASSERT_TRUE(database);
    const CDatabaseResult games =
        database->Query(CLobbyStatement("SELECT name, creator, status FROM created_ostrel_games"));
    ASSERT_EQ(games.GetRowCount(), 1);
    EXPECT_EQ(games.GetField(0, 0), "Takeda's Game");
    EXPECT_EQ(games.GetField(0, 1), "Takeda");
    EXPECT_EQ(games.GetField(0, 2), "FINNISHED");
    const CDatabaseResult counts = database->Query(
        CLobbyStatement("SELECT id, started_games, joined_games FROM ostrel_users ORDER BY id"));
    ASSERT_GE(counts.GetRowCount(), 2);
    // Takeda (1) started the game, Uesugi (2) joined it.
    EXPECT_EQ(counts.GetField(0, 1), "1");
    EXPECT_EQ(counts.GetField(0, 2), "0");
    EXPECT_EQ(counts.GetField(1, 1), "0");
    EXPECT_EQ(counts.GetField(1, 2), "1");
    // Both ladder rows: one game started and finished, drawn, the scores as they were.
    const CDatabaseResult ladder = database->Query(CLobbyStatement(
        "SELECT user, started, finnished, won, lost, draw, score FROM ostrel_ladder ORDER BY user"));
    ASSERT_EQ(ladder.GetRowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(ladder.GetField(row, 2), "1") << row;
        EXPECT_EQ(ladder.GetField(row, 3), "0") << row;
        EXPECT_EQ(ladder.GetField(row, 4), "0") << row;
        EXPECT_EQ(ladder.GetField(row, 5), "1") << row;
        EXPECT_EQ(std::stod(ladder.GetField(row, 6)), 1000.0) << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameLobbyGlTest,
                         ::testing::Values(SScreen{1280, 720}, SScreen{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
