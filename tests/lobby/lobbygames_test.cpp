// The lobby server's games on both back ends: announcing, joining with the game's password, launching
// once with the counters and ladder rows, the stored games, the players' agreeing reports and the
// ladder scores, the lists, the look-ups and bans; every request someone may not make refused, logged
// with its sender, the tables unchanged. The statements' texts on a recording database; the ladder
// calculator's exchange.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/script/parser.h"
#include "source/lobby/gamemessages.h"
#include "source/lobby/lobbytypes.h"
#include "source/lobby/loginmessages.h"
#include "source/lobbyserver/laddercalculator.h"
#include "source/lobbyserver/metaserveruser.h"
#include "tests/lobby/lobbyserverfixture.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using lobbytest::CRecordingHost;
using lobbytest::TAKEDA_HOST;
using lobbytest::TAKEDA_PORT;

constexpr uint32_t UESUGI_HOST = 0x7F000003u;
constexpr uint16_t UESUGI_PORT = 4200;
constexpr uint32_t MORI_HOST = 0x7F000004u;
constexpr uint16_t MORI_PORT = 4300;

// Plays a whole game through the server on either back end: log in, announce, join, launch,
// report. Each helper sends one request as a named user from that user's address, and Query and
// Tables turn the database into text, so a test can compare contents before and after a request.
class LobbyGamesTest : public lobbytest::LobbyServerFixture {
protected:
    void SetUp() override {
        LobbyServerFixture::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // has to be asked for here; going on would use a database that may not have been opened.
        if (IsSkipped() || HasFatalFailure()) return;
        // A third, ordinary user.
        m_database->Query(CLobbyStatement("INSERT INTO users VALUES (4, \"Mori\", \"{0}\", 0, \"ordinary\", "
                                          "\"normal\")")
                              .Text(HashLobbyDigest(MD5Of("motonari"), LOBBY_HASH_MINIMUM)));
        // The columns are id, logins, started games and joined games. Mori needs this row as well
        // as the one in users, because the login and the launch count into it.
        m_database->Query(CLobbyStatement("INSERT INTO ostrel_users VALUES (4, 0, 0, 0)"));
    }
    static std::string MD5Of(const std::string& text);

    // An ASSERT here ends this helper but not the calling test. The posted messages are cleared
    // last, so the answers to the logins don't turn up in what a test takes afterwards.
    void LogInAll() {
        ASSERT_EQ(Login("Takeda", "harunobu"), LOGIN_OK);
        ASSERT_EQ(Login("Uesugi", "kenshin", UESUGI_HOST, UESUGI_PORT), LOGIN_OK);
        ASSERT_EQ(Login("Mori", "motonari", MORI_HOST, MORI_PORT), LOGIN_OK);
        CRecordingHost::s_posted.clear();
    }
    // Takeda's game, announced; its identity.
    int32_t Announce(const std::string& password = "", bool ladder = true) {
        // The leading 1 is the game's type, stored as OSTREL_NORMAL. The two zeros are address and
        // port: the server fills them in itself, and the live game shows Takeda's host and port
        // 1638.
        CMetaServerGame game(1, 0, 0, "Kawanakajima", "Takeda", ladder, password, CMetaServerDateTime());
        // Cleared first, so that the single announcedone counted below can come from this
        // announcement alone.
        CRecordingHost::s_posted.clear();
        Run(CAnnounceMessage(game, "Takeda", "harunobu"));
        auto done = Take<CAnnounceDoneMessage>();
        EXPECT_EQ(done.size(), 1u);
        // The function returns a value, so it can't use ASSERT; the EXPECT above records the
        // failure and 0 stands for "no identity", which keeps done[0] from being read on an empty
        // list.
        return done.empty() ? 0 : done[0]->GetGame()->GetIdentity();
    }
    // Two passwords travel in one request: `password` proves who the sender is, `gamePassword`
    // opens the game. The game is named by its creator, here Takeda, and the `true` means joining;
    // leaving sends the same message with false.
    void Join(const std::string& user, const std::string& password, uint32_t host, uint16_t port,
              const std::string& gamePassword = "") {
        Run(CJoinGameMessage("Takeda", user, true, gamePassword, password), host, port);
    }
    // Takeda's game with Uesugi and Mori in it, launched with a saved game.
    int32_t Launched(bool ladder = true) {
        // The joins must come before the launch, because the launch writes the player rows, the
        // counters and the ladder rows from the users in the game at that moment. On a fresh
        // database the identity is 1, and the log texts expected below rely on it.
        const int32_t identity = Announce("", ladder);
        Join("Uesugi", "kenshin", UESUGI_HOST, UESUGI_PORT);
        Join("Mori", "motonari", MORI_HOST, MORI_PORT);
        CRecordingHost::s_posted.clear();
        // The 300 bytes of 'k' are what the launch test expects to get back after unpacking the
        // stored game.
        Run(CLaunchMessage(identity, new CByteBuffer(std::vector<uint8_t>(300, 'k')), "Takeda", "harunobu"));
        EXPECT_EQ(Take<CGameLaunchedMessage>().size(), 1u);
        return identity;
    }
    // Status 2 reports a finished game. The losers aren't named: whoever played and is neither the
    // winner nor among the drawers has lost. An empty winner means that nobody won.
    void Report(const std::string& user, const std::string& password, uint32_t host, uint16_t port,
                int32_t identity, const std::string& winner, const std::vector<std::string>& drawers,
                int32_t status = 2) {
        Run(CUpdateGameStatusMessage(identity, status, winner, drawers, user, password), host, port);
    }
    // Each field ends in "," and each row in ";", so two rows of two fields read "1,1,;2,1,;" and
    // no rows give "". A single value therefore carries two extra characters, which callers cut
    // off with size() - 2.
    std::string Query(const std::string& sql) {
        const CDatabaseResult rows = m_database->Query(CLobbyStatement(sql));
        std::string text;
        for (int row = 0; row < rows.GetRowCount(); ++row) {
            for (const std::string& field : rows.GetRow(row)) text += field + ",";
            text += ";";
        }
        return text;
    }
    // Every table the games change, as text.
    std::string Tables() {
        // Every SELECT is ordered, since SQL promises no row order without it and equal tables
        // could otherwise give different texts. The games table is listed column by column,
        // without its date; a new column there must be added by hand to be watched.
        return Query("SELECT * FROM users ORDER BY id") + Query("SELECT * FROM ostrel_users ORDER BY id") +
               Query(
                   "SELECT id, name, creator, status, ladder, password, type FROM created_ostrel_games ORDER "
                   "BY id") +
               Query("SELECT * FROM ostrel_stored_games ORDER BY id") +
               Query("SELECT * FROM users_in_ostrelgames ORDER BY 1, 2") +
               Query("SELECT * FROM ostrel_ladder ORDER BY 1");
    }
};

