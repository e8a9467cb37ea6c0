// Tests of the message-interest order: it follows or ignores a character on every machine, refuses
// another machine's order for a character its player does not hold, and names characters that exist.
#include "source/application/messageinterestcommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/script/tokenregistry.h"
#include "source/application/playerinfo.h"
#include "source/characters/messageinterest.h"
#include "tests/support/gameworld.h"

namespace {

class MessageInterestCommandTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        CTokenRegistry::EnsureBuilt();
        m_lord = AddCharacter(5, "Nobunaga");
        m_other = AddCharacter(6, "Shingen");
        // Drops whatever the setup logged, so that a test reads only the lines of its own orders.
        m_log.clear();
    }
    CCharacter* m_lord = nullptr;
    CCharacter* m_other = nullptr;
};

TEST_F(MessageInterestCommandTest, AnOrderFollowsOrIgnoresAndNamesLivingCharactersOnly) {
    CAddCharacterMessageInterestCommand follow(m_lord, m_other, true);
    ASSERT_TRUE(follow.IsValid());
    follow.Execute();
    ASSERT_NE(m_lord->GetMessageInterest(), nullptr);
    EXPECT_TRUE(m_lord->GetMessageInterest()->IsFollowed(m_other));
    // The same pair with false instead of true: ignoring replaces following, so this one order
    // must change both answers.
    CAddCharacterMessageInterestCommand ignore(m_lord, m_other, false);
    ignore.Execute();
    EXPECT_FALSE(m_lord->GetMessageInterest()->IsFollowed(m_other));
    EXPECT_TRUE(m_lord->GetMessageInterest()->IsIgnored(m_other));
    // The prototype names the null character twice.
    EXPECT_FALSE(CAddCharacterMessageInterestCommand().IsValid());
    // One null character is enough to make an order invalid, even when the other exists.
    EXPECT_FALSE(CAddCharacterMessageInterestCommand(m_lord, GetNullCharacter(), true).IsValid());
}

TEST_F(MessageInterestCommandTest, AnotherMachineOrdersOnlyForItsOwnCharacter) {
    m_state->SetSessionRole(true, 1);
    // The player of machine 2 holds the lord, character 5; character 6 is given to no player here.
    CPlayerInfo player("Aki", 2);
    player.SetCharacter(m_lord);
    m_state->AddPlayer(player);
    // Only the address of this int is used, as a non-null sender. No connection lies behind it, so
    // IsValid must not read through it.
    static int connection = 0;
    for (CCharacter* character : {m_lord, m_other}) {
        // Each order targets the other character, so both name two existing ones and differ in
        // whether machine 2's player holds the first.
        CAddCharacterMessageInterestCommand order(character, m_lord == character ? m_other : m_lord, true);
        order.SetSender(reinterpret_cast<CNetConnection*>(&connection));
        order.SetMachineId(2);
        // Cleared in each round, so the errors read after the loop come from the last order, the
        // refused one for character 6.
        m_log.clear();
        EXPECT_EQ(order.IsValid(), character == m_lord);
    }
    const std::vector<std::string> errors = TextsOfCategory(m_log, LOGCAT_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Refused command add_character_message_interest_command from machine 2: its player is not "
              "character 6\n");
}

}  // namespace
