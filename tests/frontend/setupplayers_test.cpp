// The players of a multiplayer game setup: their rows by the addplayer and set_controller hooks, the
// host's kick and ban, the chat and the status lines, and the game session's events.
#include "source/frontend/gamesetup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/session/session.h"
#include "source/characters/character.h"
#include "source/frontend/connectioninfo.h"
#include "source/frontend/frontend.h"
#include "source/frontend/networkmode.h"
#include "tests/frontend/frontendtestparts.h"
#include "tests/frontend/scriptedendpoint.h"
#include "tests/support/worldfixture.h"

namespace {

using frontendtest::CRecordingHost;
using frontendtest::CRecordingView;
using frontendtest::EndpointScript;

const std::string LIST = "lobby/multiplayer/multiplayer_list";
const std::string CHAT = "lobby/chatlog";
const std::string CHAT_EDIT = "lobby/lobby_chat_edit";

class SetupPlayersTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        worldtest::WorldTest::SetUp();
        m_oda = AddCharacter(101, "Oda");
        SetNetworkMode(NETWORK_HOST);
        m_frontEnd = std::make_unique<CFrontEnd>(m_host, m_view);
        m_frontEnd->Init();
        // A hosted game, as the multiplayer menu leaves it.
        const CSessionInfo game("LobbySession", "localhost", 1638, "Game", 0, 6, 1, 1, CChecksum(""), false);
        m_frontEnd->SetConnectionInfo(CConnectionInfo("Aki", game, true));
        m_host.SetSession(new CSession(game, "LobbySession"));
        m_frontEnd->PreparePanel(PANEL_GAME_SETUP);
        m_frontEnd->SwitchPanel(PANEL_GAME_SETUP);
        m_setup = m_frontEnd->GetGameSetup();
        m_host.posts.clear();
    }
    void TearDown() override {
        m_frontEnd.reset();
        m_host.session.reset();
        SetNetworkMode(NETWORK_SINGLE_PLAYER);
        worldtest::WorldTest::TearDown();
    }
    // The addplayer hooks as every machine runs them.
    void Join(const std::string& name, int32_t machine) {
        m_host.players.push_back({name, machine, 0});
        m_setup->PlayerAdded({name, machine, 0});
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        auto it = m_view.lists.find(LIST);
        if (it == m_view.lists.end()) return rows;
        for (const SFrontEndListEntry& row : it->second) rows.push_back(row.type + " " + row.texts[0].second);
        return rows;
    }
    bool Posted(const std::string& post) const {
        return std::find(m_host.posts.begin(), m_host.posts.end(), post) != m_host.posts.end();
    }

    frontendtest::CScriptedEndpoints m_endpoints;
    CRecordingHost m_host;
    CRecordingView m_view;
    std::unique_ptr<CFrontEnd> m_frontEnd;
    CGameSetup* m_setup = nullptr;
    CCharacter* m_oda = nullptr;
};

// Only the host's rows for the other players carry kick and ban; the count reads the rows.
TEST_F(SetupPlayersTest, EveryPlayerHasARowAndOnlyTheHostsRowsOfOthersCarryKickAndBan) {
    for (const int32_t mode : {NETWORK_HOST, NETWORK_CLIENT}) {
        SetUp();
        SetNetworkMode(mode);
        m_host.machine = mode == NETWORK_HOST ? 1 : 2;
        Join("Aki", 1);
        Join("Ren", 2);
        const char* other = mode == NETWORK_HOST ? "multiplayer_entry_server Ren" : "multiplayer_entry Ren";
        const char* own = "multiplayer_entry Aki";
        EXPECT_EQ(Rows(), (std::vector<std::string>{own, other})) << mode;
        m_frontEnd->Update(true);
        EXPECT_EQ(m_view.texts["lobby/multiplayer_tabs/list_label"], "2 FE_PLAYERS");
        EXPECT_EQ(m_view.lists[LIST][1].userValue, 2);
        TearDown();
    }
    SetUp();
}