// Lets the login message itself turn the password into its digest, so the stored hash and the
// hand-written requests use the same digest that a client would send.
std::string LobbyGamesTest::MD5Of(const std::string& text) {
    return CRequestLoginMessage("", text, nullptr).GetPasswordDigest();
}

// Follows one announcement into both places that hold it, the live game in memory and the row in
// the table, and then announces again to see the live game replaced.
TEST_P(LobbyGamesTest, AnAnnouncementIsStoredAnsweredJoinedByItsCreatorAndReplacesTheEarlierOne) {
    LogInAll();
    const int32_t first = Announce("tessen");
    EXPECT_EQ(first, 1);
    const CMetaServerGame* live = m_application->FindGame("Takeda");
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->GetAddress(), TAKEDA_HOST);
    EXPECT_EQ(live->GetPort(), 1638);
    EXPECT_EQ(live->GetUsers(), std::vector<std::string>{"Takeda"});
    // The 1 before the password is the ladder flag, which Announce sets by default; OSTREL_NORMAL
    // is the keyword for type 1.
    EXPECT_EQ(Query("SELECT name, creator, status, ladder, password, type FROM created_ostrel_games"),
              "Kawanakajima,Takeda,created,1,tessen,OSTREL_NORMAL,;");
    EXPECT_EQ(LinesWith("Takeda creates game Kawanakajima with id 1"), 1);
    // The second announcement takes the newest row's identity and replaces the live game.
    EXPECT_EQ(Announce(), 2);
    // One live game remains per creator: the second announcement took the place of the first
    // instead of being added beside it.
    ASSERT_EQ(m_application->GetGames().size(), 1u);
    EXPECT_EQ(m_application->GetGames()[0]->GetIdentity(), 2);
}

TEST_P(LobbyGamesTest, AGamesPasswordIsCheckedByTheServerAndListedToNobodyButItsCreator) {
    LogInAll();
    Announce("tessen");
    Join("Uesugi", "kenshin", UESUGI_HOST, UESUGI_PORT, "guess");
    // LinesWith counts the log lines holding the text, so the 1 says both that the refusal was
    // logged and that it was logged once.
    EXPECT_EQ(LinesWith("joingame from 127.0.0.3:4200 by Uesugi refused: wrong password"), 1);
    Join("Uesugi", "kenshin", UESUGI_HOST, UESUGI_PORT, "tessen");
    EXPECT_EQ(m_application->FindGame("Takeda")->GetUsers(), (std::vector<std::string>{"Takeda", "Uesugi"}));
    // Twice is once.
    Join("Uesugi", "kenshin", UESUGI_HOST, UESUGI_PORT, "tessen");
    // The repeated join was sent with the right password, so it passes that check; the count
    // staying at 2 shows that a user isn't entered twice.
    EXPECT_EQ(m_application->FindGame("Takeda")->GetUsers().size(), 2u);
    CRecordingHost::s_posted.clear();
    // Request 2 asks for the announced games. Uesugi asks first and Takeda second, so lists[0] is
    // what another player sees and lists[1] what the creator sees.
    Run(CRequestMessage(2, "Uesugi", "kenshin"), UESUGI_HOST, UESUGI_PORT);
    Run(CRequestMessage(2, "Takeda", "harunobu"));
    auto lists = Take<CGameListMessage>();
    ASSERT_EQ(lists.size(), 2u);
    ASSERT_EQ(lists[0]->GetGames().size(), 1u);
    EXPECT_EQ(lists[0]->GetGames()[0]->GetPassword(), LOBBY_HIDDEN_GAME_PASSWORD);
    EXPECT_EQ(lists[0]->GetKind(), LOBBY_GAMES_LISTED);
    EXPECT_EQ(lists[1]->GetGames()[0]->GetPassword(), "tessen");
    // The live record keeps its password.
    EXPECT_EQ(m_application->FindGame("Takeda")->GetPassword(), "tessen");
    // Leaving: the creator's leaving closes the game.
    Run(CJoinGameMessage("Takeda", "Uesugi", false, "", "kenshin"), UESUGI_HOST, UESUGI_PORT);
    // Uesugi left just before, so the creator is the last one in. The closed game can still be
    // found by its creator's name, but it has no users.
    Run(CJoinGameMessage("Takeda", "Takeda", false, "", "harunobu"));
    EXPECT_TRUE(m_application->FindGame("Takeda")->IsClosed());
    EXPECT_TRUE(m_application->FindGame("Takeda")->GetUsers().empty());
}

