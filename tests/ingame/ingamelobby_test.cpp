// The in-game lobby without windows: who is missing, arrivals, departures, kicks, the start and the
// chat log's cap, on a local session.
#include "source/ingame/ingamelobby.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/session/session.h"

namespace {

// The game the lobby waits in: its players, the session it was handed and the commands it posted
// (named, not made).
class CFakeLobbyHost : public CInGameLobbyHost {
public:
    std::vector<SLobbyPlayer> players;
    std::vector<std::string> posted;
    // Owned here: SetSession takes over the pointer it is given, and GetSession only lends it out.
    std::unique_ptr<CSession> session;
    std::string localCharacterOf;
    bool left = false;

    std::vector<SLobbyPlayer> GetPlayers() const override { return players; }
    // Works in two passes, and the order matters: whoever holds the id loses it first, then the
    // named player gets it. Clearing last would wipe the id just given. The second pass does not
    // stop at the first match, so two records named "Kenji" both end up with machine 9 when 9
    // arrives.
    void AssignMachineId(const std::string& name, int32_t machineId) override {
        for (SLobbyPlayer& player : players) {
            if (player.machineId == machineId) player.machineId = -1;
        }
        for (SLobbyPlayer& player : players) {
            if (player.name == name) player.machineId = machineId;
        }
    }
    void TakePlayerCharacter(const std::string& name) override { localCharacterOf = name; }
    std::string GetPlayerTitleName() const override { return "d_asahara"; }
    CSession* GetSession() const override { return session.get(); }
    // Being handed the session already held must do nothing: reset() with its own pointer would
    // delete the session and leave the host holding a dangling one.
    void SetSession(CSession* handed) override {
        if (handed != session.get()) session.reset(handed);
    }
    void ReplaceWithLocalSession(const std::string& /*name*/) override { posted.push_back("local session"); }
    CChecksum GetChecksum() const override { return CChecksum(); }
    // Like the other Make functions, leaves a description in `last` and returns null, so a test
    // compares plain strings instead of commands.
    CCommand* MakePlayerConnected(const std::string& name, int32_t machineId, bool connected,
                                  CIdHolder* lobby) const override {
        // The suffix appears when the lobby is null or carries another id, so a test that expects
        // the bare text also checks which lobby was passed.
        last = "playerconnected " + name + " " + std::to_string(machineId) + (connected ? " in" : " out") +
               (lobby && lobby->GetId() == INGAME_LOBBY_ID ? "" : " (no lobby)");
        return nullptr;
    }
    CCommand* MakeRemovePlayer(const std::string& name, int32_t machineId) const override {
        last = "addplayer " + name + " " + std::to_string(machineId) + " remove";
        return nullptr;
    }
    CCommand* MakeStartGame() const override {
        last = "startgame";
        return nullptr;
    }
    CCommand* MakeChatMessage(const CChatRecord& line, CChatBuffer* /*buffer*/) const override {
        last = "chatmessage " + line.GetText();
        return nullptr;
    }
    // The pointer is null for every command made here, so what gets recorded is the text of the
    // latest Make call. This holds only while each command is posted before the next one is made.
    void PostCommand(CCommand* /*command*/) override { posted.push_back(last); }
    int32_t GetShieldSlot(uint32_t characterId) const override { return static_cast<int32_t>(characterId); }
    void ShowShield(CGuiElement* /*shield*/, int32_t /*slot*/) const override {}
    void LeaveGame() override { left = true; }
    CClock* CreateClock() const override { return nullptr; }

private:
    // Mutable because the Make functions that write it are const.
    mutable std::string last;
};

// The host's lobby (a local session stands for the game's server): "Tadashi" plays here, machine 1.
class InGameLobbyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Name and machine id come first in each record. The tests rely on this order: index 1 is
        // Kenji, index 2 is Aki.
        m_host.players = {{"Tadashi", 1, 11}, {"Kenji", 2, 12}, {"Aki", 3, 13}};
        // Mode 2: this machine hosts alone, no network.
        m_info.SetBasicType(SESSION_MODE_SINGLE_PLAYER);
    }
    // Tests may replace m_host.players before calling this. The lobby lives in the test's body, so
    // it is destroyed before the fixture members it was given.
    std::unique_ptr<CInGameLobby> Open(const std::string& player = "Tadashi") {
        return std::make_unique<CInGameLobby>(m_host, nullptr, player, m_info, &m_chat);
    }
    // Keeps the order of the lobby's list, so comparisons with the result check the order as well
    // as the names.
    static std::vector<std::string> Missing(const CInGameLobby& lobby) {
        std::vector<std::string> names;
        for (auto* node = lobby.GetMissingPlayers().GetHead(); node; node = node->GetNext())
            names.push_back(node->GetValue());
        return names;
    }
    // Counts whole-line matches, not lines that merely contain the text.
    static int32_t CountLines(const CInGameLobby& lobby, const std::string& text) {
        int32_t count = 0;
        for (const std::string& line : lobby.GetChatLines()) count += line == text ? 1 : 0;
        return count;
    }

    CFakeLobbyHost m_host;
    CSessionInfo m_info;
    CChatBuffer m_chat{nullptr, CId(4702, 9)};
};

