// The lobby's game messages on the wire: the game's identity after the base's, the saved data present
// only when given and compressed, the game lists of any kind, copies, and the client roles the answers
// reach.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/network/netprotocol.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/lobby/gamemessages.h"
#include "source/lobby/lobbymessages.h"
#include "source/lobby/lobbytypes.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// The fixture gives the tests two ways to look at a message: as script text and as a message
// rebuilt from bytes or from hand-written text. Text shows key order and missing keys, Carried
// sends a command through a packet and back, and Parsed feeds a message text that the writer would
// not necessarily produce. All three depend on the message prototypes and the id registry being
// set up first, which the two setup functions do before a test body runs. Game builds the sample
// game record that the list, announcement and role tests share.
class LobbyGameMessageTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The login request's prototype stands for the whole set: if it is already found, the
        // messages count as registered and registration is skipped.
        if (!FindPrototype(TOKEN_REQUESTLOGIN)) RegisterLobbyMessages();
    }
    void SetUp() override { InitIdRegistry(1, 0); }
    static std::string Text(const CCommand& command) {
        return WriteText([&command](CWriter& writer) { writer.WriteObject(command.GetType(), command); });
    }
    // Writes the command to a packet and reads it back under the "METASESSION" name. The result is
    // null when reading fails, and also when the command read is of another type than Message,
    // because the dynamic_cast then yields null. The expectation inside does not stop the test, so
    // callers assert the result before they use it.
    template <class Message>
    static std::unique_ptr<Message> Carried(const CCommand& command) {
        CByteBuffer packet;
        WriteCommandPacket(command, packet);
        std::string problem;
        std::unique_ptr<CCommand> read =
            ReadCommandPacket(packet.GetData(), packet.GetSize(), "METASESSION", problem);
        EXPECT_TRUE(read) << problem;
        return std::unique_ptr<Message>(dynamic_cast<Message*>(read.release()));
    }
    // The template argument picks the message type and the key in the text does not. Next() steps
    // onto that key, and ReadObject then fills a default-constructed message from the block, so
    // fields missing from the text keep their defaults.
    template <class Message>
    static std::unique_ptr<Message> Parsed(const std::string& text) {
        std::unique_ptr<CParser> parser = TextParser(text, "METASESSION");
        auto message = std::make_unique<Message>();
        EXPECT_TRUE(parser->Next());
        parser->ReadObject(*message);
        return message;
    }
    // The creator is also added as the first user, so a fresh game has one user. The identity is
    // set separately because the constructor call does not take it.
    static CMetaServerGame Game(const std::string& creator, int32_t identity) {
        CMetaServerGame game(1, 0x7F000002u, 1638, "Battle of " + creator, creator, true, "",
                             CMetaServerDateTime{2026, 12, 26, 3, 30});
        game.SetIdentity(identity);
        game.AddUser(creator);
        return game;
    }
};

TEST_F(LobbyGameMessageTest, TheGamesIdentityTravelsAfterTheBaseIdentityAndIsReadApart) {
    CLaunchMessage launch(17, nullptr, "Taro", "secret");
    const std::string text = Text(launch);
    // The base's identity (0) first, the game's last.
    const size_t base = text.find("identity=0");
    // 17 does not begin with 0, so neither search can hit the other's key and the two positions
    // can be compared.
    const size_t own = text.find("identity=17");
    ASSERT_NE(base, std::string::npos) << text;
    ASSERT_NE(own, std::string::npos) << text;
    EXPECT_LT(base, own);
    // Built without a saved game, it carries no game key.
    EXPECT_EQ(text.find("game="), std::string::npos);
    auto read = Carried<CLaunchMessage>(launch);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetGameIdentity(), 17);
    EXPECT_EQ(read->GetIdentity(), 0u);
    EXPECT_EQ(read->GetData(), nullptr);
    EXPECT_EQ(read->GetVerifiedUser(), "Taro");

    // The reporting user and the winner are both Taro, while the user list holds only the other
    // two names; the list must come back in the same order.
    CUpdateGameStatusMessage status(23, 2, "Taro", {"Hanako", "Jiro"}, "Taro", "secret");
    auto reported = Carried<CUpdateGameStatusMessage>(status);
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->GetGameIdentity(), 23);
    EXPECT_EQ(reported->GetStatus(), 2);
    EXPECT_EQ(reported->GetWinner(), "Taro");
    EXPECT_EQ(reported->GetUsers(), (std::vector<std::string>{"Hanako", "Jiro"}));
    // A sender that writes only one identity gives the base's: the game's stays 0.
    auto lone = Parsed<CUpdateGameStatusMessage>("updategamestatus={ identity=9 status=2 }");
    EXPECT_EQ(lone->GetGameIdentity(), 0);
}

