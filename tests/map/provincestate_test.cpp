// A province's live state: its save block, the values it reads back, its daily and monthly steps and
// the values derived from its modifier sum.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/map/adjacency.h"
#include "source/map/building.h"
#include "source/map/construction.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/staticmodifiermanager.h"
#include "source/military/army.h"
#include "source/military/combat.h"
#include "source/military/militarytypes.h"
#include "source/military/subunit.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "tests/map/mapfolder.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testpendingrecord.h"

namespace {

const CDate TODAY("1560.6.1");

class ProvinceStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        CTokenRegistry::EnsureBuilt();
        SetLogSink(new CLineSink(&m_lines));
        CModifierType::CreateAll();
        CStaticModifierManager::GetInstance()->Read(
            *TextParser("province_base_values = { garrison_growth = 0.1 }\n"
                        "revolt_risk = { tax_income = -1 }\n"
                        "looted = { supply_limit = -1 }\n"
                        "keep = { fort_level = 2 }\n"
                        "harvest = { tax_income = 2 local_tax_modifier = 0.5 }\n"
                        "famine = { local_tax_modifier = -1.5 }\n"
                        "unrest = { local_revolt_risk = 2 }\n"
                        "calm = { minimum_revolt_risk = 4 local_revolt_risk = -9 }\n"
                        "mercenaries = { mercenary_chance = 0.25 }\n"
                        "realm_unrest = { global_revolt_risk = 1.5 }\n"));
        CCultureDatabase::GetInstance()->Read(*TextParser("isles = { kaizoku = { } yamabito = { } }\n"));
        m_lines.clear();
    }
    void TearDown() override {
        DestroyTitleDatabase();
        CCultureDatabase::DestroyInstance();
        CStaticModifierManager::DestroyInstance();
        CModifierType::DestroyAll();
        SetLogSink(nullptr);
    }
    static std::string Save(const CProvince& province) {
        return WriteText([&](CWriter& writer) { province.WriteFields(writer); });
    }
    static void Load(CProvince& province, const std::string& text) { province.Read(*TextParser(text)); }
    // Gives the province an owner: the county "c_test", held by a character. Fort and castle count only
    // under a valid owner.
    CLandedTitle* GiveOwner(CProvince& province) {
        CLandedTitle* county = GetTitleDatabase()->GetLandedTitle("c_test");
        if (!county->IsValid()) {
            county = GetTitleDatabase()->CreateLandedTitle("c_test", CLandedTitle::TIER_COUNT);
            county->AssignHolder(m_owner.get());
        }
        province.SetCountyTitle(county);
        return county;
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> texts;
        for (const SLogLine& line : m_lines)
            if (line.m_category == LOGCAT_ERROR || line.m_category == LOGCAT_BRENNAGARD_ERROR)
                texts.push_back(line.m_text);
        return texts;
    }

    std::vector<SLogLine> m_lines;
    std::unique_ptr<CCharacter> m_owner = std::make_unique<CCharacter>();
};

TEST_F(ProvinceStateTest, FreshProvinceWritesOnlyTheKeysThatAreAlwaysThere) {
    const CProvince province(3);
    EXPECT_EQ(Save(province),
              "flags=\n{\n}\nvariables=\n{\n}\nname=\"\"\npure_revolt_risk=0.000\ncastle=\n{\ntype="
              "castle\ntrade_post=4\n"
              "levy=\n{\n\ttroops=\n\t{\n\t\t0.000 0.000 0.000 \n\t}\n\tmaxValue=\n\t{\n\t\t0.000 0.000 "
              "0.000 \n\t}\n}\n"
              "}\nwestern=no\ntechnology=\n{\n}\n");
}

TEST_F(ProvinceStateTest, EveryValueRoundTripsThroughTheSaveBlock) {
    CProvince province(3);
    GiveOwner(province);
    province.SetCulture(CCultureDatabase::GetInstance()->FindCulture("yamabito"));
    province.SetRevoltRisk(CFixedPoint(2.5));
    province.SetBaseTax(CFixedPoint(7));
    province.SetWinter(2);
    province.SetWesternFlag(true);
    province.GetFlags().FindOrCreateMarked("pirate_haven");
    province.GetVariables().SetValue("Harbour_Fees", CFixedPoint(1.25));
    ASSERT_TRUE(province.AddTimedModifier("keep", TODAY, -1, false));
    ASSERT_TRUE(province.AddTimedModifier("harvest", TODAY, 30, true));
    province.SetGarrison(CFixedPoint(0.001));
    province.SetLooted(TODAY);
    province.SetConquered(TODAY);
    const std::string text = Save(province);
    for (const char* line : {"culture=\"yamabito\"", "revolt_risk=2.500", "base_tax=7.000", "garrison=0.001",
                             "looted=\"1560.6.1\"", "conquered=\"1560.6.1\"", "winter=2", "western=yes",
                             "Harbour_Fees=1.250", "pirate_haven="})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    CProvince copy(3);
    Load(copy, text);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(copy.GetCulture()->GetKey(), "yamabito");
    EXPECT_EQ(copy.GetTimedModifiers().GetCount(), 2u);
    // The fort level of the keep holds the garrison once the sum is rebuilt after reading.
    EXPECT_EQ(copy.GetFortLevel(), 2);
    EXPECT_EQ(copy.GetVariables().GetValue("HARBOUR_FEES"), CFixedPoint(1.25));
    // The marks come back with their dates at once: a game saved and loaded writes them again.
    EXPECT_TRUE(copy.IsRecentlyConquered());
    EXPECT_EQ(Save(copy), Save(province));
    copy.DailyUpdate(TODAY);
    province.DailyUpdate(TODAY);
    EXPECT_EQ(Save(copy), Save(province));
}