TEST_F(InGameLobbyTest, TheHostListsEveryPlayerArrivesHimselfAndWaits) {
    auto lobby = Open();
    EXPECT_EQ(lobby->GetId(), INGAME_LOBBY_ID);
    ASSERT_TRUE(lobby->IsHost());
    // The session was handed to the game, under the lobby's own name.
    ASSERT_TRUE(m_host.session);
    EXPECT_EQ(m_host.session->GetName(), "ingame_session");
    EXPECT_EQ(lobby->GetSession(), m_host.session.get());
    ASSERT_EQ(lobby->GetEntries().size(), 3u);
    EXPECT_TRUE(lobby->GetEntries()[0]->IsKickHidden());
    EXPECT_FALSE(lobby->GetEntries()[1]->IsKickHidden());
    // Opening the lobby posts the host's own connection, yet he stays missing until PlayerArrived
    // is called for him too.
    EXPECT_EQ(Missing(*lobby), (std::vector<std::string>{"Tadashi", "Kenji", "Aki"}));
    EXPECT_EQ(m_host.posted, (std::vector<std::string>{"playerconnected Tadashi 1 in"}));
    EXPECT_EQ(lobby->GetChatLines(), (std::vector<std::string>{"WAITING_FOR_PLAYERS"}));

    // Nobody may start while anybody is missing.
    lobby->OnStartClicked(nullptr);
    // Still only the "playerconnected" from opening, so the click posted nothing.
    EXPECT_EQ(m_host.posted.size(), 1u);
    lobby->PlayerArrived("Tadashi", 1);
    EXPECT_EQ(m_host.localCharacterOf, "Tadashi");
    // Kenji returns on machine 5 though his record said 2: the arrival is matched by name and the
    // record takes the new id.
    lobby->PlayerArrived("Kenji", 5);
    lobby->PlayerArrived("Aki", 6);
    EXPECT_TRUE(Missing(*lobby).empty());
    EXPECT_EQ(CountLines(*lobby, "ALL_PLAYERS_HERE"), 1);
    EXPECT_EQ(m_host.players[1].machineId, 5);
    lobby->OnStartClicked(nullptr);
    EXPECT_EQ(m_host.posted.back(), "startgame");
    lobby->Close();
    EXPECT_TRUE(lobby->IsClosed());
}

TEST_F(InGameLobbyTest, AHostAloneIsAllThereAtOnce) {
    m_host.players = {{"Tadashi", 1, 11}};
    auto lobby = Open();
    lobby->PlayerArrived("Tadashi", 1);
    EXPECT_TRUE(Missing(*lobby).empty());
    EXPECT_EQ(lobby->GetChatLines(), (std::vector<std::string>{"WAITING_FOR_PLAYERS", "ALL_PLAYERS_HERE"}));
}

TEST_F(InGameLobbyTest, ASecondArrivalOfANameOrAnUnknownNameChangesNobody) {
    auto lobby = Open();
    lobby->PlayerArrived("Kenji", 5);
    // Two cases: a name already here, now on another machine, and a name the game has no record
    // of.
    for (const auto& arrival : std::vector<std::pair<std::string, int32_t>>{{"Kenji", 7}, {"Stranger", 8}}) {
        lobby->PlayerArrived(arrival.first, arrival.second);
        EXPECT_EQ(Missing(*lobby), (std::vector<std::string>{"Tadashi", "Aki"})) << arrival.first;
        // Passing the second arrival on to AssignMachineId would have moved Kenji from 5 to 7.
        EXPECT_EQ(m_host.players[1].machineId, 5) << arrival.first;
    }
    EXPECT_EQ(lobby->GetEntries().size(), 3u);
}

TEST_F(InGameLobbyTest, TwoRecordsOfOneNameBothTakeTheMachine) {
    m_host.players = {{"Tadashi", 1, 11}, {"Kenji", 2, 12}, {"Kenji", 4, 14}};
    auto lobby = Open();
    // Rows are made per record, not per name.
    ASSERT_EQ(lobby->GetEntries().size(), 3u);
    lobby->PlayerArrived("Kenji", 9);
    EXPECT_EQ(m_host.players[1].machineId, 9);
    EXPECT_EQ(m_host.players[2].machineId, 9);
    EXPECT_EQ(Missing(*lobby), (std::vector<std::string>{"Tadashi"}));
}

