// The lobby windows: logging in to a lobby server over a scripted endpoint, every answer of the server
// the windows show, the keepalive, leaving, the offline login, the chat and its channels, the list of
// announced games, announcing and hosting, joining with and without a password, and what the game
// setup of a lobby game tells the server.
#include "source/frontend/metaserverwindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/session/session.h"
#include "source/frontend/channelhandler.h"
#include "source/frontend/connectioninfo.h"
#include "source/frontend/frontend.h"
#include "source/frontend/gamelisthandler.h"
#include "source/frontend/gamesetup.h"
#include "source/frontend/networkmode.h"
#include "source/lobby/channelmessages.h"
#include "source/lobby/gamemessages.h"
#include "source/lobby/lobbymessages.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/loginmessages.h"
#include "source/lobby/md5.h"
#include "source/lobby/metaserverchannel.h"
#include "tests/frontend/frontendtestparts.h"
#include "tests/frontend/scriptedendpoint.h"
#include "tests/support/worldfixture.h"

namespace {

using frontendtest::CRecordingHost;
using frontendtest::CRecordingView;
using frontendtest::EndpointScript;

// An element's path is its window's name, a slash and its own name; these constants hold the part
// up to the slash. The view's texts, lists and checks are looked up by the exact path, so the
// spelling "Metasever" in some of the names has to stay as it is.
const std::string LOGIN = "MetaserverLoginWindow/";
const std::string OUTER = "MetaseverMainLoginWindow/";
const std::string MAIN = "MetaseverMainWindow/";
const std::string CREATE = "CreateMetaGameWindow/";
const std::string PASSWORD = "JoinGamePassword/";
const std::string CHAT = "MetaserverChatWindow/";
const std::string CHANNELS = "ChannelListActionWindow/";
const std::string GAMES = "GameListActionWindow/";
const std::string INFO = "GamesInfowindow/";

// Runs CMetaServerWindows inside a real front end, with the test playing the server. What the
// windows send is read back from the endpoint script's lobbyPosted through Posted, and what the
// server would say is built as a command and executed at once by Answer. The recording view keeps
// texts, lists, check marks and shown windows by path, so a test types by writing a text and
// presses by calling Click. Time is moved on by adding to m_host.clock.
class MetaServerWindowsTest : public worldtest::WorldTest {
protected:
    // Each test begins with the login window open. The settings are filled before the front end is
    // built, because the login shows the last player's name and the session takes the server's
    // address from them.
    void SetUp() override {
        worldtest::WorldTest::SetUp();
        SetNetworkMode(NETWORK_SINGLE_PLAYER);
        CGameSettings::GetInstance()->SetServerAddress("127.0.0.1");
        CGameSettings::GetInstance()->SetLastPlayer("Aki");
        // With the probe answer 4 a login goes on to connect; the answers 0 and 6, tried in a test
        // below, end it before a session is made.
        EndpointScript().probeAnswer = 4;
        m_host.ReplaceSession("InitialSession");
        m_frontEnd = std::make_unique<CFrontEnd>(m_host, m_view);
        m_frontEnd->Init();
        m_frontEnd->SwitchPanel(PANEL_LOBBY);
        // The pointer is borrowed from the front end and must not be used after m_frontEnd is
        // reset. The cast is unchecked and holds as long as PANEL_LOBBY is a CMetaServerWindows.
        m_windows = static_cast<CMetaServerWindows*>(m_frontEnd->GetPanel(PANEL_LOBBY));
    }
    // The front end was built on the host, so it goes before the host's two sessions are released.
    void TearDown() override {
        m_frontEnd.reset();
        m_host.lobby.reset();
        m_host.session.reset();
        SetNetworkMode(NETWORK_SINGLE_PLAYER);
        worldtest::WorldTest::TearDown();
    }
    // Goes straight to the front end by path. For a row of a list the value has to be the row's
    // user value, not its place.
    void Click(const std::string& path, int32_t value = 0) { m_frontEnd->OnElementClicked(path, value); }
    // The boxes are filled by writing to the view's texts, from which the windows read them when
    // the button is pressed.
    void TypeLogin(const std::string& name, const std::string& password) {
        m_view.texts[LOGIN + "LoginNameEditbox"] = name;
        m_view.texts[LOGIN + "LoginPassEditbox"] = password;
        Click(LOGIN + "LoginButton");
    }
    // The posted lobby messages of the type, in order.
    template <class Message>
    std::vector<Message*> Posted() const {
        // The pointers are borrowed from lobbyPosted, so those found earlier are dead once a test
        // clears it.
        std::vector<Message*> found;
        for (const auto& command : EndpointScript().lobbyPosted)
            if (auto* message = dynamic_cast<Message*>(command.get())) found.push_back(message);
        return found;
    }
    // Takes ownership of the answer and destroys it on return, so whatever the windows want to
    // keep of it they must copy while it executes.
    void Answer(CCommand* answer) {
        std::unique_ptr<CCommand> owned(answer);
        owned->Execute();
    }
    // Logs in as Aki, answered with the code.
    void LogIn(int32_t code = 1) {
        // The blanks and the tab around both texts are there to be trimmed: the name must arrive
        // as "Aki" and the digest must be that of "secret".
        TypeLogin("  Aki ", " secret\t");
        // Exactly one request may be there, so a test that logs in again has to clear lobbyPosted
        // first. A failing ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(Posted<CRequestLoginMessage>().size(), 1u);
        const CRequestLoginMessage& request = *Posted<CRequestLoginMessage>().back();
        // The response hands back the client number of the request. Code 1 accepts the login, and
        // 7 is the user number that later messages must carry.
        Answer(new CLoginResponseMessage(code, request.GetLoginClient(), 7, 0, 0, 0));
    }
    // Gathers the texts of one named child over all rows, in the order of the list. The list is
    // looked up with find, so asking for one that was not filled gives an empty result and adds no
    // entry to the view.
    std::vector<std::string> Rows(const std::string& list, const std::string& child) const {
        std::vector<std::string> texts;
        auto it = m_view.lists.find(list);
        if (it == m_view.lists.end()) return texts;
        for (const SFrontEndListEntry& row : it->second)
            for (const auto& text : row.texts)
                if (text.first == child) texts.push_back(text.second);
        return texts;
    }
    // The numeric address, port 1638 and the creator "Hana" are looked for again once the game is
    // joined. The status is what the game list filters by.
    static CMetaServerGame Game(const std::string& name, int32_t status, const std::string& password = "") {
        CMetaServerGame game(4, 0x7F000002, 1638, name, "Hana", false, password,
                             CMetaServerDateTime{2026, 12, 26, 4, 5});
        game.SetStatus(status);
        game.SetIdentity(31);
        return game;
    }
    // The message gets pointers to copies that are destroyed when this function returns. Tests
    // press rows and join afterwards, so the windows have to work from copies of their own.
    void ListGames(const std::vector<CMetaServerGame>& games) {
        std::vector<CMetaServerGame*> pointers;
        std::vector<std::unique_ptr<CMetaServerGame>> owned;
        for (const CMetaServerGame& game : games) {
            owned.push_back(std::make_unique<CMetaServerGame>(game));
            pointers.push_back(owned.back().get());
        }
        Answer(new CGameListMessage(0, 0, pointers, 1));
    }
    // The game list's row of the index is pressed.
    void PressGame(size_t index) {
        // The index counts the rows shown, not the games sent, since the list leaves some games
        // out; the row's user value leads back to its game.
        const auto& rows = m_view.lists[GAMES + "ChannelListing"];
        ASSERT_LT(index, rows.size());
        Click(GAMES + "ChannelListing/ChannelSelectionButton", rows[index].userValue);
    }

