// Two kalgame processes, one hosting and one joining through the menus, played by replay scripts into
// the in-game lobby: both list both players, the joining player's chat line reaches the host, the
// host's start clears the lobby on both and the date runs on both; a kick in the lobby bans.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/application/replaytestkit.h"
#include "tests/support/sampleworld.h"

namespace fs = std::filesystem;

namespace {

using namespace replaytest;

// The host's copy of the sample world runs at 127.0.0.2, the joining machine's at 127.0.0.3, both on
// ports moved by an offset of this run; the scripts wait for each other by the pictures the other
// machine takes (wait machine).
class KalgameInGameLobbyGlTest : public ::testing::Test, public ::testing::WithParamInterface<SScreen> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            if (std::getenv("BRENNAGARD_REQUIRE_GL")) FAIL() << "no display";
            GTEST_SKIP() << "no display";
        }
        const std::string size = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
        for (SReplayFolder* machine : {&m_host, &m_client}) {
            const bool host = machine == &m_host;
            machine->folder =
                fs::temp_directory_path() / ("kalgame_ingamelobby_" + size + "_" +
                                             (host ? "host" : "client") + "_" + std::to_string(getpid()));
            fs::remove_all(machine->folder);
            CopySampleWorld(machine->folder);
            const fs::path path = machine->folder / "settings.txt";
            std::string settings =
                std::regex_replace(ReadText(path), std::regex(R"(size=\s*\{\s*x=\d+\s*y=\d+\s*\})"),
                                   "size=\n{\n\tx=" + std::to_string(GetParam().width) +
                                       "\n\ty=" + std::to_string(GetParam().height) + "\n}");
            settings = std::regex_replace(settings, std::regex(R"(lastplayer="")"),
                                          host ? "lastplayer=\"Tadashi\"" : "lastplayer=\"Kenji\"");
            std::ofstream(path, std::ios::binary) << settings;
        }
    }
    void TearDown() override {
        if (HasFailure()) return;
        fs::remove_all(m_host.folder);
        fs::remove_all(m_client.folder);
    }
    static std::string Picture(const SReplayFolder& machine, const std::string& name) {
        return (machine.folder / "Screenshots" / (name + ".bmp")).string();
    }
    std::pair<int, int> RunBoth(const std::string& host, const std::string& client) {
        const int32_t offset =
            24000 + static_cast<int32_t>(getpid() % 3000) * 2 + (GetParam().width > 1280 ? 1 : 0);
        const auto launcher = [offset](const char* own) {
            return std::string("env BRENNAGARD_NET_BIND=") + own +
                   " BRENNAGARD_NET_PORT_OFFSET=" + std::to_string(offset) + " SDL_AUDIODRIVER=dummy";
        };
        int hosted = -1;
        std::thread hosting([&] { hosted = m_host.RunKalgame(launcher("127.0.0.2"), host, ""); });
        const int joined = m_client.RunKalgame(launcher("127.0.0.3"), client, "");
        hosting.join();
        return {hosted, joined};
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
    // From the main menu into the setup of the host's game "Castle".
    static std::string HostMenus() {
        return "wait element single_player_button 600\n"
               "click multi_player_button\n"
               "wait element multiplayer_menu/host 600\n"
               "click multiplayer_menu/host\n"
               "wait element naming_window/edit 600\n"
               "type Castle\n"
               "click naming_window/ok_host_button\n"
               "wait element lobby/play_button 900\n";
    }
    // The other machine joins the host's game by its address once the host's picture is there.
    std::string JoinMenus(const std::string& hostPicture) const {
        return "wait element single_player_button 600\n"
               "wait machine " +
               Picture(m_host, hostPicture) +
               "\n"
               "click multi_player_button\n"
               "wait element multiplayer_menu/join_direct 600\n"
               "click multiplayer_menu/join_direct\n"
               "wait element naming_window/edit 600\n"
               "type 127.0.0.2\n"
               "click naming_window/ok_host_button\n"
               "wait element lobby/back_button 3000\n";
    }
    // The host starts the game from the lobby, unpauses it, and quits once the date has run on both.
    std::string HostStartsAndRuns() const {
        return "click ingame_lobby_window/start_button\n"
               "wait 30\n"
               "note started\n"
               "click icon_topbar_pause\n"
               "wait date 3000\n"
               "wait 5\n"
               "screenshot running\n"
               "note running\n"
               "wait machine " +
               Picture(m_client, "running") +
               "\n"
               "quit\n";
    }
    // The host's game of "Castle" from the main menu, the first start, the first character.
    static std::string HostSetup() {
        return HostMenus() +
               "wait element bookmarks_list/bookmark_entry#1 600\n"
               "click bookmarks_list/bookmark_entry#1 right\n"
               "wait element bookmark_characters/character_list_entry#0 600\n"
               "click bookmark_characters/character_list_entry#0 right\n"
               "wait 10\n"
               "screenshot hosted\n";
    }
    // The other machine joins by the address and takes the lord of a province far from the host's.
    std::string ClientSetup() const {
        return JoinMenus("hosted") +
               "wait 20\n"
               "click province 55\n"
               "wait 20\n"
               "screenshot joined\n";
    }

    SReplayFolder m_host;
    SReplayFolder m_client;
};

