// Benchmark of the path search: paths between random land provinces of the generated 3,000-province
// map, under the plain rule and under the safe rule (whose every step asks the threat estimate), one
// search per iteration on one thread. The aim is well under a millisecond a path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/benchhash.h"
#include "bench/benchlargemap.h"
#include "brennagardlib/core/list.h"
#include "source/characters/character.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/army.h"
#include "source/military/pathsearch.h"
#include "source/military/subunit.h"

namespace {

using namespace benchmap;

// The large map, loaded once, and its land provinces that have a border.
struct SPathWorld {
    SPathWorld() {
        LargeMap();
        m_map.reset(CMap::GetInstance(nullptr));
        for (CProvince* province : m_map->GetProvinces()) {
            if (province && province->GetId() > 0 && province->IsLand() &&
                province->GetTemplate()->GetAdjacencyCount() > 0)
                m_land.push_back(province);
        }
    }
    std::unique_ptr<CMap> m_map;
    std::vector<CProvince*> m_land;
};

SPathWorld& World() {
    static SPathWorld world;
    return world;
}

// Armies for the safe rule: the searching army, and hostile (rebel) and own armies of varied strength
// on one land province in ten, so that the threat estimate finds work and refuses some provinces.
struct SPathArmies {
    SPathArmies() {
        SPathWorld& world = World();
        m_self.SetRebel(false);
        m_enemy.SetRebel(true);
        m_army = NewArmy(&m_self, world.m_land[0], 1000);
        for (size_t k = 0; k < world.m_land.size(); k += 10) {
            const uint32_t hash = BenchHash(static_cast<uint32_t>(k) + 77);
            CCharacter* owner = hash % 3 == 0 ? &m_self : &m_enemy;
            CArmy* army = NewArmy(owner, world.m_land[k], 200 + static_cast<int32_t>(hash % 3000));
            // One in four marches on to a neighbour.
            if (hash % 4 == 0 && world.m_land[k]->GetTemplate()->GetAdjacencyCount() > 0) {
                CList<int32_t> path;
                path.AddTail(world.m_land[k]->GetTemplate()->GetNeighbour(0));
                army->SetPath(path, true);
            }
        }
    }
    CArmy* NewArmy(CCharacter* owner, CProvince* at, int32_t strength) {
        CArmy* army = new CArmy();
        army->SetOwner(owner);
        army->SetLocation(at);
        for (int32_t left = strength; left > 0; left -= 1000) {
            CSubUnit* regiment = new CSubUnit();
            regiment->SetStrength(CFixedPoint::FromRaw(std::min(left, 1000)));
            regiment->SetMorale(CFixedPoint(1));
            army->AddSubUnit(regiment);
        }
        army->TakeSnapshot();
        m_armies.push_back(army);
        return army;
    }
    CCharacter m_self;
    CCharacter m_enemy;
    CArmy* m_army = nullptr;
    std::vector<CArmy*> m_armies;
};

void RunSearches(benchmark::State& state, const CPathRule& rule, CUnit* army) {
    SPathWorld& world = World();
    const uint32_t count = static_cast<uint32_t>(world.m_land.size());
    uint32_t k = 0;
    int64_t found = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        CProvince* from = world.m_land[BenchHash(2 * k) % count];
        CProvince* to = world.m_land[BenchHash(2 * k + 1) % count];
        ++k;
        CList<int32_t> path;
        if (FindPath(*world.m_map, rule, army, from, to, path)) {
            ++found;
            steps += path.GetCount();
        }
        benchmark::DoNotOptimize(path.GetHead());
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(k);
    state.counters["steps"] = found ? static_cast<double>(steps) / static_cast<double>(found) : 0.0;
    state.counters["land"] = count;
}

void BM_FindPathPlain(benchmark::State& state) {
    CPlainPathRule rule;
    RunSearches(state, rule, nullptr);
}
BENCHMARK(BM_FindPathPlain)->Unit(benchmark::kMicrosecond);

void BM_FindPathSafe(benchmark::State& state) {
    static SPathArmies armies;
    CSafePathRule rule;
    RunSearches(state, rule, armies.m_army);
}
BENCHMARK(BM_FindPathSafe)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
