// Benchmark of time passing: a year of daily ticks of a generated world at the top speed, with the
// parallel character passes on one thread and on all threads, for 1,000 and 10,000 living characters,
// and for 1,000 with the 100 pulse events of the event benchmark loaded (the host's AI answering them).
// The commands posted during a day are carried out after it, as in the game (see BM_YearOfDays).
// Reports game days per second, and the deaths of the year as a check that the world lived; the first run
// of each case prints the FNV-1a hash of the year's save to the standard error, so that a change meant to
// leave the daily update's results as they were can show that it does.
//
// The world is the generated one of tests/support/generatedcharacterworld.h.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchdatabases.h"
#include "bench/benchevents.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/session/order.h"
#include "source/application/dayschedule.h"
#include "source/application/eventcommands.h"
#include "source/application/gamestate.h"
#include "source/application/outofdatemodifiers.h"
#include "source/interactions/characterai.h"
#include "source/map/province.h"
#include "tests/support/generatedcharacterworld.h"

namespace {

constexpr int32_t kDays = 365;
using generatedworld::SaveHash;

void BM_YearOfDays(benchmark::State& bench) {
    const int32_t threads = static_cast<int32_t>(bench.range(0));
    const int32_t characters = static_cast<int32_t>(bench.range(1));
    const bool events = bench.range(2) != 0;
    // The game's clock, so that the timed runs of the AI queue cut their blocks as in the game (installed
    // once).
    static const bool clocked = (CSystem::SetInstance(new CWinSystem), true);
    (void)clocked;
    InstallCharacterAIHooks();
    CGameState::SetParallelThreadCount(threads);
    // The commands posted during a day (the AI's flags, orders and decisions) are carried out after its AI
    // queue (generatedworld::PlayDays). Dropped instead, they would leave the AI to post the same flags again
    // every few days (sixty thousand a year at 10,000 characters, against about a thousand carried out) and
    // to search again for what it had chosen.
    static std::vector<std::unique_ptr<CCommand>> posted;
    CGameState::SetCommandPoster([](CCommand* command) { posted.emplace_back(command); });
    CGameState::SetSmoothingEnabled(false);
    int64_t days = 0;
    int64_t deaths = 0;
    // With DAILY_BENCH_STEP_TIMES set in the environment, the time of each step of the day and of the AI
    // queue, per day, goes to the standard error at the end of the case.
    const bool stepTimes = std::getenv("DAILY_BENCH_STEP_TIMES") != nullptr;
    std::vector<SDayStepTime> times;
    double aiSeconds = 0.0;
    for (auto _ : bench) {
        bench.PauseTiming();
        benchdb::LoadDatabases();
        if (events) {
            benchevents::LoadEvents();
            CEventManager::GetInstance()->SetHost(CGameEventHost::GetInstance());
        }
        std::vector<std::unique_ptr<CProvince>> provinces;
        CGameState* state = generatedworld::StartGame(characters, provinces);
        // The game's start makes every living character's modifier totals before the first day (a new
        // game's and a loaded one's alike); the generated world leaves them out of date, and the first
        // day's step would make them all inside the timed year.
        BringModifiersUpToDate(state->GetCharacterManager(), state->GetDate());
        const size_t deadBefore = state->GetCharacterManager().GetDeadCharacters().size();
        bench.ResumeTiming();
        if (stepTimes) {
            KeepDayStepTimes(&times);
            for (int32_t day = 0; day < kDays; ++day) {
                generatedworld::PlayDays(*state, 1, &posted, &aiSeconds);
            }
            KeepDayStepTimes(nullptr);
        } else {
            generatedworld::PlayDays(*state, kDays, &posted);
        }
        days += kDays;
        bench.PauseTiming();
        // The dead leave the living list for the dead one.
        deaths += static_cast<int64_t>(state->GetCharacterManager().GetDeadCharacters().size() - deadBefore);
        if (days == kDays) {
            std::fprintf(stderr, "BM_YearOfDays/%d/%d/%d: save hash %016llx\n", threads, characters,
                         events ? 1 : 0, static_cast<unsigned long long>(SaveHash(*state)));
        }
        DestroyGameState();
        provinces.clear();
        CEventManager::DestroyInstance();
        benchdb::UnloadDatabases();
        bench.ResumeTiming();
    }
    if (stepTimes && days > 0) {
        for (const SDayStepTime& time : times) {
            std::fprintf(stderr, "  %-22s %8.1f us/day\n", time.m_name ? time.m_name : "?",
                         time.m_seconds * 1e6 / static_cast<double>(days));
        }
        std::fprintf(stderr, "  %-22s %8.1f us/day\n", "(AI queue)",
                     aiSeconds * 1e6 / static_cast<double>(days));
    }
    bench.counters["days_per_second"] =
        benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
    bench.counters["threads"] = threads;
    bench.counters["events"] = events ? 1 : 0;
    bench.counters["deaths_per_year"] =
        static_cast<double>(deaths) / static_cast<double>(days > 0 ? days / kDays : 1);
    CGameState::SetParallelThreadCount(0);
    CGameState::SetCommandPoster(nullptr);
}

// Threads 1 and 0 (all that the scheduler offers), a small and a large world, and the small one with the
// events loaded; the large world on 2, 4 and 8 threads too, to show how the day scales between one thread
// and all.
BENCHMARK(BM_YearOfDays)
    ->Args({1, 1000, 0})
    ->Args({0, 1000, 0})
    ->Args({1, 10000, 0})
    ->Args({0, 10000, 0})
    ->Args({2, 10000, 0})
    ->Args({4, 10000, 0})
    ->Args({8, 10000, 0})
    ->Args({1, 1000, 1})
    ->Args({0, 1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