const char* const HOST_ROW = "multiplayer_list/ingame_multiplayer_entry#0/name";
const char* const CLIENT_ROW = "multiplayer_list/ingame_multiplayer_entry#1/name";

// From the game setup into the lobby: the host's start button waits for the other player, both machines
// list both, the other player's chat line reaches the host; the start clears the lobby on both and the
// date runs on both.
TEST_P(KalgameInGameLobbyGlTest, BothMachinesMeetInTheLobbyChatAndStart) {
    const std::string host = HostSetup() + "wait machine " + Picture(m_client, "joined") +
                             "\n"
                             "wait 20\n"
                             "click lobby/play_button\n"
                             "wait element ingame_lobby_window/start_button 3000\n"
                             "note lobby open\n"
                             "screenshot waiting\n"
                             "wait machine " +
                             Picture(m_client, "lobby") +
                             "\n"
                             "wait machine " +
                             Picture(m_client, "chatted") +
                             "\n"
                             "wait 30\n"
                             "screenshot chatseen\n"
                             "locate ingame_lobby_window\n"
                             "locate ingame_lobby_window/start_button\n"
                             "locate ingame_lobby_window/chatlog\n"
                             "locate " +
                             HOST_ROW + "\nlocate " + CLIENT_ROW +
                             "\nlocate multiplayer_list/ingame_multiplayer_entry#1/button_kick\n" +
                             HostStartsAndRuns();
    const std::string client = ClientSetup() +
                               "wait element ingame_lobby_window/lobby_chat_edit 3000\n"
                               "wait 20\n"
                               "screenshot lobby\n"
                               "locate " +
                               std::string(HOST_ROW) + "\nlocate " + CLIENT_ROW +
                               "\n"
                               "locate ingame_lobby_window/start_button\n"
                               "click ingame_lobby_window/lobby_chat_edit\n"
                               "type Greetings from the hills\n"
                               "key Return\n"
                               "wait 20\n"
                               "screenshot chatted\n"
                               "wait date 3000\n"
                               "note running\n"
                               "wait 5\n"
                               "screenshot running\n"
                               "locate ingame_lobby_window\n"
                               "wait machine " +
                               Picture(m_host, "running") +
                               "\n"
                               "quit\n";
    const std::pair<int, int> codes = RunBoth(host, client);
    ASSERT_EQ(codes.first, 0) << ReadText(m_host.folder / "stderr.txt");
    ASSERT_EQ(codes.second, 0) << ReadText(m_client.folder / "stderr.txt");
    EXPECT_EQ(m_host.ReplayErrors(), "");
    EXPECT_EQ(m_client.ReplayErrors(), "");
    EXPECT_EQ(Unexpected(m_host.ErrorLog()), "");
    EXPECT_EQ(Unexpected(m_client.ErrorLog()), "");

    const std::string hostLog = m_host.GameLog();
    const std::string clientLog = m_client.GameLog();
    const auto hostPlaces = ReadLocated(hostLog);
    const auto clientPlaces = ReadLocated(clientLog);
    // Both list both players, each name in white on its own row.
    const SPicture chatseen = m_host.Picture("chatseen");
    const SPicture lobby = m_client.Picture("lobby");
    for (const char* row : {HOST_ROW, CLIENT_ROW}) {
        EXPECT_GT(CountPixels(chatseen, Located(hostPlaces, row), IsWhite), 20) << row;
        EXPECT_GT(CountPixels(lobby, Located(clientPlaces, row), IsWhite), 20) << row;
    }
    EXPECT_GE(Located(hostPlaces, CLIENT_ROW).y, Located(hostPlaces, HOST_ROW).Bottom());
    // The joining machine counts the host here (his arrival ran before its lobby opened).
    EXPECT_NE(clientLog.find("Found Tadashi"), std::string::npos) << clientLog;
    // The host kicks the other player only; the other machine has no start button.
    EXPECT_GT(Located(hostPlaces, "multiplayer_list/ingame_multiplayer_entry#1/button_kick").width, 0);
    EXPECT_EQ(Located(clientPlaces, "ingame_lobby_window/start_button").width, 0);
    // The host's start waited for the other player: disabled while he was missing, enabled when here.
    const size_t open = hostLog.find("Replay note: lobby open");
    const size_t arrived = hostLog.find("Found Kenji");
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(arrived, std::string::npos);
    const SRect start = Located(hostPlaces, "ingame_lobby_window/start_button");
    ASSERT_GT(start.width, 0);
    const int32_t enabledLetters = CountPixels(chatseen, start, IsWhite);
    EXPECT_GT(enabledLetters, 20);
    if (open < arrived) {
        EXPECT_LT(CountPixels(m_host.Picture("waiting"), start, IsWhite), enabledLetters / 2);
    }
    // The other player's line, in the host's chat log.
    EXPECT_NE(hostLog.find("Kenji\xA7!: Greetings from the hills"), std::string::npos);
    const SRect chat = Located(hostPlaces, "ingame_lobby_window/chatlog");
    ASSERT_GT(chat.height, 40);
    EXPECT_GT(CountPixels(chatseen, chat, IsWhite),
              CountPixels(m_host.Picture("waiting"), chat, IsWhite) + 30);

    // The start cleared the lobby on both machines, and the date runs on both.
    EXPECT_EQ(Located(clientPlaces, "ingame_lobby_window").width, 0);
    const std::vector<SNote> hostNotes = ReadNotes(hostLog);
    const std::vector<SNote> clientNotes = ReadNotes(clientLog);
    const SNote* started = FindNote(hostNotes, "started");
    const SNote* hostRunning = FindNote(hostNotes, "running");
    const SNote* clientRunning = FindNote(clientNotes, "running");
    ASSERT_TRUE(started && hostRunning && clientRunning) << hostLog;
    EXPECT_EQ(started->screen, "ingame");
    EXPECT_NE(hostRunning->date, started->date);
    EXPECT_NE(clientRunning->date, started->date);
    EXPECT_FALSE(m_host.Picture("running").IsBlank());
}

