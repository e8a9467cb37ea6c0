// The lobby server's handling of requests: the login codes on both database back ends, the credential
// check and the limits with their table of hostile input, channels and the join command, and the
// serving of raw packets and departed machines. Answers are caught by a recording endpoint.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/network/netprotocol.h"
#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/session/nethost.h"
#include "brennagardlib/session/session.h"
#include "source/lobby/channelmessages.h"
#include "source/lobby/lobbymessages.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/loginmessages.h"
#include "source/lobby/md5.h"
#include "source/lobby/metaserverchannel.h"
#include "source/lobbyserver/lobbyserverprogram.h"
#include "source/lobbyserver/lobbytext.h"
#include "source/lobbyserver/metaserverapplication.h"
#include "source/lobbyserver/metaserverconfiguration.h"
#include "source/lobbyserver/metaserveruser.h"
#include "tests/lobby/lobbydatabases.h"
#include "tests/lobby/lobbyserverfixture.h"
#include "tests/support/recordinglogsink.h"

namespace {

using lobbytest::CRecordingHost;
using lobbytest::TAKEDA_HOST;
using lobbytest::TAKEDA_PORT;

// Every TEST_P below runs once for each back end named at the suite's instantiation, on a fresh
// fixture object. Run executes a request as if it came from Takeda's address unless another is
// given, and the answers collect in the static CRecordingHost::s_posted, which tests clear before
// a step whose answers they count.
class LobbyServerTest : public lobbytest::LobbyServerFixture {};

// One login attempt and the code it must get. The rows are played in order against the same
// server, so a row may depend on those before it.
struct SLoginCase {
    const char* name;
    const char* password;
    int32_t result;
};

TEST_P(LobbyServerTest, EveryLoginGetsItsCodeAndOnlyAGoodOneChangesTheTables) {
    // The last two rows are the same request: the first logs Takeda in, the second meets the user
    // already there, so they must stay in this order and behind the failures. Matsunaga gets the
    // same code with two different passwords, so a banned user's answer does not tell whether the
    // password fits.
    const SLoginCase cases[] = {
        {"Takeda", "wrong", LOGIN_WRONG_PASSWORD},
        {"takeda", "harunobu", LOGIN_UNKNOWN_USER},  // the stored name differs in case
        {"Nobody", "harunobu", LOGIN_UNKNOWN_USER},
        {"Matsunaga", "hisahide", LOGIN_BANNED},
        {"Matsunaga", "wrong", LOGIN_BANNED},
        // Hostile names: SQL, overlong, unprintable.
        {"x\" OR \"1\"=\"1", "harunobu", LOGIN_UNKNOWN_USER},
        {"Takeda\"; UPDATE users SET status = \"ban\"; --", "harunobu", LOGIN_UNKNOWN_USER},
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "harunobu", LOGIN_UNKNOWN_USER},
        {"Take\nda", "harunobu", LOGIN_UNKNOWN_USER},
        {"Takeda", "harunobu", LOGIN_OK},
        {"Takeda", "harunobu", LOGIN_ALREADY_LOGGED_IN},
    };
    uint32_t host = 0x7F000010u;
    for (const SLoginCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Each from an address of its own: the failed-login bound is not what this checks.
        EXPECT_EQ(Login(test.name, test.password, ++host), test.result);
    }
    EXPECT_EQ(Flag("Takeda"), "1");
    EXPECT_EQ(Flag("Matsunaga"), "0");
    EXPECT_EQ(Flag("Uesugi"), "0");
    // The hostile names carried an UPDATE of the status column. Three rows, the first still
    // "normal", show that this text was compared as a name and not run.
    const CDatabaseResult users =
        m_database->Query(CLobbyStatement("SELECT username, status FROM users ORDER BY id"));
    ASSERT_EQ(users.GetRowCount(), 3);
    EXPECT_EQ(users.GetField(0, 1), "normal");
    // Read directly rather than through Flag, so that the game's own table is checked by itself
    // for the user with id 1.
    EXPECT_EQ(
        m_database->Query(CLobbyStatement("SELECT loggedin FROM ostrel_users WHERE id = 1")).GetField(0, 0),
        "1");
    ASSERT_NE(m_application->FindUserByName("Takeda"), nullptr);
    // The ten refused attempts must leave no user object behind, only the one good login.
    EXPECT_EQ(m_application->GetUserCount(), 1u);
}

