// The lobby's wire: the MD5 digest of passwords, the records games and users travel in, and the lobby
// messages' fields as they are written and read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/network/netprotocol.h"
#include "brennagardlib/script/chatrecord.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/lobby/channelmessages.h"
#include "source/lobby/lobbymessages.h"
#include "source/lobby/loginmessages.h"
#include "source/lobby/md5.h"
#include "source/lobby/metaserverrecords.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// The inputs and digests are the test suite of RFC 1321. Their lengths run from 0 to 80 bytes. The
// last two, 62 and 80 bytes, no longer fit one 64-byte block with their padding, so they also
// cover the step from block to block.
TEST(MD5Test, TheDigestsOfTheStandardsTestSuite) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : cases) EXPECT_EQ(MD5::HexOf(text), digest) << text;
}

TEST(MD5Test, PaddingAtTheBlockEdgeAndPiecesOfAnyLengthGiveTheSameDigest) {
    // 55 bytes pad to one block, 56 to two.
    EXPECT_EQ(MD5::HexOf(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
    // MD5 adds a 0x80 byte and an 8-byte length to the text: 55 + 1 + 8 is exactly 64, while 56 +
    // 1 + 8 is 65 and spills into a second block.
    EXPECT_EQ(MD5::HexOf(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    const std::string text(200, 'q');
    // The sizes lie around the 64-byte block, so pieces end before, on and past its edge. 200
    // bytes in pieces of 65 make three full pieces and a last one of 5, which is why the length is
    // cut with std::min.
    for (size_t piece : {1u, 7u, 63u, 64u, 65u}) {
        MD5 digest;
        for (size_t at = 0; at < text.size(); at += piece)
            digest.update(text.data() + at, std::min(piece, text.size() - at));
        digest.finalize();
        // 32 hex digits and the closing zero.
        char hex[33];
        EXPECT_EQ(std::string(digest.hex_digest(hex)), MD5::HexOf(text)) << piece;
    }
}

TEST(MD5Test, AFinalizedDigestIgnoresMoreBytesAndASecondFinalize) {
    MD5 digest;
    char before[33] = {};
    // Before finalize there is no digest to show, and the result is an empty string.
    EXPECT_STREQ(digest.hex_digest(before), "");
    digest.update("abc", 3);
    digest.finalize();
    // Both complaints go to stderr, so the capture has to start before the late calls; the first
    // update and finalize stay outside it because they are legal.
    testing::internal::CaptureStderr();
    digest.update("more", 4);
    digest.finalize();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("MD5::update:  Can't update a finalized digest!"), std::string::npos);
    EXPECT_NE(errors.find("MD5::finalize:  Already finalized this digest!"), std::string::npos);
    // Still the digest of "abc": neither the extra four bytes nor the second finalize has touched
    // the finished state.
    EXPECT_STREQ(digest.hex_digest(), "900150983cd24fb0d6963f7d28e17f72");
}

// ---- Records ----

std::string TextOf(const CPersistent& record) {
    // Writes a record of either kind, user or game, under the user keyword. The tests look for
    // keys inside the object, so the outer keyword does not matter to them.
    return WriteText([&record](CWriter& writer) { writer.WriteObject(TOKEN_USER, record); });
}

TEST(LobbyRecordTest, AUserWithoutALadderEntryIsWrittenWithItsFourKeysOnly) {
    CMetaServerUserInfo none;
    const std::string four = TextOf(none);
    for (const char* key : {"name=", "type=", "loggedin=", "status="})
        EXPECT_NE(four.find(key), std::string::npos);
    // Two of the seven ladder keys stand for the group here; the user built below with ladder
    // values must show all seven beside the four, which makes eleven.
    EXPECT_EQ(four.find("score="), std::string::npos);
    EXPECT_EQ(four.find("started="), std::string::npos);
    const std::string eleven = TextOf(CMetaServerUserInfo(4, "Taro", 2, true, 1));
    for (const char* key : {"started=", "finish=", "win=", "loss=", "draw=", "score=", "rank="})
        EXPECT_NE(eleven.find(key), std::string::npos) << key;
}

TEST(LobbyRecordTest, AGameWritesItsUsersAndDataOnlyWhenItHasThemAndACopyStartsWithoutUsers) {
    CMetaServerGame game(4, 0x7F000002u, 1638, "Battle", "Taro", true, "", CMetaServerDateTime());
    std::string text = TextOf(game);
    EXPECT_EQ(text.find("userslist="), std::string::npos);
    EXPECT_EQ(text.find("game="), std::string::npos);
    game.AddUser("Taro");
    game.AddUser("Hanako");
    game.SetData(std::make_unique<CByteBuffer>(std::vector<uint8_t>{1, 2, 3}));
    // The copy drops the two users but gets a buffer of its own: the pointer differs from the
    // original's while the size stays 3. Sharing the buffer would leave two games owning one
    // object.
    CMetaServerGame copy(game);
    EXPECT_TRUE(copy.GetUsers().empty());
    ASSERT_NE(copy.GetData(), nullptr);
    EXPECT_NE(copy.GetData(), game.GetData());
    EXPECT_EQ(copy.GetData()->GetSize(), 3u);
    // Removing the creator closes the game, listed or not.
    CMetaServerGame other(4, 0, 0, "Other", "Jiro", true, "", CMetaServerDateTime());
    // Jiro is known to the game as its creator through the constructor alone; AddUser was never
    // called for him.
    other.RemoveUser("Jiro");
    EXPECT_TRUE(other.IsClosed());
}

TEST(LobbyRecordTest, DatesAndTheStatusAndModeKeywords) {
    const CMetaServerDateTime date = CMetaServerDateTime::FromText("2010-3-2 9:5:41");
    EXPECT_EQ(date.year, 2010);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 2);
    EXPECT_EQ(date.hour, 9);
    EXPECT_EQ(date.minute, 5);
    // Single digits are accepted on reading and padded to two on writing. The seconds, 41 here,
    // are not part of the text.
    EXPECT_EQ(date.ToText(), "2010-03-02 09:05");
    // Unreadable text gives a date of zeros instead of an error, and the year is written without
    // padding.
    EXPECT_EQ(CMetaServerDateTime::FromText("garbage").ToText(), "0-00-00 00:00");
    // Parts out of range are held to it, so that a date's text reads back as the same date.
    for (const char* text : {"-2026-12-26 04:00", "2026-13-99 24:60", "2026--5-02 -1:-1", "123456-1-1 1:1"}) {
        // The first pass brings the parts into range, the second must change nothing. This checks
        // stability without fixing which values the odd inputs become.
        const std::string once = CMetaServerDateTime::FromText(text).ToText();
        EXPECT_EQ(CMetaServerDateTime::FromText(once).ToText(), once) << text;
    }
    // Each part is held to its own upper limit, with no carry into the next: month 13 becomes 12,
    // day 99 becomes 31, hour 24 becomes 23 and minute 60 becomes 59.
    EXPECT_EQ(CMetaServerDateTime::FromText("2026-13-99 24:60").ToText(), "2026-12-31 23:59");
    EXPECT_EQ(GameStatusFromText("RUNNING_LOBBY"), 0);
    EXPECT_EQ(GameStatusFromText("PUBL_SAVED_LOBBY"), 5);
    EXPECT_EQ(GameStatusToText(2), "FINNISHED");
    // 6 has no keyword, and the answer is an empty text.
    EXPECT_EQ(GameStatusToText(6), "");
    // Modes 0 and 1 share one keyword, so a 0 does not survive being written and read back as a
    // number.
    EXPECT_EQ(GameModeToText(0), "OSTREL_NORMAL");
    EXPECT_EQ(GameModeToText(1), "OSTREL_NORMAL");
    EXPECT_EQ(GameModeFromText("OSTREL_TOURNY"), 3);
    // Without its prefix the word is not recognised as mode 3 and reads as 1, the normal mode.
    EXPECT_EQ(GameModeFromText("tourny"), 1);
}

// ---- Messages ----

class LobbyMessageTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Prototypes are registered for the whole process, and another suite may have done it
        // already; the login request's prototype stands for the full set.
        if (!FindPrototype(TOKEN_REQUESTLOGIN)) RegisterLobbyMessages();
    }
    static std::string Text(const CCommand& command) {
        return WriteText([&command](CWriter& writer) { writer.WriteObject(command.GetType(), command); });
    }
    // The command as a packet and back, as the network carries it.
    static std::unique_ptr<CCommand> Carried(const CCommand& command) {
        CByteBuffer packet;
        WriteCommandPacket(command, packet);
        std::string problem;
        std::unique_ptr<CCommand> read =
            ReadCommandPacket(packet.GetData(), packet.GetSize(), "METASESSION", problem);
        // An ASSERT cannot be used in a function that returns a value, so a failed read is
        // reported here and returned as null. Callers must check the pointer before they use it.
        EXPECT_TRUE(read) << problem;
        return read;
    }
};