TEST_F(SetupPlayersTest, ClientRowsHaveNoButtons) {
    SetNetworkMode(NETWORK_CLIENT);
    m_host.machine = 2;
    Join("Aki", 1);
    Join("Ren", 2);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"multiplayer_entry Aki", "multiplayer_entry Ren"}));
    // A click that no button of a client's row makes changes nothing.
    m_frontEnd->OnElementClicked(LIST + "/button_kick", 1);
    EXPECT_TRUE(m_host.posts.empty());
}

TEST_F(SetupPlayersTest, ARowShowsItsCharacterAndGoesWithItsPlayerAndTheLogSaysSo) {
    Join("Aki", 1);
    Join("Ren", 2);
    m_setup->PlayerChanged({"Ren", 2, 101});
    EXPECT_EQ(m_view.texts[LIST + "/1/name"], "Ren (" + m_oda->GetFullName() + ")");
    EXPECT_EQ(m_view.shields[LIST + "/1/player_shield"], 101);
    EXPECT_EQ(m_view.shields[LIST + "/0/player_shield"], 0);
    m_setup->PlayerRemoved({"Ren", 2, 101});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"multiplayer_entry Aki"}));
    // A machine without a row changes nothing and says nothing.
    const size_t notices = m_setup->GetNotices().size();
    m_setup->PlayerRemoved({"Nobody", 7, 0});
    EXPECT_EQ(m_setup->GetNotices().size(), notices);
    std::vector<std::string> expected = {"CONNECTED", "PLR_CONNECT", "PLR_CONNECT", "PLR_DISC"};
    EXPECT_EQ(m_setup->GetNotices(), expected);
}

// The kick hands the character back to the AI, removes the machine and the player everywhere and tells
// every machine; the ban refuses the address and leaves the character alone.
TEST_F(SetupPlayersTest, KickAndBanRemoveTheMachineAndTellEveryMachine) {
    Join("Aki", 1);
    Join("Ren", 2);
    m_setup->PlayerChanged({"Ren", 2, 101});
    m_frontEnd->OnElementClicked(LIST + "/button_kick", 2);
    EXPECT_EQ(m_host.posts,
              (std::vector<std::string>{"set_controller 0 101 2", "addplayer Ren 2 remove", "command"}));
    EXPECT_EQ(EndpointScript().kicked, std::vector<int32_t>{2});
    m_host.RunPostedCommands();
    ASSERT_FALSE(m_setup->GetChatLines().empty());
    EXPECT_EQ(m_setup->GetChatLines().back(), "PLAYER_KICKED");

    Join("Kai", 3);
    m_host.posts.clear();
    m_frontEnd->OnElementClicked(LIST + "/button_ban", 3);
    EXPECT_EQ(m_host.posts, (std::vector<std::string>{"addplayer Kai 3 remove", "command"}));
    EXPECT_EQ(EndpointScript().kicked, (std::vector<int32_t>{2, 3}));
    EXPECT_TRUE(m_host.session->IsBanned(0x7F000001 + 3));
    EXPECT_FALSE(m_host.session->IsBanned(0x7F000001 + 2));
    m_host.RunPostedCommands();
    EXPECT_EQ(m_setup->GetChatLines().back(), "PLAYER_BANNED");
    // The host's own row has no buttons: a kick of his machine is not made.
    m_host.posts.clear();
    m_frontEnd->OnElementClicked(LIST + "/button_kick", 1);
    EXPECT_TRUE(m_host.posts.empty());
}

TEST_F(SetupPlayersTest, TheChatSendsTrimmedLinesAndNothingForBlanks) {
    m_view.texts[CHAT_EDIT] = " \t \n";
    m_frontEnd->OnElementClicked(CHAT_EDIT, 0);
    EXPECT_TRUE(m_host.posts.empty());
    EXPECT_EQ(m_view.texts[CHAT_EDIT], " \t \n");
    m_view.texts[CHAT_EDIT] = "  the pass is ours \n";
    m_frontEnd->OnElementClicked(CHAT_EDIT, 0);
    EXPECT_EQ(m_host.posts, std::vector<std::string>{"command"});
    EXPECT_EQ(m_view.texts[CHAT_EDIT], "");
    m_host.RunPostedCommands();
    EXPECT_EQ(m_setup->GetChatLines().back(), CStandardChatMessage("the pass is ours", "Aki").GetText());
    EXPECT_EQ(m_view.lists[CHAT].back().texts[0].first, "messagelogtext");
}