TEST_P(LobbyServerTest, ASuccessfulLoginAnswersTheNumberTheKindAndTheMessageOfTheDay) {
    m_application->SetMessageOfTheDay("Welcome");
    // Run is given no address here, so Uesugi logs in from Takeda's machine. That is why the
    // answer is expected at TAKEDA_HOST and TAKEDA_PORT below.
    Run(CRequestLoginMessage("Uesugi", "kenshin", nullptr));
    auto answers = Take<CLoginResponseMessage>();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->GetResult(), LOGIN_OK);
    EXPECT_EQ(answers[0]->GetUser(), 2u);
    EXPECT_EQ(answers[0]->GetKind(), LOBBY_USER_ADMINISTRATOR);
    // The connection pointer is no real object: it carries the IPv4 address as an integer and must
    // not be dereferenced. In a request it names the sender, in an answer the machine to send to.
    EXPECT_EQ(answers[0]->GetSender(),
              reinterpret_cast<CNetConnection*>(static_cast<uintptr_t>(TAKEDA_HOST)));
    EXPECT_EQ(answers[0]->GetMachineId(), TAKEDA_PORT);
    auto motd = Take<CMotdMessage>();
    ASSERT_EQ(motd.size(), 1u);
    EXPECT_EQ(motd[0]->GetText(), "Welcome");
}

TEST_P(LobbyServerTest, FailedLoginsFromOneAddressAreBoundedToFiveAMinute) {
    // Each of the allowed failures still gets the ordinary wrong-password code, so the bound takes
    // hold only with the attempt after them.
    for (int i = 0; i < CMetaServerApplication::FAILED_LOGINS_PER_MINUTE; ++i)
        EXPECT_EQ(Login("Takeda", "guess"), 2);
    // Now even the right password is not checked from there, and the tables stay as they are.
    EXPECT_EQ(Login("Takeda", "harunobu"), LOGIN_LOOKUP_FAILED);
    EXPECT_EQ(Flag("Takeda"), "0");
    // Exactly one line: the failures before it were checked normally, and only the attempt past
    // the bound was turned away without a look at the password.
    EXPECT_EQ(LinesWith("127.0.0.2:4100 refused unchecked"), 1);
    // Another address is not held back.
    EXPECT_EQ(Login("Takeda", "harunobu", 0x7F000003u), LOGIN_OK);
}

