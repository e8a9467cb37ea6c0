// The levy inside a province's castle: filled by the province's modifier sum, grown by the monthly step,
// drained by the garrison, saved with the castle, raised only by the owner's clan leader and cleared by
// a conquest.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/unit.h"
#include "source/titles/landedtitle.h"
#include "tests/map/holdingfixture.h"
#include "tests/support/testworldservices.h"

namespace {

CFixedPoint Fp(double value) { return CFixedPoint(value); }

std::vector<CFixedPoint> Troops(const CSettlement& castle) {
    const CSettlementLevy& levy = castle.GetLevy();
    return {levy.GetCurrent(0), levy.GetCurrent(1), levy.GetCurrent(2)};
}

class CastleLevyTest : public holdingtest::HoldingTest {
protected:
    void SetUp() override {
        HoldingTest::SetUp();
        m_defines[0] = NDefines::NMilitary::TROOPAMOUNT_PER_LEVY_SIZE;
        m_defines[1] = NDefines::NMilitary::BASE_LEVY_INF_REINFORCE;
        m_defines[2] = NDefines::NMilitary::BASE_LEVY_CAV_REINFORCE;
        NDefines::NMilitary::TROOPAMOUNT_PER_LEVY_SIZE = Fp(1);
        NDefines::NMilitary::BASE_LEVY_INF_REINFORCE = Fp(0.1);
        NDefines::NMilitary::BASE_LEVY_CAV_REINFORCE = Fp(0.2);
        // The castle gives the levy: 3 infantry, 2 cavalry; reinforcement at twice the base rate.
        CStaticModifierManager::DestroyInstance();
        CStaticModifierManager::GetInstance()->Read(
            *TextParser("castle = { levy_size = 2 infantry_levy = 1.5 cavalry_levy = 1 "
                        "levy_reinforce_speed = 1 fort_level = 1 }\n"));
        CSubUnitTypeDatabase::GetInstance()->Load(
            *TextParser("ashigaru = { type = infantry }\nhorse = { type = cavalry }\n"));
        // The castle names the regiment types its levy raises.
        std::string buildings = holdingtest::BUILDINGS;
        buildings.insert(buildings.find('{') + 2, "  infantry = ashigaru cavalry = horse\n");
        CBuildingDatabase::DestroyInstance();
        CBuildingDatabase::GetInstance()->Read(*TextParser(buildings));
    }
    void TearDown() override {
        NDefines::NMilitary::TROOPAMOUNT_PER_LEVY_SIZE = m_defines[0];
        NDefines::NMilitary::BASE_LEVY_INF_REINFORCE = m_defines[1];
        NDefines::NMilitary::BASE_LEVY_CAV_REINFORCE = m_defines[2];
        m_provinces.clear();
        CSubUnitTypeDatabase::Destroy();
        HoldingTest::TearDown();
    }
    // The province held through its county by a character who leads his own clan.
    void GiveToClanLeader(CProvince& province) {
        m_lord = Builder(11, -1, 0, 0);
        m_clan.AssignHolder(m_lord);
        m_lord->SetClan(&m_clan);
        m_county.AssignHolder(m_lord);
        province.SetCountyTitle(&m_county);
    }

