// Benchmarks of the combat manager on the 3,000-province generated map, one thread:
// - one day of 100 running land battles of 40 regiments a side (the manager's daily pass; the aim is
//   under 1 ms). The battles are set up anew every few days, untimed, so that they are always running.
// - the daily re-examination of 1,000 standing armies (NewUnitArrived for each, as their daily update
//   asks; the aim is under 0.2 ms), two friendly armies a province so that each finds company but no foe.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchlargemap.h"
#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/combat.h"
#include "source/military/combatmanager.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "tests/support/scriptmemoryio.h"

namespace {

constexpr int32_t kBattles = 100;
constexpr int32_t kRegimentsASide = 40;
constexpr int32_t kStandingArmies = 1000;
// Days a set of battles is stepped before it is set up anew.
constexpr int32_t kDaysPerSetUp = 4;

// The world of the benchmarks: the large map, a game state with its provinces, two hostile characters.
class CCombatWorld {
public:
    CCombatWorld() {
        benchmap::LargeMap();
        CTokenRegistry::EnsureBuilt();
        CModifierType::CreateAll();
        InitIdRegistry(0, 0);
        m_map.reset(CMap::GetInstance(nullptr));
        CSubUnitTypeDatabase::GetInstance()->Load(
            *TextParser("foot = { type = infantry maneuver = 1 offensive_shock = 2 defensive_shock = 2 "
                        "offensive_fire = 1 defensive_fire = 1 }\n"
                        "horse = { type = cavalry maneuver = 2 offensive_shock = 3 defensive_shock = 1 }\n"));
        // The sample world's military values (the kill factor is the twelfth).
        CDefines::GetInstance()->Read(
            *TextParser("military = { 0 0.1 0.01 4 0 0.05 0 0 0 0 0 1 0 0 0 0 0 0 0 0 10 0 }\n"));
        m_state = CreateGameState();
        m_state->SetDate(CDate("1600.1.1"));
        m_state->SetProvinces(m_map->GetProvinces());
        m_state->SetGameStarted(true);
        m_state->SetSessionRole(true, 0);
        m_lord = AddCharacter(1, "Lord");
        m_rebel = AddCharacter(2, "Rebel");
        m_rebel->SetRebel(true);
        m_ally = AddCharacter(3, "Ally");
        SetGameRandomSeed(1);
        ResetGameRandom();
    }
    ~CCombatWorld() {
        DeleteArmies();
        DestroyGameState();
        m_map.reset();
        CMap::SetCurrent(nullptr);
        CSubUnitTypeDatabase::Destroy();
        CDefines::DestroyInstance();
        CModifierType::DestroyAll();
    }

    CCombatManager& Manager() { return m_state->GetCombatManager(); }

    // An army of the owner with regiments of full strength (every fourth one horse) in the province.
    CUnit* Army(CCharacter* owner, int32_t province, int32_t regiments) {
        CUnit* army = new CArmy();
        army->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(m_state->TakeNextUnitId())));
        for (int32_t i = 0; i < regiments; ++i) {
            auto* regiment =
                new CSubUnit(CSubUnitTypeDatabase::GetInstance()->FindType(i % 4 == 3 ? "horse" : "foot"));
            regiment->SetId(CId(ID_TYPE_REGIMENT, static_cast<uint32_t>(m_state->TakeNextRegimentId())));
            regiment->SetStrength(CFixedPoint(1));
            regiment->SetMorale(CFixedPoint(1));
            army->AddSubUnit(regiment);
        }
        army->SetOwner(owner);
        owner->GetDemesne().AddUnit(army);
        army->SetLocation(m_map->GetProvince(province));
        return army;
    }
    // Ends every combat and deletes every army.
    void DeleteArmies() {
        Manager().Clear();
        for (CProvince* province : m_map->GetProvinces()) {
            while (province && !province->GetUnits().IsEmpty())
                m_state->DeleteUnit(province->GetUnits().GetHead()->GetValue());
        }
    }

    CCharacter* m_lord = nullptr;
    CCharacter* m_rebel = nullptr;
    CCharacter* m_ally = nullptr;

private:
    CCharacter* AddCharacter(uint32_t id, const std::string& name) {
        CCharacter* character = new CCharacter();
        character->CreateId(CId(ID_TYPE_CHARACTER, id));
        character->SetName(name);
        character->SetBirthDate(CDate("1560.1.1"));
        m_state->GetCharacterManager().AddLiving(character);
        return character;
    }

    std::unique_ptr<CMap> m_map;
    CGameState* m_state = nullptr;
};

void BM_BattleDay(benchmark::State& state) {
    CCombatWorld world;
    int32_t day = 0;
    int64_t running = 0;
    for (auto _ : state) {
        if (day++ % kDaysPerSetUp == 0) {
            state.PauseTiming();
            world.DeleteArmies();
            for (int32_t i = 1; i <= kBattles; ++i) {
                world.Army(world.m_rebel, i, kRegimentsASide);
                CUnit* attacker = world.Army(world.m_lord, i, kRegimentsASide);
                world.Manager().NewUnitArrived(attacker, attacker->GetLocation());
            }
            state.ResumeTiming();
        }
        running += world.Manager().GetCount();
        world.Manager().DailyUpdate();
    }
    state.counters["battles"] =
        benchmark::Counter(static_cast<double>(running), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BattleDay)->Unit(benchmark::kMicrosecond);

void BM_StandingArmies(benchmark::State& state) {
    CCombatWorld world;
    std::vector<CUnit*> armies;
    for (int32_t i = 0; i < kStandingArmies; ++i)
        armies.push_back(world.Army(i % 2 ? world.m_ally : world.m_lord, 1 + i / 2, 4));
    for (auto _ : state) {
        for (CUnit* army : armies) world.Manager().NewUnitArrived(army, army->GetLocation());
    }
    if (world.Manager().GetCount() != 0) state.SkipWithError("a standing army started a battle");
}
BENCHMARK(BM_StandingArmies)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