TEST_P(LobbyServerTest, HostileRequestsAreRefusedLoggedWithTheirAddressAndChangeNothing) {
    // Two users are needed, numbers 1 and 2 on different machines, so that the cases below can
    // have one of them act in the other's name.
    ASSERT_EQ(Login("Takeda", "harunobu"), LOGIN_OK);
    ASSERT_EQ(Login("Uesugi", "kenshin", 0x7F000003u, 4200), LOGIN_OK);
    CRecordingHost::s_posted.clear();
    // A request, the address it comes from, a piece of the log line it must cause, and whether the
    // sender is told that it is not connected. The request is held by unique_ptr, so a case can
    // only be moved; the list is therefore filled by push_back and not from a braced list, which
    // would copy.
    struct SCase {
        const char* what;
        std::unique_ptr<CCommand> request;
        uint32_t host;
        uint16_t port;
        const char* logged;
        bool notConnected;
    };
    std::vector<SCase> cases;
    cases.push_back({"a wrong digest", std::make_unique<CKeepAliveMessage>("Takeda", "guess"), TAKEDA_HOST,
                     TAKEDA_PORT, "127.0.0.2:4100 for Takeda refused: wrong password", true});
    // Name and password are right here, so the machine alone causes the refusal: Takeda logged in
    // from 127.0.0.2.
    cases.push_back({"the right digest from another machine",
                     std::make_unique<CKeepAliveMessage>("Takeda", "harunobu"), 0x7F000009u, 4100,
                     "127.0.0.9:4100 for Takeda refused: not the user's machine", true});
    // Unlike the two cases before it, this one is dropped without any answer.
    cases.push_back({"a user not logged in", std::make_unique<CKeepAliveMessage>("Mori", "motonari"),
                     TAKEDA_HOST, TAKEDA_PORT, "for \"Mori\", who is not logged in, dropped", false});
    // A logout naming Uesugi, with Takeda's own credentials.
    auto logout = std::make_unique<CLogoutMessage>("Uesugi", "harunobu");
    // The constructor takes a single name, so credentials that name someone else have to be set
    // afterwards.
    logout->SetCredentials("Takeda", "harunobu");
    cases.push_back({"logging another user out", std::move(logout), TAKEDA_HOST, TAKEDA_PORT,
                     "Logout of \"Uesugi\" by Takeda from 127.0.0.2:4100 refused", false});
    // The credentials are valid for Takeda, whose number is 1. Only the number 2, Uesugi's, is
    // wrong, so checking the digest alone would let the line through.
    cases.push_back({"a line for another user's number",
                     std::make_unique<CChatTextMessage>("hi", 2, "Takeda", "harunobu"), TAKEDA_HOST,
                     TAKEDA_PORT, "message from 127.0.0.2:4100 for user number 2, not the sender's", false});
    cases.push_back({"joining for another user's number",
                     std::make_unique<CJoinChannelMessage>("GENERAL", 2, "", "Takeda", "harunobu", nullptr),
                     TAKEDA_HOST, TAKEDA_PORT, "joinchannel from 127.0.0.2:4100 for user number 2", false});
    // Number, credentials and machine are all Takeda's own, which leaves the length as the only
    // ground for refusal.
    cases.push_back({"an overlong line",
                     std::make_unique<CChatTextMessage>(std::string(257, 'x'), 1, "Takeda", "harunobu"),
                     TAKEDA_HOST, TAKEDA_PORT, "Line of 257 bytes from Takeda at 127.0.0.2:4100 refused",
                     false});
    for (SCase& test : cases) {
        SCOPED_TRACE(test.what);
        CRecordingHost::s_posted.clear();
        m_log.clear();
        // The request is executed without passing through a packet, so the sender's address, its
        // port and the session name, which a received record would supply, are filled in by hand
        // before Execute.
        test.request->SetSender(reinterpret_cast<CNetConnection*>(static_cast<uintptr_t>(test.host)));
        test.request->SetMachineId(test.port);
        test.request->SetName(LOBBY_SERVER_SESSION_NAME);
        test.request->Execute();
        // The log was cleared for this case, so a count of one means that the refusal is logged,
        // and logged once.
        EXPECT_EQ(LinesWith(test.logged), 1);
        auto refused = Take<CNotConnectedMessage>();
        EXPECT_EQ(refused.size(), test.notConnected ? 1u : 0u);
        if (!refused.empty()) {
            EXPECT_EQ(refused[0]->GetSender(), test.request->GetSender());
            EXPECT_EQ(refused[0]->GetMachineId(), test.port);
        }
        EXPECT_TRUE(Take<CDistributeChatMessage>().empty());
        EXPECT_TRUE(Take<CChatUsersChangeMessage>().empty());
    }
    // After all the cases both users are still in, so neither the bad digests nor the foreign
    // logout ended a session.
    EXPECT_NE(m_application->FindUserByName("Takeda"), nullptr);
    EXPECT_NE(m_application->FindUserByName("Uesugi"), nullptr);
    EXPECT_EQ(Flag("Uesugi"), "1");
}

