// Benchmark of the computer's players: a year of a generated world of 10,000 characters and 3,000
// provinces at the top speed, on one thread and on all threads. Each day runs its tick, then the AI queue
// it filled (the run's parallel preparation, then every AI holder's daily step, a slice at a time: army
// targets and the King's plans, the King's defence, the monthly decision, the use of interactions, the
// marriage search in shares). Reports the days per second of the whole year, the share of the AI queue in it,
// and the longest single slice of the year (the unit of work a frame of the game cannot cut). The queue's
// time is also counted in the main thread's own processor time (a loaded machine inflates it less);
// BM_AIStepKinds times each kind of slice that way (the clock of a thread's processor time is a system call:
// it is read per slice only there).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/benchdatabases.h"
#include "brennagardlib/session/order.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/interactions/aiking.h"
#include "source/interactions/characterai.h"
#include "source/map/province.h"
#include "source/military/unitlist.h"
#include "tests/support/generatedcharacterworld.h"

namespace {

constexpr int32_t kDays = 365;
constexpr int32_t kCharacters = 10000;
constexpr int32_t kProvinces = 3000;

double Seconds(std::chrono::steady_clock::duration span) {
    return std::chrono::duration_cast<std::chrono::duration<double>>(span).count();
}

// The calling thread's processor time: a step's own cost, whatever else the machine runs meanwhile.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Plays `span` days on `threads` threads (0: all) per iteration.
void RunAIDays(benchmark::State& bench, int32_t threads, int32_t span) {
    InstallCharacterAIHooks();
    CGameState::SetParallelThreadCount(threads);
    CGameState::SetCommandPoster([](CCommand* command) { delete command; });
    CGameState::SetSmoothingEnabled(false);
    int64_t days = 0;
    double aiSeconds = 0.0;
    // The same in the main thread's own processor time.
    double aiOwnSeconds = 0.0;
    double longestStep = 0.0;
    int64_t steps = 0;
    int64_t slices = 0;
    // The slices over a tenth of a millisecond: on a loaded machine the longest alone is mostly the
    // scheduler's doing; a slice that is really long shows here day after day.
    int64_t slicesOver = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        benchdb::LoadDatabases();
        std::vector<std::unique_ptr<CProvince>> provinces;
        CGameState* state = generatedworld::StartGame(kCharacters, provinces, kProvinces);
        bench.ResumeTiming();
        for (int32_t day = 0; day < span; ++day) {
            state->DailyTick(state->GetRandomCheckValues());
            const auto queueStart = std::chrono::steady_clock::now();
            const double queueOwnStart = ThreadSeconds();
            // The start of the run, as the game state's run of the queue makes it.
            state->PrepareAIRun();
            // The holders one by one, as the queue runs them, each slice of a step timed alone.
            for (size_t i = 0; i < state->GetAIQueue().size(); ++i) {
                CCharacterAI* holder = state->GetAIQueue()[i];
                for (bool more = holder != nullptr; more;) {
                    const auto start = std::chrono::steady_clock::now();
                    more = holder->UpdateSlice();
                    const double spent = Seconds(std::chrono::steady_clock::now() - start);
                    longestStep = std::max(longestStep, spent);
                    if (spent > 0.0001) ++slicesOver;
                    ++slices;
                }
                ++steps;
            }
            state->ClearAIQueue();
            aiSeconds += Seconds(std::chrono::steady_clock::now() - queueStart);
            aiOwnSeconds += ThreadSeconds() - queueOwnStart;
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
    bench.counters["ai_cpu_ms_per_day"] = days > 0 ? aiOwnSeconds * 1000.0 / static_cast<double>(days) : 0.0;
    bench.counters["longest_step_ms"] = longestStep * 1000.0;
    bench.counters["slices_over_0_1ms"] = static_cast<double>(slicesOver);
    bench.counters["steps_per_day"] = days > 0 ? static_cast<double>(steps) / static_cast<double>(days) : 0.0;
    bench.counters["slices_per_day"] =
        days > 0 ? static_cast<double>(slices) / static_cast<double>(days) : 0.0;
    CGameState::SetParallelThreadCount(0);
    CGameState::SetCommandPoster(nullptr);
}

// The slices of the holders' steps, timed one by one by kind: the slowest of each kind and whose it was,
// how many passed a tenth of a millisecond and the time of all of the kind. With AI_BENCH_LIST set, each of
// those is listed on the error output (kind, character, day, milliseconds).
void BM_AIStepKinds(benchmark::State& bench) {
    InstallCharacterAIHooks();
    CGameState::SetParallelThreadCount(static_cast<int32_t>(bench.range(0)));
    CGameState::SetCommandPoster([](CCommand* command) { delete command; });
    CGameState::SetSmoothingEnabled(false);
    // By CCharacterAI::ESlice, then the King's slice on the day of its defence rebuild.
    const char* const kinds[] = {"king",     "king_defence",  "decision",  "interactions",
                                 "marriage", "late_interact", "king_day15"};
    constexpr int kKinds = 7;
    double longest[kKinds] = {};
    uint32_t whose[kKinds] = {};
    int32_t when[kKinds] = {};
    int64_t over[kKinds] = {};
    double total[kKinds] = {};
    const bool list = std::getenv("AI_BENCH_LIST") != nullptr;
    for (auto _ : bench) {
        benchdb::LoadDatabases();
        std::vector<std::unique_ptr<CProvince>> provinces;
        CGameState* state = generatedworld::StartGame(kCharacters, provinces, kProvinces);
        for (int32_t day = 0; day < static_cast<int32_t>(bench.range(1)); ++day) {
            state->DailyTick(state->GetRandomCheckValues());
            const CDate today = state->GetDate();
            state->PrepareAIRun();
            for (size_t i = 0; i < state->GetAIQueue().size(); ++i) {
                CCharacterAI* holder = state->GetAIQueue()[i];
                const CCharacter* owner = holder ? holder->GetOwner() : nullptr;
                for (bool more = holder != nullptr; more;) {
                    int kind = holder->GetNextSlice();
                    if (kind == CCharacterAI::SLICE_KING && today.GetDay() == 15) kind = kKinds - 1;
                    const double start = ThreadSeconds();
                    more = holder->UpdateSlice();
                    const double spent = ThreadSeconds() - start;
                    const uint32_t id = owner ? owner->GetId().GetId() : 0;
                    total[kind] += spent;
                    if (spent > 0.0001) {
                        ++over[kind];
                        if (list)
                            std::fprintf(stderr, "OVER %s %u %d %.3f\n", kinds[kind], id, day,
                                         spent * 1000.0);
                    }
                    if (spent > longest[kind]) {
                        longest[kind] = spent;
                        whose[kind] = id;
                        when[kind] = day;
                    }
                }
            }
            state->ClearAIQueue();
        }
        DestroyGameState();
        provinces.clear();
        benchdb::UnloadDatabases();
    }
    for (int kind = 0; kind < kKinds; ++kind) {
        std::printf("%-13s longest %.3f ms (character %u, day %d), over 0.1 ms: %lld, all %.0f ms\n",
                    kinds[kind], longest[kind] * 1000.0, whose[kind], when[kind],
                    static_cast<long long>(over[kind]), total[kind] * 1000.0);
    }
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

// The kinds of step over a year on one thread.
BENCHMARK(BM_AIStepKinds)->Args({1, 365})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
