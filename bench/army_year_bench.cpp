// Benchmark of armies on the march: a year of 1,000 armies walking the 3,000-province generated map, on
// one thread. Each day the provinces step their armies in map order (as the province daily pass does),
// each month they run the armies' monthly update; an army that reaches the end of its path gets a new
// walk of 20 steps. Reports game days per second (the aim is 5,000).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/benchhash.h"
#include "bench/benchlargemap.h"
#include "brennagardlib/core/defines.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/map/adjacency.h"
#include "source/map/map.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/army.h"
#include "source/military/subunit.h"
#include "source/world/worldcontext.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/testworldservices.h"

namespace {

constexpr int32_t kArmies = 1000;
constexpr int32_t kRegiments = 4;
constexpr int32_t kDays = 365;
constexpr int32_t kWalk = 20;

// A walk of kWalk steps over land borders from the province, chosen by the hash of the seed.
CList<int32_t> Walk(const CMap& map, int32_t from, uint32_t seed) {
    CList<int32_t> path;
    // The orders stand in for the players' and are not what is measured: one buffer serves every walk.
    static std::vector<int32_t> land;
    int32_t at = from;
    for (int32_t step = 0; step < kWalk; ++step) {
        const CProvinceTemplate* area = map.GetProvinceTemplate(at);
        land.clear();
        for (const CAdjacency& record : area->GetAdjacencies()) {
            if (record.m_neighbour > 0 && record.m_neighbour < benchmap::kSeaStart)
                land.push_back(record.m_neighbour);
        }
        if (land.empty()) break;
        at = land[BenchHash(seed + static_cast<uint32_t>(step)) % land.size()];
        path.AddTail(at);
    }
    return path;
}

void BM_ArmyYear(benchmark::State& state) {
    benchmap::LargeMap();
    CTokenRegistry::EnsureBuilt();
    CModifierType::CreateAll();
    std::unique_ptr<CMap> map(CMap::GetInstance(nullptr));
    // The sample's daily progress: a border of this map costs some tens, so a step takes days.
    CDefines::GetInstance()->Read(
        *TextParser("military = { 0 0.1 0.01 4 0 0.05 0 0 0 0 0 1 0 0 0 0 0 0 0 0 10 0 }\n"));
    CTestWorldServices world;
    world.m_context.SetGameStarted(true);
    SetGameRandomSeed(1);
    ResetGameRandom();

    int64_t days = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CDate date("1600.1.1");
        world.m_context.SetDate(date);
        std::vector<CArmy*> armies;
        for (int32_t i = 0; i < kArmies; ++i) {
            auto* army = new CArmy();
            for (int32_t r = 0; r < kRegiments; ++r) army->AddSubUnit(new CSubUnit());
            const int32_t home =
                1 + static_cast<int32_t>(BenchHash(static_cast<uint32_t>(i)) % (benchmap::kSeaStart - 1));
            army->SetLocation(map->GetProvince(home));
            army->SetPath(Walk(*map, home, static_cast<uint32_t>(i) * 97u), true);
            armies.push_back(army);
        }
        state.ResumeTiming();
        int32_t month = date.GetMonth();
        for (int32_t day = 0; day < kDays; ++day) {
            date = CDate(date.GetRaw() + CDate::HOURS_PER_DAY);
            world.m_context.SetDate(date);
            const bool newMonth = date.GetMonth() != month;
            month = date.GetMonth();
            for (CProvince* province : map->GetProvinces()) {
                if (!province) continue;
                for (auto* node = province->GetUnits().GetHead(); node;) {
                    auto* next = node->GetNext();
                    CUnit* army = node->GetValue();
                    if (newMonth) army->MonthlyUpdate();
                    army->DailyUpdate();
                    if (!army->IsMoving()) {
                        army->SetPath(Walk(*map, army->GetLocation()->GetId(),
                                           static_cast<uint32_t>(day) * 7919u +
                                               static_cast<uint32_t>(army->GetLocation()->GetId())),
                                      true);
                    }
                    node = next;
                }
            }
            ++days;
        }
        state.PauseTiming();
        for (CArmy* army : armies) {
            army->SetLocation(nullptr);
            delete army;
        }
        state.ResumeTiming();
    }
    state.counters["days_per_s"] = benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
    map.reset();
    CMap::SetCurrent(nullptr);
    CDefines::DestroyInstance();
    CModifierType::DestroyAll();
}
BENCHMARK(BM_ArmyYear)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