TEST_P(LobbyServerTest, JoiningChannelsAndTheJoinCommand) {
    ASSERT_EQ(Login("Takeda", "harunobu"), LOGIN_OK);
    ASSERT_EQ(Login("Uesugi", "kenshin", 0x7F000003u, 4200), LOGIN_OK);
    CRecordingHost::s_posted.clear();
    Run(CJoinChannelMessage("Daimyo", 1, "wrong", "Takeda", "harunobu", nullptr));
    auto notices = Take<CDistributeChatMessage>();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0]->IsNotice());
    EXPECT_EQ(notices[0]->GetLine()->GetMessage(), "Bad password, very bad.");
    // A user who is logged in but in no channel has a null channel, and a failed join leaves it
    // so.
    EXPECT_EQ(m_application->FindUserByName("Takeda")->GetChannel(), nullptr);
    // "/join" makes a channel of type 0 without a password; another user's password then does not fit.
    CRecordingHost::s_posted.clear();
    // The blanks around the command are dropped: the channel is found below as "Ronin", without
    // the trailing ones.
    Run(CChatTextMessage("  /join Ronin  ", 1, "Takeda", "harunobu"));
    CMetaServerChannel* ronin = m_application->FindChannel("Ronin");
    ASSERT_NE(ronin, nullptr);
    EXPECT_EQ(ronin->GetType(), 0);
    EXPECT_EQ(m_application->FindUserByName("Takeda")->GetChannel(), ronin);
    EXPECT_EQ(Take<CChannelUserListMessage>().size(), 1u);
    CRecordingHost::s_posted.clear();
    // "/j" works like "/join", and the word after the channel's name is taken as the password.
    Run(CChatTextMessage("/j Ronin secret", 2, "Uesugi", "kenshin"), 0x7F000003u, 4200);
    notices = Take<CDistributeChatMessage>();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->GetLine()->GetMessage(), "Bad password, very bad.");
    // A line of blanks is the speaker's name alone, to every member; any other command only to the speaker.
    Run(CChatTextMessage("/join Ronin", 2, "Uesugi", "kenshin"), 0x7F000003u, 4200);
    CRecordingHost::s_posted.clear();
    Run(CChatTextMessage("   ", 1, "Takeda", "harunobu"));
    auto lines = Take<CDistributeChatMessage>();
    // One copy for each member of Ronin, the speaker included: Takeda and Uesugi.
    ASSERT_EQ(lines.size(), 2u);
    // The hex escapes end where they do because Y and W are not hex digits. A letter from A to F
    // in their place would be read as part of the escape.
    EXPECT_EQ(lines[0]->GetLine()->GetMessage(), "\xA7YTakeda\xA7W: ");
    CRecordingHost::s_posted.clear();
    Run(CChatTextMessage("/kick Uesugi", 1, "Takeda", "harunobu"));
    lines = Take<CDistributeChatMessage>();
    // Ronin still has two members, so a single answer shows that the error was not passed on to
    // the channel. The port then tells whose it is: 4100 is Takeda's, 4200 Uesugi's.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->GetLine()->GetMessage(), "Illegal Command!");
    EXPECT_EQ(lines[0]->GetMachineId(), TAKEDA_PORT);
    // No channel without a name, and no channel past the table's limit.
    CRecordingHost::s_posted.clear();
    Run(CChatTextMessage("/join", 1, "Takeda", "harunobu"));
    EXPECT_EQ(m_application->FindChannel(""), nullptr);
    // Each new name is built from the current size, so with 5 channels the next is "c5" and no two
    // of the added names are alike. The loop ends only because every AddChannel makes the table
    // grow.
    while (m_application->GetChannels().size() < LOBBY_MAX_CHANNELS)
        m_application->AddChannel(std::make_unique<CMetaServerChannel>(
            "c" + std::to_string(m_application->GetChannels().size()), 0));
    Run(CChatTextMessage("/join OneTooMany", 1, "Takeda", "harunobu"));
    EXPECT_EQ(m_application->FindChannel("OneTooMany"), nullptr);
    // A join that cannot be met leaves the user in the channel it was in.
    EXPECT_EQ(m_application->FindUserByName("Takeda")->GetChannel(), ronin);
}