TEST_F(SetupPlayersTest, TheSessionsEventsAreReported) {
    Join("Aki", 1);
    Join("Ren", 2);
    // Machines lost: a player who held one is removed on every machine; one nobody held is skipped.
    m_host.session->AddMachine(2);
    m_host.session->AddMachine(5);
    m_host.session->RemoveMachine(2);
    m_host.session->RemoveMachine(5);
    m_setup->OnSessionEvent(SESSION_EVENT_MACHINES_LOST);
    EXPECT_EQ(m_host.posts, (std::vector<std::string>{"addplayer Ren 2 remove", "command"}));
    m_host.RunPostedCommands();
    EXPECT_EQ(m_setup->GetChatLines().back(), "LOST_PLR Ren");
    std::vector<int32_t> left;
    m_host.session->TakeDepartedMachines(left);
    EXPECT_TRUE(left.empty());

    // The host lost, twice: said once.
    m_setup->OnSessionEvent(SESSION_EVENT_SERVER_LOST);
    m_setup->OnSessionEvent(SESSION_EVENT_SERVER_LOST);
    EXPECT_EQ(std::count(m_setup->GetNotices().begin(), m_setup->GetNotices().end(), "SERVER_LOST"), 1);
    EXPECT_FALSE(m_setup->IsConnected());

    // A machine's admission and the session's word after the host-lost event are expected: no line.
    m_setup->OnSessionEvent(SESSION_EVENT_MACHINE_JOINED);
    m_setup->OnSessionEvent(SESSION_EVENT_SERVER_LOST_HANDLED);
    EXPECT_EQ(std::count_if(m_log.begin(), m_log.end(),
                            [](const SLogLine& line) {
                                return line.m_text.find("Unhandled network notification") !=
                                       std::string::npos;
                            }),
              0);
    // Another code is logged once.
    m_setup->OnSessionEvent(12);
    m_setup->OnSessionEvent(12);
    EXPECT_EQ(std::count_if(
                  m_log.begin(), m_log.end(),
                  [](const SLogLine& line) { return line.m_text == "Unhandled network notification 12\n"; }),
              1);
}

// Removed by the host: the notice says why (banned or sent away) and its button leads back; without a
// notice the setup is left at the next frame, never inside the session's own update.
TEST_F(SetupPlayersTest, ARemovedMachineIsToldWhyAndLeavesTheSetup) {
    for (const bool banned : {false, true}) {
        SetUp();
        m_view.notices.clear();
        SetNetworkMode(NETWORK_CLIENT);
        if (banned) m_host.session->SetState(SESSION_STATE_BANNED);
        m_setup->OnSessionEvent(SESSION_EVENT_DROPPED);
        EXPECT_EQ(m_setup->GetNotices().back(), "YOUKICKED");
        ASSERT_EQ(m_view.notices.size(), 1u);
        EXPECT_EQ(m_view.notices[0], banned ? "BANNED" : "YOUKICKED");
        EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_GAME_SETUP);
        m_frontEnd->Update(true);
        EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_MAIN_MENU);
        EXPECT_EQ(m_host.session->GetName(), "InitialSession");
        TearDown();
    }
    SetUp();
    m_view.noticeShown = true;
    m_setup->OnSessionEvent(SESSION_EVENT_DROPPED);
    m_frontEnd->Update(true);
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_GAME_SETUP);
    m_frontEnd->OnElementClicked("DefaultInfoDialog/AgreeButton", 0);
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_MAIN_MENU);
}

}  // namespace