TEST_F(LobbyMessageTest, ALoginCarriesTheNameAndTheDigestAndNoCredentials) {
    CRequestLoginMessage login("Taro", "secret", nullptr);
    const std::string text = Text(login);
    EXPECT_NE(text.find("name=\"Taro\""), std::string::npos);
    EXPECT_NE(text.find("password=\"" + MD5::HexOf("secret") + "\""), std::string::npos);
    EXPECT_NE(text.find("loginclient="), std::string::npos);
    EXPECT_EQ(text.find("verifieduser"), std::string::npos);
    EXPECT_EQ(text.find("verifiedpass"), std::string::npos);
    // The digest consists of hex digits, so it can never contain this word by chance; a match
    // would mean the plain password was written.
    EXPECT_EQ(text.find("secret"), std::string::npos);
    // Every later request carries the same digest as the login's password.
    CKeepAliveMessage keepAlive("Taro", "secret");
    EXPECT_EQ(keepAlive.GetVerifiedPass(), login.GetPasswordDigest());
    EXPECT_TRUE(keepAlive.IsTargetAsynchronous());
    EXPECT_EQ(keepAlive.GetTickstamp(), 0xFFFF);
    auto read = Carried(keepAlive);
    ASSERT_TRUE(read);
    // The sender's name and digest are fields of the common request class, so the cast to it is
    // enough to read them back.
    auto* carried = dynamic_cast<CMetaServerCommand*>(read.get());
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->GetVerifiedUser(), "Taro");
    EXPECT_EQ(carried->GetVerifiedPass(), MD5::HexOf("secret"));
}