TEST_F(LobbyGameMessageTest, ASavedGameIsCompressedTakenOverAndCopiedWithTheMessage) {
    // One byte repeated 20000 times is sure to shrink, so the size comparison below shows that the
    // constructor compressed the data.
    std::vector<uint8_t> bytes(20000, 'k');
    // The raw pointer is handed to the message. From then on the test neither deletes nor reads
    // it, and looks at the data only through update.GetData().
    auto* saved = new CByteBuffer(bytes);
    CUpdateGameMessage update(5, saved, "Taro", "secret");
    ASSERT_NE(update.GetData(), nullptr);
    EXPECT_LT(update.GetData()->GetSize(), bytes.size());
    CByteBuffer unpacked;
    ASSERT_TRUE(DecompressBuffer(*update.GetData(), unpacked));
    EXPECT_EQ(unpacked.GetBytes(), bytes);
    std::unique_ptr<CCommand> copy(update.Clone(""));
    const auto& copied = static_cast<CUpdateGameMessage&>(*copy);
    ASSERT_NE(copied.GetData(), nullptr);
    // A clone has a buffer of its own with equal bytes, so the two messages do not share the saved
    // data.
    EXPECT_NE(copied.GetData(), update.GetData());
    EXPECT_EQ(copied.GetData()->GetBytes(), update.GetData()->GetBytes());
    EXPECT_EQ(copied.GetGameIdentity(), 5);
    auto read = Carried<CUpdateGameMessage>(update);
    ASSERT_TRUE(read);
    ASSERT_NE(read->GetData(), nullptr);
    // Both sides are compared in compressed form: the trip through the packet neither unpacks the
    // data nor compresses it a second time.
    EXPECT_EQ(read->GetData()->GetBytes(), update.GetData()->GetBytes());
}

TEST_F(LobbyGameMessageTest, GameListsOfEveryKindEmptyOrFullAndCopies) {
    // An empty list is written with its kind only and read back empty with the kind.
    CGameListMessage none(0, 0, std::vector<CMetaServerGame*>{}, LOBBY_GAMES_OWN);
    EXPECT_EQ(Text(none).find("gamelist={"), std::string::npos);
    auto empty = Carried<CGameListMessage>(none);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->GetGames().empty());
    EXPECT_EQ(empty->GetKind(), LOBBY_GAMES_OWN);

    CMetaServerGame taro = Game("Taro", 3);
    taro.AddUser("Hanako");
    CMetaServerGame jiro = Game("Jiro", 4);
    CGameListMessage live(0, 0, std::vector<CMetaServerGame*>{&taro, &jiro}, LOBBY_GAMES_LISTED);
    // The server's records stay its own: the message holds copies, users included.
    ASSERT_EQ(live.GetGames().size(), 2u);
    EXPECT_NE(live.GetGames()[0], &taro);
    EXPECT_EQ(live.GetGames()[0]->GetUsers(), (std::vector<std::string>{"Taro", "Hanako"}));
    std::unique_ptr<CCommand> copy(live.Clone(""));
    // This compares pointers, not contents: a cloned list refers to the very same game records as
    // its source, unlike the saved data of CUpdateGameMessage, which is duplicated.
    EXPECT_EQ(static_cast<CGameListMessage&>(*copy).GetGames(), live.GetGames());
    auto read = Carried<CGameListMessage>(live);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->GetGames().size(), 2u);
    EXPECT_EQ(read->GetGames()[1]->GetCreator(), "Jiro");
    EXPECT_EQ(read->GetGames()[1]->GetIdentity(), 4);

    // Every entry of the block is a game, whatever its key.
    auto odd =
        Parsed<CGameListMessage>("gamelist={ gamelist={ game={ name=\"A\" } other={ name=\"B\" } } type=2 }");
    // Both the "game" and the "other" entry count, in the order written, and type=2 is read as the
    // ladder kind.
    ASSERT_EQ(odd->GetGames().size(), 2u);
    EXPECT_EQ(odd->GetGames()[1]->GetName(), "B");
    EXPECT_EQ(odd->GetKind(), LOBBY_GAMES_LADDER);
}