// Checks each thing a launch writes, then that a second launch writes nothing, and finally that
// the stored game can be fetched by its creator and a player and replaced by its creator.
TEST_P(LobbyGamesTest, ALaunchStoresTheDataCountsThePlayersOpensLadderRowsAndHappensOnce) {
    LogInAll();
    const int32_t identity = Launched();
    EXPECT_EQ(Query("SELECT status FROM created_ostrel_games"), "RUNNING_LOBBY,;");
    // Read as id, logins, started, joined: Takeda "1,1,1,0" started the game, while Uesugi
    // "2,1,0,1" and Mori "4,1,0,1" joined it. User 3 did not log in or play and stays at zeros.
    EXPECT_EQ(Query("SELECT * FROM ostrel_users ORDER BY id"), "1,1,1,0,;2,1,0,1,;3,0,0,0,;4,1,0,1,;");
    EXPECT_EQ(Query("SELECT * FROM users_in_ostrelgames ORDER BY 1"), "1,1,;2,1,;4,1,;");
    // Each player gets a ladder row with one started game and the opening score of 1000. The cast
    // makes the score plain whole-number text, so one expected string serves both back ends.
    EXPECT_EQ(Query("SELECT user, started, finnished, won, lost, draw, CAST(score AS INTEGER) FROM "
                    "ostrel_ladder ORDER BY 1"),
              "1,1,0,0,0,0,1000,;2,1,0,0,0,0,1000,;4,1,0,0,0,0,1000,;");
    const std::string stored = Query("SELECT games FROM ostrel_stored_games");
    CByteBuffer data;
    // The column holds Base64 text of the bzip2 stream. The last two characters are Query's ",;"
    // and must go before decoding; `data` is then still compressed and is unpacked in the next
    // step.
    ASSERT_TRUE(data.AppendBase64(stored.substr(0, stored.size() - 2)));
    CByteBuffer unpacked;
    ASSERT_TRUE(DecompressBuffer(data, unpacked));
    EXPECT_EQ(unpacked.GetBytes(), std::vector<uint8_t>(300, 'k'));
    // The launched game leaves the joinable list's statuses and is launched once.
    EXPECT_EQ(m_application->FindGame("Takeda")->GetStatus(), 1);
    // Taken after the first launch, so the comparison shows that the refused second one left every
    // counter and row alone, with no gamelaunched answer either.
    const std::string before = Tables();
    Run(CLaunchMessage(identity, nullptr, "Takeda", "harunobu"));
    EXPECT_EQ(LinesWith("was launched already"), 1);
    EXPECT_TRUE(Take<CGameLaunchedMessage>().empty());
    EXPECT_EQ(Tables(), before);

    // The stored game comes back to its creator and to its players.
    CMetaServerGame asked(1, 0, 0, "", "Takeda", true, "", CMetaServerDateTime());
    // The constructor takes no identity, so it is set separately. The game's name stays empty: the
    // identity is what picks the stored game.
    asked.SetIdentity(identity);
    CRecordingHost::s_posted.clear();
    Run(CRequestStartOwnMessage(asked, "Takeda", "harunobu"));
    Run(CRequestGameMessage(asked, "Mori", "motonari"), MORI_HOST, MORI_PORT);
    auto own = Take<CStartOwnMessage>();
    auto sent = Take<CSendGameMessage>();
    ASSERT_EQ(own.size(), 1u);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_NE(sent[0]->GetGame().GetData(), nullptr);
    // Compared with the compressed bytes read from the table, not with the 300 raw ones: the game
    // is sent in its packed form and it is left to the receiver to unpack it.
    EXPECT_EQ(sent[0]->GetGame().GetData()->GetBytes(), data.GetBytes());
    // The message is addressed by the receiver's port, so 4300 shows that it went to Mori, who
    // asked, and not to the creator.
    EXPECT_EQ(sent[0]->GetMachineId(), MORI_PORT);
    // An update by the creator replaces the data.
    CByteBuffer fresh;
    // The expected column is built the same way as the server's: the three bytes are compressed,
    // then written as Base64 by ToString. The launch's 300 bytes must be gone.
    ASSERT_TRUE(CompressBuffer(CByteBuffer(std::vector<uint8_t>{1, 2, 3}), fresh));
    Run(CUpdateGameMessage(identity, new CByteBuffer(std::vector<uint8_t>{1, 2, 3}), "Takeda", "harunobu"));
    EXPECT_EQ(Query("SELECT games FROM ostrel_stored_games"), fresh.ToString() + ",;");
}

