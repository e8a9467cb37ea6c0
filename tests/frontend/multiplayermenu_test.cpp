// The multiplayer menu: hosting, joining by address with every answer of the host the connection log
// tells, the local network search and its list, and the idle session put back whenever the menu is
// left without a game.
#include "source/frontend/multiplayermenu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/session/session.h"
#include "source/frontend/connectioninfo.h"
#include "source/frontend/frontend.h"
#include "source/frontend/gamesetup.h"
#include "source/frontend/networkmode.h"
#include "tests/frontend/frontendtestparts.h"
#include "tests/frontend/scriptedendpoint.h"
#include "tests/support/worldfixture.h"

namespace {

using frontendtest::CRecordingHost;
using frontendtest::CRecordingView;
using frontendtest::EndpointScript;

const std::string MENU = "multiplayer_menu/";
const std::string NAMING = "naming_window/";
const std::string CONNECT = "multiplayer_connect_menu/";

class MultiplayerMenuTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        worldtest::WorldTest::SetUp();
        SetNetworkMode(NETWORK_SINGLE_PLAYER);
        CGameSettings::GetInstance()->SetLastHost("10.0.0.9");
        m_host.ReplaceSession("InitialSession");
        m_frontEnd = std::make_unique<CFrontEnd>(m_host, m_view);
        m_frontEnd->Init();
        m_frontEnd->OnElementClicked("country_selection_panel/mainmenu_panel/multi_player_button", 0);
        m_menu = static_cast<CMultiplayerMenu*>(m_frontEnd->GetPanel(PANEL_MULTIPLAYER));
        m_view.texts[MENU + "playername"] = "Aki";
        m_host.calls.clear();
    }
    void TearDown() override {
        m_frontEnd.reset();
        m_host.session.reset();
        SetNetworkMode(NETWORK_SINGLE_PLAYER);
        worldtest::WorldTest::TearDown();
    }
    void Click(const std::string& path, int32_t value = 0) { m_frontEnd->OnElementClicked(path, value); }
    // The join by address as a player makes it: the button, the address typed, the confirm button.
    void JoinAddress(const std::string& typed) {
        Click(MENU + "join_direct");
        m_view.texts[NAMING + "edit"] = typed;
        Click(NAMING + "ok_host_button");
    }
    std::vector<std::string> LogTexts() const {
        std::vector<std::string> texts;
        auto it = m_view.lists.find(CONNECT + "info_list");
        if (it == m_view.lists.end()) return texts;
        for (const SFrontEndListEntry& row : it->second) texts.push_back(row.texts.front().second);
        return texts;
    }
    // A game as its host describes it (basic type server).
    static CSessionInfo Game(const std::string& name, const std::string& address) {
        return CSessionInfo("LobbySession", address, 1638, name, 0, 6, 1, 1, CChecksum(""), false);
    }

    frontendtest::CScriptedEndpoints m_endpoints;
    CRecordingHost m_host;
    CRecordingView m_view;
    std::unique_ptr<CFrontEnd> m_frontEnd;
    CMultiplayerMenu* m_menu = nullptr;
};

TEST_F(MultiplayerMenuTest, TheMainMenuOpensTheMenuAndItsBackButtonReturns) {
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_MULTIPLAYER);
    EXPECT_TRUE(m_view.IsShown("multiplayer_menu"));
    EXPECT_FALSE(m_view.IsShown("multiplayer_connect_menu"));
    EXPECT_FALSE(m_view.IsShown("naming_window"));
    EXPECT_EQ(m_view.texts[MENU + "scan"], "SCAN");
    Click(MENU + "back");
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_MAIN_MENU);
    EXPECT_FALSE(m_view.IsShown("multiplayer_menu"));
    ASSERT_TRUE(m_host.session);
    EXPECT_EQ(m_host.session->GetName(), "InitialSession");
}

TEST_F(MultiplayerMenuTest, HostingBuildsAServerSessionForTheNamedGameAndOpensTheSetup) {
    Click(MENU + "host");
    EXPECT_TRUE(m_view.IsShown("naming_window"));
    EXPECT_FALSE(m_view.IsShown("multiplayer_menu"));
    EXPECT_EQ(m_view.texts[NAMING + "Title"], "HOST_TITLE");
    EXPECT_EQ(m_view.texts[NAMING + "ok_host_button"], "HOST_BUTTON");
    m_view.texts[NAMING + "edit"] = "The Strait War";
    Click(NAMING + "ok_host_button");

    ASSERT_TRUE(m_host.session);
    EXPECT_EQ(m_host.session->GetMode(), SESSION_MODE_SERVER);
    EXPECT_EQ(m_host.session->GetName(), "LobbySession");
    const CSessionInfo& game = m_host.session->GetGameDescription();
    EXPECT_EQ(game.GetGameName(), "The Strait War");
    EXPECT_EQ(game.GetType(), CMultiplayerMenu::HOSTED_GAME_TYPE);
    EXPECT_EQ(game.GetPort(), CMultiplayerMenu::GAME_PORT);
    EXPECT_EQ(m_host.session->GetChecksum().GetName(), "akitsu");
    EXPECT_EQ(GetNetworkMode(), NETWORK_HOST);
    ASSERT_TRUE(m_frontEnd->GetConnectionInfo());
    EXPECT_EQ(m_frontEnd->GetConnectionInfo()->GetPlayerName(), "Aki");
    EXPECT_TRUE(m_frontEnd->GetConnectionInfo()->IsServer());
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_GAME_SETUP);
    EXPECT_FALSE(m_view.IsShown("naming_window"));
    // The host joins his own setup under the menu's name.
    EXPECT_NE(std::find(m_host.posts.begin(), m_host.posts.end(), "addplayer Aki 1 add"), m_host.posts.end());
}

