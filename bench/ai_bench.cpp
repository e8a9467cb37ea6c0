// Benchmark of the computer's players: a year of a generated world of 10,000 characters on a generated
// map of 3,000 land provinces (every one held through a county title, each clan's lying together) at
// the top speed, on one thread and on all threads. Each day runs its tick, then the AI queue
// it filled, in the blocks of holders a timed run of the game steps in parallel (army targets and the
// King's plans, the King's defence, the monthly decision, the use of interactions, the marriage search).
// Reports the days per second of the whole year, the share of the AI queue in it, and the longest single
// block of the year (the unit of work a frame of the game cannot cut). The queue's time is also counted in
// the main thread's own processor time (a loaded machine inflates it less); BM_AIStepKinds times each kind
// of slice of a holder's step on one thread that way (the clock of a thread's processor time is a system
// call: it is read per slice only there). AI_BENCH_NO_LAND=1 plays the world as it was before it had land
// (bare provinces without templates or county titles), for comparison.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/benchdatabases.h"
#include "brennagardlib/core/winsystem.h"
#include "brennagardlib/session/order.h"
#include "source/application/gamestate.h"
#include "source/characters/airebuildtables.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/characters/charactermanager.h"
#include "source/characters/demesne.h"
#include "source/interactions/agent.h"
#include "source/interactions/aiking.h"
#include "source/interactions/characterai.h"
#include "source/map/map.h"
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
    // The game's clock, so that the timed runs cut their blocks as in the game (installed once).
    static const bool clocked = (CSystem::SetInstance(new CWinSystem), true);
    (void)clocked;
    InstallCharacterAIHooks();
    CGameState::SetParallelThreadCount(threads);
    CGameState::SetCommandPoster([](CCommand* command) { delete command; });
    CGameState::SetSmoothingEnabled(false);
    int64_t days = 0;
    double aiSeconds = 0.0;
    // The same in the main thread's own processor time.
    double aiOwnSeconds = 0.0;
    double longestBlock = 0.0;
    int64_t steps = 0;
    int64_t blocks = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        benchdb::LoadDatabases();
        std::vector<std::unique_ptr<CProvince>> provinces;
        std::unique_ptr<CMap> land;
        CGameState* state = generatedworld::StartGame(kCharacters, provinces, kProvinces,
                                                      std::getenv("AI_BENCH_NO_LAND") ? nullptr : &land);
        bench.ResumeTiming();
        for (int32_t day = 0; day < span; ++day) {
            state->DailyTick(state->GetRandomCheckValues());
            const auto queueStart = std::chrono::steady_clock::now();
            const double queueOwnStart = ThreadSeconds();
            // The queue in timed runs, as the game runs it a frame at a time.
            steps += static_cast<int64_t>(state->GetAIQueue().size());
            while (!state->GetAIQueue().empty()) state->RunAIQueue(true);
            aiSeconds += Seconds(std::chrono::steady_clock::now() - queueStart);
            aiOwnSeconds += ThreadSeconds() - queueOwnStart;
        }
        days += span;
        bench.PauseTiming();
        blocks += state->GetAIBlockStats().m_blocks;
        longestBlock = std::max(longestBlock, state->GetAIBlockStats().m_longest);
        std::fprintf(stderr, "%d threads, %d days: save hash %016llx\n", threads, span,
                     static_cast<unsigned long long>(generatedworld::SaveHash(*state)));
        DestroyGameState();
        land.reset();
        provinces.clear();
        benchdb::UnloadDatabases();
        bench.ResumeTiming();
    }
    bench.counters["days_per_second"] =
        benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
    bench.counters["threads"] = threads;
    bench.counters["ai_ms_per_day"] = days > 0 ? aiSeconds * 1000.0 / static_cast<double>(days) : 0.0;
    bench.counters["ai_cpu_ms_per_day"] = days > 0 ? aiOwnSeconds * 1000.0 / static_cast<double>(days) : 0.0;
    bench.counters["longest_block_ms"] = longestBlock * 1000.0;
    bench.counters["steps_per_day"] = days > 0 ? static_cast<double>(steps) / static_cast<double>(days) : 0.0;
    bench.counters["blocks_per_day"] =
        days > 0 ? static_cast<double>(blocks) / static_cast<double>(days) : 0.0;
    CGameState::SetParallelThreadCount(0);
    CGameState::SetCommandPoster(nullptr);
}

// One timed slice of a holder's step (or one rebuild of a character's AI record): its shortest times of
// the repeated years (processor and wall) and its longest wall time.
struct SSliceTime {
    int kind;
    uint32_t id;
    int32_t day;
    double cpu;
    double wall;
    double worstWall;
};