// A result takes effect when the reports of all three players agree. Until then the server holds
// them in memory, which is why the tables are compared after the second report and after the
// disputed third one.
TEST_P(LobbyGamesTest, TheResultCountsOnceWhenEveryPlayerReportsItAlikeAndMovesTheScoresZeroSum) {
    LogInAll();
    const int32_t identity = Launched();
    const std::string before = Tables();
    // Takeda won; Uesugi drew; Mori lost. The first two reports change nothing; a different third
    // is disputed.
    Report("Takeda", "harunobu", TAKEDA_HOST, TAKEDA_PORT, identity, "Takeda", {"Uesugi"});
    // Uesugi repeats Takeda's report word for word. Two of three players agreeing is not enough,
    // so the tables must still be as they were.
    Report("Uesugi", "kenshin", UESUGI_HOST, UESUGI_PORT, identity, "Takeda", {"Uesugi"});
    EXPECT_EQ(Tables(), before);
    // Mori's report completes the set of three but names another winner, so the result is logged
    // as disputed and nothing is counted.
    Report("Mori", "motonari", MORI_HOST, MORI_PORT, identity, "Mori", {});
    EXPECT_EQ(LinesWith("disputed"), 1);
    EXPECT_EQ(Tables(), before);
    // Mori reports again, as the others did.
    Report("Mori", "motonari", MORI_HOST, MORI_PORT, identity, "Takeda", {"Uesugi"});
    EXPECT_EQ(Query("SELECT status FROM created_ostrel_games"), "FINNISHED,;");
    EXPECT_EQ(m_application->FindGame("Takeda")->GetStatus(), 2);
    // The last three columns are won, lost and draw. Mori's "0,1,0" is a loss that no report
    // spelled out: it follows from being a player who was named neither as winner nor as drawn.
    EXPECT_EQ(Query("SELECT user, started, finnished, won, lost, draw FROM ostrel_ladder ORDER BY 1"),
              "1,1,1,1,0,0,;2,1,1,0,0,1,;4,1,1,0,1,0,;");
    EXPECT_EQ(LinesWith("Calculator: Creating calculator. Winner is 1"), 1);
    // Finishing the game changes the counters at once but leaves the scores for later: the
    // calculation waits in a queue until ProcessLadderQueue runs.
    EXPECT_EQ(m_application->GetLadderQueueSize(), 1u);
    // From 1000 each, Takeda gains 16 twice (1032), Uesugi loses 16 to Takeda and gains 16 from
    // Mori (1000), and Mori loses 16 twice (968). The sum stays 3000.
    m_application->ProcessLadderQueue();
    // Equal scores: the winner takes 16 of each other player, the drawer 16 of the loser.
    EXPECT_EQ(Query("SELECT user, CAST(score AS INTEGER) FROM ostrel_ladder ORDER BY 1"),
              "1,1032,;2,1000,;4,968,;");
    // A finished game's result is final.
    const std::string after = Tables();
    // Mori tries once more to claim the win. The status in the table is already FINNISHED, so the
    // report is turned away before it can count again.
    Report("Mori", "motonari", MORI_HOST, MORI_PORT, identity, "Mori", {});
    EXPECT_EQ(LinesWith("is finished"), 1);
    EXPECT_EQ(Tables(), after);
}

TEST_P(LobbyGamesTest, AGameWithoutTheLadderFlagCountsButScoresNothing) {
    LogInAll();
    // Launched without the ladder flag, so the same three players take part but no row is opened
    // for them in ostrel_ladder.
    const int32_t identity = Launched(false);
    // No ladder rows were opened: the counters have nothing to change, no calculation is queued.
    for (auto [user, password, host, port] : {std::make_tuple("Takeda", "harunobu", TAKEDA_HOST, TAKEDA_PORT),
                                              std::make_tuple("Uesugi", "kenshin", UESUGI_HOST, UESUGI_PORT),
                                              std::make_tuple("Mori", "motonari", MORI_HOST, MORI_PORT)})
        Report(user, password, host, port, identity, "", {"Takeda", "Uesugi", "Mori"});
    // All three report the same draw with no winner, which is enough to finish the game even
    // though there is nothing to score.
    EXPECT_EQ(Query("SELECT status FROM created_ostrel_games"), "FINNISHED,;");
    EXPECT_EQ(Query("SELECT * FROM ostrel_ladder"), "");
    EXPECT_EQ(m_application->GetLadderQueueSize(), 0u);
}

