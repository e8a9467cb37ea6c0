// Benchmark of the computer's players: a year of a generated world of 10,000 characters and 3,000
// provinces at the top speed, on one thread and on all threads. Each day runs its tick, then the AI queue
// it filled (every AI holder's daily step: army targets, the King, the monthly decision, the use of
// interactions). Reports the days per second of the whole year, the share of the AI queue in it, and the
// longest single holder step of the year (the unit of work a frame of the game cannot slice).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/benchdatabases.h"
#include "brennagardlib/session/order.h"
#include "source/application/gamestate.h"
#include "source/interactions/characterai.h"
#include "source/map/province.h"
#include "tests/support/generatedcharacterworld.h"

namespace {

constexpr int32_t kDays = 365;
constexpr int32_t kCharacters = 10000;
constexpr int32_t kProvinces = 3000;

double Seconds(std::chrono::steady_clock::duration span) {
    return std::chrono::duration_cast<std::chrono::duration<double>>(span).count();
}

// Plays `span` days on `threads` threads (0: all) per iteration.
void RunAIDays(benchmark::State& bench, int32_t threads, int32_t span) {
    InstallCharacterAIHooks();
    CGameState::SetParallelThreadCount(threads);
    CGameState::SetCommandPoster([](CCommand* command) { delete command; });
    CGameState::SetSmoothingEnabled(false);
    int64_t days = 0;
    double aiSeconds = 0.0;
    double longestStep = 0.0;
    int64_t steps = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        benchdb::LoadDatabases();
        std::vector<std::unique_ptr<CProvince>> provinces;
        CGameState* state = generatedworld::StartGame(kCharacters, provinces, kProvinces);
        bench.ResumeTiming();
        for (int32_t day = 0; day < span; ++day) {
            state->DailyTick(state->GetRandomCheckValues());
            const auto queueStart = std::chrono::steady_clock::now();
            // The holders one by one, as the queue runs them, each step timed alone.
            for (size_t i = 0; i < state->GetAIQueue().size(); ++i) {
                CCharacterAI* holder = state->GetAIQueue()[i];
                const auto start = std::chrono::steady_clock::now();
                if (holder) holder->Update();
                longestStep = std::max(longestStep, Seconds(std::chrono::steady_clock::now() - start));
                ++steps;
            }
            state->ClearAIQueue();
            aiSeconds += Seconds(std::chrono::steady_clock::now() - queueStart);
        }
        days += span;
        bench.PauseTiming();
        DestroyGameState();
        provinces.clear();
        benchdb::UnloadDatabases();
        bench.ResumeTiming();
    }
    bench.counters["days_per_second"] =
        benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
    bench.counters["threads"] = threads;
    bench.counters["ai_ms_per_day"] = days > 0 ? aiSeconds * 1000.0 / static_cast<double>(days) : 0.0;
    bench.counters["longest_step_ms"] = longestStep * 1000.0;
    bench.counters["steps_per_day"] = days > 0 ? static_cast<double>(steps) / static_cast<double>(days) : 0.0;
    CGameState::SetParallelThreadCount(0);
    CGameState::SetCommandPoster(nullptr);
}

// A year; the argument is the thread count (0: all).
void BM_AIYear(benchmark::State& bench) { RunAIDays(bench, static_cast<int32_t>(bench.range(0)), kDays); }

// The same work over fewer days, for profiling: arguments thread count and days.
void BM_AIDays(benchmark::State& bench) {
    RunAIDays(bench, static_cast<int32_t>(bench.range(0)), static_cast<int32_t>(bench.range(1)));
}

// One thread and all that the scheduler offers.
BENCHMARK(BM_AIYear)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// A month, for profiling the same work in less time.
BENCHMARK(BM_AIDays)
    ->Args({1, 30})
    ->Args({0, 30})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
