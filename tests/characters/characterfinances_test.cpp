// The treasury's figures: tax income from counties and vassals, the upkeep of retinue, ronin and levies,
// the monthly settlement and the retinue's size.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brennagardlib/core/luadefines.h"
#include "source/characters/demesne.h"
#include "source/map/modifier.h"
#include "source/map/modifiertype.h"
#include "source/military/army.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "tests/characters/demesneworld.h"
#include "tests/support/scriptmemoryio.h"

namespace {

using namespace NDefines;

CFixedPoint Raw(int32_t raw) { return CFixedPoint::FromRaw(raw); }

class CharacterFinancesTest : public demesnetest::DemesneTest {
protected:
    void SetUp() override {
        DemesneTest::SetUp();
        m_saved = {NCharacter::VASSAL_TAX,
                   NCharacter::VASSAL_FREE_TAX,
                   NCharacter::RETINUE_MAINTENANCE_FACTOR,
                   NCharacter::RONIN_MAINTENANCE_FACTOR,
                   NCharacter::LEVY_MAINTENANCE_FACTOR,
                   NMilitary::INFANTRY_COST,
                   NMilitary::CAVALRY_COST,
                   NMilitary::ARQUEBUS_COST};
        NCharacter::VASSAL_TAX = Raw(250);
        NCharacter::VASSAL_FREE_TAX = CFixedPoint(2);
        NCharacter::RETINUE_MAINTENANCE_FACTOR = Raw(500);
        NCharacter::RONIN_MAINTENANCE_FACTOR = CFixedPoint(2);
        NCharacter::LEVY_MAINTENANCE_FACTOR = Raw(100);
        NMilitary::INFANTRY_COST = CFixedPoint(1);
        NMilitary::CAVALRY_COST = CFixedPoint(3);
        NMilitary::ARQUEBUS_COST = CFixedPoint(5);
        CSubUnitTypeDatabase::GetInstance()->Load(*TextParser(
            "foot = { type = infantry }\nhorse = { type = cavalry }\nguns = { type = artillery }\n"));
        m_lord = Person(1, "1560.1.1", nullptr);
        m_clan = AddClan("e_lord", m_lord);
    }
    void TearDown() override {
        NCharacter::VASSAL_TAX = m_saved[0];
        NCharacter::VASSAL_FREE_TAX = m_saved[1];
        NCharacter::RETINUE_MAINTENANCE_FACTOR = m_saved[2];
        NCharacter::RONIN_MAINTENANCE_FACTOR = m_saved[3];
        NCharacter::LEVY_MAINTENANCE_FACTOR = m_saved[4];
        NMilitary::INFANTRY_COST = m_saved[5];
        NMilitary::CAVALRY_COST = m_saved[6];
        NMilitary::ARQUEBUS_COST = m_saved[7];
        // The armies go before their regiments' holders.
        for (size_t i = 0; i < m_armies.size(); ++i)
            m_armyHolders[i]->GetDemesne().RemoveUnit(m_armies[i].get());
        m_armies.clear();
        DemesneTest::TearDown();
        CSubUnitTypeDatabase::Destroy();
    }

    // Gives the character the county of the province, whose tax income is the amount.
    void GiveCounty(CCharacter* holder, int32_t province, CFixedPoint tax) {
        Give(Title("c_" + std::to_string(province), CLandedTitle::TIER_COUNT, province), holder);
        m_provinces[static_cast<size_t>(province)]->SetBaseTax(tax);
    }
    // A vassal of the lord in his clan, holding the county of the province.
    CCharacter* Vassal(uint32_t id, int32_t province, CFixedPoint tax) {
        CCharacter* vassal = Person(id, "1570.1.1", nullptr);
        GiveCounty(vassal, province, tax);
        vassal->SetClan(m_clan);
        m_lord->GetDemesne().AddVassal(vassal);
        return vassal;
    }
    // A regiment of the type in an army of the holder's demesne, raised for the owner; a levy of the
    // province when one is given.
    CSubUnit* Regiment(const char* type, CCharacter* holder, CCharacter* owner, int32_t home = 0) {
        m_armies.push_back(std::make_unique<CArmy>());
        m_armyHolders.push_back(holder);
        CSubUnit* regiment = new CSubUnit();
        regiment->SetType(CSubUnitTypeDatabase::GetInstance()->FindType(type));
        regiment->SetOwner(owner);
        if (home > 0) {
            regiment->SetHome(m_provinces[static_cast<size_t>(home)].get());
        } else {
            regiment->SetHolder(holder);
        }
        m_armies.back()->AddSubUnit(regiment);
        holder->GetDemesne().AddUnit(m_armies.back().get());
        return regiment;
    }
    // The character's modifier total, written directly (the recalculation is tested elsewhere).
    static void SetModifier(CCharacter* character, int32_t type, CFixedPoint value) {
        const_cast<CModifier&>(character->GetModifierTotal()).SetValue(type, value);
    }
    static CFixedPoint Upkeep(const CCharacter* character) {
        CFixedPoint upkeep = CFixedPoint(99);
        character->CalcUpkeep(upkeep, nullptr);
        return upkeep;
    }