// A game that cannot be hosted (no server endpoint in the program) leaves the player in the menu on the
// idle session, with the reason in the log.
TEST_F(MultiplayerMenuTest, AGameThatCannotBeHostedLeavesThePlayerInTheMenu) {
    CNetHost::RegisterFactory(SESSION_MODE_SERVER, nullptr);
    Click(MENU + "host");
    m_view.texts[NAMING + "edit"] = "The Strait War";
    Click(NAMING + "ok_host_button");
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_MULTIPLAYER);
    EXPECT_TRUE(m_view.IsShown("multiplayer_menu"));
    EXPECT_FALSE(m_view.IsShown("naming_window"));
    EXPECT_EQ(m_host.session->GetName(), "InitialSession");
    EXPECT_TRUE(Logged("The game could not be hosted on port 1638."));
}

// Every answer of the probe and the connect, as the log tells it; an attempt that ends without a game
// puts the idle session back.
TEST_F(MultiplayerMenuTest, TheConnectionLogTellsEachAnswerOfTheHost) {
    struct SCase {
        const char* name;
        int32_t probe;
        int32_t stateAfterProbe;
        bool connects;
        int32_t stateAfterRefusal;
        std::vector<std::string> log;
        const char* session;
    };
    const SCase cases[] = {
        {"no answer", 0, -1, true, -1, {"CONNECTING", "GAME_NOT_FOUND"}, "InitialSession"},
        {"a lobby server", 4, -1, true, -1, {"CONNECTING", "GAME_NOT_FOUND"}, "InitialSession"},
        {"an unnamed server", 3, -1, true, -1, {"CONNECTING", "GAME_NOT_FOUND"}, "InitialSession"},
        {"another version",
         6,
         SESSION_STATE_CHECKSUM_DIFFERS,
         true,
         -1,
         {"CONNECTING", "BAD_VERSION"},
         "InitialSession"},
        {"banned", 6, -1, false, SESSION_STATE_BANNED, {"CONNECTING", "BANNED"}, "InitialSession"},
        {"refused", 6, -1, false, -1, {"CONNECTING", "CONNECTION_FAILED"}, "InitialSession"},
        {"joined", 6, -1, true, -1, {"CONNECTING"}, "LobbySession"},
    };
    for (const SCase& test : cases) {
        SetUp();
        EndpointScript() = frontendtest::SEndpointScript();
        EndpointScript().probeAnswer = test.probe;
        EndpointScript().stateAfterProbe = test.stateAfterProbe;
        EndpointScript().connects = test.connects;
        EndpointScript().stateAfterRefusal = test.stateAfterRefusal;
        JoinAddress("  127.0.0.2 \t");
        EXPECT_EQ(LogTexts(), test.log) << test.name;
        EXPECT_EQ(m_menu->GetLog(), test.log) << test.name;
        ASSERT_TRUE(m_host.session) << test.name;
        EXPECT_EQ(m_host.session->GetName(), test.session) << test.name;
        EXPECT_EQ(EndpointScript().probes, 1) << test.name;
        // The trimmed address is joined and remembered.
        EXPECT_EQ(CGameSettings::GetInstance()->GetLastHost(), "127.0.0.2") << test.name;
        ASSERT_TRUE(m_frontEnd->GetConnectionInfo());
        EXPECT_EQ(m_frontEnd->GetConnectionInfo()->GetSessionInfo().GetAddress(), "127.0.0.2") << test.name;
        EXPECT_EQ(GetNetworkMode(), NETWORK_CLIENT) << test.name;
        const bool joined = test.session == std::string("LobbySession");
        EXPECT_EQ(m_frontEnd->GetCurrentPanel(), joined ? PANEL_GAME_SETUP : PANEL_MULTIPLAYER) << test.name;
        EXPECT_EQ(m_view.IsShown("multiplayer_connect_menu"), !joined) << test.name;
        if (joined) EXPECT_EQ(m_host.session->GetMachineId(), 2) << test.name;
        TearDown();
    }
    SetUp();
}

