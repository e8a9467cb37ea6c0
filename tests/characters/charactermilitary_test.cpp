// A character's military values from his modifiers: the retinue's combat values spread over the held
// regiments and capped, the force limit, land morale, discipline and leader manoeuvre with their floors
// and truncations, and the texts that explain them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/map/modifiertype.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "source/titles/trait.h"
#include "tests/support/worldfixture.h"

namespace {

const char* const TRAITS =
    "drill = { infantry_fire = 0.6 infantry_shock = -0.3 cavalry_fire = 0.1 artillery_shock = 0.5\n"
    "          force_limit = 10 land_forcelimit_modifier = 0.25 leader_maneuver = 2.9 }\n"
    "rout = { land_morale = -2.5 discipline = -1.0 leader_maneuver = -2.9 }\n";

CFixedPoint Fp(int32_t raw) { return CFixedPoint::FromRaw(raw); }

class CharacterMilitaryTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CModifierType::CreateAll();
        GetTraitDatabase()->ReadTraitsFile(*TextParser(TRAITS));
        CSubUnitTypeDatabase::GetInstance()->Load(*TextParser(
            "foot = { type = infantry }\nhorse = { type = cavalry }\nguns = { type = artillery }\n"));
        m_cap = NDefines::NMilitary::MAX_MULTIPLIER_BONUS;
        NDefines::NMilitary::MAX_MULTIPLIER_BONUS = Fp(150);
        m_lord = AddCharacter(1, "Nobunaga");
    }
    void TearDown() override {
        for (auto& regiment : m_regiments) regiment->SetHolder(nullptr);
        m_regiments.clear();
        NDefines::NMilitary::MAX_MULTIPLIER_BONUS = m_cap;
        CSubUnitTypeDatabase::Destroy();
        WorldTest::TearDown();
        CModifierType::DestroyAll();
    }
    void Hold(const char* type, int count) {
        for (int i = 0; i < count; ++i) {
            m_regiments.push_back(
                std::make_unique<CSubUnit>(CSubUnitTypeDatabase::GetInstance()->FindType(type)));
            m_regiments.back()->SetOwner(m_lord);
            m_regiments.back()->SetHolder(m_lord);
        }
    }
    void Give(const char* trait) {
        m_lord->AddTrait(GetTraitDatabase()->GetTrait(trait), false);
        m_lord->RecalculateModifiers();
    }

    CCharacter* m_lord = nullptr;
    CFixedPoint m_cap;
    std::vector<std::unique_ptr<CSubUnit>> m_regiments;
};

TEST_F(CharacterMilitaryTest, RetinueValuesSpreadTheModifierOverTheHeldRegimentsUpToTheCap) {
    Hold("foot", 3);
    Hold("guns", 2);
    Give("drill");
    const CFixedPoint base = NDefines::NMilitary::INF_BASE_FIRE;
    // 0.6 over three infantry regiments is 0.2, capped at 0.15.
    EXPECT_EQ(m_lord->GetInfantryFire(), base + Fp(150));
    // -0.3 over three: -0.1, a negative modifier still lowers the value.
    EXPECT_EQ(m_lord->GetInfantryShock(), NDefines::NMilitary::INF_BASE_SHOCK - Fp(100));
    // No cavalry held: the modifier is divided by one.
    EXPECT_EQ(m_lord->GetCavalryFire(), NDefines::NMilitary::CAV_BASE_FIRE + Fp(100));
    EXPECT_EQ(m_lord->GetCavalryShock(), NDefines::NMilitary::CAV_BASE_SHOCK);
    // The arquebusiers read the artillery modifiers: 0.5 over two is 0.25, capped.
    EXPECT_EQ(m_lord->GetArquebusShock(), NDefines::NMilitary::ARQ_BASE_SHOCK + Fp(150));
    EXPECT_EQ(m_lord->GetArquebusFire(), NDefines::NMilitary::ARQ_BASE_FIRE);

    // The daily refresh stores the six values where the regiments read them; the morale stays.
    m_lord->RefreshRetinueValues();
    EXPECT_EQ(m_lord->GetRetinueBase(0), base + Fp(150));
    EXPECT_EQ(m_lord->GetRetinueBase(6), NDefines::NMilitary::ARQ_BASE_SHOCK + Fp(150));
    EXPECT_EQ(m_lord->GetRetinueBase(2), NDefines::NMilitary::INF_BASE_MORALE);
    EXPECT_EQ(m_regiments[0]->GetBaseAttack(false), base + Fp(150));
}