    // Declared first and so destroyed last: the scripted endpoints are still there while the host,
    // the view and the front end go.
    frontendtest::CScriptedEndpoints m_endpoints;
    CRecordingHost m_host;
    CRecordingView m_view;
    std::unique_ptr<CFrontEnd> m_frontEnd;
    CMetaServerWindows* m_windows = nullptr;
};

TEST_F(MetaServerWindowsTest, TheConnectMenuOpensTheLoginWithTheLastPlayersName) {
    // SetUp has already opened the lobby, so the test leaves it first in order to come back
    // through the menu's button.
    m_frontEnd->SwitchPanel(PANEL_MULTIPLAYER);
    Click("multiplayer_menu/metaserver");
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_LOBBY);
    EXPECT_TRUE(m_view.IsShown("MetaserverLoginWindow"));
    EXPECT_TRUE(m_view.IsShown("MetaseverMainLoginWindow"));
    EXPECT_FALSE(m_view.IsShown("MetaseverMainWindow"));
    EXPECT_EQ(m_view.texts[LOGIN + "LoginNameEditbox"], "Aki");
    EXPECT_EQ(m_view.masks[LOGIN + "LoginPassEditbox"], "*");
}

TEST_F(MetaServerWindowsTest, ALoginSendsTheTrimmedNameAndTheDigestAndKeepsNoPassword) {
    LogIn();
    const CRequestLoginMessage& request = *Posted<CRequestLoginMessage>().front();
    EXPECT_EQ(request.GetUserName(), "Aki");
    // The digest is taken of the trimmed password: " secret" with a tab behind it gives the digest
    // of "secret".
    EXPECT_EQ(request.GetPasswordDigest(), MD5::HexOf("secret"));
    ASSERT_NE(m_host.lobby, nullptr);
    EXPECT_EQ(m_host.lobby->GetName(), "METASERVER_CLIENTSESSION");
    EXPECT_EQ(m_host.lobby->GetAddress(), "127.0.0.1");
    // The text is compared letter for letter, as the windows spell it.
    EXPECT_EQ(m_view.texts[LOGIN + "LoginResultText"], "Login Successfull");
    EXPECT_TRUE(m_view.IsShown("MetaseverMainWindow"));
    EXPECT_FALSE(m_view.IsShown("MetaserverLoginWindow"));
    // The typed password is gone from its box, and only its digest travels on.
    EXPECT_EQ(m_view.texts[LOGIN + "LoginPassEditbox"], "");
    EXPECT_EQ(m_host.lobbyUser, "Aki");
    EXPECT_EQ(m_host.lobbyDigest, MD5::HexOf("secret"));
    // The host and the windows both keep the digest, since each later message to the server is
    // stamped with the name and the digest.
    EXPECT_EQ(m_windows->GetUserDigest(), MD5::HexOf("secret"));
    EXPECT_EQ(CGameSettings::GetInstance()->GetLastPlayer(), "Aki");
    // The last player was "Aki" before the login too, so the name alone would not show that it was
    // stored; the count of saves does.
    EXPECT_EQ(m_host.settingsHost.saves, 1);
    // Showing the windows joins GENERAL with the login's number and asks for the channels.
    const auto joins = Posted<CJoinChannelMessage>();
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0]->GetChannel(), "GENERAL");
    // This is the user number that LogIn put into the server's response.
    EXPECT_EQ(joins[0]->GetUser(), 7u);
    EXPECT_EQ(joins[0]->GetVerifiedUser(), "Aki");
    EXPECT_EQ(joins[0]->GetVerifiedPass(), MD5::HexOf("secret"));
    ASSERT_EQ(Posted<CRequestMessage>().size(), 1u);
    // Kind 1 asks for the channels; the game list's refresh sends kind 2.
    EXPECT_EQ(Posted<CRequestMessage>()[0]->GetKind(), 1);
    // The cursor has to be back to normal however the login ends; the tests of refused and failed
    // logins check the same.
    EXPECT_EQ(m_view.cursor, CURSOR_NORMAL);
}

