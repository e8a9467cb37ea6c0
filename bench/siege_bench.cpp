// Benchmark of a year of war on the generated 3,000-province map, started by the real application on one
// thread: 300 sieges of rebel armies (the rebel factions of the sample world's types, whose armies march on
// once a castle falls), the ronin bands roaming and the lords' queued regiments, and the ninja clans on
// missions. Each game day runs the world's own steps in the daily update's order: the rebel factions, the
// retinue manager, the ninja clans, the provinces (their armies march, stand and besiege) and the combat
// manager (phases, assaults, castles taken); each new month the provinces' monthly step. At the start of
// every month, untimed, new risings bring the sieges back up to 300 and idle ninja clans get a new
// mission, so that the whole year runs at full load. The aim is a year under 1 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchhash.h"
#include "bench/benchstartedgame.h"
#include "brennagardlib/core/random.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/interactions/ninjaclan.h"
#include "source/interactions/ninjaclanmanager.h"
#include "source/interactions/ninjamission.h"
#include "source/map/province.h"
#include "source/military/combat.h"
#include "source/military/combatmanager.h"
#include "source/military/rebelfaction.h"
#include "source/military/retinuemanager.h"
#include "source/military/revoltmanager.h"
#include "source/military/unit.h"

namespace {

constexpr int32_t kCharacters = 3000;
constexpr int32_t kSieges = 300;
constexpr int32_t kBands = 60;
constexpr int32_t kRecruitingLords = 40;
constexpr int32_t kDays = 365;

// Where the next rising is looked for: the walk over the land provinces goes on from month to month.
uint32_t g_nextRising = 0;

int32_t CountSieges(const CGameState& world) {
    int32_t sieges = 0;
    for (const auto& combat : world.GetCombatManager().GetCombats()) {
        if (combat->GetType() == CCombat::TYPE_SIEGE) ++sieges;
    }
    return sieges;
}

// Risings in fortified provinces without a siege, walking the land provinces in a scattered order, until
// 300 sieges run (or every province was tried once).
void RaiseSieges(CGameState& world) {
    const uint32_t land = static_cast<uint32_t>(benchmap::kSeaStart - 1);
    int32_t sieges = CountSieges(world);
    for (uint32_t tried = 0; tried < land && sieges < kSieges; ++tried, ++g_nextRising) {
        // 1,999 is prime to the province count, so the walk meets every province once a round.
        const int32_t id = 1 + static_cast<int32_t>((g_nextRising * 1999u) % land);
        CProvince* province = world.GetProvince(id);
        if (!province || province->GetFortLevel() <= 0 || province->HasSiege() || province->GetBattle())
            continue;
        if (!province->GetOwner() || !province->GetOwner()->IsValid() || province->GetOwner()->IsRebel())
            continue;
        CRevoltManager::GetInstance()->SpawnRebels(province, 0);
        std::vector<CUnit*> armies;
        for (CUnit* unit : province->GetUnits()) armies.push_back(unit);
        for (CUnit* unit : armies) world.GetCombatManager().NewUnitArrived(unit, province);
        if (province->HasSiege()) ++sieges;
    }
}

// Every ninja clan without a mission is hired by its employer (a new one when it has none) against a
// province of another lord: the mission types that aim at a province or at its lord's court.
void SendNinjas(CGameState& world) {
    CNinjaClanManager* manager = CNinjaClanManager::GetExisting();
    if (!manager) return;
    static const int32_t kTypes[] = {NINJA_WEAKEN_DEFENSES, NINJA_ASSASSINATE, NINJA_BURN_MANUFACTORY,
                                     NINJA_UNDERMINE_HONOR, NINJA_PROTECT};
    const uint32_t land = static_cast<uint32_t>(benchmap::kSeaStart - 1);
    for (const std::unique_ptr<CNinjaMission>& mission : manager->GetMissions()) {
        if (mission->GetTypeNumber() != NINJA_IDLE) continue;
        if (!mission->GetEmployer() || !mission->GetEmployer()->IsValid()) mission->FindNewEmployer();
        CCharacter* employer = mission->GetEmployer();
        if (!employer || !employer->IsValid()) continue;
        const uint32_t seed = BenchHash(static_cast<uint32_t>(employer->GetId().GetId()) +
                                        static_cast<uint32_t>(world.GetDate().GetRaw()));
        const int32_t type = kTypes[seed % 5];
        for (uint32_t k = 0; k < 50; ++k) {
            CProvince* province = world.GetProvince(1 + static_cast<int32_t>(BenchHash(seed + k) % land));
            if (!province || !province->GetOwner()) continue;
            CCharacter* target = type == NINJA_PROTECT ? employer : province->GetOwner();
            if (!IsNinjaTargetValid(type, employer, target, province)) continue;
            mission->Start(manager->GetMissionType(type), province, target);
            break;
        }
    }
}

void BM_SiegeYear(benchmark::State& state) {
    if (!benchworld::UseStartedGame(state, "siege", kCharacters)) return;
    CGameState& world = *GetGameState();
    CRetinueManager& retinues = world.GetRetinueManager();
    if (retinues.GetTotal() < kBands) retinues.SetTotal(kBands);
    // The first lords of four provinces or more each queue a regiment of every category once.
    {
        int32_t queued = 0;
        for (CCharacter* character : world.GetCharacterManager().GetLivingCharacters()) {
            if (queued >= kRecruitingLords) break;
            if (character->GetDemesne().GetProvinces().size() < 4) continue;
            for (int32_t category = 0; category < 3; ++category) retinues.QueueRegiment(category, character);
            ++queued;
        }
    }
    int64_t sieges = 0;
    int64_t samples = 0;
    // Sieges that ended (won, broken off or lost) from one monthly count to the next.
    int64_t ended = 0;
    int32_t running = -1;
    int64_t days = 0;
    for (auto _ : state) {
        for (int32_t day = 0; day < kDays; ++day) {
            const int32_t month = world.GetDate().GetMonth();
            world.SetDate(CDate(world.GetDate().GetRaw() + CDate::HOURS_PER_DAY));
            const bool newMonth = world.GetDate().GetMonth() != month;
            if (day == 0 || newMonth) {
                state.PauseTiming();
                if (running >= 0) ended += std::max(0, running - CountSieges(world));
                RaiseSieges(world);
                SendNinjas(world);
                running = CountSieges(world);
                sieges += running;
                ++samples;
                state.ResumeTiming();
            }
            for (const std::unique_ptr<CRebelFaction>& faction : world.GetRebelFactions())
                faction->DailyUpdate();
            retinues.DailyUpdate();
            if (CNinjaClanManager* ninja = CNinjaClanManager::GetExisting()) ninja->DailyUpdate();
            for (int32_t id = 1; id < world.GetProvinceCount(); ++id) {
                if (CProvince* province = world.GetProvince(id)) province->DailyUpdate(world.GetDate());
            }
            world.GetCombatManager().DailyUpdate();
            if (newMonth) world.MonthlyUpdate();
            world.DeletePendingUnits();
            ++days;
        }
    }
    state.counters["sieges"] = samples ? static_cast<double>(sieges) / static_cast<double>(samples) : 0.0;
    state.counters["sieges_ended"] = static_cast<double>(ended) / static_cast<double>(state.iterations());
    int32_t rebelArmies = 0;
    for (const std::unique_ptr<CRebelFaction>& faction : world.GetRebelFactions())
        rebelArmies += faction->GetArmies().GetLiveCount();
    state.counters["rebel_armies"] = rebelArmies;
    state.counters["rebel_factions"] = static_cast<double>(world.GetRebelFactions().size());
    state.counters["bands"] = static_cast<double>(retinues.GetBands().size());
    state.counters["days_per_s"] = benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_SiegeYear)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return benchworld::RunSharedWorldBenchmarks(argc, argv); }
