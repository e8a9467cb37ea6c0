// Tests of the religious factions' member lists and the daily choice of their heads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/map/modifiertype.h"
#include "source/map/staticmodifiermanager.h"
#include "source/titles/titlerelations.h"
#include "tests/support/worldfixture.h"

namespace {

using worldtest::WorldTest;

// Modifiers that give a relation to shinto (faction 1).
const char* const RELATIONS =
    "shinto_5 = { shinto_relation = 5 }\n"
    "shinto_3 = { shinto_relation = 3 }\n"
    "shinto_minus = { shinto_relation = -2 }\n";

class FactionHeadsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CModifierType::CreateAll();
        CStaticModifierManager::GetInstance()->Read(*TextParser(RELATIONS));
    }
    void TearDown() override {
        WorldTest::TearDown();
        CStaticModifierManager::DestroyInstance();
        CModifierType::DestroyAll();
    }
    // Shinto clans whose holders have the relations (0: none), appended in order.
    std::vector<CLandedTitle*> Members(const std::vector<const char*>& relations) {
        std::vector<CLandedTitle*> clans;
        for (const char* relation : relations) {
            const uint32_t id = static_cast<uint32_t>(clans.size() + 1);
            CCharacter* holder = AddCharacter(id, "H" + std::to_string(id));
            CLandedTitle* clan = AddClan("e_" + std::to_string(id), holder);
            clan->EnsureRelationTable();
            clan->GetRelationTable()->SetFaction(1);
            if (*relation) holder->AddTimedModifier(relation, -1, false, false);
            holder->RecalculateModifiers();
            GetTitleDatabase()->AddFactionMember(clan, 1, false);
            clans.push_back(clan);
        }
        return clans;
    }
};

TEST_F(FactionHeadsTest, TheHighestRelationAboveZeroSwapsWithTheFirst) {
    CTitleDatabase* database = GetTitleDatabase();
    const std::vector<CLandedTitle*> c = Members({"", "shinto_5", "shinto_5", "shinto_3"});
    database->UpdateFactionHeads();
    // The earlier of the two fives heads; the former first takes its place.
    EXPECT_EQ(database->GetFactionMembers(1), (std::vector<CLandedTitle*>{c[1], c[0], c[2], c[3]}));
    EXPECT_EQ(database->GetFactionHead(1), c[1]->GetHolder());
    EXPECT_EQ(database->GetFactionHeadRelation(1), CFixedPoint(5));
    EXPECT_EQ(c[1]->GetHolder()->GetReligiousFaction(), 1);
    EXPECT_EQ(c[0]->GetHolder()->GetReligiousFaction(), 3);
    // A second day keeps the head.
    database->UpdateFactionHeads();
    EXPECT_EQ(database->GetFactionHead(1), c[1]->GetHolder());
}

// A game loaded lists the members in title index order, the unbroken game in the order they joined: of
// two equal relations the lower title index heads either way.
TEST_F(FactionHeadsTest, OfTwoEqualRelationsTheLowerTitleIndexHeadsWhateverTheOrderOfJoining) {
    CTitleDatabase* database = GetTitleDatabase();
    const std::vector<CLandedTitle*> c = Members({"", "shinto_5", "shinto_5", "shinto_3"});
    ASSERT_LT(c[1]->GetIndex(), c[2]->GetIndex());
    database->RemoveFactionMember(c[1]);
    c[1]->GetRelationTable()->SetFaction(1);
    database->AddFactionMember(c[1], 1, false);
    ASSERT_EQ(database->GetFactionMembers(1), (std::vector<CLandedTitle*>{c[0], c[2], c[3], c[1]}));
    database->UpdateFactionHeads();
    EXPECT_EQ(database->GetFactionHead(1), c[1]->GetHolder());
    // The head keeps the lead against an equal of a lower index.
    database->RemoveFactionMember(c[2]);
    c[2]->GetRelationTable()->SetFaction(1);
    database->AddFactionMember(c[2], 1, true);
    database->UpdateFactionHeads();
    EXPECT_EQ(database->GetFactionHead(1), c[2]->GetHolder());
}

TEST_F(FactionHeadsTest, WithoutARelationAboveZeroTheFirstStaysHead) {
    CTitleDatabase* database = GetTitleDatabase();
    const std::vector<CLandedTitle*> c = Members({"shinto_minus", "", "shinto_minus"});
    database->UpdateFactionHeads();
    EXPECT_EQ(database->GetFactionMembers(1), (std::vector<CLandedTitle*>{c[0], c[1], c[2]}));
    EXPECT_EQ(c[0]->GetHolder()->GetReligiousFaction(), 1);
    EXPECT_EQ(database->GetFactionHeadRelation(1), CFixedPoint(-2));
}

TEST_F(FactionHeadsTest, AddRemoveAndTheFactionOfNone) {
    CTitleDatabase* database = GetTitleDatabase();
    const std::vector<CLandedTitle*> c = Members({"shinto_5", ""});
    // No faction 3 and no empty faction has a head.
    EXPECT_FALSE(database->GetFactionHead(3)->IsValid());
    EXPECT_EQ(database->GetFactionHeadRelation(3), CFixedPoint());
    EXPECT_FALSE(database->GetFactionHead(0)->IsValid());
    EXPECT_EQ(database->GetFactionHeadRelation(0), CFixedPoint());

    database->AddFactionMember(c[1], 1, true);
    EXPECT_EQ(database->GetFactionMembers(1), (std::vector<CLandedTitle*>{c[1], c[0], c[1]}));
    // Only the first occurrence leaves; the clan then sides with none.
    database->RemoveFactionMember(c[1]);
    EXPECT_EQ(database->GetFactionMembers(1), (std::vector<CLandedTitle*>{c[0], c[1]}));
    EXPECT_EQ(c[1]->GetRelationTable()->GetFaction(), 3);
    // A clan in no list still loses its faction.
    CCharacter* loner = AddCharacter(9, "Loner");
    CLandedTitle* outside = AddClan("e_out", loner);
    outside->EnsureRelationTable();
    outside->GetRelationTable()->SetFaction(2);
    database->RemoveFactionMember(outside);
    EXPECT_EQ(outside->GetRelationTable()->GetFaction(), 3);
    EXPECT_EQ(database->GetFactionMembers(1).size(), 2u);
}

}  // namespace