TEST_F(ProvinceStateTest, SavedValuesOutOfRangeAreClampedAndBadEntriesDropped) {
    CProvince province(3);
    GiveOwner(province);
    Load(province,
         "revolt_risk = -3\n"
         "base_tax = -1.5\n"
         "garrison = 9\n"
         "culture = atlanteans\n"
         "modifier = { modifier = keep date = \"1561.1.1\" }\n"
         "modifier = { modifier = nosuchthing date = \"1561.1.1\" }\n"
         "frobnicate = 3\n");
    EXPECT_EQ(province.GetStoredRevoltRisk(), CFixedPoint());
    EXPECT_EQ(province.GetBaseTax(), CFixedPoint());
    // The keep gives fort level 2: the garrison cannot exceed it once the sum is rebuilt (a block with
    // errors skips PostRead, so at the latest with the next day).
    province.DailyUpdate(TODAY);
    EXPECT_EQ(province.GetGarrison(), CFixedPoint(2));
    EXPECT_FALSE(province.GetCulture()->IsValid());
    EXPECT_EQ(province.GetTimedModifiers().GetCount(), 1u);
    // Each value clamped is logged with its key.
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("revolt_risk"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("base_tax"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("nosuchthing"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("frobnicate"), std::string::npos) << errors[3];

    // A negative garrison reads as 0 (logged); an unknown timed modifier added in play is logged and adds
    // nothing.
    m_lines.clear();
    Load(province, "garrison = -4\n");
    EXPECT_EQ(province.GetGarrison(), CFixedPoint());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("garrison"), std::string::npos) << Errors()[0];
    EXPECT_FALSE(province.AddTimedModifier("nosuchthing", TODAY, 5, false));
    EXPECT_EQ(province.GetTimedModifiers().GetCount(), 1u);
}

TEST_F(ProvinceStateTest, TheOrderOfTwoOrMoreArmiesStandingThereGoesWithTheSave) {
    CArmy first, second, third;
    first.SetId(CId(ID_TYPE_UNIT, 11));
    second.SetId(CId(ID_TYPE_UNIT, 5));
    third.SetId(CId(ID_TYPE_UNIT, 8));
    const auto ids = [](const CProvince& province) {
        std::vector<uint32_t> order;
        for (const CUnit* unit : province.GetUnits()) order.push_back(unit->GetId().GetId());
        return order;
    };
    CProvince province(3);
    province.AddUnit(&second);
    // One army alone writes no order.
    EXPECT_EQ(Save(province).find("unit="), std::string::npos);
    province.AddUnit(&first);
    province.AddUnit(&third);
    const std::string text = Save(province);

    // The load places the armies as their owners are read, in another order; the block restores the
    // saved one. An army listed that stands elsewhere is logged and skipped.
    CProvince copy(3);
    for (CUnit* unit :
         {static_cast<CUnit*>(&first), static_cast<CUnit*>(&third), static_cast<CUnit*>(&second)})
        copy.AddUnit(unit);
    Load(copy, text + "unit = { id = 99 type = 41 }\n");
    EXPECT_EQ(ids(copy), std::vector<uint32_t>({5, 11, 8}));
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("army 99"), std::string::npos) << errors[0];

    // A save without the list keeps the order the armies were placed in.
    CProvince older(3);
    older.AddUnit(&third);
    older.AddUnit(&first);
    Load(older, "name = \"Kiriyama\"\n");
    EXPECT_EQ(ids(older), std::vector<uint32_t>({8, 11}));
    for (CProvince* p : {&province, &copy, &older}) p->Reset();
}

TEST_F(ProvinceStateTest, DailyStepDecaysRiskRefreshesMarksAndDropsExpiredModifiers) {
    struct {
        double stored;
        double after;
    } decays[] = {{0.030, 0}, {1.0, 0.95}, {0, 0}};
    for (const auto& c : decays) {
        CProvince province(3);
        province.SetRevoltRisk(CFixedPoint(c.stored));
        province.DailyUpdate(TODAY);
        EXPECT_EQ(province.GetStoredRevoltRisk(), CFixedPoint(c.after)) << c.stored;
    }

    CProvince province(3);
    GiveOwner(province);
    province.SetLooted(CDate("1559.12.4"));  // 179 days before today
    province.DailyUpdate(TODAY);
    EXPECT_TRUE(province.IsRecentlyLooted());
    EXPECT_EQ(province.GetSupplyLimit(1), CFixedPoint());
    province.SetLooted(CDate("1559.12.2"));  // 181 days
    province.DailyUpdate(TODAY);
    EXPECT_FALSE(province.IsRecentlyLooted());
    EXPECT_EQ(province.GetSupplyLimit(1), CFixedPoint(1));

    ASSERT_TRUE(province.AddTimedModifier("unrest", TODAY, 2, false));
    ASSERT_TRUE(province.AddTimedModifier("keep", TODAY, -1, false));
    EXPECT_EQ(province.GetRevoltRisk(), CFixedPoint(2));
    CDate day = TODAY;
    for (int i = 0; i < 3; ++i) province.DailyUpdate(day = CDate(day.GetRaw() + CDate::HOURS_PER_DAY));
    // The two-day entry has expired; the one without end stays.
    ASSERT_EQ(province.GetTimedModifiers().GetCount(), 1u);
    EXPECT_EQ(province.GetRevoltRisk(), CFixedPoint());
    EXPECT_EQ(province.GetFortLevel(), 2);
}

TEST_F(ProvinceStateTest, TheDailyWalkStepsEveryProvinceOfTheTableAndPassesOverEmptySlots) {
    // Empty slots at the front, amid the provinces, at the walk's look-ahead distance and at the end;
    // tables shorter than the look-ahead too.
    const std::vector<std::vector<bool>> layouts = {
        {},
        {true},
        {false},
        {true, true},
        {false, true, false},
        {false, true, true, false, true, true, true, false, true, true, true, true, false},
    };
    for (const std::vector<bool>& layout : layouts) {
        std::vector<std::unique_ptr<CProvince>> owned;
        std::vector<CProvince*> table;
        for (size_t i = 0; i < layout.size(); ++i) {
            if (!layout[i]) {
                table.push_back(nullptr);
                continue;
            }
            owned.push_back(std::make_unique<CProvince>(static_cast<int32_t>(i + 1)));
            owned.back()->SetRevoltRisk(CFixedPoint(1));
            if (i % 2 == 0) GiveOwner(*owned.back());
            table.push_back(owned.back().get());
        }
        CProvince::RunDailySteps(table, TODAY);
        for (const std::unique_ptr<CProvince>& province : owned)
            EXPECT_EQ(province->GetStoredRevoltRisk(), CFixedPoint(0.95)) << province->GetId();
    }
}