// The host kicks the other player in the lobby: his row goes on the host, and the other machine is told
// it was banned; its back button takes it to the main menu.
TEST_P(KalgameInGameLobbyGlTest, AKickInTheLobbyBans) {
    const std::string host = HostSetup() + "wait machine " + Picture(m_client, "joined") +
                             "\n"
                             "wait 20\n"
                             "click lobby/play_button\n"
                             "wait element ingame_lobby_window/start_button 3000\n"
                             "wait machine " +
                             Picture(m_client, "lobby") +
                             "\n"
                             "wait 10\n"
                             "click multiplayer_list/ingame_multiplayer_entry#1/button_kick\n"
                             "wait 30\n"
                             "screenshot kicked\n"
                             "locate multiplayer_list/ingame_multiplayer_entry#1\n"
                             "wait machine " +
                             Picture(m_client, "banned") +
                             "\n"
                             "quit\n";
    const std::string client = ClientSetup() +
                               "wait element ingame_lobby_window/lobby_chat_edit 3000\n"
                               "wait 20\n"
                               "screenshot lobby\n"
                               "wait machine " +
                               Picture(m_host, "kicked") +
                               "\n"
                               "wait 60\n"
                               "screenshot banned\n"
                               "locate ingame_lobby_window/chatlog\n"
                               "click ingame_lobby_window/back_button\n"
                               "wait element multi_player_button 900\n"
                               "note main menu\n"
                               "quit\n";
    const std::pair<int, int> codes = RunBoth(host, client);
    ASSERT_EQ(codes.first, 0) << ReadText(m_host.folder / "stderr.txt");
    ASSERT_EQ(codes.second, 0) << ReadText(m_client.folder / "stderr.txt");
    EXPECT_EQ(m_host.ReplayErrors(), "");
    EXPECT_EQ(m_client.ReplayErrors(), "");
    EXPECT_EQ(Unexpected(m_host.ErrorLog()), "");
    EXPECT_EQ(Unexpected(m_client.ErrorLog()), "");
    const std::string hostLog = m_host.GameLog();
    const std::string clientLog = m_client.GameLog();
    EXPECT_NE(hostLog.find("Player removed Kenji"), std::string::npos);
    EXPECT_EQ(Located(ReadLocated(hostLog), "multiplayer_list/ingame_multiplayer_entry#1").width, 0);
    EXPECT_NE(clientLog.find("Lobby status BANNED"), std::string::npos) << clientLog;
    // The line is there to read: the chat log holds more letters than before the kick.
    const SRect chat = Located(ReadLocated(clientLog), "ingame_lobby_window/chatlog");
    ASSERT_GT(chat.height, 40);
    EXPECT_GT(CountPixels(m_client.Picture("banned"), chat, IsWhite),
              CountPixels(m_client.Picture("lobby"), chat, IsWhite) + 30);
    const SNote* back = FindNote(ReadNotes(clientLog), "main menu");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->screen, "frontend");
}