TEST_F(LobbyMessageTest, EmptyListsAreLeftOutAndReadBackEmpty) {
    CChannelListReplyMessage none(0, 0, {});
    EXPECT_EQ(Text(none).find("channellist="), std::string::npos);
    CAllUserListMessage users(0, 0, {}, 0);
    EXPECT_EQ(Text(users).find("userslist="), std::string::npos);
    auto read = Carried(none);
    ASSERT_TRUE(read);
    // A missing key must read as an empty list, since the writer leaves it out for one. The cast
    // relies on the null check above.
    EXPECT_TRUE(static_cast<CChannelListReplyMessage&>(*read).GetChannels().empty());
}

TEST_F(LobbyMessageTest, TheChannelListLeavesLockedChannelsPasswordsOnTheServer) {
    CMetaServerChannel open("GENERAL", 1);
    CMetaServerChannel locked("Daimyo", 1);
    locked.SetPassword("kinkaku");
    CChannelListReplyMessage reply(0x7F000002u, 4000, {&open, &locked});
    EXPECT_EQ(Text(reply).find("kinkaku"), std::string::npos);
    auto read = Carried(reply);
    ASSERT_TRUE(read);
    const std::vector<CMetaServerChannel*> channels =
        static_cast<CChannelListReplyMessage&>(*read).GetChannels();
    // The locked channel is still listed with its name; its password alone stays behind.
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[1]->GetName(), "Daimyo");
    // Writing the reply must not clear the password in the server's own channel object, which the
    // reply was given by pointer.
    EXPECT_EQ(locked.GetPassword(), "kinkaku");
}

TEST_F(LobbyMessageTest, AChatLineOfAnyKindAndAMultiLineMessageOfTheDayComeThrough) {
    // The \xA7 escape ends at the Y because Y is no hex digit. A letter from A to F there would be
    // swallowed into the escape, so take care when changing the text.
    CDistributeChatMessage line("\xA7YTaro\xA7W: hello", 0, 0, false);
    auto read = Carried(line);
    ASSERT_TRUE(read);
    const auto& carried = static_cast<CDistributeChatMessage&>(*read);
    ASSERT_NE(carried.GetLine(), nullptr);
    EXPECT_EQ(carried.GetLine()->GetMessage(), "\xA7YTaro\xA7W: hello");
    EXPECT_FALSE(carried.IsNotice());
    // Written by hand, the text can hold a system message as its line and set type=yes, which the
    // notice flag is read from.
    const std::string system = "distributechat={ systemmessage={ message=\"notice\" } type=yes }";
    std::unique_ptr<CParser> parser = TextParser(system, "METASESSION");
    CDistributeChatMessage notice;
    // The parser has to be moved onto the command's keyword before ReadObject can fill the message
    // from the braces after it.
    ASSERT_TRUE(parser->Next());
    parser->ReadObject(notice);
    ASSERT_NE(notice.GetLine(), nullptr);
    // The chat line factory makes the kind it makes for that keyword.
    EXPECT_EQ(notice.GetLine()->GetMessage(), "notice");
    EXPECT_TRUE(notice.IsNotice());
    auto motd = Carried(CMotdMessage("Welcome\nto Akitsu", 0, 0));
    ASSERT_TRUE(motd);
    EXPECT_EQ(static_cast<CMotdMessage&>(*motd).GetText(), "Welcome\nto Akitsu");
}

}  // namespace