TEST_P(LobbyServerTest, UndecodablePacketsAndAnswersFromClientsAreDroppedAndADepartedMachineIsLoggedOut) {
    ASSERT_EQ(Login("Takeda", "harunobu"), LOGIN_OK);
    // A reference to the endpoint's own queue, not a copy: what is pushed here is what the server
    // reads, and the queue being empty later shows that all of it was consumed.
    std::deque<SLobbyRecord>& records = m_session->GetEndpoint()->GetReceivedLobbyRecords();
    SLobbyRecord garbage;
    garbage.host = TAKEDA_HOST;
    garbage.port = TAKEDA_PORT;
    garbage.data = {0x01, 0x02, 0xFF, 0x7F, 0x00};
    garbage.sourceName = LOBBY_SERVER_SESSION_NAME;
    records.push_back(garbage);
    // The copy keeps address, port and session name, so the three records differ in their data
    // alone.
    SLobbyRecord answer = garbage;
    CByteBuffer packet;
    // This packet is well formed and decodes, but it holds a command that the server itself sends.
    // It has to be stopped by the command's kind, a later step than the one that drops the
    // garbage.
    WriteCommandPacket(CMotdMessage("forged", 0, 0), packet);
    answer.data.assign(packet.GetData(), packet.GetData() + packet.GetSize());
    records.push_back(answer);
    // Queued last, so that it is reached only if the two dropped packets do not stop the serving
    // of the rest.
    SLobbyRecord keepAlive = garbage;
    CByteBuffer alive;
    WriteCommandPacket(CKeepAliveMessage("Takeda", "harunobu"), alive);
    keepAlive.data.assign(alive.GetData(), alive.GetData() + alive.GetSize());
    records.push_back(keepAlive);
    ServeQueued();
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(LinesWith("Undecodable packet from 127.0.0.2:4100 dropped"), 1);
    EXPECT_EQ(LinesWith("Command motd from 127.0.0.2:4100 is no lobby request: dropped"), 1);
    // The keepalive was taken as Takeda's: no refusal.
    EXPECT_EQ(LinesWith("refused"), 0);
    // This only records the departure; the Serve call after it acts on the record, finds the user
    // by the machine's address and clears its flag in the database.
    m_session->AddDisconnectRecord(2, static_cast<int32_t>(TAKEDA_HOST), TAKEDA_PORT);
    m_application->Serve(*m_session);
    EXPECT_EQ(m_application->FindUserByName("Takeda"), nullptr);
    EXPECT_EQ(Flag("Takeda"), "0");
}

// With the hashes checked on workers, the serving loop goes on while they work; a sender's requests
// sent behind its login wait for it and are answered after it, in their order; a wrong password is
// refused as before.
TEST_P(LobbyServerTest, LoginsCheckedOnWorkersAreAnsweredInEachSendersOrder) {
    m_application->SetHashWorkers(2);
    std::deque<SLobbyRecord>& records = m_session->GetEndpoint()->GetReceivedLobbyRecords();
    // Packs a command into bytes and queues it as a record received from the given machine, so
    // these requests take the whole way through decoding, unlike those given to Run.
    auto send = [&records](const CCommand& command, uint32_t host, uint16_t port) {
        SLobbyRecord record;
        record.host = host;
        record.port = port;
        record.sourceName = LOBBY_SERVER_SESSION_NAME;
        CByteBuffer packet;
        WriteCommandPacket(command, packet);
        record.data.assign(packet.GetData(), packet.GetData() + packet.GetSize());
        records.push_back(record);
    };
    // The two requests behind Takeda's login are valid only once it has succeeded. If they were
    // handled while the hash is still being worked on, they would meet a user who is not logged
    // in.
    send(CRequestLoginMessage("Takeda", "harunobu", nullptr), TAKEDA_HOST, TAKEDA_PORT);
    send(CKeepAliveMessage("Takeda", "harunobu"), TAKEDA_HOST, TAKEDA_PORT);
    send(CRequestMessage(1, "Takeda", "harunobu"), TAKEDA_HOST, TAKEDA_PORT);
    send(CRequestLoginMessage("Uesugi", "wrong", nullptr), 0x7F000003u, 4200);
    // Nothing is answered before the hashes are checked, and nothing is refused. (A loaded machine
    // may need more than one frame's budget for the four packets; a hash may then be done by the
    // second frame, and only the order below can be checked.)
    if (ServeQueued() == 1) {
        EXPECT_TRUE(CRecordingHost::s_posted.empty());
        // Two logins are pending, one for each sender. The keepalive and the request waiting
        // behind Takeda's are not counted.
        EXPECT_EQ(m_application->GetPendingLoginCount(), 2u);
        EXPECT_EQ(LinesWith("refused"), 0);
    }
    // The queue is drained even though requests are still waiting, so the application holds those
    // itself and not in the endpoint.
    EXPECT_TRUE(records.empty());
    // Each turn waits for a worker and then lets Serve act on the finished login and what was held
    // behind it. The bound of 200 turns keeps a hash that never finishes from hanging the test;
    // the assertion after the loop reports it instead.
    for (int i = 0; i < 200 && m_application->GetPendingLoginCount() > 0; ++i) {
        m_application->WaitForHashedLogin(50);
        m_application->Serve(*m_session);
    }
    ASSERT_EQ(m_application->GetPendingLoginCount(), 0u);
    std::vector<std::string> takeda;
    std::vector<int32_t> results;
    for (const auto& command : CRecordingHost::s_posted) {
        // The port picks out Takeda's answers, kept in the order they were posted. The results of
        // the logins are gathered from both senders.
        if (command->GetMachineId() == TAKEDA_PORT) takeda.push_back(GetTokenText(command->GetType()));
        if (const auto* login = dynamic_cast<const CLoginResponseMessage*>(command.get()))
            results.push_back(login->GetResult());
    }
    // Three answers to three requests, but not one each: the login brings two, the keepalive none,
    // and the request behind it the channel list.
    EXPECT_EQ(takeda, (std::vector<std::string>{"loginresponce", "motd", "channellistreply"}));
    // The two workers may finish in either order, and order is promised only within one sender.
    // Sorting makes the comparison independent of which login was done first.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<int32_t>{LOGIN_OK, LOGIN_WRONG_PASSWORD}));
    // This is the wording used when a request's credentials fail, so it would appear if Takeda's
    // held requests had been refused. Uesugi's failed login has a line of its own, which ends with
    // the code.
    EXPECT_EQ(LinesWith("refused: wrong password"), 0);
    EXPECT_EQ(LinesWith("Login of Uesugi from 127.0.0.3:4200 refused with 2"), 1);
    EXPECT_EQ(Flag("Takeda"), "1");
    EXPECT_EQ(Flag("Uesugi"), "0");
}

