// Rebel types bound to their houses and chosen for a province, and the factions that rise: leaders,
// armies and their commanders, provinces taken and lost, the supply of rebel armies.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/core/random.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/military/rebelfaction.h"
#include "source/military/rebeltypedatabase.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/unit.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "tests/titles/titlesworld.h"

namespace {

class RebelsTest : public titlestest::TitlesWorldTest {
protected:
    void SetUp() override {
        TitlesWorldTest::SetUp();
        // Made after the culture file is read, which makes the null culture the province takes afresh.
        m_province = std::make_unique<CProvince>(5);
        ReadDynasties("1 = { name = \"ikki\" }\n2 = { name = \"west\" }\n3 = { name = \"bare\" }\n");
        CSubUnitTypeDatabase::GetInstance()->Load(*TextParser("ashigaru = { type = infantry }\n"));
        CRebelTypeDatabase::GetInstance()->Load(
            *TextParser("ikki = { unit = ashigaru spawn_chance = { factor = 1 } }\n"
                        "west = { unit = ashigaru western = yes spawn_chance = { factor = 5 } }\n"
                        "lost = { unit = ashigaru spawn_chance = { factor = 0 } }\n"
                        "bare = { spawn_chance = { factor = 0 } }\n",
                        "rebel_types.txt"));
        SetGameRandomSeed(3);
        ResetGameRandom();
    }
    void TearDown() override {
        // The world goes first: its armies still stand in the province when they are deleted.
        TitlesWorldTest::TearDown();
        m_province.reset();
        CRebelTypeDatabase::Destroy();
        CSubUnitTypeDatabase::Destroy();
    }
    static CRebelType* Type(const std::string& key) {
        return CRebelTypeDatabase::GetInstance()->FindType(key);
    }
    CRebelFaction* Faction(const std::string& key) {
        CRebelFaction* faction = m_state->CreateRebelFaction();
        faction->SetRebelType(Type(key));
        return faction;
    }