TEST_F(MetaServerWindowsTest, TheOldTestLoginIsAnOrdinaryOnlineLogin) {
    // The request is posted and left unanswered, so the main window stays hidden. The same name
    // and password go offline in a later test, where the host's lobbyOffline is set: that flag
    // decides, not the name.
    TypeLogin("kivu", "kivu");
    ASSERT_EQ(Posted<CRequestLoginMessage>().size(), 1u);
    EXPECT_EQ(Posted<CRequestLoginMessage>()[0]->GetUserName(), "kivu");
    EXPECT_FALSE(m_windows->IsOffline());
    EXPECT_FALSE(m_view.IsShown("MetaseverMainWindow"));
}

TEST_F(MetaServerWindowsTest, EveryRefusedLoginShowsItsTextAndStaysOnTheLogin) {
    // Each answer code of a refused login with the text that the window must show for it.
    const std::pair<int32_t, const char*> cases[] = {
        {2, "Bad password!"},
        {3, "Bad username!"},
        {5, "You have been banned!"},
        {6, "User allready logged in."},
    };
    for (const auto& test : cases) {
        // LogIn expects exactly one login request, so those of the case before are dropped. All
        // the cases use one front end, which also shows that a refused player can try again.
        EndpointScript().lobbyPosted.clear();
        LogIn(test.first);
        EXPECT_EQ(m_view.texts[LOGIN + "LoginResultText"], test.second) << test.first;
        EXPECT_TRUE(m_view.IsShown("MetaserverLoginWindow")) << test.first;
        EXPECT_FALSE(m_view.IsShown("MetaseverMainWindow")) << test.first;
        // Joining GENERAL belongs to showing the main window, so a refused login must not post it.
        EXPECT_TRUE(Posted<CJoinChannelMessage>().empty()) << test.first;
        EXPECT_EQ(m_view.cursor, CURSOR_NORMAL) << test.first;
    }
}

TEST_F(MetaServerWindowsTest, AServerThatDoesNotAnswerOrRefusesLeavesTheLoginWithItsReason) {
    // One way for a connection to fail: the answer to the probe, whether the endpoint then
    // connects, the session state it is left with, the text to be shown, and whether the host
    // still has a lobby session afterwards.
    struct SCase {
        int32_t probe;
        bool connects;
        int32_t stateAfterProbe;
        const char* text;
        bool sessionKept;
    };
    // The first two cases end at the probe, before a session is made, and come first while the
    // host has none yet. The last two get past the probe with 4 and fail on connecting, so their
    // session remains. A state of differing checksums turns the general failure into
    // MS_BAD_VERSION.
    const SCase cases[] = {
        {0, true, -1, "MS_CONNECTION_FAILED", false},
        {6, true, -1, "MS_CONNECTION_FAILED", false},
        {4, false, -1, "MS_CONNECTION_FAILED", true},
        {4, false, SESSION_STATE_CHECKSUM_DIFFERS, "MS_BAD_VERSION\n", true},
    };
    for (const SCase& test : cases) {
        EndpointScript().probeAnswer = test.probe;
        EndpointScript().connects = test.connects;
        EndpointScript().stateAfterProbe = test.stateAfterProbe;
        EndpointScript().lobbyPosted.clear();
        TypeLogin("Aki", "secret");
        EXPECT_EQ(m_view.texts[LOGIN + "LoginResultText"], test.text) << test.probe;
        EXPECT_EQ(m_host.lobby != nullptr, test.sessionKept) << test.probe;
        // A login request may go out only over a session that has connected, which none of the
        // cases reaches.
        EXPECT_TRUE(Posted<CRequestLoginMessage>().empty()) << test.probe;
        EXPECT_EQ(m_view.cursor, CURSOR_NORMAL) << test.probe;
    }
}