// The host picks a saved game in the setup once the other machine has joined: the file reaches the other
// machine (whose save folder lacks it), which stores it byte for byte; both load it, meet in the lobby,
// and the date runs on both from the save's day.
TEST_P(KalgameInGameLobbyGlTest, ASavePickedByTheHostReachesTheOtherMachineAndBothPlayIt) {
    const fs::path hostSave = m_host.folder / "save games" / "akitsu_start.kdv";
    const fs::path clientSave = m_client.folder / "save games" / "akitsu_start.kdv";
    fs::create_directories(hostSave.parent_path());
    fs::copy_file(fs::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/game/akitsu_start.kdv", hostSave,
                  fs::copy_options::overwrite_existing);
    ASSERT_FALSE(fs::exists(clientSave));
    const std::string host = HostMenus() +
                             "wait 10\n"
                             "screenshot hosted\n"
                             "wait machine " +
                             Picture(m_client, "arrived") +
                             "\n"
                             "wait 20\n"
                             "click savedgame_tab\n"
                             "wait element save_games_list/savegameentry#0 600\n"
                             "click save_games_list/savegameentry#0\n"
                             "wait element save_characters/character_list_entry#0 3000\n"
                             "wait 60\n"
                             "screenshot saved\n"
                             "click save_characters/character_list_entry#0 right\n"
                             // The other machine's share (the file received, stored and loaded) may
                             // take long on a loaded computer: its end is this machine's line.
                             "wait log Game setup: SAVE_TRANSFER_DONE\n"
                             "wait machine " +
                             Picture(m_client, "joined") +
                             "\n"
                             "wait 20\n"
                             "click lobby/play_button\n"
                             "wait element ingame_lobby_window/start_button 3000\n"
                             "wait machine " +
                             Picture(m_client, "lobby") +
                             "\n"
                             "wait 30\n" +
                             HostStartsAndRuns();
    const std::string client = JoinMenus("hosted") +
                               "wait 20\n"
                               "screenshot arrived\n"
                               "wait machine " +
                               Picture(m_host, "saved") +
                               "\n"
                               "wait 20\n"
                               "screenshot received\n"
                               "click province 55\n"
                               "wait 20\n"
                               "screenshot joined\n"
                               "wait element ingame_lobby_window/lobby_chat_edit 3000\n"
                               "wait 20\n"
                               "screenshot lobby\n"
                               "wait date 3000\n"
                               "note running\n"
                               "wait 5\n"
                               "screenshot running\n"
                               "wait machine " +
                               Picture(m_host, "running") +
                               "\n"
                               "quit\n";
    const std::pair<int, int> codes = RunBoth(host, client);
    ASSERT_EQ(codes.first, 0) << ReadText(m_host.folder / "stderr.txt");
    ASSERT_EQ(codes.second, 0) << ReadText(m_client.folder / "stderr.txt");
    EXPECT_EQ(m_host.ReplayErrors(), "");
    EXPECT_EQ(m_client.ReplayErrors(), "");
    EXPECT_EQ(Unexpected(m_host.ErrorLog()), "");
    EXPECT_EQ(Unexpected(m_client.ErrorLog()), "");
    // The other machine stored the host's file as it is.
    ASSERT_TRUE(fs::exists(clientSave));
    EXPECT_EQ(ReadText(clientSave), ReadText(hostSave));
    const std::string hostLog = m_host.GameLog();
    const std::string clientLog = m_client.GameLog();
    const SNote* started = FindNote(ReadNotes(hostLog), "started");
    const SNote* hostRunning = FindNote(ReadNotes(hostLog), "running");
    const SNote* clientRunning = FindNote(ReadNotes(clientLog), "running");
    ASSERT_TRUE(started && hostRunning && clientRunning) << hostLog;
    EXPECT_EQ(started->screen, "ingame");
    EXPECT_NE(hostRunning->date, started->date);
    EXPECT_NE(clientRunning->date, started->date);
    EXPECT_FALSE(m_client.Picture("running").IsBlank());
}

INSTANTIATE_TEST_SUITE_P(Screens, KalgameInGameLobbyGlTest,
                         ::testing::Values(SScreen{1280, 720}, SScreen{1920, 1080}),
                         [](const ::testing::TestParamInfo<SScreen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
