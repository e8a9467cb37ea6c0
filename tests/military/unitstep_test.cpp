// An army's daily step and the provinces' walk: the test of a step that writes only the army's own record
// against what the step really does, and the walk shared out among runs against the walk in table order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/map/adjacency.h"
#include "source/map/buildingdatabase.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/settlement.h"
#include "source/military/army.h"
#include "source/military/combatmanager.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "source/titles/landedtitle.h"
#include "tests/characters/demesneworld.h"
#include "tests/map/mapfolder.h"

namespace {

// Land provinces 1 to 5 in a row (each borders the next, a step of many days), the first two the lord's, 1
// with walls; 3 to 5 have no holder. A rebel is everyone's enemy.
class UnitStepTest : public demesnetest::DemesneWorldTest {
protected:
    void SetUp() override {
        // The map first: the world's provinces take their areas from it as they are made.
        CTokenRegistry::EnsureBuilt();
        m_folder = std::make_unique<maptest::CMapFolder>("unitstep");
        m_folder->DrawProvinces({"12345"}, PROVINCE_COUNT);
        m_folder->SetCounts(PROVINCE_COUNT, PROVINCE_COUNT);
        m_map.reset(m_folder->Load());
        for (CProvinceTemplate* area : m_map->GetTemplates()) {
            if (area) area->ClearAdjacencies();
        }
        for (int32_t id = 1; id + 1 < PROVINCE_COUNT; ++id) {
            for (const auto& [from, to] : {std::make_pair(id, id + 1), std::make_pair(id + 1, id)}) {
                CAdjacency record(CAdjacency::TYPE_LAND, to, 0);
                record.m_cost = CFixedPoint(100);
                m_map->GetProvinceTemplate(from)->AddAdjacency(record);
            }
        }
        DemesneWorldTest::SetUp();
        CModifierType::CreateAll();
        CBuildingDatabase::GetInstance()->Read(*TextParser("castle = { walls = { fort_level = 1 } }\n"));
        CSubUnitTypeDatabase::GetInstance()->Load(*TextParser("foot = { type = infantry maneuver = 1 }\n"));
        CDefines::GetInstance()->Read(
            *TextParser("military = { 0 0.1 0.01 4 0 0.05 0 0 0 0 0 1 0 0 0 0 0 0 0 0 10 0 }\n"));
        m_lord = Person(1, "1550.1.1", nullptr);
        AddClan("k_lord", m_lord);
        Give(Title("c_one", 2, 1), m_lord);
        Give(Title("c_two", 2, 2), m_lord);
        m_rebel = AddCharacter(7, "Ikki");
        m_rebel->SetRebel(true);
        CSettlement& castle = P(1)->GetCastle();
        castle.AddBuilding(CBuildingDatabase::GetInstance()->FindBuildingOrNull("walls"), true, false);
        P(1)->RefreshModifiers(m_state->GetDate());
        P(1)->SetGarrison(CFixedPoint(1));
        m_lord->GetDemesne().RebuildProvinces();
        m_lord->UpdateAge();
        SetGameRandomSeed(11);
        ResetGameRandom();
    }
    void TearDown() override {
        ClearArmies();
        CSubUnitTypeDatabase::Destroy();
        CDefines::DestroyInstance();
        CBuildingDatabase::DestroyInstance();
        CModifierType::DestroyAll();
        DemesneWorldTest::TearDown();
        m_map.reset();
        CMap::SetCurrent(nullptr);
        m_folder.reset();
    }