TEST_F(ProvinceStateTest, AStepIsItsOwnUnlessAnArmysIsNotAnEventComesDueOrAConstructionEnds) {
    CArmy army;
    std::vector<std::string> fired;
    const CDate yesterday(TODAY.GetRaw() - CDate::HOURS_PER_DAY);
    const CDate tomorrow(TODAY.GetRaw() + CDate::HOURS_PER_DAY);
    struct {
        const char* name;
        std::function<void(CProvince&)> set;
        bool own;
    } cases[] = {
        {"nothing", [](CProvince&) {}, true},
        // Whether an army's step is its own is the army's test (CUnit::IsDailyStepOwn): with no world
        // to tell it of a new day, the army has stepped today already.
        {"an army that has stepped today", [&army](CProvince& p) { p.AddUnit(&army); }, true},
        {"an event due tomorrow",
         [&fired](CProvince& p) {
             p.AddPendingEvent(std::make_unique<pendingtest::CTestPendingRecord>(2, "later", &fired));
         },
         true},
        {"an event due today",
         [&fired](CProvince& p) {
             p.AddPendingEvent(std::make_unique<pendingtest::CTestPendingRecord>(1, "now", &fired));
         },
         false},
        {"a construction under way",
         [&yesterday, &tomorrow](CProvince& p) {
             auto* work = new CSettlementConstruction(&p.GetCastle());
             work->Start(yesterday, tomorrow);
             p.GetCastle().SetConstruction(work);
         },
         true},
        {"a construction ending today",
         [&yesterday](CProvince& p) {
             auto* work = new CSettlementConstruction(&p.GetCastle());
             work->Start(yesterday, TODAY);
             p.GetCastle().SetConstruction(work);
         },
         false},
    };
    for (const auto& c : cases) {
        CProvince province(3);
        GiveOwner(province);
        c.set(province);
        EXPECT_EQ(province.IsDailyStepOwn(TODAY), c.own) << c.name;
        province.GetCastle().ClearConstruction();
        province.Reset();
    }
}

TEST_F(ProvinceStateTest, WithARunnerTheWalkGivesItTheRunsBetweenTheOtherProvincesAndEndsAsInTableOrder) {
    // The event of the fourth slot, due today, brings one due today to the eighth and one to the second,
    // which has stepped already; the eighth's step is then no longer its own. Only the provinces in the
    // runs are owned, so that the owner's mark comes from a run.
    const std::vector<bool> present = {true, true, false, true, true, true, true, true, true, true};
    const std::vector<bool> owned = {true, false, false, false, false, false, false, false, true, false};
    const auto walk = [&](const CProvince::IndexRunner& runner) {
        std::vector<std::unique_ptr<CProvince>> records;
        std::vector<CProvince*> table;
        for (size_t i = 0; i < present.size(); ++i) {
            if (!present[i]) {
                table.push_back(nullptr);
                continue;
            }
            records.push_back(std::make_unique<CProvince>(static_cast<int32_t>(i + 1)));
            records.back()->SetRevoltRisk(CFixedPoint(1));
            if (owned[i]) GiveOwner(*records.back());
            table.push_back(records.back().get());
        }
        std::vector<std::string> fired;
        auto event = std::make_unique<pendingtest::CTestPendingRecord>(1, "fourth", &fired);
        event->m_onFire = [&table, &fired] {
            table[7]->AddPendingEvent(std::make_unique<pendingtest::CTestPendingRecord>(1, "eighth", &fired));
            table[1]->AddPendingEvent(std::make_unique<pendingtest::CTestPendingRecord>(1, "second", &fired));
        };
        table[3]->AddPendingEvent(std::move(event));
        m_owner->RecalculateModifiers();
        CProvince::RunDailySteps(table, TODAY, runner);
        EXPECT_TRUE(m_owner->AreModifiersDirty());
        for (const std::unique_ptr<CProvince>& province : records) {
            EXPECT_EQ(province->GetStoredRevoltRisk(), CFixedPoint(0.95)) << province->GetId();
            province->GetPendingEvents().Clear();
        }
        return fired;
    };
    // The runner steps each run backwards: any order gives the same day.
    std::vector<size_t> runs;
    const CProvince::IndexRunner backwards = [&runs](size_t count, const std::function<void(size_t)>& step) {
        runs.push_back(count);
        for (size_t k = count; k-- > 0;) step(k);
    };
    const std::vector<std::string> inOrder = walk(nullptr);
    EXPECT_EQ(inOrder, (std::vector<std::string>{"fourth", "eighth"}));
    EXPECT_EQ(walk(backwards), inOrder);
    // The look at every province, then the runs before the fourth, between it and the eighth, and after.
    EXPECT_EQ(runs, (std::vector<size_t>{10, 3, 3, 2}));
}

TEST_F(ProvinceStateTest, WithARunnerTheMonthlyWalkGivesItTheRunsBetweenTheArmiesAndEndsAsInTableOrder) {
    // Armies stand in the third and the fifth province; slot 0 of the table is no province of the map
    // and is not stepped. Only provinces in the runs are owned, so that the owner's mark comes from a
    // run; they hold the keep, so that their garrisons grow.
    const std::vector<bool> owned = {true, true, false, false, false, false, true, false};
    const auto walk = [&](const CProvince::IndexRunner& runner) {
        std::vector<std::unique_ptr<CProvince>> records;
        std::vector<CProvince*> table;
        for (size_t i = 0; i < owned.size(); ++i) {
            records.push_back(std::make_unique<CProvince>(static_cast<int32_t>(i)));
            records.back()->SetRevoltRisk(CFixedPoint(1));
            if (owned[i]) {
                GiveOwner(*records.back());
                EXPECT_TRUE(records.back()->AddTimedModifier("keep", TODAY, -1, false));
            }
            table.push_back(records.back().get());
        }
        // Each holds a mercenary regiment, whose loss to attrition would take the army with it: their
        // steps are not their own.
        CArmy third, fifth;
        for (CArmy* army : {&third, &fifth}) {
            auto* regiment = new CSubUnit();
            regiment->SetMercenary(true);
            army->AddSubUnit(regiment);
        }
        table[3]->AddUnit(&third);
        table[5]->AddUnit(&fifth);
        m_owner->RecalculateModifiers();
        CProvince::RunMonthlySteps(table, runner);
        EXPECT_TRUE(m_owner->AreModifiersDirty());
        std::vector<std::pair<CFixedPoint, CFixedPoint>> after;
        for (const std::unique_ptr<CProvince>& province : records)
            after.emplace_back(province->GetStoredRevoltRisk(), province->GetGarrison());
        table[3]->RemoveUnit(&third);
        table[5]->RemoveUnit(&fifth);
        return after;
    };
    std::vector<size_t> runs;
    const CProvince::IndexRunner backwards = [&runs](size_t count, const std::function<void(size_t)>& step) {
        runs.push_back(count);
        for (size_t k = count; k-- > 0;) step(k);
    };
    const auto inOrder = walk(nullptr);
    EXPECT_EQ(inOrder[0].first, CFixedPoint(1));
    for (size_t i = 1; i < inOrder.size(); ++i) {
        EXPECT_LT(inOrder[i].first, CFixedPoint(1)) << i;
        EXPECT_EQ(inOrder[i].second > CFixedPoint(), owned[i]) << i;
    }
    EXPECT_EQ(walk(backwards), inOrder);
    // The look at every province but slot 0, then the runs before the third, between it and the fifth,
    // and after.
    EXPECT_EQ(runs, (std::vector<size_t>{7, 2, 1, 2}));
}