// The instantiation also covers the LobbyServerTest cases defined further down. The back end's
// name becomes part of the test's name, for which googletest allows letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(BackEnds, LobbyServerTest, testing::Values("sqlite", "postgres"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// ---- The statements as they are written ----

TEST(LobbyServerStatementTest, TheLoginsStatementsNameTheTablesOfTheLayout) {
    InitIdRegistry(1, 0);
    for (const std::string word : {"ostrel", "kal"}) {
        SCOPED_TRACE(word);
        // The game's word is global and is read when the statements are built, so it is set before
        // the application exists.
        GetLobbyConfiguration().SetGame(word);
        lobbytest::CRecordingDatabase database;
        SetLobbyDatabase(&database);
        {
            // The inner block destroys the application while the recording database is still
            // installed. The global pointer is cleared after that, before the database itself goes
            // at the end of the turn.
            CMetaServerApplication application;
            application.LoginLobbyUser("Taro", MD5::HexOf("x"), 1, 2);
        }
        SetLobbyDatabase(nullptr);
        // The first text is read next, which would be out of range if nothing had been recorded.
        ASSERT_FALSE(database.m_texts.empty());
        // The whole text is compared: "ostrel" uses the table users without a prefix and without a
        // closing semicolon, while "kal" has its word in front of the table's name and ends with
        // one.
        EXPECT_EQ(database.m_texts[0], word == "ostrel"
                                           ? "SELECT * FROM users WHERE username = \"Taro\""
                                           : "SELECT * FROM kal_users WHERE username = \"Taro\";");
    }
    // The last turn left "kal" in the global configuration, which would change the tables that
    // later tests use.
    GetLobbyConfiguration().SetGame("ostrel");
}

}  // namespace