TEST_F(MetaServerWindowsTest, AKeepaliveGoesOnlyAfterMoreThanTenSeconds) {
    LogIn();
    // Exactly ten seconds is not yet more than ten, so nothing is sent.
    m_host.clock += 10.0;
    m_windows->Update();
    EXPECT_TRUE(Posted<CKeepAliveMessage>().empty());
    // At 10.5 seconds the first update sends and starts the wait anew, so the second update at the
    // same time adds nothing.
    m_host.clock += 0.5;
    m_windows->Update();
    m_windows->Update();
    ASSERT_EQ(Posted<CKeepAliveMessage>().size(), 1u);
    EXPECT_EQ(Posted<CKeepAliveMessage>()[0]->GetVerifiedPass(), MD5::HexOf("secret"));
    // Counted from the last keepalive: the clock stands at 21.0 and the one before went at 10.5.
    m_host.clock += 10.5;
    m_windows->Update();
    EXPECT_EQ(Posted<CKeepAliveMessage>().size(), 2u);
}

TEST_F(MetaServerWindowsTest, LeavingLogsOutAndGoesBackToTheConnectMenu) {
    LogIn();
    Click(MAIN + "Backbutton");
    // The logout can still be read although the session is gone, because the script holds the
    // posted messages and the session does not.
    ASSERT_EQ(Posted<CLogoutMessage>().size(), 1u);
    EXPECT_EQ(Posted<CLogoutMessage>()[0]->GetVerifiedUser(), "Aki");
    EXPECT_EQ(m_host.lobby, nullptr);
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_MULTIPLAYER);
    // Both handlers end with the login, so references taken from them earlier must not be used
    // after leaving.
    EXPECT_EQ(m_windows->GetChannelHandler(), nullptr);
    EXPECT_EQ(m_windows->GetGameListHandler(), nullptr);
    // Coming back shows the login again.
    m_frontEnd->SwitchPanel(PANEL_LOBBY);
    EXPECT_TRUE(m_view.IsShown("MetaserverLoginWindow"));
}

TEST_F(MetaServerWindowsTest, ReturningWhileLoggedInShowsTheMainWindowAtOnce) {
    LogIn();
    // Going to another panel hides the windows but does not log out; the session stays, which is
    // why coming back needs no second login.
    m_frontEnd->SwitchPanel(PANEL_MAIN_MENU);
    EXPECT_FALSE(m_view.IsShown("MetaseverMainWindow"));
    m_frontEnd->SwitchPanel(PANEL_LOBBY);
    EXPECT_TRUE(m_view.IsShown("MetaseverMainWindow"));
    EXPECT_FALSE(m_view.IsShown("MetaserverLoginWindow"));
    // Every showing joins GENERAL again.
    EXPECT_EQ(Posted<CJoinChannelMessage>().size(), 2u);
}

TEST_F(MetaServerWindowsTest, RefusedCredentialsAndALostServerGoBackToTheLogin) {
    // The first pass has the server refuse the player by a message, the second has the session
    // report the server lost. Both must end in the same place with the same text.
    for (int pass = 0; pass < 2; ++pass) {
        LogIn();
        // Shows that the login had built the handler, so that finding it null below means
        // something.
        ASSERT_NE(m_windows->GetChannelHandler(), nullptr);
        if (pass == 0) {
            Answer(new CNotConnectedMessage(0, 0));
        } else {
            m_host.lobby->OnServerLost();
        }
        EXPECT_EQ(m_windows->GetChannelHandler(), nullptr) << pass;
        EXPECT_TRUE(m_view.IsShown("MetaserverLoginWindow")) << pass;
        EXPECT_EQ(m_view.texts[LOGIN + "LoginResultText"], "MS_CONNECTION_LOST") << pass;
        // The login request of this pass is dropped, because LogIn in the next one expects to find
        // a single request.
        EndpointScript().lobbyPosted.clear();
    }
}

// ---- Offline ----

TEST_F(MetaServerWindowsTest, OfflineTheWindowsSendNothingAndJoinGoesNowhere) {
    // Set before the login, which is where the windows choose between the server and offline use.
    m_host.lobbyOffline = true;
    TypeLogin("kivu", "kivu");
    // Offline the server is not even probed.
    EXPECT_EQ(EndpointScript().probes, 0);
    EXPECT_TRUE(EndpointScript().lobbyPosted.empty());
    EXPECT_TRUE(m_windows->IsOffline());
    ASSERT_NE(m_host.lobby, nullptr);
    // There is still a session object, under another name, so code that asks the host for its
    // lobby session finds one.
    EXPECT_EQ(m_host.lobby->GetName(), "MetaDummy");
    EXPECT_TRUE(m_view.IsShown("MetaseverMainWindow"));
    // The member list is filled with fifteen placeholder names, as no server sends any.
    EXPECT_EQ(Rows(CHANNELS + "ChannelUserListing", "button_text"), std::vector<std::string>(15, "TestUser"));
    // A minute is far beyond the ten seconds after which an online player sends a keepalive.
    m_host.clock += 60.0;
    m_windows->Update();
    Click(GAMES + "RefreshButton");
    Click(CHANNELS + "JoinButton");
    // The join of the offline list asks for a password of no game, and its button does nothing.
    Click(GAMES + "JoinButton");
    EXPECT_TRUE(m_view.IsShown("JoinGamePassword"));
    m_view.texts[PASSWORD + "HostEditBox"] = "";
    Click(PASSWORD + "JoinGameButton");
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_LOBBY);
    EXPECT_EQ(m_frontEnd->GetConnectionInfo(), nullptr);
    // Announcing only closes the window.
    Click(MAIN + "CreateGame");
    Click(CREATE + "StartGameButton");
    EXPECT_FALSE(m_view.IsShown("CreateMetaGameWindow"));
    Click(MAIN + "Backbutton");
    // lobbyPosted is not cleared anywhere in this test, so this covers the login, the update,
    // refreshing, joining, announcing and leaving together.
    EXPECT_TRUE(EndpointScript().lobbyPosted.empty());
}

