// The iterating conditions: which candidates each keyword walks, its filters and skips, its header line
// and the AI requests it carries to its candidates.
#include "source/conditions/iteratingtriggers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/interactions/characterai.h"
#include "tests/conditions/conditionworld.h"

namespace {

using conditiontest::CNameLeaf;

class IteratingTriggersTest : public conditiontest::ConditionWorldTest {};

TEST_F(IteratingTriggersTest, EachIteratorHoldsWhenItsChildrenHoldForOneOfItsCandidates) {
    struct SRow {
        const char* m_text;
        CEventScope m_scope;
        bool m_truth;
    } rows[] = {
        {"any_child = { holder = P3 }", On(m_lord), true},
        {"any_child = { holder = P4 }", On(m_lord), false},  // the life filter drops the dead son
        {"any_dynasty_member = { holder = P4 }", On(m_lord), true},
        {"any_character = { holder = P4 }", On(m_lord), true},
        {"any_character = { holder = P1 }", On(m_lord), false},  // PREV's character, himself here
        {"any_sibling = { holder = P4 }", On(m_son), false},
        {"any_courtier = { holder = P5 }", On(m_son), true},  // his employer's court
        {"any_courtier = { holder = P3 }", On(m_son), false},
        {"any_courtier = { }", On(GetNullCharacter()), false},
        {"any_direct_vassal = { holder = P7 }", On(m_lord), true},
        {"any_direct_vassal = { }", On(m_vassal), false},
        {"any_rival = { }", On(m_lord), false},
        {"not = { any_friend = { } }", On(m_lord), true},
        {"any_clan_member = { }", On(m_lord), false},
        {"any_plot_backer = { }", On(m_lord), false},
        {"plot_target = { }", On(m_lord), false},
        {"any_demesne_province = { }", On(m_lord), true},
        {"any_demesne_province = { }", OnProvince(1), false},
        {"any_demesne_province = { holder = P7 }", On(m_lord), false},
        {"any_realm_province = { holder = P7 }", On(m_son), true},
        {"any_realm_title = { holder = P7 }", On(m_vassal), true},
        {"any_demesne_title = { holder = P7 }", On(m_lord), false},
        {"any_kori_in_kuni = { holder = P7 }", OnProvince(1), true},
        {"any_kori_in_kuni = { }", OnProvince(4), false},
        {"any_empty_neighbor_province = { }", OnProvince(1), false},
    };
    for (const SRow& row : rows) EXPECT_EQ(Holds(row.m_text, row.m_scope), row.m_truth) << row.m_text;
}

// Walks over the whole world inside one another cost its size to the power of their depth: two stand,
// a third holds for no one and is logged (a mod's condition nested deeper would freeze the game).
TEST_F(IteratingTriggersTest, AThirdWalkOverEveryCharacterInsideTwoOthersHoldsForNoOne) {
    EXPECT_TRUE(Holds("any_character = { any_character = { holder = P4 } }", On(m_lord)));
    EXPECT_FALSE(
        Holds("any_character = { any_character = { any_character = { holder = P4 } } }", On(m_lord)));
    EXPECT_TRUE(Logged("inside 2 other such walks"));
    // Smaller sets nest freely, and the count is back to none once a walk ends.
    EXPECT_TRUE(Holds("any_character = { any_courtier = { any_character = { holder = P4 } } }", On(m_son)));
}

TEST_F(IteratingTriggersTest, InsideAScopeKeyTheCourtWalkSkipsTheAskingCharacterNotTheNewSubject) {
    EXPECT_FALSE(Holds("father = { any_courtier = { holder = P3 } }", On(m_son)));
    EXPECT_TRUE(Holds("father = { any_courtier = { holder = P5 } }", On(m_son)));
}

TEST_F(IteratingTriggersTest, HeadersNameWhatTheTableNamesAndAnyCharacterNamesNobody) {
    gametest::UseEnglishTexts(
        "ANY_DIRCET_VASSAL_STARTS;Any vassal;x\nANY_CHILD_STARTS;Any child;x\nANY_RIVAL_STARTS;Any rival;x\n"
        "ANY_CHARACTER_STARTS;Anybody;x\nANY_COURTIER_STARTS;Any courtier;x\n");
    EXPECT_EQ(Lines("any_direct_vassal = { holder = P7 }", On(m_lord)),
              "(\xA7G*\xA7W)Any vassal (Kiriya):\n   NAME P7\n");
    EXPECT_EQ(Lines("any_child = { holder = P4 }", On(m_lord)),
              "(\xA7R*\xA7W)Any child (Kiriya P1):\n   NAME P4\n");
    EXPECT_EQ(Lines("any_rival = { }", On(m_lord)), "(\xA7R*\xA7W)Any rival (Kiriya P1):\n");
    EXPECT_EQ(Lines("any_character = { }", On(m_son)), "(\xA7G*\xA7W)Anybody:\n");
    EXPECT_EQ(Lines("not = { any_courtier = { } }", On(m_son)), "(\xA7R*\xA7W)Any courtier (Kiriya P1):\n");
}

TEST_F(IteratingTriggersTest, AIRequestsReachEveryCandidateOfTheGoalWalkWithTheFullWeight) {
    CCharacterAI agent(m_lord);
    Read("any_realm_province = { holder = P7 }")->CollectAIGoals(agent, On(m_son), false, 400);
    EXPECT_EQ(CNameLeaf::Requests(), (std::vector<std::string>{"P1@1 400", "P1@2 400", "P7@3 400"}));
    CNameLeaf::Requests().clear();
    // The children of a walk without goals of its own are asked in the current scope; any_clan_member
    // passes nothing.
    Read("any_child = { holder = P3 } any_clan_member = { holder = P3 }")
        ->CollectAIGoals(agent, On(m_lord), true, 7);
    EXPECT_EQ(CNameLeaf::Requests(), std::vector<std::string>{"P1@0 not 7"});
}

}  // namespace