// A slice over a tenth of a millisecond of wall time in one of the years, with what the system did to the
// thread meanwhile.
struct SLongSlice {
    size_t slice;
    double wall;
    // The thread's processor time in the slice: long too when the processor was slow for it (its caches
    // shared, the machine's own interruptions), short when the thread waited off the processor.
    double cpu;
    long faults;
    long preemptions;
};

// The slices of the holders' steps, timed one by one by kind: the longest of each kind and whose it was,
// how many passed a tenth of a millisecond, the 99.9th percentile and the processor time of all of the
// kind. The "rebuild" kind is the rebuild of the AI record of a character the day's tick rebuilt, timed by
// running it once more (it writes only that record and gives it again).
// AI_BENCH_REPEAT=N plays the year N times and takes each slice's shortest time of the N: the game is the
// same each time, so a slice long in one year only was the machine's doing; the report counts those and
// what the system did meanwhile (page faults, preemptions). AI_BENCH_LIST=N lists the N longest slices of
// each kind on the error output (kind, character, day, milliseconds). The save's hash after the year shows
// that the AI's answers are those of the unsliced step.
void BM_AIStepKinds(benchmark::State& bench) {
    InstallCharacterAIHooks();
    CGameState::SetParallelThreadCount(static_cast<int32_t>(bench.range(0)));
    CGameState::SetCommandPoster([](CCommand* command) { delete command; });
    CGameState::SetSmoothingEnabled(false);
    // By CCharacterAI::ESlice, then the King's slice on the day of its defence rebuild, then the rebuilds.
    const char* const kinds[] = {"king",     "king_plans",    "king_defence", "decision", "interactions",
                                 "marriage", "late_interact", "king_day15",   "rebuild"};
    constexpr int kKinds = 9;
    constexpr int kKingDay15 = 7;
    constexpr int kRebuild = 8;
    constexpr double kLimit = 0.0001;
    const char* listText = std::getenv("AI_BENCH_LIST");
    const int listed = listText ? std::atoi(listText) : 0;
    const char* repeatText = std::getenv("AI_BENCH_REPEAT");
    const int repeats = std::max(1, repeatText ? std::atoi(repeatText) : 1);
    std::vector<SSliceTime> slices;
    std::vector<SLongSlice> longSlices;
    uint64_t hash = 0;
    bool sameRuns = true;
    for (auto _ : bench) {
        for (int run = 0; run < repeats; ++run) {
            benchdb::LoadDatabases();
            std::vector<std::unique_ptr<CProvince>> provinces;
            std::unique_ptr<CMap> land;
            CGameState* state = generatedworld::StartGame(kCharacters, provinces, kProvinces,
                                                          std::getenv("AI_BENCH_NO_LAND") ? nullptr : &land);
            size_t at = 0;
            // Times one slice of `kind` of the character on the day.
            const auto timed = [&](int kind, uint32_t id, int32_t day, const auto& work) {
                rusage before{};
                getrusage(RUSAGE_THREAD, &before);
                const auto wallStart = std::chrono::steady_clock::now();
                const double cpuStart = ThreadSeconds();
                work();
                const double cpu = ThreadSeconds() - cpuStart;
                const double wall = Seconds(std::chrono::steady_clock::now() - wallStart);
                rusage after{};
                getrusage(RUSAGE_THREAD, &after);
                if (run == 0) {
                    slices.push_back({kind, id, day, cpu, wall, wall});
                } else if (at < slices.size() && slices[at].kind == kind && slices[at].id == id &&
                           slices[at].day == day) {
                    SSliceTime& slice = slices[at];
                    slice.cpu = std::min(slice.cpu, cpu);
                    slice.wall = std::min(slice.wall, wall);
                    slice.worstWall = std::max(slice.worstWall, wall);
                } else {
                    sameRuns = false;
                    return;
                }
                if (wall > kLimit)
                    longSlices.push_back(
                        {at, wall, cpu,
                         after.ru_minflt - before.ru_minflt + after.ru_majflt - before.ru_majflt,
                         after.ru_nivcsw - before.ru_nivcsw});
                ++at;
            };
            for (int32_t day = 0; day < static_cast<int32_t>(bench.range(1)); ++day) {
                state->DailyTick(state->GetRandomCheckValues());
                const CDate today = state->GetDate();
                // As the tick's pass gives them: the independent rulers, the land by owner and the titles
                // by candidate listed once for all rebuilds.
                const std::vector<CCharacter*>& living = state->GetCharacterManager().GetLivingCharacters();
                const CAIRebuildTables tables(ListIndependentRulers(living));
                for (CCharacter* c : living) {
                    CCharacterAIData& record = c->GetAIData();
                    if (!c->GetDemesne().HasTitles() || record.GetDate() != today) continue;
                    timed(kRebuild, c->GetId().GetId(), day, [&] { record.Rebuild(today, tables); });
                }
                state->PrepareAIRun();
                // Each holder draws from its own stream of the day's key, as in the game's run of the queue.
                const uint64_t dayKey = state->GetAIDayKey();
                for (size_t i = 0; i < state->GetAIQueue().size(); ++i) {
                    CCharacterAI* holder = state->GetAIQueue()[i];
                    CCharacterAI::PrefetchAhead(state->GetAIQueue(), i);
                    const CCharacter* owner = holder ? holder->GetOwner() : nullptr;
                    const uint32_t id = owner ? owner->GetId().GetId() : 0;
                    CAIDrawStream draws(dayKey, id);
                    const CAIDrawStreamScope stream(&draws);
                    for (bool more = holder != nullptr; more;) {
                        int kind = holder->GetNextSlice();
                        if (kind == CCharacterAI::SLICE_KING && today.GetDay() == 15) kind = kKingDay15;
                        timed(kind, id, day, [&] { more = holder->UpdateSlice(); });
                    }
                }
                state->ClearAIQueue();
            }
            hash = generatedworld::SaveHash(*state);
            DestroyGameState();
            land.reset();
            provinces.clear();
            benchdb::UnloadDatabases();
        }
    }
    if (!sameRuns) std::printf("the repeated years ran different slices: their times are not all kept\n");
    std::printf(
        "%d years; per kind the longest slice by its shortest processor time of the years (whose, "
        "when, its shortest wall time), the 99.9th percentile, the slices over 0.1 ms by that time; "
        "the longest wall time of any year and the slices over 0.1 ms by it\n",
        repeats);
    for (int kind = 0; kind < kKinds; ++kind) {
        std::vector<double> times;
        const SSliceTime* longest = nullptr;
        int64_t over = 0;
        int64_t overWall = 0;
        double worstWall = 0.0;
        double total = 0.0;
        for (const SSliceTime& slice : slices) {
            if (slice.kind != kind) continue;
            times.push_back(slice.cpu);
            total += slice.cpu;
            worstWall = std::max(worstWall, slice.worstWall);
            if (slice.worstWall > kLimit) ++overWall;
            if (slice.cpu > kLimit) ++over;
            if (!longest || slice.cpu > longest->cpu) longest = &slice;
        }
        std::sort(times.begin(), times.end());
        const double p999 =
            times.empty() ? 0.0 : times[std::min(times.size() - 1, times.size() * 999 / 1000)];
        if (listed > 0) {
            std::vector<const SSliceTime*> ranked;
            for (const SSliceTime& slice : slices) {
                if (slice.kind == kind) ranked.push_back(&slice);
            }
            const size_t count = std::min(ranked.size(), static_cast<size_t>(listed));
            std::partial_sort(ranked.begin(), ranked.begin() + count, ranked.end(),
                              [](const SSliceTime* a, const SSliceTime* b) { return a->cpu > b->cpu; });
            for (size_t i = 0; i < count; ++i)
                std::fprintf(stderr, "LONG %s %u %d %.3f\n", kinds[kind], ranked[i]->id, ranked[i]->day,
                             ranked[i]->cpu * 1000.0);
        }
        std::printf(
            "%-13s %.3f ms (character %u, day %d, wall %.3f), 99.9%% %.3f ms, over: %lld of %zu, all "
            "%.0f ms; wall %.3f ms, over: %lld\n",
            kinds[kind], longest ? longest->cpu * 1000.0 : 0.0, longest ? longest->id : 0,
            longest ? longest->day : 0, longest ? longest->wall * 1000.0 : 0.0, p999 * 1000.0,
            static_cast<long long>(over), times.size(), total * 1000.0, worstWall * 1000.0,
            static_cast<long long>(overWall));
    }
    // The slices over the limit in one year but not in their shortest: the machine's doing.
    int64_t noise = 0, faulted = 0, preempted = 0, slowed = 0;
    for (const SLongSlice& longSlice : longSlices) {
        if (longSlice.slice >= slices.size() || slices[longSlice.slice].wall > kLimit) continue;
        ++noise;
        if (longSlice.faults > 0) ++faulted;
        if (longSlice.preemptions > 0) ++preempted;
        if (longSlice.cpu > kLimit) ++slowed;
    }
    std::printf(
        "over 0.1 ms of wall time in one year only: %lld (page faults in %lld, preempted in %lld, over "
        "in processor time too in %lld)\n",
        static_cast<long long>(noise), static_cast<long long>(faulted), static_cast<long long>(preempted),
        static_cast<long long>(slowed));
    std::printf("save hash %016llx\n", static_cast<unsigned long long>(hash));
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