// ---- Chat and channels ----

TEST_F(MetaServerWindowsTest, TheChatKeepsTheNewestFiveHundredLines) {
    LogIn();
    CLobbyChatWindow& chat = m_windows->GetChannelHandler()->GetChatWindow();
    // 499 notices and the chat line after them make 500, which is the limit itself, so nothing is
    // dropped yet.
    for (int i = 0; i < 499; ++i) chat.AddNotice("notice " + std::to_string(i));
    Answer(new CDistributeChatMessage("line 499", 0, 0, true));
    EXPECT_EQ(Rows(CHAT + "MetaChat", "ChatMemberText").size(), 500u);
    Answer(new CDistributeChatMessage("line 500", 0, 0, false));
    chat.AddNotice("notice 501");
    const std::vector<std::string> rows = Rows(CHAT + "MetaChat", "ChatMemberText");
    ASSERT_EQ(rows.size(), 500u);
    // Two lines past the limit push out the two oldest, notices 0 and 1, so the list now starts
    // with notice 2. The chat line is then at place 498 and the last notice at 499.
    EXPECT_EQ(rows.front(), "notice 2");
    EXPECT_EQ(rows[498], "\xA7Yline 500");
    EXPECT_EQ(rows.back(), "notice 501");
}

TEST_F(MetaServerWindowsTest, ALongLineContinuesOnRowsInWhite) {
    LogIn();
    // The view splits after six characters. The colour prefix in front of the text takes two of
    // them, so the first row holds four letters. The later rows get their prefix after the split
    // and hold up to six: 13 letters become 4, 6 and 3.
    m_view.wrapChars = 6;
    Answer(new CDistributeChatMessage("abcdefghijklm", 0, 0, false));
    EXPECT_EQ(Rows(CHAT + "MetaChat", "ChatMemberText"), (std::vector<std::string>{"\xA7Y"
                                                                                   "abcd",
                                                                                   "\xA7W"
                                                                                   "efghij",
                                                                                   "\xA7W"
                                                                                   "klm"}));
    // A new line also moves the chat to its end.
    EXPECT_FALSE(m_view.scrolledToEnd.empty());
}

TEST_F(MetaServerWindowsTest, TypedLinesGoToTheChannelOnlyOnceInOne) {
    LogIn();
    const std::string edit = CHAT + "ChatWindowEditBox";
    m_view.texts[edit] = "hello";
    // LogIn has asked to join GENERAL but the server has not answered. Until a member list arrives
    // the player is in no channel, and the line turns into a notice instead of being sent.
    Click(CHAT + "ChatSendButton");
    EXPECT_TRUE(Posted<CChatTextMessage>().empty());
    EXPECT_EQ(Rows(CHAT + "MetaChat", "ChatMemberText").back(), "You are not in a channel.");
    // The member list is what puts the player into the channel; from here on typed lines are sent.
    Answer(new CChannelUserListMessage("GENERAL", 0, 0, {"Aki", "Hana"}, LOBBY_ROLE_CHANNEL_LIST));
    // Plain text goes out behind a colour prefix with its own blanks kept, so "  spaced " stays as
    // typed. A line that begins with a slash is a command and must go unchanged, or the server
    // would not find the slash at the front.
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {{"hello", "\xA7Whello"}, {"/join Tea", "/join Tea"}, {"  spaced ", "\xA7W  spaced "}};
    for (const auto& test : cases) {
        EndpointScript().lobbyPosted.clear();
        m_view.texts[edit] = test.typed;
        // The click is on the edit box itself and not on the send button; both send the line.
        Click(edit);
        ASSERT_EQ(Posted<CChatTextMessage>().size(), 1u) << test.typed;
        EXPECT_EQ(Posted<CChatTextMessage>()[0]->GetText(), test.sent);
        EXPECT_EQ(m_view.texts[edit], "");
    }
    EndpointScript().lobbyPosted.clear();
    m_view.texts[edit] = "   ";
    Click(CHAT + "ChatSendButton");
    EXPECT_TRUE(Posted<CChatTextMessage>().empty());
    // A line of blanks is not sent and stays in the box, while a line that is sent empties it.
    EXPECT_EQ(m_view.texts[edit], "   ");
}