TEST_F(ProvinceStateTest, TheOwnerIsMarkedWhenARefreshChangesTheSumAndOnlyThen) {
    // Each input of the sum in turn; the owner is marked by the step that changes it, and by the step
    // after only while the input goes on changing (a stored revolt risk decays every day).
    CBuilding keep("keep", 0, HOLDING_CASTLE);
    keep.SetValue(MODIFIER_FORT_LEVEL, CFixedPoint(1));
    keep.SetUnset(false);
    struct {
        const char* name;
        std::function<void(CProvince&)> change;
        bool marks;
        bool marksAgain;
    } cases[] = {
        {"nothing", [](CProvince&) {}, false, false},
        {"a looting", [](CProvince& p) { p.SetLooted(TODAY); }, true, false},
        {"a stored revolt risk", [](CProvince& p) { p.SetRevoltRisk(CFixedPoint(5)); }, true, true},
        {"a building placed without a refresh",
         [&keep](CProvince& p) { p.GetCastle().AddBuilding(&keep, false, false); }, true, false},
    };
    for (const auto& c : cases) {
        CProvince province(3);
        GiveOwner(province);
        province.DailyUpdate(TODAY);
        m_owner->RecalculateModifiers();
        c.change(province);
        province.DailyUpdate(TODAY);
        EXPECT_EQ(m_owner->AreModifiersDirty(), c.marks) << c.name;
        const CModifier* looted =
            CStaticModifierManager::GetInstance()->GetStaticModifier(STATIC_MODIFIER_LOOTED);
        const std::vector<const CModifier*>& sources = province.GetModifiers().GetSources();
        EXPECT_EQ(std::count(sources.begin(), sources.end(), looted), province.IsRecentlyLooted() ? 1 : 0)
            << c.name;
        m_owner->RecalculateModifiers();
        province.DailyUpdate(TODAY);
        EXPECT_EQ(m_owner->AreModifiersDirty(), c.marksAgain) << c.name;
    }
}

TEST_F(ProvinceStateTest, MonthlyStepGrowsTheGarrisonToTheFortLevelAndDecaysRisk) {
    CProvince province(3);
    GiveOwner(province);
    ASSERT_TRUE(province.AddTimedModifier("keep", TODAY, -1, false));
    // 0.083 a month: 0.9 is gone after eleven months and does not go below 0 in the twelfth.
    province.SetRevoltRisk(CFixedPoint(0.9));
    // 2 x 0.1 per month, up to the fort level of 2.
    std::vector<CFixedPoint> garrisons;
    for (int month = 0; month < 12; ++month) {
        province.MonthlyUpdate();
        garrisons.push_back(province.GetGarrison());
    }
    EXPECT_EQ(garrisons[0], CFixedPoint(0.2));
    EXPECT_EQ(garrisons[4], CFixedPoint(1));
    EXPECT_EQ(garrisons[10], CFixedPoint(2));
    EXPECT_EQ(province.GetStoredRevoltRisk(), CFixedPoint());
    // The stored risk adds the revolt_risk modifier scaled by the risk (-1 tax per point).
    province.SetRevoltRisk(CFixedPoint(3));
    province.RefreshModifiers(TODAY);
    EXPECT_EQ(province.GetTaxIncome(), CFixedPoint(NDefines::NProvince::DEFAULT_BASE_TAX - 3));
    // Without the keep, the fort level is 0 and so is the garrison.
    province.RemoveTimedModifier(CStaticModifierManager::GetInstance()->FindModifier("keep"), TODAY);
    EXPECT_EQ(province.GetGarrison(), CFixedPoint());
}

TEST_F(ProvinceStateTest, AfterTheMonthlyStepTheSumFollowsTheDecayedRisk) {
    // The tax the month's first settlement reads is the one a game saved after the step and loaded
    // computes: the revolt_risk modifier scaled by the decayed risk, not by the risk before the step.
    CProvince province(3);
    GiveOwner(province);
    province.SetRevoltRisk(CFixedPoint(3));
    province.RefreshModifiers(TODAY);
    province.MonthlyUpdate();
    const CFixedPoint afterStep = province.GetTaxIncome();
    province.RefreshModifiers(TODAY);
    EXPECT_EQ(afterStep, province.GetTaxIncome());
    EXPECT_EQ(afterStep.GetRaw(), NDefines::NProvince::DEFAULT_BASE_TAX * 1000 - 3000 + 83);
}