    CCombatManager& Manager() { return m_state->GetCombatManager(); }
    CProvince* P(int32_t id) const { return m_provinces[static_cast<size_t>(id)].get(); }
    void ClearArmies() {
        Manager().Clear();
        for (auto& province : m_provinces) {
            while (!province->GetUnits().IsEmpty())
                m_state->DeleteUnit(province->GetUnits().GetHead()->GetValue());
        }
    }
    // An army of the owner standing in the province, with regiments of these strengths raised in the
    // province (levies: no retinue, so that no leader is wanted) unless `retinue`.
    CUnit* Army(CCharacter* owner, int32_t location, std::vector<double> strengths, uint32_t id,
                bool retinue = false) {
        CUnit* army = new CArmy();
        army->SetId(CId(ID_TYPE_UNIT, id));
        uint32_t number = 100 * id;
        for (double strength : strengths) {
            auto* regiment = new CSubUnit(CSubUnitTypeDatabase::GetInstance()->FindType("foot"));
            regiment->SetId(CId(ID_TYPE_REGIMENT, ++number));
            regiment->SetStrength(CFixedPoint(strength));
            regiment->SetMorale(CFixedPoint(1));
            if (!retinue) regiment->SetHome(P(location));
            army->AddSubUnit(regiment);
        }
        army->SetOwner(owner);
        owner->GetDemesne().AddUnit(army);
        army->SetLocation(P(location));
        return army;
    }
    // Gives the army a march to the province.
    static void March(CUnit* army, int32_t to) {
        CList<int32_t> path;
        path.AddTail(to);
        army->SetPath(path, true);
    }
    // The province table of the world's walks: slot 0 is no province.
    std::vector<CProvince*> Table() const {
        std::vector<CProvince*> table = {nullptr};
        for (int32_t id = 1; id < PROVINCE_COUNT; ++id) table.push_back(P(id));
        return table;
    }
    // A runner that steps each run backwards (any order gives the same day) and notes its length.
    static CProvince::IndexRunner Backwards(std::vector<size_t>& runs) {
        return [&runs](size_t count, const std::function<void(size_t)>& step) {
            runs.push_back(count);
            for (size_t k = count; k-- > 0;) step(k);
        };
    }
    void NextDay() { m_state->SetDate(CDate(m_state->GetDate().GetRaw() + CDate::HOURS_PER_DAY)); }
    bool Stands(const CUnit* army) const {
        for (const auto& province : m_provinces) {
            if (province->GetUnits().Contains(const_cast<CUnit*>(army))) return true;
        }
        return false;
    }
    // What an army's step may change outside the army's own record: the combats, the shared draws, the
    // armies of the world (and where each stands), the army's regiments, leader, march, retreat, battle and
    // siege.
    std::string Outside(const CUnit* army) const {
        std::string text = "combats " + std::to_string(m_state->GetCombatManager().GetCount()) + " draws " +
                           std::to_string(GetGameRandomCount());
        for (const auto& province : m_provinces) {
            text += " |";
            for (const CUnit* unit : province->GetUnits())
                text += " " + std::to_string(unit->GetId().GetId());
        }
        if (!Stands(army)) return text + " gone";
        return text + " regiments " + std::to_string(army->GetRegimentCount()) + " leader " +
               std::to_string(army->GetLeader()->GetId().GetId()) + " path " +
               std::to_string(army->GetPath().GetCount()) + (army->IsRetreating() ? " retreating" : "") +
               (army->IsInCombat() ? " fighting" : "") + (army->IsSieging() ? " besieging" : "");
    }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
    CCharacter* m_lord = nullptr;
    CCharacter* m_rebel = nullptr;
};

TEST_F(UnitStepTest, AStepIsTheArmysOwnExactlyWhenItChangesNothingBeyondIt) {
    struct SCase {
        const char* name;
        std::function<CUnit*()> make;  // the army looked at, after the others of the case
        bool own;
    } cases[] = {
        {"standing in its lord's land",
         [&] {
             return Army(m_lord, 2, {1, 1}, 1);
         },
         true},
        {"standing in land of no holder", [&] { return Army(m_lord, 3, {1}, 1); }, true},
        {"a rebel in an unwalled province of an enemy",
         [&] {
             return Army(m_rebel, 2, {1, 1}, 1);
         },
         true},
        {"a rebel before an enemy's walls",
         [&] {
             return Army(m_rebel, 1, {1, 1}, 1);
         },
         false},
        {"an enemy stands there",
         [&] {
             Army(m_rebel, 3, {1}, 2);
             return Army(m_lord, 3, {1, 1}, 1);
         },
         false},
        {"an enemy that cannot fight it (retreating on)",
         [&] {
             CUnit* rebels = Army(m_rebel, 3, {1}, 2);
             March(rebels, 4);
             rebels->SetRetreating(true);
             return Army(m_lord, 3, {1, 1}, 1);
         },
         true},
        {"marching on inside its location",
         [&] {
             CUnit* army = Army(m_lord, 2, {1}, 1);
             March(army, 3);
             return army;
         },
         true},
        {"arriving today",
         [&] {
             CUnit* army = Army(m_lord, 2, {1}, 1);
             March(army, 3);
             army->SetMovementProgress(CFixedPoint(100));
             return army;
         },
         false},
        {"in a battle",
         [&] {
             Army(m_rebel, 3, {1}, 2);
             CUnit* army = Army(m_lord, 3, {1, 1}, 1);
             Manager().NewUnitArrived(army, P(3));
             return army;
         },
         true},
        {"a friend arrives where a battle is fought",
         [&] {
             Army(m_rebel, 3, {1}, 2);
             Manager().NewUnitArrived(Army(m_lord, 3, {1, 1}, 3), P(3));
             return Army(m_lord, 3, {1}, 1);
         },
         false},
        {"besieging",
         [&] {
             CUnit* army = Army(m_rebel, 1, {1, 1}, 1);
             Manager().NewUnitArrived(army, P(1));
             return army;
         },
         true},
        {"a fallen regiment",
         [&] {
             return Army(m_lord, 2, {1, 0}, 1);
         },
         false},
        {"a rebel band too weak to stay", [&] { return Army(m_rebel, 3, {0.05}, 1); }, false},
        {"no regiments left", [&] { return Army(m_lord, 2, {}, 1); }, false},
        {"a retinue without a leader", [&] { return Army(m_lord, 2, {1}, 1, true); }, false},
        {"a retreat that has ended",
         [&] {
             CUnit* army = Army(m_lord, 2, {1}, 1);
             army->SetRetreating(true);
             return army;
         },
         false},
        {"marching to no neighbour",
         [&] {
             CUnit* army = Army(m_lord, 2, {1}, 1);
             March(army, 5);
             return army;
         },
         false},
    };
    for (const SCase& c : cases) {
        NextDay();
        CUnit* army = c.make();
        EXPECT_EQ(army->IsDailyStepOwn(), c.own) << c.name;
        // The test holds for the province as a whole: every army in it is looked at.
        EXPECT_EQ(P(army->GetLocation()->GetId())->IsDailyStepOwn(m_state->GetDate()), c.own) << c.name;
        const std::string before = Outside(army);
        army->DailyUpdate();
        // An own step changes nothing beyond the army; each case said not to be changes something, so
        // that the table shows the test is not needlessly cautious.
        if (c.own)
            EXPECT_EQ(Outside(army), before) << c.name;
        else
            EXPECT_NE(Outside(army), before) << c.name;
        // Once stepped today, a second step does nothing.
        if (Stands(army)) {
            EXPECT_TRUE(army->IsDailyStepOwn()) << c.name;
        }
        ClearArmies();
    }
}

TEST_F(UnitStepTest, TheWalkWithArmiesSharedOutEndsAsTheWalkInTableOrder) {
    // A siege, a battle and a deletion come in provinces between others whose armies stand or fight on;
    // the day after, the armies in the battle and the siege step on in runs.
    const std::vector<CProvince*> table = Table();
    const auto walk = [&](const CProvince::IndexRunner& runner) {
        ClearArmies();
        m_state->SetDate(CDate("1560.6.1"));
        SetGameRandomSeed(11);
        ResetGameRandom();
        Army(m_lord, 2, {1, 1}, 1);
        Army(m_rebel, 1, {1, 1}, 2);
        Army(m_lord, 3, {1}, 3);
        Army(m_lord, 3, {0.5}, 4);
        Army(m_rebel, 3, {1}, 5);
        Army(m_rebel, 4, {0.05}, 8);
        Army(m_lord, 5, {1, 0}, 6);
        Army(m_lord, 5, {1}, 7);
        for (int day = 0; day < 3; ++day) {
            NextDay();
            CProvince::RunDailySteps(table, m_state->GetDate(), runner);
            Manager().DailyUpdate();
        }
        return gametest::SaveText(*m_state);
    };
    std::vector<size_t> runs;
    const CProvince::IndexRunner backwards = Backwards(runs);
    const std::string inOrder = walk(nullptr);
    EXPECT_EQ(walk(backwards), inOrder);
    // Each day: the look at every province, then the runs around the provinces whose steps are not
    // their own. The first day only province 2 steps in a run; then the battle in 3 and the siege of 1
    // go on, and every province steps in one run.
    EXPECT_EQ(runs, (std::vector<size_t>{6, 1, 1, 0, 0, 6, 6, 6, 6}));
}

}  // namespace