TEST_F(LobbyGameMessageTest, AnnouncementsRequestsAndAnswersCarryTheirFields) {
    // The last argument is given as false because the constructor can also be called without it;
    // the flag has to survive the packet.
    CAnnounceMessage announce(Game("Taro", 0), "Taro", "secret", false);
    auto announced = Carried<CAnnounceMessage>(announce);
    ASSERT_TRUE(announced);
    ASSERT_NE(announced->GetGame(), nullptr);
    EXPECT_EQ(announced->GetGame()->GetCreator(), "Taro");
    EXPECT_FALSE(announced->IsAnnouncement());
    std::unique_ptr<CCommand> copy(announce.Clone(""));
    // The clone points at the same game record as the original, as with the game lists.
    EXPECT_EQ(static_cast<CAnnounceMessage&>(*copy).GetGame(), announce.GetGame());
    // An announcement read without a game has none.
    EXPECT_EQ(Parsed<CAnnounceMessage>("announce={ type=yes }")->GetGame(), nullptr);

    // Four different strings make a swap visible: Taro created the game, Hanako is the verified
    // user, "kinkaku" is the game's password and "pw" the user's.
    auto join = Carried<CJoinGameMessage>(CJoinGameMessage("Taro", "Hanako", false, "kinkaku", "pw"));
    ASSERT_TRUE(join);
    EXPECT_EQ(join->GetCreator(), "Taro");
    EXPECT_EQ(join->GetGamePassword(), "kinkaku");
    EXPECT_FALSE(join->IsJoin());
    EXPECT_EQ(join->GetVerifiedUser(), "Hanako");

    auto owner = Carried<CChangeOwnerMessage>(CChangeOwnerMessage(31, "Jiro", "Taro", "pw"));
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->GetNewOwner(), "Jiro");
    EXPECT_EQ(owner->GetGameIdentity(), 31u);

    CMetaServerGame stored = Game("Taro", 8);
    stored.SetData(std::make_unique<CByteBuffer>(std::vector<uint8_t>{9, 8, 7}));
    auto sent = Carried<CSendGameMessage>(CSendGameMessage(stored, 0, 0));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->GetGame().GetIdentity(), 8);
    ASSERT_NE(sent->GetGame().GetData(), nullptr);
    // The three bytes come back exactly as they were set on the game, whereas CUpdateGameMessage
    // holds a compressed form of what it is given.
    EXPECT_EQ(sent->GetGame().GetData()->GetBytes(), (std::vector<uint8_t>{9, 8, 7}));
    auto asked = Carried<CRequestStartOwnMessage>(CRequestStartOwnMessage(stored, "Taro", "pw"));
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->GetGame().GetIdentity(), 8);
}