TEST_F(ProvinceStateTest, ALoadBuildsTheSumWithTheRevoltRiskTheSaveWasBuiltWith) {
    // Between two refreshes the risk the world gives may move away from the one the sum was built with;
    // the save keeps the latter, so the refreshes while a save is loaded build the same sum (and tax). An
    // older save without it works the risk out.
    CProvince province(3);
    GiveOwner(province);
    province.SetRevoltRisk(CFixedPoint(3));
    province.RefreshModifiers(TODAY);
    const CFixedPoint builtTax = province.GetTaxIncome();
    const std::string text = Save(province);
    const std::string key = "pure_revolt_risk=3.000\n";
    ASSERT_NE(text.find(key), std::string::npos) << text;
    // An older save has neither the risk nor the sum.
    std::string older = text;
    older.erase(older.find(key), key.size());
    const size_t sum = older.find("modifier_sum=");
    ASSERT_NE(sum, std::string::npos) << older;
    older.erase(sum, older.find("}\n", sum) + 2 - sum);
    struct SCase {
        const char* name;
        std::string text;
        CFixedPoint tax;
    } cases[] = {
        {"saved risk", text, builtTax},
        {"older save", older, CFixedPoint(NDefines::NProvince::DEFAULT_BASE_TAX - 1)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CProvince copy(3);
        GiveOwner(copy);
        Load(copy, c.text);
        copy.SetRevoltRisk(CFixedPoint(1));
        copy.RefreshModifiers(TODAY);
        EXPECT_EQ(copy.GetTaxIncome(), c.tax);
        // Once the load is done the risk is worked out again.
        copy.DropSavedSum();
        copy.RefreshModifiers(TODAY);
        EXPECT_EQ(copy.GetTaxIncome(), CFixedPoint(NDefines::NProvince::DEFAULT_BASE_TAX - 1));
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ProvinceStateTest, ALoadTakesTheSumTheSaveGivesUntilTheGameHasStarted) {
    // The unbroken game's sum may stand behind the province (a change later in the day waits for the next
    // daily step); the save keeps it as it stood, and the refreshes of the load take its values.
    CProvince province(3);
    GiveOwner(province);
    ASSERT_TRUE(province.AddTimedModifier("harvest", TODAY, -1, false));
    const std::string text = Save(province);
    ASSERT_NE(
        text.find("modifier_sum=\n{\ntax_income=2.000\nlocal_tax_modifier=0.500\ngarrison_growth=0.100\n}\n"),
        std::string::npos)
        << text;
    const CFixedPoint fresh = province.GetTaxIncome();
    // As a save of a day whose harvest ended after the province's step would give it, with a key that
    // names no modifier.
    const std::string stale = text + "modifier_sum={ tax_income=1.000 no_such_modifier=3 }\n";
    CProvince copy(3);
    GiveOwner(copy);
    Load(copy, stale);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("unknown modifier 'no_such_modifier'"), std::string::npos) << Errors()[0];
    copy.RefreshModifiers(TODAY);
    EXPECT_EQ(copy.GetModifiers().GetValue(MODIFIER_TAX_INCOME), CFixedPoint(1));
    EXPECT_EQ(copy.GetModifiers().GetValue(MODIFIER_LOCAL_TAX_MODIFIER), CFixedPoint());
    EXPECT_EQ(copy.GetModifiers().GetValue(MODIFIER_GARRISON_GROWTH), CFixedPoint());
    // Once the game has started the sum is built afresh.
    copy.DropSavedSum();
    copy.RefreshModifiers(TODAY);
    EXPECT_EQ(copy.GetModifiers().GetValue(MODIFIER_GARRISON_GROWTH), CFixedPoint(0.1));
    EXPECT_EQ(copy.GetTaxIncome(), fresh);
}

TEST_F(ProvinceStateTest, TheProcessKnowsWhetherAnyProvinceHoldsASavesSum) {
    // Either saved value counts; the province holds it until it drops it, is reset or is destroyed.
    const char* const saves[] = {"modifier_sum={ tax_income=1.000 }\n", "pure_revolt_risk=2.000\n",
                                 "modifier_sum={ tax_income=1.000 }\npure_revolt_risk=2.000\n"};
    for (const char* save : saves) {
        ASSERT_FALSE(CProvince::AnyHoldsSavedSum()) << save;
        auto first = std::make_unique<CProvince>(3);
        auto second = std::make_unique<CProvince>(4);
        Load(*first, save);
        Load(*second, save);
        EXPECT_TRUE(CProvince::AnyHoldsSavedSum()) << save;
        first->DropSavedSum();
        first->DropSavedSum();
        EXPECT_TRUE(CProvince::AnyHoldsSavedSum()) << save;
        second->Reset();
        EXPECT_FALSE(CProvince::AnyHoldsSavedSum()) << save;
        Load(*second, save);
        EXPECT_TRUE(CProvince::AnyHoldsSavedSum()) << save;
        second.reset();
        EXPECT_FALSE(CProvince::AnyHoldsSavedSum()) << save;
    }
}

TEST_F(ProvinceStateTest, FortAndCastleCountOnlyUnderAValidOwner) {
    CProvince province(3);
    ASSERT_TRUE(province.AddTimedModifier("keep", TODAY, -1, false));
    EXPECT_FALSE(province.HasValidOwner());
    EXPECT_EQ(province.GetFortLevel(), 0);
    EXPECT_EQ(province.GetCastleCount(), 0);
    CLandedTitle* county = GiveOwner(province);
    province.RefreshModifiers(TODAY);
    EXPECT_EQ(province.GetOwner(), m_owner.get());
    EXPECT_EQ(province.GetFortLevel(), 2);
    EXPECT_EQ(province.GetCastleCount(), 1);
    // A vacated county leaves the province without owner, fort or garrison.
    province.SetGarrison(CFixedPoint(2));
    county->AssignHolder(nullptr);
    province.RefreshModifiers(TODAY);
    EXPECT_FALSE(province.HasValidOwner());
    EXPECT_EQ(province.GetFortLevel(), 0);
    EXPECT_EQ(province.GetGarrison(), CFixedPoint());
}

TEST_F(ProvinceStateTest, CountyTitleLearnsItsProvinceAndIsSavedByKey) {
    CProvince province(3);
    CLandedTitle* county = GiveOwner(province);
    EXPECT_EQ(county->GetProvince(), 3);
    const std::string text = Save(province);
    EXPECT_NE(text.find("western=no\ntitle=\"c_test\"\ntechnology="), std::string::npos) << text;
    // Another county: the old one is told province 0.
    CLandedTitle* other = GetTitleDatabase()->CreateLandedTitle("c_other", CLandedTitle::TIER_COUNT);
    province.SetCountyTitle(other);
    EXPECT_EQ(county->GetProvince(), 0);
    EXPECT_EQ(other->GetProvince(), 3);
    // Reading a save names the county without telling it the province; an unknown key gives none.
    CProvince copy(4);
    Load(copy, text);
    EXPECT_EQ(copy.GetCountyTitle(), county);
    EXPECT_EQ(county->GetProvince(), 0);
    Load(copy, "title = \"c_nowhere\"\n");
    EXPECT_FALSE(copy.GetCountyTitle()->IsValid());
    EXPECT_FALSE(copy.HasValidOwner());
}

TEST_F(ProvinceStateTest, ValuesFollowTheModifierSum) {
    struct {
        const char* modifier;
        double tax;
        double modifiedTax;
        double revoltRisk;
    } cases[] = {
        {"harvest", 12, 18, 0},
        // A tax modifier below -1 gives no income rather than a negative one.
        {"famine", 10, 0, 0},
        // The minimum holds even when the local risk is below it, and the risk costs 1 tax a point.
        {"calm", 6, 6, 4},
    };
    for (const auto& c : cases) {
        CProvince province(3);
        province.SetBaseTax(CFixedPoint(10));
        ASSERT_TRUE(province.AddTimedModifier(c.modifier, TODAY, 10, false));
        EXPECT_EQ(province.GetTaxIncome(), CFixedPoint(c.tax)) << c.modifier;
        EXPECT_EQ(province.GetModifiedTaxIncome(), CFixedPoint(c.modifiedTax)) << c.modifier;
        EXPECT_EQ(province.GetRevoltRisk(), CFixedPoint(c.revoltRisk)) << c.modifier;
    }
}

TEST_F(ProvinceStateTest, SupplyValueAndTooltipTakeTheSameFactor) {
    struct {
        bool holds;
        bool borders;
        bool siege;
        int32_t factor;
        const char* reason;
    } cases[] = {
        {true, true, true, 4, "SUPPLY_OWNER x\xA7G4\n"},
        {false, true, true, 3, "SUPPLY_NEIGHBOR x\xA7G3\n"},
        {false, false, true, 2, "SUPPLY_SIEGE x\xA7Y2"},
        {false, false, false, 1, ""},
    };
    CProvince province(3);
    for (const auto& c : cases) {
        const int32_t factor = CProvince::GetSupplyFactor(c.holds, c.borders, c.siege);
        EXPECT_EQ(factor, c.factor);
        EXPECT_EQ(province.GetSupplyLimit(factor), CFixedPoint(c.factor));
        const std::string base =
            "BASE: \xA7Y" + std::to_string(NDefines::NMilitary::REGIMENT_SIZE) + ".00\xA7W\n";
        EXPECT_EQ(province.GetSupplyTooltip(factor), base + c.reason) << c.factor;
    }
}

TEST_F(ProvinceStateTest, RevoltRiskTooltipShowsTheStoredPartOnlyWhenThereIsOne) {
    CProvince province(3);
    ASSERT_TRUE(province.AddTimedModifier("unrest", TODAY, 10, false));
    const std::string calm = province.GetRevoltRiskTooltip();
    EXPECT_EQ(calm.find("BASE"), std::string::npos) << calm;
    EXPECT_NE(calm.find("+2"), std::string::npos) << calm;
    EXPECT_NE(calm.find(": \xA7Y0.00%\xA7W"), std::string::npos) << calm;
    province.SetRevoltRisk(CFixedPoint(2.5));
    const std::string stored = province.GetRevoltRiskTooltip();
    EXPECT_EQ(stored.rfind("BASE\xA7R+2.50\xA7W\nREVOLTRISK_DECAY\n", 0), 0u) << stored;
}

TEST_F(ProvinceStateTest, MapTooltipCountsEveryTerrainAndIsEmptyAtSea) {
    maptest::CMapFolder folder("provincetooltip");
    // Province 1 is land over plains (3 pixels), hills and water; province 6 is a sea zone.
    std::vector<std::string> rows = {"11111", "66666"};
    folder.Write8Bit("terrain.bmp", 5, 2, [](int32_t x, int32_t y) -> uint8_t {
        if (y == 1) return 3;
        return x < 3 ? 0 : x == 3 ? 1 : 3;
    });
    folder.SetCounts(8, 5);
    folder.DrawProvinces(rows, 8);
    std::unique_ptr<CMap> map(folder.Load());
    ASSERT_TRUE(map);
    CProvince* land = map->GetProvince(1);
    CProvince* sea = map->GetProvince(6);
    ASSERT_TRUE(land->IsLand());
    ASSERT_FALSE(sea->IsLand());
    EXPECT_EQ(sea->GetTooltip(0, false), "");
    const std::string text = land->GetTooltip(9, false);
    EXPECT_NE(text.find("\xA7G60.0\xA7W%"), std::string::npos) << text;
    // Water is counted like every other terrain.
    EXPECT_EQ(std::count(text.begin(), text.end(), '%'), 3) << text;
    EXPECT_NE(text.find("\xA7Y20.0\xA7W%"), std::string::npos) << text;
    EXPECT_NE(land->GetTooltip(0, false).find("FORT_LEVEL: \xA7Y"), std::string::npos);
    // Through the selection interface the province is kind 2, named by its template, with the same text.
    const CSelectable& selectable = *land;
    EXPECT_EQ(selectable.GetSelectableKind(), CSelectable::KIND_PROVINCE);
    EXPECT_TRUE(selectable.IsSelectable());
    EXPECT_EQ(selectable.GetSelectableName(), land->GetName());
    STooltipContext context;
    context.mapMode = 9;
    EXPECT_EQ(selectable.GetTooltip(context), text);
}

TEST_F(ProvinceStateTest, MercenaryChanceAddsHalfOfTheNeighboursChance) {
    maptest::CMapFolder folder("mercenaries");
    folder.DrawProvinces({"112233", "112233"}, 8);
    std::unique_ptr<CMap> map(folder.Load());
    ASSERT_TRUE(map);
    CProvince* middle = map->GetProvince(2);
    ASSERT_EQ(middle->GetTemplate()->GetAdjacencyCount(), 2);
    EXPECT_EQ(middle->GetMercenaryChanceValue(), 1);
    // 0.25 in each neighbour: (25000 + 25000) / 1000 / 2 = 25.
    map->GetProvince(1)->AddTimedModifier("mercenaries", TODAY, 10, false);
    map->GetProvince(3)->AddTimedModifier("mercenaries", TODAY, 10, false);
    EXPECT_EQ(middle->GetMercenaryChanceValue(), 26);
    // 0.25 of its own: 250 x 100 / 1000 = 25.
    middle->AddTimedModifier("mercenaries", TODAY, 10, false);
    EXPECT_EQ(middle->GetMercenaryChanceValue(), 51);
}

// Three provinces in a row (1, 2, 3), each a county of its own holder; the middle one's holder carries a
// realm-wide revolt risk of 1.5. Holders of the neighbours turn rebel in the cases below.
class ProvinceRowTest : public ProvinceStateTest {
protected:
    void SetUp() override {
        ProvinceStateTest::SetUp();
        m_folder = std::make_unique<maptest::CMapFolder>("revoltrisk");
        m_folder->DrawProvinces({"112233", "112233"}, 8);
        m_map.reset(m_folder->Load());
        ASSERT_TRUE(m_map);
        for (int32_t id = 1; id <= 3; ++id) {
            m_holders.push_back(std::make_unique<CCharacter>());
            CLandedTitle* county = GetTitleDatabase()->CreateLandedTitle("c_row_" + std::to_string(id),
                                                                         CLandedTitle::TIER_COUNT);
            county->AssignHolder(m_holders.back().get());
            m_map->GetProvince(id)->SetCountyTitle(county);
        }
        Holder(2).AddTimedModifier("realm_unrest", -1, false, false);
        m_lines.clear();
    }
    void TearDown() override {
        m_map.reset();
        ProvinceStateTest::TearDown();
    }
    CCharacter& Holder(int32_t id) { return *m_holders[static_cast<size_t>(id - 1)]; }
    CProvince& Middle() { return *m_map->GetProvince(2); }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    std::vector<std::unique_ptr<CCharacter>> m_holders;
};

TEST_F(ProvinceRowTest, RiskAddsTheOwnersRealmAndThreePerRebelNeighbourAndARebelOwnerHasNone) {
    struct SCase {
        const char* name;
        bool rebelLeft, rebelRight, rebelOwner, calm;
        double raw, effective, neighbours;
    };
    const SCase cases[] = {
        {"the owner's realm alone", false, false, false, false, 1.5, 1.5, 0},
        {"one rebel neighbour", true, false, false, false, 4.5, 4.5, 3},
        {"two rebel neighbours", true, true, false, false, 7.5, 7.5, 6},
        // calm: minimum 4, local -9
        {"the minimum over a lower raw risk", false, false, false, true, -7.5, 4, 0},
        {"a rebel owner, whatever the minimum", true, false, true, true, -4.5, 0, 3},
    };
    for (const SCase& c : cases) {
        Holder(1).SetRebel(c.rebelLeft);
        Holder(3).SetRebel(c.rebelRight);
        Holder(2).SetRebel(c.rebelOwner);
        CProvince& middle = Middle();
        middle.RemoveTimedModifier(CStaticModifierManager::GetInstance()->FindModifier("calm"), TODAY);
        if (c.calm) middle.AddTimedModifier("calm", TODAY, -1, false);
        EXPECT_EQ(middle.ComputeRevoltRisk(), CFixedPoint(c.raw)) << c.name;
        EXPECT_EQ(middle.GetRevoltRisk(), CFixedPoint(c.effective)) << c.name;
        EXPECT_EQ(middle.GetRebelNeighbourRisk(), CFixedPoint(c.neighbours)) << c.name;
        // The revolt_risk modifier (tax_income -1 per point) follows the effective risk.
        middle.RefreshModifiers(TODAY);
        EXPECT_EQ(middle.GetTaxIncome(),
                  CFixedPoint(NDefines::NProvince::DEFAULT_BASE_TAX) - CFixedPoint(c.effective))
            << c.name;
    }
}

TEST_F(ProvinceRowTest, TooltipShowsTheOwnersPartTheRebelNeighboursAndTheAgitatingRebels) {
    Holder(1).SetRebel(true);
    const std::string text = Middle().GetRevoltRiskTooltip();
    // The owner's realm-wide line, the minimum, the neighbours, the agitators and their size, in order.
    const size_t owner = text.find("\xA7R+1.50");
    const size_t minimum = text.find("MINIMUM_REVOLT_RISK");
    const size_t neighbour = text.find("REBEL_NEIGHBOUR");
    const size_t agitate = text.find("REBEL_AGITATE");
    const size_t size = text.find("REBEL_AGITATESIZE");
    EXPECT_NE(owner, std::string::npos) << text;
    EXPECT_LT(owner, minimum) << text;
    EXPECT_LT(minimum, neighbour) << text;
    EXPECT_LT(neighbour, agitate) << text;
    EXPECT_LT(agitate, size) << text;
    // A rebel owner: no risk, so no agitators; the map mode shows his clan instead of the risk.
    Holder(2).SetRebel(true);
    const std::string rebel = Middle().GetRevoltRiskTooltip();
    EXPECT_EQ(rebel.find("REBEL_AGITATE"), std::string::npos) << rebel;
    const std::string mode = Middle().GetTooltip(7, false);
    EXPECT_EQ(mode.find("revolt_risk"), std::string::npos) << mode;
    EXPECT_NE(mode.find("\xA7Y"), std::string::npos) << mode;
}

TEST_F(ProvinceRowTest, BordersClanOfAsksEveryAdjacencyAndThePassableVariantSkipsImpassableOnes) {
    CLandedTitle ito("e_ito", 10, 5), kiri("e_kiri", 11, 5);
    Holder(1).SetClan(&kiri);
    Holder(2).SetClan(&kiri);
    Holder(3).SetClan(&ito);
    CCharacter itoLord, clanless;
    itoLord.SetClan(&ito);
    struct SCase {
        const char* name;
        const CCharacter* viewer;
        bool impassableToThree;
        bool borders, bordersPassably;
    };
    const SCase cases[] = {
        {"the neighbour's clan", &itoLord, false, true, true},
        {"its own clan's neighbour", &Holder(2), false, true, true},
        {"a character of no clan", &clanless, false, false, false},
        {"the null character", GetNullCharacter(), false, false, false},
        {"only over an impassable border", &itoLord, true, true, false},
    };
    CProvinceTemplate* middle = Middle().GetTemplate();
    const int32_t toThree = middle->GetNeighbourIndex(3);
    ASSERT_GE(toThree, 0);
    for (const SCase& c : cases) {
        middle->SetAdjacencyTypeAndThrough(
            toThree, c.impassableToThree ? CAdjacency::TYPE_IMPASSABLE : CAdjacency::TYPE_LAND, -1);
        EXPECT_EQ(Middle().BordersClanOf(c.viewer), c.borders) << c.name;
        EXPECT_EQ(Middle().BordersClanOverPassableBorder(c.viewer), c.bordersPassably) << c.name;
    }
}

// What a refresh leaves of the province's sum and of the values that follow it.
struct SSumState {
    std::vector<int32_t> values;
    std::vector<const CModifier*> sources;
    int32_t fortLevel = 0;
    int32_t castleCount = 0;
    CFixedPoint levyMaximum;
    CFixedPoint revoltRisk;
    bool operator==(const SSumState& other) const {
        return values == other.values && sources == other.sources && fortLevel == other.fortLevel &&
               castleCount == other.castleCount && levyMaximum == other.levyMaximum &&
               revoltRisk == other.revoltRisk;
    }
};

SSumState SumStateOf(const CProvince& province) {
    SSumState state;
    const CFixedPoint* values = province.GetModifiers().GetValues();
    for (int32_t i = 0; i < MODIFIER_TYPE_COUNT; ++i) state.values.push_back(values[i].GetRaw());
    state.sources = province.GetModifiers().GetSources();
    state.fortLevel = province.GetFortLevel();
    state.castleCount = province.GetCastleCount();
    state.levyMaximum = province.GetCastle().GetLevy().GetTotalMaximum();
    state.revoltRisk = province.GetRevoltRisk();
    return state;
}

TEST_F(ProvinceRowTest, ASumKeptFromRefreshToRefreshIsTheOneAFreshBuildGivesAfterEveryKindOfChange) {
    // A refresh keeps the sum while what it is built from stands as it was. After each kind of change
    // (most of which leave the province to its next refresh) that refresh must give what a build from
    // scratch gives: reading the static modifiers again, which changes nothing of them, makes every kept
    // sum build afresh. Each change but the first and the expiry moves the sum, the fort, the castle
    // count, the levy or the risk.
    CStaticModifierManager::GetInstance()->Read(*TextParser(
        "recently_conquered = { tax_income = -0.5 }\nunder_siege = { supply_limit = -2 }\n"
        "land_province = { supply_limit = 1 levy_size = 2 }\ncastle = { local_defensive = 0.5 }\n"
        "city = { tax_income = 3 infantry_levy = 0.5 }\nuprising = { global_revolt_risk = 10 }\n"));
    CBuilding keep("keep", 0, HOLDING_CASTLE);
    keep.SetValue(MODIFIER_FORT_LEVEL, CFixedPoint(2));
    keep.SetValue(MODIFIER_INFANTRY_LEVY, CFixedPoint(1));
    keep.SetUnset(false);
    CCharacter newcomer;
    newcomer.AddTimedModifier("uprising", -1, false, false);
    std::shared_ptr<CCombat> siege;
    struct SCase {
        const char* name;
        std::function<void(CProvince&, CDate)> change;
        bool changes;
        // The days from this refresh to the next.
        int32_t days = 1;
    };
    const SCase cases[] = {
        {"nothing", [](CProvince&, CDate) {}, false},
        {"a looting", [](CProvince& p, CDate day) { p.SetLooted(day); }, true},
        {"a conquest", [](CProvince& p, CDate day) { p.SetConquered(day); }, true},
        {"a siege laid",
         [&siege](CProvince& p, CDate) {
             p.SetSiege(siege = CCombat::CreateFromKeyword(TOKEN_SIEGE_COMBAT));
         },
         true},
        {"the siege's end, the link left to expire", [&siege](CProvince&, CDate) { siege.reset(); }, true},
        {"a building placed without a refresh",
         [&keep](CProvince& p, CDate) { p.GetCastle().AddBuilding(&keep, false, false); }, true},
        {"a building torn down without a refresh",
         [&keep](CProvince& p, CDate) { p.GetCastle().RemoveBuilding(&keep, false, false); }, true},
        {"a building built", [&keep](CProvince& p, CDate) { p.GetCastle().AddBuilding(&keep, true, false); },
         true},
        {"another holding type read",
         [](CProvince& p, CDate) { p.GetCastle().Read(*TextParser("type = city\n")); }, true},
        {"a timed modifier that runs out before the next refresh",
         [](CProvince& p, CDate day) { p.AddTimedModifier("harvest", day, 1, false); }, false, 2},
        // The risk: 2 stored, then 1.95, with the owner's 1.5 until it goes, then 3 for the rebel
        // neighbour; the minimum of 4 over -9 of the local risk; the newcomer's 10.
        {"a stored revolt risk", [](CProvince& p, CDate) { p.SetRevoltRisk(CFixedPoint(2)); }, true},
        {"the stored risk's decay", [](CProvince& p, CDate) { p.SetRevoltRisk(CFixedPoint(1.95)); }, true},
        {"the owner's realm-wide risk gone",
         [this](CProvince&, CDate) {
             Holder(2).RemoveTimedModifier(
                 CStaticModifierManager::GetInstance()->FindModifier("realm_unrest"));
         },
         true},
        {"a rebel neighbour", [this](CProvince&, CDate) { Holder(1).SetRebel(true); }, true},
        {"the local risk's minimum",
         [](CProvince& p, CDate day) { p.AddTimedModifier("calm", day, -1, false); }, true},
        {"another owner", [&newcomer](CProvince& p, CDate) { p.GetCountyTitle()->AssignHolder(&newcomer); },
         true},
        {"a rebel owner", [&newcomer](CProvince&, CDate) { newcomer.SetRebel(true); }, true},
        {"no owner", [](CProvince& p, CDate) { p.SetCountyTitle(nullptr); }, true},
        {"the static modifiers changed",
         [](CProvince&, CDate) {
             CStaticModifierManager::GetInstance()->Read(
                 *TextParser("province_base_values = { garrison_growth = 0.1 tax_income = 1 }\n"));
         },
         true},
        {"a reset", [](CProvince& p, CDate) { p.Reset(); }, true},
    };
    CProvince& middle = Middle();
    CDate day = TODAY;
    middle.RefreshModifiers(day);
    for (const SCase& c : cases) {
        const SSumState before = SumStateOf(middle);
        c.change(middle, day);
        day = CDate(day.GetRaw() + c.days * CDate::HOURS_PER_DAY);
        middle.RefreshModifiers(day);
        const SSumState kept = SumStateOf(middle);
        CStaticModifierManager::GetInstance()->Read(*TextParser(""));
        middle.RefreshModifiers(day);
        EXPECT_TRUE(kept == SumStateOf(middle)) << c.name;
        EXPECT_EQ(!(kept == before), c.changes) << c.name;
    }
}

TEST_F(ProvinceRowTest, AModifiersAIValueWeighsTheProvincesRiskAndWhetherItHeadsItsOwnersDemesne) {
    CModifier modifier;
    modifier.SetValue(MODIFIER_LOCAL_REVOLT_RISK, CFixedPoint(0.5));
    modifier.SetValue(MODIFIER_FORT_LEVEL, CFixedPoint(1));
    // Risk 1.5 (the owner's realm): -0.5 x (1 + 1.5 x 1.5) = -1.625; the fort counts once.
    EXPECT_EQ(modifier.GetAIValue(&Middle()), CFixedPoint(-1.625 + 1));
    // A rebel owner: risk 0, so -max(0 + 0.5, 0).
    Holder(2).SetRebel(true);
    EXPECT_EQ(modifier.GetAIValue(&Middle()), CFixedPoint(-0.5 + 1));
    Holder(2).SetRebel(false);
    // The first province of its owner's demesne counts its fort twice.
    Holder(2).GetDemesne().AddProvince(&Middle());
    EXPECT_EQ(modifier.GetAIValue(&Middle()), CFixedPoint(-1.625 + 2));
}

}  // namespace
