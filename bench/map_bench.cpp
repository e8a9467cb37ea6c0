// Benchmarks of the map: the neighbour rule on a large province bitmap and whole map loads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchhash.h"
#include "bench/benchlargemap.h"
#include "source/map/map.h"
#include "source/map/provincetemplate.h"
#include "tests/support/bmpbytes.h"

namespace {

using namespace benchmap;

// Switches the adjacency cache on or off through its time file. Dated an hour ahead, the file is
// newer than the map files written during the run; without it the cache counts as stale.
void SetCacheFresh(bool fresh) {
    const std::filesystem::path time = LargeMap().GetRoot() / "map" / "cache" / "time";
    if (fresh) {
        WriteFile(time, "");
        std::filesystem::last_write_time(
            time, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    } else {
        std::filesystem::remove(time);
    }
}

void BM_AdjacenciesFromBitmap(benchmark::State& state) {
    LargeMap();
    SetCacheFresh(false);
    std::unique_ptr<CMap> map(CMap::GetInstance(nullptr));
    for (auto _ : state) {
        state.PauseTiming();
        // Cleared with the timer paused, so that each build starts from empty templates and only
        // the build is measured.
        for (CProvinceTemplate* t : map->GetTemplates()) t->ClearAdjacencies();
        state.ResumeTiming();
        map->BuildAdjacenciesFromBitmap();
    }
    int64_t records = 0;
    for (const CProvinceTemplate* t : map->GetTemplates()) records += t->GetAdjacencyCount();
    state.counters["provinces"] = map->GetProvinceCount();
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_AdjacenciesFromBitmap)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadMapWithoutCache(benchmark::State& state) {
    // Called before the loop so that generating the map isn't timed. The loaded map is destroyed
    // inside each iteration, so its release is.
    LargeMap();
    SetCacheFresh(false);
    for (auto _ : state) {
        std::unique_ptr<CMap> map(CMap::GetInstance(nullptr));
        benchmark::DoNotOptimize(map->GetProvinceCount());
    }
}
BENCHMARK(BM_LoadMapWithoutCache)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadMapWithCache(benchmark::State& state) {
    LargeMap();
    {
        // The order matters: load with the cache stale, write the cache from that map, and only
        // then mark it fresh for the timed loads.
        SetCacheFresh(false);
        std::unique_ptr<CMap> map(CMap::GetInstance(nullptr));
        map->WriteAdjacencyCache((LargeMap().GetRoot() / "map" / "cache" / "adjacencies.bin").string());
    }
    SetCacheFresh(true);
    for (auto _ : state) {
        std::unique_ptr<CMap> map(CMap::GetInstance(nullptr));
        // Keeps a load that fell back to the bitmap from being reported as a cached one.
        if (map->IsCacheStaleFlagSet()) state.SkipWithError("cache not fresh");
        benchmark::DoNotOptimize(map->GetProvinceCount());
    }
}
BENCHMARK(BM_LoadMapWithCache)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