TEST_F(MetaServerWindowsTest, MembersComeAndGoWithNoticesButNotThePlayersOwn) {
    LogIn();
    CChannelHandler& channels = *m_windows->GetChannelHandler();
    Answer(new CChannelUserListMessage("GENERAL", 0, 0, {"Aki", "Hana"}, LOBBY_ROLE_CHANNEL_LIST));
    // The same list comes twice on purpose: the members must not be doubled, and there must be one
    // JOINED_CHANNEL notice, not two.
    Answer(new CChannelUserListMessage("GENERAL", 0, 0, {"Aki", "Hana"}, LOBBY_ROLE_CHANNEL_LIST));
    EXPECT_EQ(channels.GetCurrentChannel(), "GENERAL");
    EXPECT_EQ(m_view.texts[CHAT + "MetaChatWindowTextBox"], "GENERAL");
    // Of these four changes two show up. The player's own arrival brings no notice, and neither
    // does the leaving of someone who is not on the list; Ren is added and Hana removed, each with
    // a notice.
    Answer(new CChatUsersChangeMessage(true, "Aki", "GENERAL", 0, 0));
    Answer(new CChatUsersChangeMessage(true, "Ren", "GENERAL", 0, 0));
    Answer(new CChatUsersChangeMessage(false, "Hana", "GENERAL", 0, 0));
    Answer(new CChatUsersChangeMessage(false, "Nobody", "GENERAL", 0, 0));
    EXPECT_EQ(Rows(CHANNELS + "ChannelUserListing", "button_text"), (std::vector<std::string>{"Aki", "Ren"}));
    EXPECT_EQ(Rows(CHAT + "MetaChat", "ChatMemberText"),
              (std::vector<std::string>{"JOINED_CHANNEL", "USER_JOINED_CHANNEL", "USER_LEFT_CHANNEL"}));
    // An empty member list changes nothing.
    Answer(new CChannelUserListMessage("Tea", 0, 0, {}, LOBBY_ROLE_CHANNEL_LIST));
    EXPECT_EQ(channels.GetCurrentChannel(), "GENERAL");
    EXPECT_EQ(Rows(CHANNELS + "ChannelUserListing", "button_text").size(), 2u);
}

TEST_F(MetaServerWindowsTest, AChannelOfTheListIsJoinedByItsButton) {
    LogIn();
    // The login has already posted a join of GENERAL, which would spoil the counts below.
    EndpointScript().lobbyPosted.clear();
    // No channel is chosen yet, so the button has nothing to join.
    Click(CHANNELS + "JoinButton");
    EXPECT_TRUE(Posted<CJoinChannelMessage>().empty());
    // The channels live in the test and the message gets their addresses, so they must last until
    // the answer has run.
    CMetaServerChannel general("GENERAL", 0);
    CMetaServerChannel tea("Tea house", 1);
    Answer(new CChannelListReplyMessage(0, 0, {&general, &tea}));
    const auto& rows = m_view.lists[CHANNELS + "ChannelListing"];
    ASSERT_EQ(rows.size(), 2u);
    Click(CHANNELS + "ChannelListing/ChannelSelectionButton", rows[1].userValue);
    // A second press on the same row keeps the choice and does not take it back.
    Click(CHANNELS + "ChannelListing/ChannelSelectionButton", rows[1].userValue);
    Click(CHANNELS + "JoinButton");
    // The two presses on the row post nothing; the one join comes from the button.
    ASSERT_EQ(Posted<CJoinChannelMessage>().size(), 1u);
    EXPECT_EQ(Posted<CJoinChannelMessage>()[0]->GetChannel(), "Tea house");
    EXPECT_EQ(Posted<CJoinChannelMessage>()[0]->GetPassword(), "");
    Click(CHANNELS + "RefreshButton");
    // Refreshing empties the list at once, before the server has answered, and then asks for the
    // channels again.
    EXPECT_TRUE(m_view.lists[CHANNELS + "ChannelListing"].empty());
    EXPECT_EQ(Posted<CRequestMessage>().back()->GetKind(), 1);
}

// ---- Games ----

TEST_F(MetaServerWindowsTest, OnlyNewAndPublicSavedGamesAreListed) {
    LogIn();
    EXPECT_EQ(m_view.texts[INFO + "GameInfoBox"], "METASERVER_GAME_INFO");
    Click(GAMES + "RefreshButton");
    EXPECT_EQ(Posted<CRequestMessage>().back()->GetKind(), 2);
    std::vector<CMetaServerGame> games;
    // One game for each status from 0 to 5, of which 0 and 5 are to be listed.
    for (int32_t status = 0; status <= 5; ++status)
        games.push_back(Game("Game " + std::to_string(status), status));
    // Its status is one that is listed, so a game without a name must appear, under three dots.
    games.push_back(Game("", 0));
    ListGames(games);
    EXPECT_EQ(Rows(GAMES + "ChannelListing", "button_text"),
              (std::vector<std::string>{"Game 0", "Game 5", "..."}));
    // The selection button carries the same text as the row's label.
    EXPECT_EQ(Rows(GAMES + "ChannelListing", "ChannelSelectionButton"),
              (std::vector<std::string>{"Game 0", "Game 5", "..."}));
    // A join without a choice does nothing.
    Click(GAMES + "JoinButton");
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_LOBBY);
}

TEST_F(MetaServerWindowsTest, AGameWithoutPasswordIsJoinedThroughTheConnectMenu) {
    LogIn();
    ListGames({Game("Open", 0)});
    PressGame(0);
    EXPECT_EQ(m_view.texts[INFO + "GameInfoBox"], "METASERVER_GAME_INFO");
    Click(GAMES + "JoinButton");
    // With no password on the game the window that asks for one is skipped and the join starts at
    // once.
    EXPECT_FALSE(m_view.IsShown("JoinGamePassword"));
    ASSERT_NE(m_frontEnd->GetConnectionInfo(), nullptr);
    const CSessionInfo& info = m_frontEnd->GetConnectionInfo()->GetSessionInfo();
    EXPECT_EQ(info.GetNumericAddress(), 0x7F000002u);
    EXPECT_EQ(info.GetPort(), 1638);
    EXPECT_EQ(info.GetGameName(), "Open");
    // The connection is made as a client, and the network mode must agree with it.
    EXPECT_FALSE(m_frontEnd->GetConnectionInfo()->IsServer());
    EXPECT_EQ(m_frontEnd->GetConnectionInfo()->GetPlayerName(), "Aki");
    EXPECT_EQ(GetNetworkMode(), NETWORK_CLIENT);
    // The lobby session keeps the joined game, from which the game setup later takes the creator
    // and the password for its own messages.
    ASSERT_NE(GetLobbySessionGame(m_host.lobby.get()), nullptr);
    EXPECT_EQ(GetLobbySessionGame(m_host.lobby.get())->GetCreator(), "Hana");
}

