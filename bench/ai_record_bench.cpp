// Benchmark of the AI records of a generated world (tests/support/generatedcharacterworld.h): one day of
// the daily update with every landed character's record marked for a rebuild, on one thread and on all,
// for 1,000 and 10,000 characters (the worst day: a normal day rebuilds only the changed records); and the
// rebuild of one record at a time on this thread, with the slowest one reported in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/benchdatabases.h"
#include "brennagardlib/session/order.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/interactions/characterai.h"
#include "source/map/province.h"
#include "tests/support/generatedcharacterworld.h"

namespace {

// The landed characters of the world, after a first day has given them their neighbours.
std::vector<CCharacter*> Landed(CGameState& state) {
    std::vector<CCharacter*> landed;
    for (CCharacter* c : state.GetCharacterManager().GetLivingCharacters()) {
        if (c->GetDemesne().GetProvinceCount() > 0) landed.push_back(c);
    }
    return landed;
}

void Prepare(int32_t threads) {
    InstallCharacterAIHooks();
    CGameState::SetParallelThreadCount(threads);
    CGameState::SetCommandPoster([](CCommand* command) { delete command; });
    CGameState::SetSmoothingEnabled(false);
    benchdb::LoadDatabases();
}

void Finish() {
    DestroyGameState();
    benchdb::UnloadDatabases();
    CGameState::SetParallelThreadCount(0);
    CGameState::SetCommandPoster(nullptr);
}

void BM_DayRebuildingEveryRecord(benchmark::State& bench) {
    const int32_t threads = static_cast<int32_t>(bench.range(0));
    const int32_t characters = static_cast<int32_t>(bench.range(1));
    Prepare(threads);
    std::vector<std::unique_ptr<CProvince>> provinces;
    CGameState* state = generatedworld::StartGame(characters, provinces);
    generatedworld::PlayDays(*state, 1);
    size_t records = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        const std::vector<CCharacter*> landed = Landed(*state);
        for (CCharacter* c : landed) c->GetAIData().SetDirty();
        records = landed.size();
        bench.ResumeTiming();
        generatedworld::PlayDays(*state, 1);
    }
    bench.counters["records"] = static_cast<double>(records);
    bench.counters["threads"] = threads;
    Finish();
    provinces.clear();
}

void BM_OneRecordRebuild(benchmark::State& bench) {
    const int32_t characters = static_cast<int32_t>(bench.range(0));
    Prepare(1);
    std::vector<std::unique_ptr<CProvince>> provinces;
    CGameState* state = generatedworld::StartGame(characters, provinces);
    generatedworld::PlayDays(*state, 1);
    const std::vector<CCharacter*> landed = Landed(*state);
    size_t next = 0;
    double slowest = 0.0;
    for (auto _ : bench) {
        CCharacter* c = landed[next++ % landed.size()];
        const auto start = std::chrono::steady_clock::now();
        c->GetAIData().Rebuild(state->GetDate());
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        slowest = std::max(slowest, spent.count());
    }
    bench.counters["slowest_us"] = slowest;
    bench.counters["records"] = static_cast<double>(landed.size());
    Finish();
    provinces.clear();
}

BENCHMARK(BM_DayRebuildingEveryRecord)
    ->Args({1, 1000})
    ->Args({0, 1000})
    ->Args({1, 10000})
    ->Args({0, 10000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OneRecordRebuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