    CFixedPoint m_defines[3];
    CLandedTitle m_county{"c_kiri", 1, 1};
    CLandedTitle m_clan{"k_ito", 2, 5};
    CCharacter* m_lord = nullptr;
};

TEST_F(CastleLevyTest, FillsOnceGrowsMonthlyPaysTheGarrisonsDeficitAndSurvivesASave) {
    CProvince& province = NewProvince(3);
    province.RefreshModifiers(Today());
    EXPECT_EQ(Troops(province.GetCastle()), std::vector<CFixedPoint>({Fp(3), Fp(2), Fp(0)}));

    // The garrison is empty: a loss of 1.5 falls on the levy's 5 regiments, 0.3 of each kind.
    province.AddGarrison(Fp(-1.5));
    EXPECT_EQ(province.GetGarrison(), Fp(0));
    EXPECT_EQ(Troops(province.GetCastle()), std::vector<CFixedPoint>({Fp(2.1), Fp(1.4), Fp(0)}));
    EXPECT_EQ(province.GetBattleGarrison(), Fp(3.5));
    // A refresh of the sum does not fill a filled levy again.
    province.RefreshModifiers(Today());
    province.MonthlyUpdate();
    EXPECT_EQ(Troops(province.GetCastle()), std::vector<CFixedPoint>({Fp(2.3), Fp(1.8), Fp(0)}));

    const std::string saved = Save(province);
    EXPECT_NE(saved.find("levy=\n{\n\ttroops=\n\t{\n\t\t2.300 1.800 0.000 \n\t}\n\tmaxValue=\n\t{\n"
                         "\t\t3.000 2.000 0.000 \n\t}\n}\n"),
              std::string::npos)
        << saved;
    CProvince& copy = NewProvince(3);
    copy.Read(*TextParser(saved));
    EXPECT_EQ(Troops(copy.GetCastle()), std::vector<CFixedPoint>({Fp(2.3), Fp(1.8), Fp(0)}));
    EXPECT_EQ(Save(copy), saved);
    EXPECT_TRUE(Errors().empty());

    // A new game empties the castle: the next refresh fills it again.
    copy.Reset();
    EXPECT_EQ(Troops(copy.GetCastle()), std::vector<CFixedPoint>({Fp(0), Fp(0), Fp(0)}));
    copy.RefreshModifiers(Today());
    EXPECT_EQ(Troops(copy.GetCastle()), std::vector<CFixedPoint>({Fp(3), Fp(2), Fp(0)}));
}

TEST_F(CastleLevyTest, ACastleReadWithAnErrorStillCountsItsBuildingsAndKeepsItsSavedTroops) {
    // The stray "}" is reported and the read is not finished (no PostRead); what came before counts.
    CProvince& province = NewProvince(3);
    province.Read(
        *TextParser("castle = { type = castle ranch = yes levy = { troops = { 1.5 0 0 } "
                    "maxValue = { 3 3 0 } } }\n}\nwestern = no\n"));
    EXPECT_FALSE(m_lines.empty());
    province.RefreshModifiers(Today());
    // The ranch's cavalry share counts: 2 x (1 + 0.5) = 3 cavalry.
    EXPECT_EQ(province.GetCastle().GetLevy().GetMaximum(1), Fp(3));
    EXPECT_LT(province.GetCastle().GetLevy().GetCurrent(0), Fp(3));
}

TEST_F(CastleLevyTest, OnlyTheOwnersClanLeaderRaisesItAndAConquestSendsTheRegimentsHome) {
    CTestWorldServices context;
    CProvince& province = NewProvince(3);
    CCharacter* stranger = Builder(12, -1, 0, 0);
    province.RefreshModifiers(Today());
    CSettlement& castle = province.GetCastle();
    // Nobody owns the province yet: nobody may raise its levy.
    EXPECT_FALSE(castle.CanRaiseLevy(stranger, true, nullptr));

    GiveToClanLeader(province);
    std::string reason;
    EXPECT_FALSE(castle.CanRaiseLevy(stranger, false, &reason));
    EXPECT_EQ(reason, "LEVY_ONLY_CLAN_LEADER_RAISE");
    EXPECT_EQ(castle.GetLevyState(stranger), 2);
    ASSERT_TRUE(castle.CanRaiseLevy(m_lord, false, nullptr));
    EXPECT_EQ(castle.GetLevyState(m_lord), 0);

    CUnit* army = castle.RaiseLevy();
    ASSERT_NE(army, CUnit::GetPlaceholderUnit());
    EXPECT_EQ(army->GetRegimentCount(), 5);
    EXPECT_EQ(army->GetOwner(), m_lord);
    EXPECT_EQ(army->GetRegiments().GetTail()->GetValue()->GetType()->GetName(), "horse");
    EXPECT_EQ(castle.GetLevyState(m_lord), 1);
    // While raised the levy is not in the castle.
    EXPECT_EQ(province.GetBattleGarrison(), province.GetGarrison());

    // The castle's record names the raised regiments; read back, it finds them again.
    const std::string saved = Save(castle);
    size_t units = 0;
    for (size_t at = saved.find("unit="); at != std::string::npos; at = saved.find("unit=", at + 1)) ++units;
    EXPECT_EQ(units, 5u) << saved;
    CProvince& copy = NewProvince(3);
    copy.GetCastle().Read(*TextParser(saved));
    EXPECT_EQ(copy.GetCastle().GetLevy().GetRaisedRegiments().GetLiveCount(), 5);
    copy.GetCastle().GetLevy().ClearRaisedRegiments();

    // Disbanded in the own clan's land, every regiment comes home at its full strength.
    army->GetRegiments().GetHead()->GetValue()->SetStrength(Fp(0.5));
    castle.DisbandLevy();
    EXPECT_FALSE(castle.GetLevy().IsRaised());
    EXPECT_EQ(context.m_deleted, 1);
    EXPECT_TRUE(province.GetUnits().IsEmpty());
    EXPECT_EQ(Troops(castle), std::vector<CFixedPoint>({Fp(2.5), Fp(2), Fp(0)}));

    // An army destroyed in the field no longer holds the levy: it may be raised again at once, and the
    // next refresh forgets the ids.
    CUnit* beaten = castle.RaiseLevy();
    ASSERT_NE(beaten, CUnit::GetPlaceholderUnit());
    context.DeleteUnit(beaten);
    EXPECT_FALSE(castle.GetLevy().IsRaised());
    province.RefreshModifiers(Today());
    EXPECT_TRUE(castle.GetLevy().GetRaisedRegiments().IsEmpty());
    EXPECT_FALSE(castle.GetLevy().IsRaised());
    EXPECT_EQ(castle.GetLevyState(m_lord), 0);

    // A conquest disbands a raised levy too, then the troops are lost with the castle.
    castle.GetLevy().Refill();
    ASSERT_NE(castle.RaiseLevy(), CUnit::GetPlaceholderUnit());
    province.SetConquered(Today());
    EXPECT_FALSE(castle.GetLevy().IsRaised());
    EXPECT_EQ(context.m_deleted, 3);
    EXPECT_EQ(Troops(castle), std::vector<CFixedPoint>({Fp(0), Fp(0), Fp(0)}));
    province.SetCountyTitle(nullptr);
}

}  // namespace