// Every request a sender may not make: refused, logged with the sender, no answer, the tables as they
// were.
TEST_P(LobbyGamesTest, RequestsOfOthersGamesForgedOrMalformedAreRefusedLoggedAndChangeNothing) {
    LogInAll();
    // This is game 1, launched, with Takeda as creator and Uesugi and Mori as players. The cases
    // below work against it and against Mori's unlaunched game.
    const int32_t identity = Launched();
    // Takeda's second, unlaunched game would replace the first: Mori hosts one instead.
    CMetaServerGame moriGame(1, 0, 0, "Itsukushima", "Mori", false, "", CMetaServerDateTime());
    Run(CAnnounceMessage(moriGame, "Mori", "motonari"), MORI_HOST, MORI_PORT);
    // Mori's game is the second one stored, so its identity is 2; the refusal text "game 2 is
    // Mori's" depends on this order.
    const int32_t moriIdentity = m_application->FindGame("Mori")->GetIdentity();
    CRecordingHost::s_posted.clear();
    // Names Uesugi as creator but is sent by Mori with Mori's own valid password, so the mismatch
    // of names is the one reason left to refuse it.
    CMetaServerGame forged(1, 0, 0, "Forged", "Uesugi", false, "", CMetaServerDateTime());
    CMetaServerGame stored(1, 0, 0, "", "Takeda", false, "", CMetaServerDateTime());
    stored.SetIdentity(identity);
    CByteBuffer bomb;
    // A run of zeros one byte over the limit, the smallest size that must be refused. It packs
    // into under 16 KiB, as the next line asserts, so it is small on arrival and the excess shows
    // when it is unpacked.
    ASSERT_TRUE(CompressBuffer(CByteBuffer(std::vector<uint8_t>(LOBBY_MAX_STORED_GAME_BYTES + 1, 0)), bomb));
    ASSERT_LT(bomb.GetSize(), 16384u);
    // Saved games as a sender may write them: a bzip2 bomb, and bytes that are no bzip2 stream.
    auto carrying = [identity](const CByteBuffer& data) {
        // The message is written as text and parsed because the constructor that takes a buffer
        // compresses what it is given. Bytes that are to arrive exactly as they stand, packed
        // badly or not at all, have to come in through the parser.
        const std::string text = "updategame={ identity=0 game={ \"" + data.ToString() +
                                 "\" } identity=" + std::to_string(identity) +
                                 " verifieduser=\"Takeda\" verifiedpass=\"" + MD5Of("harunobu") + "\" }";
        std::unique_ptr<CParser> parser = TextParser(text, LOBBY_SERVER_SESSION_NAME);
        auto message = new CUpdateGameMessage();
        // Next steps onto the message's name, which must happen before ReadObject reads the body.
        EXPECT_TRUE(parser->Next());
        parser->ReadObject(*message);
        // Makes sure that the parser accepted the data. Without it, a message that arrived empty
        // could be refused for another reason and the case would prove nothing about the
        // unpacking.
        EXPECT_NE(message->GetData(), nullptr);
        return message;
    };
    // One forbidden request, the address it comes from and a piece of the log line it must cause.
    // The request is held through its base class, so messages of every kind fit in one list.
    struct SCase {
        const char* what;
        std::unique_ptr<CCommand> request;
        uint32_t host;
        uint16_t port;
        const char* logged;
    };
    std::vector<SCase> cases;
    // Takes ownership of the request made with new. The cases are added one by one because a
    // unique_ptr can't be copied out of an initializer list.
    auto add = [&cases](const char* what, CCommand* request, uint32_t host, uint16_t port,
                        const char* logged) {
        cases.push_back({what, std::unique_ptr<CCommand>(request), host, port, logged});
    };
    add("a forged creator", new CAnnounceMessage(forged, "Mori", "motonari"), MORI_HOST, MORI_PORT,
        "announce from 127.0.0.4:4300 by Mori refused: the game names \"Uesugi\" as its creator");
    add("an entry without announcing", new CAnnounceMessage(moriGame, "Mori", "motonari", false), MORI_HOST,
        MORI_PORT, "announce from 127.0.0.4:4300 by Mori refused: a game is entered without announcing");
    // The name of 40 characters is the only thing wrong here: the creator matches the sender and
    // the password is right.
    add("an overlong game name",
        new CAnnounceMessage(CMetaServerGame(1, 0, 0, std::string(40, 'x'), "Mori", false, "", {}), "Mori",
                             "motonari"),
        MORI_HOST, MORI_PORT, "announce from 127.0.0.4:4300 by Mori refused: the game's name");
    add("withdrawing another's game", new CRemoveGameMessage("Mori", "Takeda", "harunobu"), TAKEDA_HOST,
        TAKEDA_PORT, "removegame from 127.0.0.2:4100 by Takeda refused: the game is Mori's");
    add("launching another's game", new CLaunchMessage(moriIdentity, nullptr, "Takeda", "harunobu"),
        TAKEDA_HOST, TAKEDA_PORT, "launch from 127.0.0.2:4100 by Takeda refused: game 2 is Mori's");
    // No game has the identity 99, so there is no owner to name and the log line differs from the
    // "is Mori's" refusals.
    add("a stale identity", new CLaunchMessage(99, nullptr, "Mori", "motonari"), MORI_HOST, MORI_PORT,
        "failed to find launched game 99");
    add("updating another's game",
        new CUpdateGameMessage(identity, new CByteBuffer(std::vector<uint8_t>{1}), "Mori", "motonari"),
        MORI_HOST, MORI_PORT, "updategame from 127.0.0.4:4300 by Mori refused: game 1 is Takeda's");
    add("a bombed saved game", carrying(bomb), TAKEDA_HOST, TAKEDA_PORT,
        "Saved game of game 1 from 127.0.0.2:4100 by Takeda refused: it is no bzip2 stream or unpacks past");
    add("a saved game that is no bzip2", carrying(CByteBuffer(std::vector<uint8_t>{'s', 'a', 'v', 'e'})),
        TAKEDA_HOST, TAKEDA_PORT,
        "Saved game of game 1 from 127.0.0.2:4100 by Takeda refused: it is no bzip2 stream");
    add("starting another's stored game", new CRequestStartOwnMessage(stored, "Mori", "motonari"), MORI_HOST,
        MORI_PORT, "requeststartown from 127.0.0.4:4300 by Mori refused: game 1 is Takeda's");
    add("changing another's game's owner", new CChangeOwnerMessage(identity, "Mori", "Mori", "motonari"),
        MORI_HOST, MORI_PORT, "changeowner from 127.0.0.4:4300 by Mori refused: game 1 is Takeda's");
    add("a status of another's game", new CUpdateGameStatusMessage(identity, 3, "", {}, "Mori", "motonari"),
        MORI_HOST, MORI_PORT, "updategamestatus from 127.0.0.4:4300 by Mori refused: game 1 is Takeda's");
    // Takeda may set the status of this game, but 7 has no keyword to store in the status column,
    // so the table must keep RUNNING_LOBBY.
    add("a status without a keyword", new CUpdateGameStatusMessage(identity, 7, "", {}, "Takeda", "harunobu"),
        TAKEDA_HOST, TAKEDA_PORT,
        "Failed to store game. Gamewithout proper status. ID: 1 (from 127.0.0.2:4100)");
    // The next three reports come from a real player of the game and fail on their content: a
    // winner who didn't play, a winner also listed as drawn, and a drawer listed twice.
    add("a result naming a non-player",
        new CUpdateGameStatusMessage(identity, 2, "Matsunaga", {}, "Takeda", "harunobu"), TAKEDA_HOST,
        TAKEDA_PORT, "Result of game 1 from 127.0.0.2:4100 by Takeda refused: the winner did not play");
    add("a result naming the winner as drawn",
        new CUpdateGameStatusMessage(identity, 2, "Takeda", {"Takeda"}, "Takeda", "harunobu"), TAKEDA_HOST,
        TAKEDA_PORT, "refused: the winner is named as drawn too");
    add("a result naming a drawer twice",
        new CUpdateGameStatusMessage(identity, 2, "", {"Mori", "Mori"}, "Takeda", "harunobu"), TAKEDA_HOST,
        TAKEDA_PORT, "refused: \"Mori\" is named twice");
    // A ban carries no name and password of its sender; the server goes by the session at the
    // address it came from. Takeda's session is found but is an ordinary user's. The message is
    // left at its defaults, hence the empty name in the log.
    add("a banuser from an ordinary user's session", new CBanUserMessage(), TAKEDA_HOST, TAKEDA_PORT,
        "banuser of \"\" from 127.0.0.2:4100 refused: Takeda is no administrator");
    add("a banuser from no session", new CBanUserMessage(), 0x7F000009u, 4100,
        "banuser of \"\" from 127.0.0.9:4100 refused: nobody is logged in from there");
    add("joining a launched game", new CJoinGameMessage("Takeda", "Mori", true, "", "motonari"), MORI_HOST,
        MORI_PORT, "joingame from 127.0.0.4:4300 by Mori refused: already in the game of Takeda");
    // Taken once, after both games are set up. Every case is compared with this same text, so a
    // change made by one case would also show in those after it.
    const std::string before = Tables();
    for (SCase& test : cases) {
        SCOPED_TRACE(test.what);
        // The posted messages and the log are emptied for each case; several cases share the same
        // wording, and the count of exactly 1 would otherwise include earlier lines.
        CRecordingHost::s_posted.clear();
        m_log.clear();
        RunCommand(*test.request, test.host, test.port);
        EXPECT_EQ(LinesWith(test.logged), 1);
        EXPECT_TRUE(CRecordingHost::s_posted.empty());
        EXPECT_EQ(Tables(), before);
    }
    // A non-player's report of the result, the other games untouched.
    Report("Uesugi", "kenshin", UESUGI_HOST, UESUGI_PORT, moriIdentity, "Uesugi", {});
    EXPECT_EQ(Tables(), before);
    EXPECT_EQ(m_application->FindGame("Mori")->GetCreator(), "Mori");
}