TEST_F(MetaServerWindowsTest, ThePasswordWindowChecksItsOwnCopyOfTheGame) {
    LogIn();
    ListGames({Game("Locked", 0, "plum")});
    PressGame(0);
    Click(GAMES + "JoinButton");
    EXPECT_TRUE(m_view.IsShown("JoinGamePassword"));
    EXPECT_EQ(m_frontEnd->GetConnectionInfo(), nullptr);
    m_view.texts[PASSWORD + "HostEditBox"] = "pear";
    Click(PASSWORD + "JoinGameButton");
    // The refusal is written into the edit box over the typed text, so the password has to be
    // typed anew.
    EXPECT_EQ(m_view.texts[PASSWORD + "HostEditBox"], "BAD PASSWORD");
    EXPECT_EQ(m_frontEnd->GetConnectionInfo(), nullptr);
    // The list is refilled while the window waits: the window's game is its own copy.
    ListGames({Game("Other", 0)});
    m_view.texts[PASSWORD + "HostEditBox"] = "plum";
    Click(PASSWORD + "JoinGameButton");
    ASSERT_NE(m_frontEnd->GetConnectionInfo(), nullptr);
    // The list now holds only "Other", yet the game that was joined is the one the window was
    // opened for.
    EXPECT_EQ(m_frontEnd->GetConnectionInfo()->GetSessionInfo().GetGameName(), "Locked");
    EXPECT_EQ(GetLobbySessionGame(m_host.lobby.get())->GetPassword(), "plum");
}

TEST_F(MetaServerWindowsTest, ALockedGameWhosePasswordTheServerKeepsTakesTheTypedOne) {
    LogIn();
    // The server has put this marker in place of the password, so the windows know that there is
    // one but cannot compare it.
    ListGames({Game("Locked", 0, LOBBY_HIDDEN_GAME_PASSWORD)});
    PressGame(0);
    Click(GAMES + "JoinButton");
    ASSERT_TRUE(m_view.IsShown("JoinGamePassword"));
    m_view.texts[PASSWORD + "HostEditBox"] = "";
    Click(PASSWORD + "JoinGameButton");
    // An empty entry is refused even though the true password is not known here.
    EXPECT_EQ(m_view.texts[PASSWORD + "HostEditBox"], "BAD PASSWORD");
    EXPECT_EQ(m_frontEnd->GetConnectionInfo(), nullptr);
    m_view.texts[PASSWORD + "HostEditBox"] = "plum";
    Click(PASSWORD + "JoinGameButton");
    ASSERT_NE(m_frontEnd->GetConnectionInfo(), nullptr);
    // The typed password takes the marker's place in the session's game, so that is what later
    // messages to the server will carry.
    EXPECT_EQ(GetLobbySessionGame(m_host.lobby.get())->GetPassword(), "plum");
}

TEST_F(MetaServerWindowsTest, AnAnnouncedGameIsHostedWhenTheServerHasIt) {
    LogIn();
    Click(MAIN + "CreateGame");
    EXPECT_TRUE(m_view.IsShown("CreateMetaGameWindow"));
    // While the window for a new game is open, the chat makes room for it.
    EXPECT_FALSE(m_view.IsShown("MetaserverChatWindow"));
    // The proposed name is made from the name the player logged in with.
    EXPECT_EQ(m_view.texts[CREATE + "HostEditBox"], "Aki's Game");
    m_view.texts[CREATE + "HostPassEditBox"] = "plum";
    Click(CREATE + "StartGameButton");
    // Without the tick the password is not given.
    ASSERT_EQ(Posted<CAnnounceMessage>().size(), 1u);
    EXPECT_EQ(Posted<CAnnounceMessage>()[0]->GetGame()->GetPassword(), "");
    m_view.checks[CREATE + "UsePasswordCheckBox"] = true;
    // The first announcement has not been answered, so the window still takes a click and a second
    // message goes out, this time with the password.
    Click(CREATE + "StartGameButton");
    ASSERT_EQ(Posted<CAnnounceMessage>().size(), 2u);
    const CMetaServerGame& announced = *Posted<CAnnounceMessage>()[1]->GetGame();
    EXPECT_EQ(announced.GetPassword(), "plum");
    EXPECT_EQ(announced.GetCreator(), "Aki");
    EXPECT_EQ(announced.GetName(), "Aki's Game");
    EXPECT_TRUE(Posted<CAnnounceMessage>()[1]->IsAnnouncement());
    // Announcing alone does not start hosting; the panel changes on the server's answer.
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_LOBBY);
    // The server sends the game back with an identity of its own, here 44.
    CMetaServerGame stored(announced);
    stored.SetIdentity(44);
    Answer(new CAnnounceDoneMessage(stored, 0, 0));
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_GAME_SETUP);
    EXPECT_EQ(GetNetworkMode(), NETWORK_HOST);
    ASSERT_NE(m_frontEnd->GetConnectionInfo(), nullptr);
    EXPECT_TRUE(m_frontEnd->GetConnectionInfo()->IsServer());
    EXPECT_EQ(m_frontEnd->GetConnectionInfo()->GetSessionInfo().GetGameName(), "Aki's Game");
    // The session must keep the server's copy and not the one that was announced, because the
    // launch names the game by this identity.
    EXPECT_EQ(GetLobbySessionGame(m_host.lobby.get())->GetIdentity(), 44);
}