// The daily pass stores the values again only when his totals were recalculated or his held regiments
// changed since it last stored them; in between they stand, whatever else changed.
TEST_F(CharacterMilitaryTest, TheDailyRefreshStoresAgainAfterARecalculationOrAChangeOfTheHeldRegiments) {
    const int32_t shock = CCharacterHoldings::RETINUE_INFANTRY_SHOCK;
    const int32_t fire = CCharacterHoldings::RETINUE_INFANTRY_FIRE;
    const CFixedPoint base = NDefines::NMilitary::INF_BASE_SHOCK;
    Give("drill");
    m_lord->RefreshStaleRetinueValues();
    EXPECT_EQ(m_lord->GetRetinueBase(shock), base - Fp(300));
    // -0.3 over three regiments taken, then over the two left when one is let go.
    Hold("foot", 3);
    m_lord->RefreshStaleRetinueValues();
    EXPECT_EQ(m_lord->GetRetinueBase(shock), base - Fp(100));
    m_regiments.back()->SetHolder(nullptr);
    m_lord->RefreshStaleRetinueValues();
    EXPECT_EQ(m_lord->GetRetinueBase(shock), base - Fp(150));
    // A lower cap with nothing of his changed: the stored value stands until his next recalculation.
    NDefines::NMilitary::MAX_MULTIPLIER_BONUS = Fp(100);
    m_lord->RefreshStaleRetinueValues();
    EXPECT_EQ(m_lord->GetRetinueBase(fire), NDefines::NMilitary::INF_BASE_FIRE + Fp(150));
    m_lord->RecalculateModifiers();
    m_lord->RefreshStaleRetinueValues();
    EXPECT_EQ(m_lord->GetRetinueBase(fire), NDefines::NMilitary::INF_BASE_FIRE + Fp(100));
}

TEST_F(CharacterMilitaryTest, TheRetinueTextShowsTheSpreadOnlyForAPositiveModifier) {
    Give("drill");
    std::string shock;
    m_lord->GetInfantryShock(&shock);
    EXPECT_EQ(shock, LocalizeKey("BASE") + ":\xA7G" + "1.0" + "\xA7W\n");
    std::string fire = "old";
    m_lord->GetInfantryFire(&fire);
    EXPECT_EQ(fire.find(LocalizeKey("BASE") + ":\xA7G"), 0u);
    EXPECT_NE(fire.find(LocalizeKey("LEVIES_USE_BASE")), std::string::npos);
    EXPECT_EQ(fire.find("old"), std::string::npos);
}

TEST_F(CharacterMilitaryTest, ForceLimitMoraleDisciplineAndManoeuvreKeepTheirFloorsAndTruncation) {
    EXPECT_EQ(m_lord->GetForceLimit(), 0);
    EXPECT_EQ(m_lord->GetLandMorale(), CFixedPoint(2));
    EXPECT_EQ(m_lord->GetDiscipline(), CFixedPoint(1));
    Give("drill");
    // (0.25 + 1.0) x 10 = 12.5, truncated.
    EXPECT_EQ(m_lord->GetForceLimit(), 12);
    EXPECT_EQ(m_lord->GetLeaderManeuver(), 2);
    m_lord->RemoveTrait(GetTraitDatabase()->GetTrait("drill"), true);
    Give("rout");
    EXPECT_EQ(m_lord->GetLandMorale(), Fp(100));
    EXPECT_EQ(m_lord->GetDiscipline(), Fp(10));
    EXPECT_EQ(m_lord->GetLeaderManeuver(), -2);
}

}  // namespace