    std::unique_ptr<CProvince> m_province;
};

TEST_F(RebelsTest, TypesAreBoundToTheHouseOfTheirKeyAndATypeWithoutOneIsLoggedAndHasNoLeader) {
    CDynasty* ikki = GetDynastyDatabase()->FindDynasty(1);
    EXPECT_EQ(Type("ikki")->GetDynasty(), ikki);
    EXPECT_TRUE(ikki->IsRebel());
    EXPECT_EQ(Type("ikki")->GetLeaderTitle(), ikki->GetEmperorClanTitle());
    EXPECT_EQ(Type("ikki")->GetSecondTitle(), ikki->GetKingClanTitle());
    // The house shows the type's title; its stored name stays the key the types find it by.
    EXPECT_EQ(ikki->GetName(), "ikki");
    EXPECT_EQ(ikki->GetDisplayName(), Type("ikki")->GetTitleText());
    EXPECT_EQ(Type("lost")->GetDynasty(), nullptr);
    EXPECT_TRUE(Logged("Rebel type 'lost' names no dynasty"));
    EXPECT_EQ(Faction("lost")->CreateLeader(m_province.get()), nullptr);
    // A house of a rebel type takes no random new members.
    for (int32_t draw = 0; draw < 30; ++draw)
        EXPECT_FALSE(CDynastyDatabase::PickWeightedDynasty(GetDynastyDatabase()->GetStaticDynasties(), draw)
                         ->IsRebel());
}

TEST_F(RebelsTest, TheChoiceSkipsWesternTypesWhileWesternInfluenceIsOffAndDrawsForEveryType) {
    const int32_t before = GetGameRandomCount();
    EXPECT_EQ(CRebelTypeDatabase::GetInstance()->ChooseForProvince(m_province.get()), Type("ikki"));
    EXPECT_EQ(GetGameRandomCount(), before + 4);
    EXPECT_EQ(CRebelTypeDatabase::GetInstance()->GetLikeliestForProvince(m_province.get()), Type("ikki"));
    EXPECT_EQ(GetGameRandomCount(), before + 4);
    m_state->SetWesternInfluence(true);
    EXPECT_EQ(CRebelTypeDatabase::GetInstance()->ChooseForProvince(m_province.get()), Type("west"));
}

TEST_F(RebelsTest, AMalformedTypesFileIsLoggedWithFileAndLineAndTheRestLoads) {
    m_log.clear();
    CRebelTypeDatabase::GetInstance()->Load(
        *TextParser("ikki = { unit = ashigaru }\nbroken = 3\nbare = { }\n", "rebel_types.txt"));
    EXPECT_NE(Type("ikki"), nullptr);
    EXPECT_NE(Type("bare"), nullptr);
    EXPECT_EQ(Type("broken"), nullptr);
    EXPECT_EQ(Type("west"), nullptr);  // nothing of the earlier load is found
    bool logged = false;
    for (const SLogLine& line : m_log) {
        if (line.m_text.find("line: 2") != std::string::npos &&
            line.m_text.find("broken") != std::string::npos)
            logged = true;
    }
    EXPECT_TRUE(logged);
}

TEST_F(RebelsTest, ALeaderHoldsTheHousesClanTitlesAndASecondArmyGetsAGeneralOfHisCourt) {
    CRebelFaction* faction = Faction("ikki");
    EXPECT_FALSE(faction->GetLeader()->IsValid());
    CCharacter* leader = faction->CreateLeader(m_province.get());
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(faction->GetLeader(), leader);
    EXPECT_TRUE(leader->IsRebel());
    EXPECT_EQ(Type("ikki")->GetSecondTitle()->GetHolder(), leader);
    EXPECT_EQ(leader->GetClan(), Type("ikki")->GetLeaderTitle());
    // A second rebel of the house joins, the leader stays.
    CCharacter* follower = faction->CreateLeader(m_province.get());
    EXPECT_NE(follower, leader);
    EXPECT_EQ(faction->GetLeader(), leader);

    const CId first = faction->SpawnArmy(m_province.get(), 2);
    CUnit* army = dynamic_cast<CUnit*>(FindById(first));
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->GetRegimentCount(), 2);
    EXPECT_EQ(army->GetLeader(), leader);
    const CId second = faction->SpawnArmy(m_province.get(), 0);
    CUnit* other = dynamic_cast<CUnit*>(FindById(second));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetRegimentCount(), 1);
    ASSERT_TRUE(other->GetLeader()->IsValid());
    EXPECT_NE(other->GetLeader(), leader);
    EXPECT_TRUE(other->GetLeader()->IsRebel());
    EXPECT_EQ(other->GetLeader()->GetEmployer(), leader);
    // A type without a regiment type raises none.
    EXPECT_EQ(Faction("bare")->SpawnArmy(m_province.get(), 3), CId());
    // Armies gone are dropped by the day's step.
    m_state->DeleteUnit(other);
    faction->DailyUpdate();
    EXPECT_EQ(faction->GetArmies().GetLiveCount(), 1);
}

TEST_F(RebelsTest, ProvincesTakenTwiceStandTwiceAndTheSupplyOfAHeldProvinceIsFourfold) {
    CRebelFaction* faction = Faction("ikki");
    EXPECT_EQ(faction->GetSupplyLimit(m_province.get()), CFixedPoint(1));
    faction->TakeProvince(5);
    faction->TakeProvince(5);
    EXPECT_EQ(faction->GetProvinces().GetLiveCount(), 2);
    EXPECT_EQ(faction->GetSupplyLimit(m_province.get()), CFixedPoint(4));
    faction->LoseProvince(5);
    EXPECT_TRUE(faction->HoldsProvince(5));
    faction->LoseProvince(5);
    EXPECT_FALSE(faction->HoldsProvince(5));
}

}  // namespace
