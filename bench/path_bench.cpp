// Benchmark of the path search: paths between random land provinces of the generated 3,000-province
// map, under the plain rule and under the safe rule (whose every step asks the threat estimate), one
// search per iteration on one thread. The aim is well under a millisecond a path.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/benchhash.h"
#include "bench/benchlargemap.h"
#include "brennagardlib/core/list.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/pathsearch.h"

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

}  // namespace

BENCHMARK_MAIN();