TEST_F(UnitStepTest, TheMonthlyWalkWithArmiesSharedOutEndsAsTheWalkInTableOrder) {
    // Attrition draws once for every army not in combat: the draws of a run are taken after it. The
    // mercenaries in province 4, whom attrition could take, step alone between two runs.
    const std::vector<CProvince*> table = Table();
    const auto walk = [&](const CProvince::IndexRunner& runner) {
        ClearArmies();
        SetGameRandomSeed(11);
        ResetGameRandom();
        Army(m_lord, 2, {0.5, 1}, 1);
        Army(m_rebel, 3, {1}, 2);
        Army(m_lord, 3, {0.7}, 3);
        for (CSubUnit* regiment : Army(m_lord, 4, {0.2}, 4)->GetRegiments()) regiment->SetMercenary(true);
        Army(m_lord, 5, {0.4}, 5, true);
        CProvince::RunMonthlySteps(table, runner);
        return gametest::SaveText(*m_state) + "\ndraws " + std::to_string(GetGameRandomCount());
    };
    std::vector<size_t> runs;
    const CProvince::IndexRunner backwards = Backwards(runs);
    const std::string inOrder = walk(nullptr);
    EXPECT_NE(inOrder.find("draws 5"), std::string::npos);
    EXPECT_EQ(walk(backwards), inOrder);
    // The look at provinces 1 to 5, the run of 1 to 3, the mercenaries, the run of 5.
    EXPECT_EQ(runs, (std::vector<size_t>{5, 3, 1}));
}
