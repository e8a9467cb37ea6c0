// Tests of a realm's troops and strength, the AI's war prospect, and the titles and names shown for a
// character.
#include <gtest/gtest.h>

#include "source/characters/demesne.h"
#include "source/map/culturedatabase.h"
#include "source/military/army.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "tests/support/worldfixture.h"

namespace {

using worldtest::WorldTest;
using CharacterStrengthTest = WorldTest;

TEST_F(CharacterStrengthTest, RealmStrengthAddsTheVassalsCachedValues) {
    CCharacter* lord = AddCharacter(1, "Lord");
    CCharacter* vassal = AddCharacter(2, "Vassal");
    AddClan("e_lord", lord);
    lord->GetDemesne().AddVassal(vassal);
    // A retinue regiment (no home) counts 1 troop and its strength.
    CArmy unit;
    CSubUnit* regiment = new CSubUnit();
    regiment->SetStrength(CFixedPoint::FromRaw(600));
    unit.AddSubUnit(regiment);
    lord->GetDemesne().AddUnit(&unit);
    EXPECT_EQ(lord->CalcDemesneTroops(), CFixedPoint(1));
    EXPECT_EQ(lord->CalcOwnStrength(), CFixedPoint::FromRaw(600));
    vassal->SetRealmStrength(CFixedPoint(7));
    EXPECT_EQ(lord->CalcRealmStrength(), CFixedPoint::FromRaw(7600));
    // A vassal's troops are counted afresh, not from a cache.
    EXPECT_EQ(lord->CalcRealmTroops(), CFixedPoint(1));
    // A unit has one owner: the vassal's own army.
    CArmy vassalUnit;
    vassalUnit.AddSubUnit(new CSubUnit());
    vassal->GetDemesne().AddUnit(&vassalUnit);
    EXPECT_EQ(lord->CalcRealmTroops(), CFixedPoint(2));
    vassal->GetDemesne().RemoveUnit(&vassalUnit);

    // Troops per 1 of the clan leader's; -0.001 while the leader has none.
    vassal->SetClan(lord->GetClan());
    EXPECT_EQ(vassal->GetTroopRatioToClanLeader(), CFixedPoint(0));
    EXPECT_EQ(lord->GetTroopRatioToClanLeader(), CFixedPoint(1));
    lord->GetDemesne().RemoveUnit(&unit);
    EXPECT_EQ(vassal->GetTroopRatioToClanLeader(), CFixedPoint::FromRaw(-1));
}

TEST_F(CharacterStrengthTest, WarProspectWeighsTheEnemiesAndTheirEnemies) {
    CCharacter* a = AddCharacter(1, "A");
    CCharacter* b = AddCharacter(2, "B");
    CCharacter* c = AddCharacter(3, "C");
    CLandedTitle* clanA = AddClan("e_a", a);
    CLandedTitle* clanB = AddClan("e_b", b);
    CLandedTitle* clanC = AddClan("e_c", c);
    // No enemies and no provinces: even odds (100), less 15 for fewer than two free provinces.
    EXPECT_EQ(a->CalcWarProspect(), 85);

    CWar* war = AddWar("war", {clanA}, {clanB});
    war->LinkRelations();
    for (CLandedTitle* clan : {clanA, clanB, clanC}) clan->RefreshEnemies();
    b->SetRealmStrength(CFixedPoint(30));
    // (0 + 10) / (30 + 10) = 0.25, raised to 0.34.
    EXPECT_EQ(a->CalcWarProspect(), 34 - 15);
    a->SetRealmStrength(CFixedPoint(30));
    // (30 + 10) / 40 = 1.
    EXPECT_EQ(a->CalcWarProspect(), 100 - 15);
    a->SetRealmStrength(CFixedPoint(70));
    // 80 / 40 = 2: the part above 1 counts half, 1.5.
    EXPECT_EQ(a->CalcWarProspect(), 100);

    // C at war with B helps A, as far as B's strength goes.
    a->SetRealmStrength(CFixedPoint(0));
    CWar* second = AddWar("second", {clanC}, {clanB});
    second->LinkRelations();
    for (CLandedTitle* clan : {clanA, clanB, clanC}) clan->RefreshEnemies();
    c->SetRealmStrength(CFixedPoint(10));
    // (10 + 10) / 40 = 0.5.
    EXPECT_EQ(a->CalcWarProspect(), 50 - 15);
    c->SetRealmStrength(CFixedPoint(100));
    EXPECT_EQ(a->CalcWarProspect(), 100 - 15);
}

TEST_F(CharacterStrengthTest, TitlesForDisplayBestFirstWithoutKingdomsOfAnEmperor) {
    CCharacter* lord = AddCharacter(1, "Lord");
    CLandedTitle* kingdom = AddClan("k_a", lord, 4);
    CLandedTitle* empire = AddClan("e_a", lord, 5);
    CLandedTitle* duchy = AddClan("d_a", lord, 3);
    std::vector<CTitle*> titles;
    lord->CollectTitlesForDisplay(titles, 5);
    EXPECT_EQ(titles, (std::vector<CTitle*>{empire, duchy}));
    titles.clear();
    lord->CollectTitlesForDisplay(titles, 1);
    EXPECT_EQ(titles, (std::vector<CTitle*>{empire}));

    CCharacter* king = AddCharacter(2, "King");
    AddClan("k_b", king, 4);
    CLandedTitle* duchyB = AddClan("d_b", king, 3);
    titles.clear();
    king->CollectTitlesForDisplay(titles, 5);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1], duchyB);
    (void)kingdom;
}

TEST_F(CharacterStrengthTest, FullNamePutsTheDynastyInFront) {
    CCharacter* taro = AddCharacter(1, "Taro");
    // Without a dynasty the display name alone.
    EXPECT_EQ(taro->GetFullName(), "Taro");
    CDynasty* dynasty =
        GetDynastyDatabase()->CreateDynasty(CCultureDatabase::GetInstance()->GetDefaultCulture(), "Oda",
                                            GetNullCharacter(), false, GetNullDynasty(), -1);
    taro->SetDynasty(dynasty, dynasty->GetId());
    std::string name;
    EXPECT_EQ(GetCharacterFullName(taro, name), dynasty->GetNameText() + " Taro");

    bool against = true, shared = true, ambition = true;
    taro->GetPlotStatus(taro, against, shared, ambition);
    EXPECT_FALSE(against || shared || ambition);
    EXPECT_EQ(taro->GetAmbitionOfType("plot"), nullptr);
}

}  // namespace