    std::vector<CFixedPoint> m_saved;
    std::vector<std::unique_ptr<CArmy>> m_armies;
    std::vector<CCharacter*> m_armyHolders;
    CCharacter* m_lord = nullptr;
    CLandedTitle* m_clan = nullptr;
};

TEST_F(CharacterFinancesTest, TaxIncomeTakesTheCountiesAndTheVassalsShareAboveTheFreePart) {
    // Without land a lord has no tax income.
    EXPECT_EQ(m_lord->CalcTaxIncome(), CFixedPoint());
    GiveCounty(m_lord, 1, CFixedPoint(4));
    EXPECT_EQ(m_lord->CalcTaxIncome(), CFixedPoint(4));
    // A vassal with 10 keeps 2 + 8 x 0.75 = 8; his liege takes (8 - 2) x 0.25 = 1.5.
    CCharacter* rich = Vassal(2, 2, CFixedPoint(10));
    EXPECT_EQ(rich->CalcTaxIncome(), CFixedPoint(8));
    EXPECT_EQ(m_lord->CalcTaxIncome(), Raw(5500));
    // A vassal at or below the free part keeps everything and adds nothing.
    CCharacter* poor = Vassal(3, 3, CFixedPoint(2));
    EXPECT_EQ(poor->CalcTaxIncome(), CFixedPoint(2));
    EXPECT_EQ(m_lord->CalcTaxIncome(), Raw(5500));
    // The clan head's global tax modifier scales his whole income; a vassal's scales what he keeps.
    SetModifier(m_lord, MODIFIER_GLOBAL_TAX_MODIFIER, Raw(200));
    EXPECT_EQ(m_lord->CalcTaxIncome(), Raw(6600));
    SetModifier(rich, MODIFIER_GLOBAL_TAX_MODIFIER, Raw(-500));
    EXPECT_EQ(rich->CalcTaxIncome(), CFixedPoint(4));
    // A rebel has no tax income.
    m_lord->SetRebel(true);
    EXPECT_EQ(m_lord->CalcTaxIncome(), CFixedPoint());
}

TEST_F(CharacterFinancesTest, UpkeepPaysRetinueRoninAndLeviesAtTheirFactors) {
    CCharacter* other = Person(2, "1560.1.1", nullptr);
    // Retinue: foot 1 + horse 3 + guns 5 = 9, x 1.2 (maintenance cost) x 0.5 = 5.4.
    Regiment("foot", m_lord, m_lord);
    Regiment("horse", m_lord, m_lord);
    Regiment("guns", m_lord, m_lord);
    SetModifier(m_lord, MODIFIER_MAINTENANCE_COST, Raw(200));
    EXPECT_EQ(Upkeep(m_lord), Raw(5400));
    // Ronin (raised for another) are paid without the modifier: guns 5 x 2 = 10.
    Regiment("guns", m_lord, other);
    EXPECT_EQ(Upkeep(m_lord), Raw(15400));
    // Levies: the guns are paid as foot, horse as horse: (1 + 1 + 3) x 0.1 = 0.5.
    Regiment("guns", m_lord, m_lord, 1);
    Regiment("foot", m_lord, m_lord, 1);
    Regiment("horse", m_lord, m_lord, 2);
    EXPECT_EQ(Upkeep(m_lord), Raw(15900));
    std::string text = "x";
    CFixedPoint upkeep;
    m_lord->CalcUpkeep(upkeep, &text);
    EXPECT_EQ(text, "xRETINUE_COST\nLEVY_COST\nRONIN_COST");
    // A rebel pays nothing and writes nothing.
    m_lord->SetRebel(true);
    text.clear();
    m_lord->CalcUpkeep(upkeep, &text);
    EXPECT_EQ(upkeep, CFixedPoint());
    EXPECT_EQ(text, "");
}

TEST_F(CharacterFinancesTest, MonthlySettlementMovesATwelfthAndKeepsTheEstimates) {
    struct SCase {
        int32_t yearlyRaw, monthlyRaw;
    } cases[] = {{1000, 83}, {-1000, -83}, {12000, 1000}, {0, 0}, {-12001, -1000}};
    for (const SCase& c : cases) EXPECT_EQ(MonthlyShare(Raw(c.yearlyRaw)), Raw(c.monthlyRaw)) << c.yearlyRaw;

    // Tax 12 a year, upkeep 2 a year (foot and horse of the retinue, 4 x 0.5).
    GiveCounty(m_lord, 1, CFixedPoint(12));
    Regiment("foot", m_lord, m_lord);
    Regiment("horse", m_lord, m_lord);
    m_lord->SetWealth(Raw(500));
    m_lord->SetAveragedIncome(CFixedPoint(5));
    m_lord->RecalculateModifiers();
    SetModifier(m_lord, MODIFIER_MUSKET_VALUE, Raw(2999));
    m_lord->UpdateMonthlyFinances();
    // 0.5 + 1 - 0.166 = 1.334; the estimates 10 a year, 0.833 a month; the averaged income stays.
    EXPECT_EQ(m_lord->GetWealth(), Raw(1334));
    EXPECT_EQ(m_lord->GetEstimatedYearlyIncome(), CFixedPoint(10));
    EXPECT_EQ(m_lord->GetEstimatedMonthlyIncome(), Raw(833));
    EXPECT_EQ(m_lord->GetAveragedIncome(), CFixedPoint(5));
    EXPECT_EQ(m_lord->GetCurrentIncome(), CFixedPoint());
    EXPECT_EQ(m_lord->GetArquebuses(), 2);
    // Staying above 0 leaves the modifiers alone.
    EXPECT_FALSE(m_lord->AreModifiersDirty());
    // A lower averaged income rises to the estimate at once.
    m_lord->SetAveragedIncome(CFixedPoint());
    m_lord->UpdateMonthlyFinances();
    EXPECT_EQ(m_lord->GetAveragedIncome(), Raw(833));
}

TEST_F(CharacterFinancesTest, CrossingZeroMarksTheModifiersForRecalculation) {
    // Upkeep 12 x 0.7 = 8.4 a year (0.7 a month) and no income: 0.5 becomes -0.2.
    for (int i = 0; i < 4; ++i) Regiment("horse", m_lord, m_lord);
    NCharacter::RETINUE_MAINTENANCE_FACTOR = Raw(700);
    struct SCase {
        int32_t before, after;
        bool marked;
    } cases[] = {{500, -200, true}, {-200, -900, false}};
    for (const SCase& c : cases) {
        m_lord->SetWealth(Raw(c.before));
        m_lord->RecalculateModifiers();
        m_lord->UpdateMonthlyFinances();
        EXPECT_EQ(m_lord->GetWealth(), Raw(c.after));
        EXPECT_EQ(m_lord->AreModifiersDirty(), c.marked) << c.before;
    }
    // Every way of moving the treasury marks him when it crosses 0, and only then.
    struct SMove {
        const char* name;
        int32_t before, amount;
        void (*move)(CCharacter*, CFixedPoint);
        bool marked;
    } moves[] = {
        {"money added out of debt", -100, 300, [](CCharacter* c, CFixedPoint v) { c->AddMoney(v, false); },
         true},
        {"money spent into debt", 100, 300, [](CCharacter* c, CFixedPoint v) { c->SpendMoney(v, false); },
         true},
        {"wealth added within debt", -900, 300, [](CCharacter* c, CFixedPoint v) { c->AddWealth(v); }, false},
        {"wealth set below 0", 100, -5, [](CCharacter* c, CFixedPoint v) { c->SetWealth(v); }, true},
        {"wealth set above 0", 100, 5, [](CCharacter* c, CFixedPoint v) { c->SetWealth(v); }, false},
    };
    for (const SMove& m : moves) {
        m_lord->SetWealth(Raw(m.before));
        m_lord->RecalculateModifiers();
        m.move(m_lord, Raw(m.amount));
        EXPECT_EQ(m_lord->AreModifiersDirty(), m.marked) << m.name;
    }
    // Back above 0 marks again.
    m_lord->SetWealth(Raw(-100));
    GiveCounty(m_lord, 1, CFixedPoint(24));
    m_lord->RecalculateModifiers();
    m_lord->UpdateMonthlyFinances();
    EXPECT_TRUE(m_lord->AreModifiersDirty());
}

TEST_F(CharacterFinancesTest, RetinueSizeCountsTheHeldRegimentsHeOwns) {
    std::string text;
    EXPECT_EQ(m_lord->GetPersonalRetinueSize(&text), 0);
    EXPECT_EQ(text, "");
    CCharacter* other = Person(2, "1560.1.1", nullptr);
    Regiment("foot", m_lord, other);
    EXPECT_EQ(m_lord->GetPersonalRetinueSize(&text), 0);
    EXPECT_EQ(text, "RETINUE_TOTAL");
    Regiment("horse", m_lord, m_lord);
    Regiment("guns", m_lord, m_lord);
    text.clear();
    EXPECT_EQ(m_lord->GetPersonalRetinueSize(&text), 2);
    EXPECT_EQ(text, "RETINUE_TOTAL\nPERSONAL_RETINUE");
    EXPECT_EQ(m_lord->GetPersonalRetinueSize(nullptr), 2);
}

TEST_F(CharacterFinancesTest, TaxTooltipExplainsTheFigures) {
    GiveCounty(m_lord, 1, CFixedPoint(4));
    Vassal(2, 2, CFixedPoint(10));
    std::string text = "old";
    EXPECT_EQ(m_lord->GetTaxTooltip(text),
              m_provinces[1]->GetName() + ": \xA7Y4.00\xA7W\n\nTAX_BASE_VALUE\n\nVASSAL_TAX\n");
    // A vassal is told his liege's share; a landless one only his base.
    CCharacter* landless = Person(3, "1570.1.1", nullptr);
    landless->SetClan(m_clan);
    EXPECT_EQ(landless->GetTaxTooltip(text), "\nTAX_BASE_VALUE\n\nFREE_TAX_TO_LIEGE\nTAX_TO_LIEGE");
}

}  // namespace