TEST_F(MultiplayerMenuTest, TheAddressFieldOffersTheLastHost) {
    Click(MENU + "join_direct");
    EXPECT_EQ(m_view.texts[NAMING + "Title"], "JOIN_IP_TITLE");
    EXPECT_EQ(m_view.texts[NAMING + "ok_host_button"], "JOIN_BUTTON");
    EXPECT_EQ(m_view.texts[NAMING + "edit"], "10.0.0.9");
    // Its back button returns to the menu without a join.
    Click(NAMING + "back_button");
    EXPECT_FALSE(m_view.IsShown("naming_window"));
    EXPECT_TRUE(m_view.IsShown("multiplayer_menu"));
    EXPECT_EQ(EndpointScript().probes, 0);
}

// A name that a player of the host's game already has: the join is given up, the log says why and the
// window stays until its back button, which puts the idle session back.
TEST_F(MultiplayerMenuTest, ATakenNameEndsTheJoinAndTheLogStaysUntilBack) {
    m_host.players.push_back({"Aki", 1, 0});
    JoinAddress("127.0.0.2");
    EXPECT_EQ(m_menu->GetLog(), (std::vector<std::string>{"CONNECTING", "NAME_TAKEN"}));
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_MULTIPLAYER);
    EXPECT_TRUE(m_view.IsShown("multiplayer_connect_menu"));
    EXPECT_EQ(EndpointScript().disconnects, 1);
    Click(CONNECT + "back");
    EXPECT_TRUE(m_view.IsShown("multiplayer_menu"));
    EXPECT_FALSE(m_view.IsShown("multiplayer_connect_menu"));
    EXPECT_EQ(m_host.session->GetName(), "InitialSession");
    EXPECT_NE(std::find(m_host.calls.begin(), m_host.calls.end(), "reset clear"), m_host.calls.end());
}

// The search lists each found game once, drops a game no longer found, lets a chosen game be joined,
// and stopping it puts the idle session back.
TEST_F(MultiplayerMenuTest, TheSearchListsFoundGamesOnceAndJoinsTheChosenOne) {
    const CSessionInfo summer = Game("Summer", "127.0.0.2"), winter = Game("Winter", "127.0.0.3");
    EndpointScript().games = {summer, winter, summer};
    Click(MENU + "scan");
    EXPECT_EQ(m_view.texts[MENU + "scan"], "STOP_SCAN");
    ASSERT_TRUE(m_host.session);
    EXPECT_TRUE(m_host.session->IsLanSearchRunning());
    m_frontEnd->Update(true);
    m_frontEnd->Update(true);
    const std::vector<SFrontEndListEntry>& rows = m_view.lists[MENU + "games"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].type, "local_game_entry");
    EXPECT_EQ(rows[0].texts[0].second, "Summer");
    EXPECT_EQ(rows[1].texts[1].second, "127.0.0.3:1638");
    // Nothing chosen: "join" is disabled and does nothing.
    EXPECT_EQ(m_view.states[MENU + "join"], BUTTON_DISABLED);
    Click(MENU + "join");
    EXPECT_EQ(EndpointScript().probes, 0);

    // The first game is no longer found: its row goes, the other keeps its place as the first.
    EndpointScript().games = {winter};
    m_frontEnd->Update(true);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].texts[0].second, "Winter");
    Click(MENU + "games/game", rows[0].userValue);
    EXPECT_EQ(m_view.values[MENU + "games"], 0);
    m_frontEnd->Update(true);
    EXPECT_EQ(m_view.states[MENU + "join"], BUTTON_NORMAL);
    // A second press lets it go again.
    Click(MENU + "games/game", rows[0].userValue);
    EXPECT_EQ(m_view.values[MENU + "games"], -1);
    m_frontEnd->Update(true);
    EXPECT_EQ(m_view.states[MENU + "join"], BUTTON_DISABLED);

    Click(MENU + "games/game", rows[0].userValue);
    Click(MENU + "join");
    ASSERT_TRUE(m_frontEnd->GetConnectionInfo());
    EXPECT_EQ(m_frontEnd->GetConnectionInfo()->GetSessionInfo(), winter);
    EXPECT_EQ(m_frontEnd->GetConnectionInfo()->GetSessionInfo().GetGameName(), "Winter");
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_GAME_SETUP);
    // A game described by its host (a server) is joined as a client all the same.
    EXPECT_EQ(m_host.session->GetMode(), SESSION_MODE_CLIENT);
    EXPECT_EQ(m_host.session->GetMachineId(), 2);
}

TEST_F(MultiplayerMenuTest, StoppingTheSearchOrLeavingPutsTheIdleSessionBack) {
    Click(MENU + "scan");
    Click(MENU + "scan");
    EXPECT_EQ(m_view.texts[MENU + "scan"], "SCAN");
    EXPECT_EQ(m_host.session->GetName(), "InitialSession");
    // A search started while hosting replaces the host's session; the lobby button stops it.
    Click(MENU + "host");
    m_view.texts[NAMING + "edit"] = "Game";
    SetNetworkMode(NETWORK_HOST);
    Click(MENU + "scan");
    EXPECT_TRUE(m_host.session->IsLanSearchRunning());
    Click(MENU + "metaserver");
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_LOBBY);
    EXPECT_EQ(m_host.session->GetName(), "InitialSession");
    EXPECT_EQ(m_view.texts[MENU + "scan"], "SCAN");
}

}  // namespace