TEST_P(LobbyGamesTest, TheListsTheLookUpsAndAnAdministratorsBan) {
    LogInAll();
    const int32_t identity = Launched();
    CRecordingHost::s_posted.clear();
    // The users, the ladder (three rows of 1000), the games taken part in, a user's games.
    Run(CRequestMessage(3, "Mori", "motonari"), MORI_HOST, MORI_PORT);
    Run(CRequestMessage(6, "Mori", "motonari"), MORI_HOST, MORI_PORT);
    Run(CRequestMessage(5, "Mori", "motonari"), MORI_HOST, MORI_PORT);
    Run(CRequestUsersGamesMessage("Takeda", "Mori", "motonari"), MORI_HOST, MORI_PORT);
    Run(CRequestUsersGamesMessage("Nobody", "Mori", "motonari"), MORI_HOST, MORI_PORT);
    auto users = Take<CAllUserListMessage>();
    ASSERT_EQ(users.size(), 2u);
    // The list runs by id, so index 1 is Uesugi, the administrator, and index 2 is user 3, whose
    // status 1 means banned.
    ASSERT_EQ(users[0]->GetUsers().size(), 4u);
    EXPECT_EQ(users[0]->GetUsers()[1].GetName(), "Uesugi");
    EXPECT_EQ(users[0]->GetUsers()[1].GetKind(), LOBBY_USER_ADMINISTRATOR);
    EXPECT_EQ(users[0]->GetUsers()[2].GetStatus(), 1);
    // Three rows and not four: a ladder row is opened at a ladder game's launch, and user 3 did
    // not play.
    ASSERT_EQ(users[1]->GetUsers().size(), 3u);
    EXPECT_EQ(users[1]->GetUsers()[0].GetScore(), 1000);
    auto games = Take<CGameListMessage>();
    // Three requests could have brought a game list, but the one about "Nobody" gets no answer.
    // The first list is Mori's own request 5, the second Takeda's games.
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0]->GetKind(), LOBBY_GAMES_OWN);
    ASSERT_EQ(games[0]->GetGames().size(), 1u);
    EXPECT_EQ(games[0]->GetGames()[0]->GetIdentity(), identity);
    EXPECT_EQ(games[1]->GetKind(), LOBBY_GAMES_LADDER);
    ASSERT_EQ(games[1]->GetGames().size(), 1u);
    EXPECT_EQ(games[1]->GetGames()[0]->GetStatus(), 0);  // "RUNNING_LOBBY" reads as 0

    // finduser: a ladder place; a user without a row; nobody.
    Run(CFindUserMessage(), MORI_HOST, MORI_PORT);  // not verified: no credentials of a logged-in user
    EXPECT_TRUE(Take<CFindUserResponseMessage>().empty());

    // Uesugi, an administrator, bans Mori: Mori is logged out and the answer shows the ban.
    CBanUserMessage ban;
    {
        // The user to ban and the switch come in by parsing, where type=yes sets the ban; a
        // message made by its constructor alone names nobody.
        std::unique_ptr<CParser> parser =
            TextParser("banuser={ user=\"Mori\" type=yes }", LOBBY_SERVER_SESSION_NAME);
        ASSERT_TRUE(parser->Next());
        parser->ReadObject(ban);
    }
    CRecordingHost::s_posted.clear();
    // Sent from Uesugi's address and port, since the session found there is what gives the right
    // to ban.
    RunCommand(ban, UESUGI_HOST, UESUGI_PORT);
    EXPECT_EQ(m_application->FindUserByName("Mori"), nullptr);
    // The ban is written to the table and the idle time is back at 0, as after a logout. It is
    // read here, before the login attempt below.
    EXPECT_EQ(Query("SELECT status, idletime FROM users WHERE id = 4"), "ban,0,;");
    auto found = Take<CFindUserResponseMessage>();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetUser().GetStatus(), 1);
    // The answer goes to the administrator who asked, not to the banned user.
    EXPECT_EQ(found[0]->GetMachineId(), UESUGI_PORT);
    // The password is the right one, so LOGIN_BANNED shows that the status in the table decides.
    EXPECT_EQ(Login("Mori", "motonari", MORI_HOST, MORI_PORT), LOGIN_BANNED);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, LobbyGamesTest, testing::Values("sqlite", "postgres"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// ---- The ladder's exchange ----

TEST(LadderCalculatorTest, EveryPairExchangesPointsByItsResultAgainstTheOddsAndTheSumStays) {
    // A winner of -1 means that nobody won. `scores` holds each player's score before the game and
    // `changes` the points expected to be added, both by user id.
    struct SCase {
        const char* what;
        int32_t winner;
        std::vector<int32_t> losers;
        std::vector<int32_t> draws;
        std::map<int32_t, double> scores;
        std::map<int32_t, int32_t> changes;
    };
    // The numbers match the usual Elo odds with a factor of 32. At 1200 against 1000 the favourite
    // is expected to score about 0.76, so winning brings 32 * 0.24 = 7.7, rounded to 8, and losing
    // costs 32 * 0.76 = 24.3, rounded to 24. Drawers 400 apart: 32 * (0.91 - 0.5) * 0.1 = 1.3,
    // rounded to 1.
    const SCase cases[] = {
        {"equals, one beats one", 1, {2}, {}, {{1, 1000}, {2, 1000}}, {{1, 16}, {2, -16}}},
        {"the favourite wins little", 1, {2}, {}, {{1, 1200}, {2, 1000}}, {{1, 8}, {2, -8}}},
        {"the outsider wins much", 2, {1}, {}, {{1, 1200}, {2, 1000}}, {{1, -24}, {2, 24}}},
        // A tie weighs a tenth: equal drawers exchange nothing, 200 points apart about a point.
        {"two equal drawers", -1, {}, {1, 2}, {{1, 1000}, {2, 1000}}, {{1, 0}, {2, 0}}},
        {"two drawers 400 apart", -1, {}, {1, 2}, {{1, 1400}, {2, 1000}}, {{1, -1}, {2, 1}}},
        {"a winner, a drawer, a loser",
         1,
         {3},
         {2},
         {{1, 1000}, {2, 1000}, {3, 1000}},
         {{1, 32}, {2, 0}, {3, -32}}},
        {"a player without a score is left out", 1, {2}, {}, {{1, 1000}}, {{1, 0}}},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        const CLadderCalculator calculator(test.winner, test.losers, test.draws);
        const std::map<int32_t, int32_t> changes = calculator.Changes(test.scores);
        EXPECT_EQ(changes, test.changes);
        // Whatever one player gains another must lose. The sum is checked on the rounded whole
        // numbers, where rounding the two sides of a pair differently would show up as a point too
        // many or too few.
        int32_t sum = 0;
        for (const auto& change : changes) sum += change.second;
        EXPECT_EQ(sum, 0);
    }
    const CLadderCalculator calculator(-1, {}, {});
    EXPECT_EQ(calculator.GetFirstFactor(), 1.0);
    // The expected value is the float 0.1f widened to double, about 0.1000000015. It differs from
    // the double 0.1, so writing 0.1 here would make the exact comparison fail.
    EXPECT_EQ(calculator.GetSecondFactor(), static_cast<double>(0.1f));
}

}  // namespace

