// Benchmark of time passing: a year of daily ticks of a generated world at the top speed, with the
// parallel character passes on one thread and on all threads. Reports game days per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/session/order.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/interactions/characterai.h"
#include "source/map/province.h"

namespace {

constexpr int32_t kProvinces = 400;
constexpr int32_t kDays = 365;

// A world of `characters` characters: every fifth a landed ruler run by an AI holder, some dead.
void BuildWorld(CGameState& state, std::vector<CProvince*>& provinces, int32_t characters) {
    for (int32_t id = 0; id <= kProvinces; ++id) provinces.push_back(new CProvince(id));
    state.SetProvinces(provinces);
    state.SetGameStarted(true);
    state.SetSessionRole(true, 1);
    for (int32_t i = 1; i <= characters; ++i) {
        CCharacter* character = new CCharacter();
        character->CreateId(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(i)));
        character->SetName("Character " + std::to_string(i));
        character->SetBirthDate(CDate("1560.1.1"));
        if (i % 11 == 0) character->SetDeathDate(CDate("1599.5.1"));
        if (i % 5 == 0) {
            character->SetPlayable(true);
            character->GetDemesne().AddProvince(provinces[static_cast<size_t>(1 + i % kProvinces)]);
        }
        state.GetCharacterManager().AddLiving(character);
    }
    state.StartAI();
}

void BM_YearOfDays(benchmark::State& bench) {
    const int32_t threads = static_cast<int32_t>(bench.range(0));
    const int32_t characters = static_cast<int32_t>(bench.range(1));
    InitIdRegistry(0, 0);
    InstallCharacterAIHooks();
    CGameState::SetParallelThreadCount(threads);
    // Commands the clock and the tick post go nowhere: the benchmark runs the days itself.
    CGameState::SetCommandPoster([](CCommand* command) { delete command; });
    CGameState::SetSmoothingEnabled(false);
    int64_t days = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        CGameState* state = CreateGameState();
        state->SetDate(CDate("1600.1.1"));
        state->SetSpeed(4);
        SetGameRandomSeed(4242);
        SetGameRandomCount(0);
        ResetGameRandom();
        state->StoreRandomCheckValues();
        std::vector<CProvince*> provinces;
        BuildWorld(*state, provinces, characters);
        bench.ResumeTiming();
        for (int32_t day = 0; day < kDays; ++day) {
            state->DailyTick(state->GetRandomCheckValues());
            while (!state->GetAIQueue().empty()) state->RunAIQueue();
        }
        days += kDays;
        bench.PauseTiming();
        DestroyGameState();
        for (CProvince* province : provinces) delete province;
        bench.ResumeTiming();
    }
    bench.counters["days_per_second"] =
        benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
    bench.counters["threads"] = threads;
    CGameState::SetParallelThreadCount(0);
    CGameState::SetCommandPoster(nullptr);
}

// Threads 1 and 0 (all that the scheduler offers), a small and a large world.
BENCHMARK(BM_YearOfDays)
    ->Args({1, 500})
    ->Args({0, 500})
    ->Args({1, 5000})
    ->Args({0, 5000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
