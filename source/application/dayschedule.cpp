// CDayScheduler: the run of the day's table of steps, with the pass threads, the marks and the strategies'
// checks.
#include "source/application/dayschedule.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "source/application/gamestate.h"
#include "source/application/passworkers.h"
#include "source/characters/charactermanager.h"

namespace {

// The provinces a task of the provinces' parallel passes takes at least. Chosen by measurement
// (bench/daily_bench.cpp, all threads, 10,000 characters and 1,001 provinces, whole runs alternating
// between grains: 32 and 64 did about as well, 8 and 16 worse); since a task writes only its own
// province, the results do not depend on it.
constexpr size_t PROVINCE_PASS_GRAIN = 32;
// The partings of the strategies written to the standard error, at most.
constexpr int64_t PARTINGS_WRITTEN = 8;

// Keeps the pass workers spinning from the start of the daily tick to the end of the day's last parallel
// step: woken before the steps that lead up to the first pass, they are not waited for there. The parallel
// passes of the day come a fraction of a millisecond apart, and a wake-up of each worker costs about as
// much as its share of a pass. One per thread: games played on two threads at once (the tests of a host
// and its peers) each keep the workers awake for their own day.
thread_local std::optional<CPassWorkersAwake> g_passWorkersAwake;
// Whether this is a debug build (not optimised), where the strategies are always checked and a parting
// aborts. The optimised builds (the tests' among them) check only when SetDayStrategyChecks turns it on:
// a check makes every forecast a second time.
#if defined(__OPTIMIZE__)
constexpr bool DEBUG_BUILD = false;
#else
constexpr bool DEBUG_BUILD = true;
#endif
// SetDayStrategyChecks: set by the tests before a game runs.
bool g_strategyChecks = DEBUG_BUILD;
// KeepDayStepTimes: set by a benchmark on the game's thread between days.
std::vector<SDayStepTime>* g_stepTimes = nullptr;
// The partings reported (GetDayStrategyPartingCount); a strategy's check may run in a parallel pass.
std::atomic<int64_t> g_partings{0};

}  // namespace

void SetDayStrategyChecks(bool on) { g_strategyChecks = DEBUG_BUILD || on; }

bool AreDayStrategyChecksOn() { return g_strategyChecks; }

void ReportDayStrategyParting(const char* step, size_t position, const char* what) {
    const int64_t count = ++g_partings;
    if (DEBUG_BUILD || count <= PARTINGS_WRITTEN)
        std::fprintf(stderr, "day step \"%s\": its strategy parts from the full step at position %zu: %s\n",
                     step, position, what);
    if (DEBUG_BUILD) std::abort();
}

int64_t GetDayStrategyPartingCount() { return g_partings.load(); }

void KeepDayStepTimes(std::vector<SDayStepTime>* times) { g_stepTimes = times; }

CDayRun::CDayRun(CGameState& state, const SDayStep* steps, size_t count, void* work)
    : m_state(state),
      m_steps(steps),
      m_count(count),
      m_work(work),
      m_lists(count),
      m_marks(count),
      m_strategyOn(count, 0) {
    for (size_t k = 0; k < count; ++k) {
        const SDayStrategy* strategy = steps[k].m_strategy;
        m_strategyOn[k] = strategy && strategy->m_enabled();
    }
}

size_t CDayRun::IndexOf(const char* step) const {
    for (size_t k = 0; k < m_count; ++k) {
        if (std::strcmp(m_steps[k].m_name, step) == 0) return k;
    }
    // The table names its own steps: a name it lacks is a fault of the table.
    std::fprintf(stderr, "day schedule: no step \"%s\"\n", step);
    std::abort();
}

const std::vector<CCharacter*>& CDayRun::ListOf(size_t k) const {
    return m_steps[k].m_over ? m_lists[k] : m_state.GetCharacterManager().GetLivingCharacters();
}

std::vector<CCharacter*> CDayRun::GetMarked(const char* step, uint8_t bits) const {
    const size_t k = IndexOf(step);
    return GatherMarked(ListOf(k), m_marks[k], bits);
}

CProvince::IndexRunner CDayRun::GetProvinceRunner(size_t provinces) const {
    if (!IsRangeShared(provinces, GetHeavyParallelPassMinimum())) return nullptr;
    return GetProvincePassRunner();
}

CProvince::IndexRunner GetProvincePassRunner() {
    return [](size_t count, const std::function<void(size_t)>& step) {
        RunParallelRange(0, count, step, GetHeavyParallelPassMinimum(), PROVINCE_PASS_GRAIN);
    };
}

void CDayScheduler::WakeWorkers() {
    if (!IsWorldAlone()) g_passWorkersAwake.emplace();
}

void CDayScheduler::Run(CGameState& state, const SDayStep* steps, size_t count, void* work) {
    // Called without the daily tick (whose start keeps a small world to one thread and wakes the pass
    // workers), it does so here.
    const CWorldAloneScope alone(state.GetCharacterManager().GetLivingCharacters().size() <
                                 GetParallelPassMinimum());
    if (!g_passWorkersAwake && !IsWorldAlone()) g_passWorkersAwake.emplace();
    size_t lastParallel = 0;
    for (size_t k = 0; k < count; ++k) {
        if (steps[k].m_kind != EDayStepKind::SEQUENTIAL) lastParallel = k;
    }
    CDayRun run(state, steps, count, work);
    for (size_t k = 0; k < count; ++k) {
        const SDayStep& step = steps[k];
        run.m_current = k;
        const auto start =
            g_stepTimes ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
        if (step.m_kind != EDayStepKind::PER_CHARACTER) {
            if (run.m_strategyOn[k]) {
                step.m_strategy->m_run(run);
            } else {
                step.m_run(run);
            }
        } else {
            if (step.m_over) {
                run.m_lists[k] = run.GetMarked(step.m_over, step.m_overMarks);
                run.m_list = &run.m_lists[k];
            } else {
                run.m_list = &state.GetCharacterManager().GetLivingCharacters();
            }
            run.m_marks[k].assign(run.m_list->size(), 0);
            if (step.m_inOrderToday && step.m_inOrderToday(run)) {
                step.m_inOrder(run);
            } else if (!step.m_before || step.m_before(run)) {
                struct SChunk {
                    CDayRun* run;
                    void (*each)(CDayRun&, size_t, size_t);
                } chunk{&run, step.m_each};
                RunParallelChunks(
                    0, run.m_list->size(),
                    [](void* context, size_t begin, size_t end) {
                        const SChunk& walk = *static_cast<const SChunk*>(context);
                        walk.each(*walk.run, begin, end);
                    },
                    &chunk, step.m_inlineBelow(), step.m_grain);
                if (step.m_after) step.m_after(run);
            }
        }
        if (g_stepTimes) {
            if (g_stepTimes->size() < count) g_stepTimes->resize(count);
            SDayStepTime& time = (*g_stepTimes)[k];
            time.m_name = step.m_name;
            time.m_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++time.m_runs;
        }
        if (k == lastParallel) g_passWorkersAwake.reset();
        if (step.m_frame) state.SmoothFrame();
    }
}