TEST_F(MetaServerWindowsTest, ClosingASubWindowBringsTheLobbyBack) {
    LogIn();
    Click(MAIN + "CreateGame");
    // Nothing was announced, so closing the window has only to bring back what opening it had
    // hidden.
    Click(CREATE + "BackButton");
    EXPECT_FALSE(m_view.IsShown("CreateMetaGameWindow"));
    EXPECT_TRUE(m_view.IsShown("MetaseverMainWindow"));
    EXPECT_TRUE(m_view.IsShown("MetaserverChatWindow"));
    EXPECT_TRUE(m_view.IsShown("GameListActionWindow"));
}

// ---- The game setup of a lobby game ----

TEST_F(MetaServerWindowsTest, TheHostsSetupLaunchesThroughTheServerAndWithdrawsOnLeaving) {
    LogIn();
    Click(MAIN + "CreateGame");
    Click(CREATE + "StartGameButton");
    // Copied, because the game in the posted message is gone once lobbyPosted is cleared below.
    CMetaServerGame stored(*Posted<CAnnounceMessage>()[0]->GetGame());
    stored.SetIdentity(44);
    Answer(new CAnnounceDoneMessage(stored, 0, 0));
    ASSERT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_GAME_SETUP);
    CGameSetup& setup = *m_frontEnd->GetGameSetup();
    EndpointScript().lobbyPosted.clear();
    m_host.posts.clear();
    // Eleven seconds is past the ten of the keepalive. The game setup is the open panel now, so
    // its own update has to keep the login alive.
    m_host.clock += 11.0;
    setup.Update();
    EXPECT_EQ(Posted<CKeepAliveMessage>().size(), 1u);
    // The launch goes to the server; the game starts on its answer.
    m_host.players = {{"Aki", 1, 0}};
    setup.TellLobby(CGameSetup::LOBBY_LAUNCH, std::string());
    ASSERT_EQ(Posted<CLaunchMessage>().size(), 1u);
    EXPECT_EQ(Posted<CLaunchMessage>()[0]->GetGameIdentity(), 44);
    // Asking for the launch must not start the game by itself.
    EXPECT_EQ(std::count(m_host.posts.begin(), m_host.posts.end(), "startgame"), 0);
    Answer(new CGameLaunchedMessage(0, 0));
    // The server's answer starts it, and does so once.
    EXPECT_EQ(std::count(m_host.posts.begin(), m_host.posts.end(), "startgame"), 1);
    setup.OnBackClicked();
    ASSERT_EQ(Posted<CRemoveGameMessage>().size(), 1u);
    // The announcement is withdrawn under its creator's name.
    EXPECT_EQ(Posted<CRemoveGameMessage>()[0]->GetCreator(), "Aki");
    EXPECT_EQ(m_frontEnd->GetCurrentPanel(), PANEL_LOBBY);
    // The session forgets the game but the login remains, so the main window comes back and not
    // the login.
    EXPECT_EQ(GetLobbySessionGame(m_host.lobby.get()), nullptr);
    EXPECT_TRUE(m_view.IsShown("MetaseverMainWindow"));
}

TEST_F(MetaServerWindowsTest, AJoiningPlayersSetupTellsTheServerHeCameAndWent) {
    LogIn();
    ListGames({Game("Locked", 0, "plum")});
    PressGame(0);
    Click(GAMES + "JoinButton");
    m_view.texts[PASSWORD + "HostEditBox"] = "plum";
    Click(PASSWORD + "JoinGameButton");
    CGameSetup& setup = *m_frontEnd->GetGameSetup();
    // Drops what the login and the join have posted, so that only the setup's own messages are
    // counted.
    EndpointScript().lobbyPosted.clear();
    setup.TellLobby(CGameSetup::LOBBY_PLAYER_JOINED, "Aki");
    setup.TellLobby(CGameSetup::LOBBY_PLAYER_LEFT, "Aki");
    const auto joins = Posted<CJoinGameMessage>();
    // Coming and going use the same type of message and differ in IsJoin alone.
    ASSERT_EQ(joins.size(), 2u);
    // The game is named by its creator, taken from the game that the lobby session kept when it
    // was joined.
    EXPECT_EQ(joins[0]->GetCreator(), "Hana");
    EXPECT_TRUE(joins[0]->IsJoin());
    EXPECT_EQ(joins[0]->GetGamePassword(), "plum");
    EXPECT_FALSE(joins[1]->IsJoin());
    EXPECT_EQ(joins[1]->GetVerifiedPass(), MD5::HexOf("secret"));
}

}  // namespace