namespace {

TEST_P(LobbyServerTest, AnIdleUserIsLoggedOutAfterAMinuteAndAVerifiedMessageKeepsItIn) {
    ASSERT_EQ(Login("Takeda", "harunobu"), LOGIN_OK);
    // The seconds are counted by direct calls, so no real time passes. The loop starts at 1 and so
    // stops one call short of the limit.
    for (int second = 1; second < CMetaServerApplication::IDLE_LOGOUT_SECONDS; ++second)
        m_application->CountIdleSeconds();
    Run(CKeepAliveMessage("Takeda", "harunobu"));
    for (int second = 1; second < CMetaServerApplication::IDLE_LOGOUT_SECONDS; ++second)
        m_application->CountIdleSeconds();
    // By now nearly twice the limit has been counted in all. Takeda is still in only because the
    // keepalive started the count anew.
    ASSERT_NE(m_application->FindUserByName("Takeda"), nullptr);
    // This is the call that reaches the limit counted from the keepalive, so the logout falls
    // exactly on it.
    m_application->CountIdleSeconds();
    EXPECT_EQ(m_application->FindUserByName("Takeda"), nullptr);
    EXPECT_EQ(Flag("Takeda"), "0");
    // Its next login is a new one, not refused as already logged in.
    EXPECT_EQ(Login("Takeda", "harunobu"), LOGIN_OK);
}

TEST_P(LobbyServerTest, TheFlagsACrashLeftSetAreClearedAtStart) {
    // A server that crashed left its users' flags set.
    m_database->Query(CLobbyStatement("UPDATE users SET idletime = 1"));
    // Nobody has logged in to this application, so the refusal comes from the flag in the table
    // alone.
    EXPECT_EQ(Login("Takeda", "harunobu"), LOGIN_ALREADY_LOGGED_IN);
    ClearLoggedInFlags(*m_database, "ostrel");
    // The update set every row, so Uesugi's flag, which no login here touches, shows that the
    // clearing is not limited to one user.
    EXPECT_EQ(Flag("Uesugi"), "0");
    EXPECT_EQ(Login("Takeda", "harunobu"), LOGIN_OK);
}

TEST(LobbyConfigurationTest, ReadsItsKeysKeepsBadOnesOutAndNeverShowsThePassword) {
    std::vector<std::string> log;
    // The sink writes into log through the pointer, so it is taken out at the end of the test,
    // before the vector goes.
    SetLogSink(new CRecordingLogSink(&log));
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "lobby_configuration_test.txt";
    // The stream is a temporary and closes at the end of the statement, so the whole text is on
    // disk before ReadFile opens it. The later write to the same path replaces this content.
    std::ofstream(path) << "game = \"kal\"\nuser = \"lobby\"\npassword = \"s3cret\"\nversion = \"1.2\"\n"
                           "channellist = {\n channel = { name = \"GENERAL\" type = 1 password = \"\" }\n"
                           " channel = { name = \"Daimyo\" type = 1 password = \"kinkaku\" }\n"
                           " channel = { name = \"\" }\n}\n";
    CMetaServerConfiguration configuration;
    ASSERT_TRUE(configuration.ReadFile(path.string()));
    EXPECT_EQ(configuration.GetGame(), "kal");
    EXPECT_EQ(configuration.GetVersion(), "1.2");
    EXPECT_EQ(configuration.GetPassword(), "s3cret");
    // The file has no port entry, so this is the default.
    EXPECT_EQ(configuration.GetPort(), 1635);
    // Three channels are written but the one with an empty name is left out, and the others keep
    // their order: index 1 is Daimyo.
    ASSERT_EQ(configuration.GetChannels().size(), 2u);
    EXPECT_EQ(configuration.GetChannels()[1]->GetPassword(), "kinkaku");
    for (const std::string& line : log) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    // A table word that is SQL is not taken.
    std::ofstream(path) << "game = \"x; DROP TABLE users\"\n";
    CMetaServerConfiguration other;
    other.ReadFile(path.string());
    // The refused word leaves the default in place, so table names are never built from it.
    EXPECT_EQ(other.GetGame(), "ostrel");
    EXPECT_EQ(CMetaServerConfiguration().GetPassword(), "");
    SetLogSink(nullptr);
}

TEST(LobbyTextTest, LogLinesShowOutsideTextWithoutItsLineBreaksOrControls) {
    EXPECT_EQ(EscapeForLog("Taro"), "Taro");
    // The line break becomes the four characters \x0A, so the text behind it stays on the same log
    // line and cannot pass for an entry of its own.
    EXPECT_EQ(EscapeForLog("a\nUser Oda logged in."), "a\\x0AUser Oda logged in.");
    // The backslash is doubled as well, so a control byte that was escaped can be told from text
    // in which someone typed the same characters.
    EXPECT_EQ(EscapeForLog("\x1B[2J\\"), "\\x1B[2J\\\\");
}

}  // namespace