namespace {

// ---- The statements as they are written ----

// The launch of a two-player ladder game in each layout, on a recording database: the statements in
// their order, byte for byte, as the logs show them.
TEST(LobbyGameStatementTest, ALaunchSendsItsStatementsInOrderInEachLayout) {
    InitIdRegistry(1, 0);
    // The message prototypes are registered once for the whole process. The check lets this test
    // run alone as well as after others that have registered them already.
    if (!FindPrototype(TOKEN_REQUESTLOGIN)) RegisterLobbyMessages();
    for (const std::string word : {"ostrel", "kal"}) {
        SCOPED_TRACE(word);
        // The word chooses the table names and the layout: "ostrel" has stored games, player rows
        // and a ladder, any other word here just its users and games tables.
        GetLobbyConfiguration().SetGame(word);
        lobbytest::CRecordingDatabase database;
        // The server is given a pointer to a local object. The application lives in the inner
        // block, so it is gone before the pointer is reset and the database destroyed at the end
        // of the round.
        SetLobbyDatabase(&database);
        {
            CMetaServerApplication application;
            // The ids 7 and 9 are chosen to be recognisable in the statements: 7 is the creator, 9
            // the one who joined.
            application.AddUser(new CMetaServerUser("Taro", "", 7, 1, 2, ""));
            application.AddUser(new CMetaServerUser("Jiro", "", 9, 3, 4, ""));
            // The live game is put together by hand instead of being announced, so no statements
            // of an announcement are recorded before the launch and the identity can be fixed at
            // 17.
            auto game =
                std::make_unique<CMetaServerGame>(1, 1, 1638, "G", "Taro", true, "", CMetaServerDateTime());
            game->SetIdentity(17);
            game->AddUser("Taro");
            game->AddUser("Jiro");
            application.AddGame(std::move(game));
            CLaunchMessage launch(17, nullptr, "Taro", "pw");
            launch.SetName(LOBBY_SERVER_SESSION_NAME);
            application.OnLaunch(launch);
            // The recording database has no scripted results, so every SELECT comes back empty.
            // That is why the stored game and the ladder rows are inserted and not updated, and
            // why the counters go to 1. The launch carried no data, hence the empty text in the
            // second statement.
            const std::vector<std::string> main = {
                "SELECT * FROM ostrel_stored_games WHERE id=17;",
                "INSERT INTO ostrel_stored_games values (17,\"\");",
                "UPDATE created_ostrel_games set status=\"RUNNING_LOBBY\" where id =17;",
                "SELECT started_games FROM ostrel_users WHERE id = 7;",
                "UPDATE ostrel_users SET started_games=1 WHERE id = 7;",
                "SELECT joined_games FROM ostrel_users WHERE id = 9;",
                "UPDATE ostrel_users SET joined_games=1 WHERE id = 9;",
                "DELETE FROM users_in_ostrelgames WHERE game = 17;",
                "INSERT INTO users_in_ostrelgames values (7,17);",
                "SELECT * FROM ostrel_ladder WHERE user = 7;",
                "INSERT INTO ostrel_ladder VALUES (7,1,0,0,0,0,1000);",
                "INSERT INTO users_in_ostrelgames values (9,17);",
                "SELECT * FROM ostrel_ladder WHERE user = 9;",
                "INSERT INTO ostrel_ladder VALUES (9,1,0,0,0,0,1000);",
            };
            // This layout has no stored games, player rows or ladder, and its running status is
            // "RUNNING". At the end the creator's rows still marked "created" are deleted; game 17
            // was set to running first, so that statement spares it.
            const std::vector<std::string> prefixed = {
                "UPDATE created_kal_games set status=\"RUNNING\" where id =17;",
                "SELECT started_games FROM kal_users WHERE id = 7;",
                "UPDATE kal_users SET started_games=1 WHERE id = 7;",
                "SELECT joined_games FROM kal_users WHERE id = 9;",
                "UPDATE kal_users SET joined_games=1 WHERE id = 9;",
                "delete from created_kal_games where creator = \"Taro\" AND status=\"created\";",
            };
            EXPECT_EQ(database.m_texts, word == "ostrel" ? main : prefixed);
            // Emptied so that the count of two statements further down covers the announcement
            // alone.
            database.m_texts.clear();
            // An announcement's statements.
            application.AddUser(new CMetaServerUser("Saburo", "", 11, 5, 6, ""));
            // Type 3 becomes the keyword OSTREL_TOURNY in the first layout. The other layout's row
            // has neither the type nor the ladder flag, so both are missing from its statement.
            CAnnounceMessage announce(CMetaServerGame(3, 0, 0, "H", "Saburo", true, "pw", {}), "Saburo", "x");
            announce.SetName(LOBBY_SERVER_SESSION_NAME);
            application.OnAnnounce(announce);
            ASSERT_EQ(database.m_texts.size(), 2u);
            const std::string date = CMetaServerDateTime::GetUtcDateTime().ToText();
            EXPECT_EQ(
                database.m_texts[0],
                word == "ostrel"
                    ? "INSERT INTO created_ostrel_games values (0,\"H\",\"Saburo\",\"created\",1,\"pw\",\"" +
                          date + "\",\"OSTREL_TOURNY\");"
                    : "INSERT INTO created_kal_games values (0,\"H\",\"Saburo\",\"created\",\"pw\",\"" +
                          date + "\");");
            // The row is inserted with the id 0, so the identity has to be read back afterwards;
            // the creator's name is what finds it.
            EXPECT_EQ(database.m_texts[1],
                      "SELECT id FROM created_" + word + "_games WHERE creator = \"Saburo\";");
        }
        // Must come before `database` goes out of scope at the end of this round, or the server
        // would keep a pointer to a destroyed object.
        SetLobbyDatabase(nullptr);
    }
    // The configuration is shared by the whole process, and the loop leaves it at "kal". Tests
    // that run later expect the ostrel tables.
    GetLobbyConfiguration().SetGame("ostrel");
}

}  // namespace