// The client roles the answers reach, each registered under its fixed id.
struct SGameRoles {
    struct SList : CLobbyGameListHandler {
        SList() : CLobbyGameListHandler(LOBBY_ROLE_GAME_LIST) {}
        void OnGameList(const std::vector<CMetaServerGame*>& games) override {
            calls.push_back(games.size());
        }
        // One entry per call, holding the number of games, so a single comparison checks both how
        // often the role was called and with what.
        std::vector<size_t> calls;
    } list;
    struct SAnnounced : CLobbyAnnouncedGameHandler {
        SAnnounced() : CLobbyAnnouncedGameHandler(LOBBY_ROLE_ANNOUNCED_GAME) {}
        void OnGameAnnounced(const CMetaServerGame& game) override { identity = game.GetIdentity(); }
        int32_t identity = 0;
    } announced;
    struct SLaunched : CLobbyGameLaunchedHandler {
        SLaunched() : CLobbyGameLaunchedHandler(LOBBY_ROLE_GAME_LAUNCHED) {}
        void OnGameLaunched() override { ++count; }
        int count = 0;
    } launched;
    struct SOwn : CLobbyOwnGamesHandler {
        SOwn() : CLobbyOwnGamesHandler(LOBBY_ROLE_OWN_GAMES) {}
        // The added 1 makes a call with an empty list count too: one call with one game gives 2,
        // and a second such call would give 4.
        void OnOwnGames(const std::vector<CMetaServerGame*>& games) override { lists += 1 + games.size(); }
        void OnStartOwn(const CMetaServerGame&) override { ++starts; }
        size_t lists = 0;
        int starts = 0;
    } own;
    struct SLadder : CLobbyLadderHandler {
        SLadder() : CLobbyLadderHandler(LOBBY_ROLE_LADDER) {}
        // The test executes no answer with ladder rows or a user's place, so these two record
        // nothing.
        void OnLadder(const std::vector<CMetaServerUserInfo>&) override {}
        void OnUserPlace(const CMetaServerUserInfo&) override {}
        void OnUsersGames(const std::vector<CMetaServerGame*>& games) override { lists += 1 + games.size(); }
        void OnStoredGame(const CMetaServerGame&) override { ++stored; }
        size_t lists = 0;
        int stored = 0;
    } ladder;
};

TEST_F(LobbyGameMessageTest, EachAnswerReachesItsRoleAndNothingWhenNoneIsRegistered) {
    CMetaServerGame game = Game("Taro", 12);
    // The vector only points at the local game, which has to outlive the messages built from it.
    const std::vector<CMetaServerGame*> one = {&game};
    // Without screens the answers call nothing.
    CGameListMessage(0, 0, one, LOBBY_GAMES_LISTED).Execute();
    CAnnounceDoneMessage(game, 0, 0).Execute();
    CGameLaunchedMessage(0, 0).Execute();
    // Creating the roles is what makes them reachable, so this must stay below the calls that
    // expect no role. Those earlier calls leave no trace in the counters, which start here.
    SGameRoles roles;
    CGameListMessage(0, 0, one, LOBBY_GAMES_LISTED).Execute();
    CGameListMessage(0, 0, one, LOBBY_GAMES_OWN).Execute();
    CGameListMessage(0, 0, one, LOBBY_GAMES_LADDER).Execute();
    // 7 is none of the three kinds used above, so no role may be called; otherwise one of the list
    // counts below would be too high.
    CGameListMessage(0, 0, one, 7).Execute();
    CAnnounceDoneMessage(game, 0, 0).Execute();
    CGameLaunchedMessage(0, 0).Execute();
    // The last two answers both carry a single game but go to different roles: this one to the own
    // games role, the stored game to the ladder role.
    CStartOwnMessage(game, 0, 0).Execute();
    CSendGameMessage(game, 0, 0).Execute();
    EXPECT_EQ(roles.list.calls, std::vector<size_t>{1});
    // One call with one game: 1 + 1 = 2. The listed and ladder kinds must not add to it.
    EXPECT_EQ(roles.own.lists, 2u);
    EXPECT_EQ(roles.ladder.lists, 2u);
    EXPECT_EQ(roles.announced.identity, 12);
    EXPECT_EQ(roles.launched.count, 1);
    EXPECT_EQ(roles.own.starts, 1);
    EXPECT_EQ(roles.ladder.stored, 1);
}

TEST_F(LobbyGameMessageTest, RequestsDoNothingOnAClient) {
    // No server hooks are installed here: a request executed on a client changes nothing and sends
    // nothing (it would crash on a missing server otherwise).
    ASSERT_EQ(GetLobbyServerHooks(), nullptr);
    // There is nothing to compare afterwards: the test passes when these four calls return
    // normally with no hooks installed.
    CLaunchMessage(1, nullptr, "Taro", "pw").Execute();
    CUpdateGameStatusMessage(1, 2, "Taro", {}, "Taro", "pw").Execute();
    CAnnounceMessage(Game("Taro", 0), "Taro", "pw").Execute();
    CChangeOwnerMessage(1, "Jiro", "Taro", "pw").Execute();
}

}  // namespace