// A departure is told once, as "LOST_PLAYER" from the session's report; the row waits for him again,
// and no "ALL_PLAYERS_HERE" comes with it.
TEST_F(InGameLobbyTest, ADepartureShowsLostPlayerOnlyAndTheReturnIsAccepted) {
    auto lobby = Open();
    lobby->PlayerArrived("Tadashi", 1);
    lobby->PlayerArrived("Kenji", 5);
    lobby->PlayerArrived("Aki", 6);
    const size_t before = lobby->GetChatLines().size();
    lobby->PlayerLeft("Kenji", 5);
    // PlayerLeft itself must add no line, since the session's report does the telling.
    EXPECT_EQ(lobby->GetChatLines().size(), before);
    EXPECT_EQ(Missing(*lobby), (std::vector<std::string>{"Kenji"}));
    // The machine id stays with him until he comes back.
    EXPECT_EQ(m_host.players[1].machineId, 5);
    // A repeated departure must not list him as missing twice.
    lobby->PlayerLeft("Kenji", 5);
    EXPECT_EQ(Missing(*lobby), (std::vector<std::string>{"Kenji"}));
    lobby->PlayerArrived("Kenji", 7);
    EXPECT_TRUE(Missing(*lobby).empty());
    EXPECT_EQ(m_host.players[1].machineId, 7);
    // Once when Aki completed the lobby and once when Kenji came back; neither departure adds one.
    EXPECT_EQ(CountLines(*lobby, "ALL_PLAYERS_HERE"), 2);
}

TEST_F(InGameLobbyTest, AKickRemovesTheRowAndThePlayerFromTheGame) {
    auto lobby = Open();
    lobby->PlayerArrived("Tadashi", 1);
    lobby->PlayerArrived("Kenji", 5);
    CInGameLobbyEntry* aki = lobby->GetEntries()[2];
    lobby->RemovePlayer(*aki);
    ASSERT_EQ(lobby->GetEntries().size(), 2u);
    // Aki was the last one missing, so kicking him completes the lobby and brings the announcement
    // checked below.
    EXPECT_TRUE(Missing(*lobby).empty());
    // Aki never arrived, so the command carries machine 3 from his original record.
    EXPECT_EQ(m_host.posted.back(), "addplayer Aki 3 remove");
    EXPECT_EQ(CountLines(*lobby, "ALL_PLAYERS_HERE"), 1);
    // Kicking a player who was there already says nothing of the others.
    lobby->RemovePlayer(*lobby->GetEntries()[1]);
    EXPECT_EQ(CountLines(*lobby, "ALL_PLAYERS_HERE"), 1);
}

// A player the game took in after the lobby opened (his addplayer came first) is listed and accepted.
TEST_F(InGameLobbyTest, APlayerAddedAfterTheLobbyOpenedIsListedOnArrival) {
    auto lobby = Open();
    // Added behind the lobby's back: no row exists for him until PlayerArrived looks him up.
    m_host.players.push_back({"Late", 8, 15});
    lobby->PlayerArrived("Late", 8);
    ASSERT_EQ(lobby->GetEntries().size(), 4u);
    EXPECT_EQ(lobby->GetEntries()[3]->GetPlayer().name, "Late");
    // He arrived as he was listed, so he never counts as missing.
    EXPECT_EQ(Missing(*lobby), (std::vector<std::string>{"Tadashi", "Kenji", "Aki"}));
}

TEST_F(InGameLobbyTest, TheChatLogKeepsTheNewestLinesUpToItsCap) {
    auto lobby = Open();
    // Lines go into the chat buffer, not the lobby, so this also checks that the lobby listens to
    // it. The opening "WAITING_FOR_PLAYERS" line takes a place in the log too.
    for (int i = 0; i < 300; ++i) m_chat.AddLine(CStandardChatMessage("line " + std::to_string(i), "Kenji"));
    ASSERT_EQ(lobby->GetChatLines().size(), CInGameLobby::CHAT_LINE_LIMIT);
    EXPECT_EQ(lobby->GetChatLines().back(), CStandardChatMessage("line 299", "Kenji").GetText());
    // A closed lobby hears no more of the chat.
    lobby->Close();
    m_chat.AddLine(CStandardChatMessage("after", "Kenji"));
    // The buffer still accepts the line after Close; the lobby's own log must stay as it was.
    EXPECT_EQ(lobby->GetChatLines().back(), CStandardChatMessage("line 299", "Kenji").GetText());
}

TEST_F(InGameLobbyTest, TheBackButtonLeavesTheGame) {
    auto lobby = Open();
    lobby->OnBackClicked(nullptr);
    EXPECT_TRUE(m_host.left);
}

}  // namespace
