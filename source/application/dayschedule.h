// The day as a schedule: the steps of the daily update in one table of named rows, each sequential, per
// character or per province, run in their order by one scheduler that owns the pass threads, the walks'
// prefetches and the marks the steps leave for the steps after them.
//
// A sequential step runs on the game's thread. A per-character step walks a list of characters (the living,
// or those an earlier step marked) in chunks shared out among the pass threads when the list is long enough
// (RunParallelChunks): each visit writes only its own character and returns his marks, which the scheduler
// keeps by position for the steps after it. A per-province step is handed the scheduler's province runner.
// A step may have a strategy: a faster way to the full step's results (a forecast of who is quiet, say),
// used when it is enabled and checked against the full step (CheckDayStrategy).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "source/application/gamestatepasses.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/world/worldcontext.h"

class CGameState;
class CDayRun;

enum class EDayStepKind : uint8_t { SEQUENTIAL, PER_CHARACTER, PER_PROVINCE };

// A step's optional strategy: `run` makes what the full step makes, faster, on the days `enabled` says. What
// it needs made beforehand (a forecast made in an earlier walk, say) the earlier step makes when
// CDayRun::IsStrategyOn tells it that the strategy runs today.
struct SDayStrategy {
    const char* m_name;
    bool (*m_enabled)();
    void (*m_run)(CDayRun& run);
};

// One row of the day's table. SEQUENTIAL and PER_PROVINCE rows have their step in `m_run`. A PER_CHARACTER
// row walks the living characters, or (with `m_over`) those whose marks from the step of that name have a
// bit of `m_overMarks`. On the days `m_inOrderToday` says, the walk gives way to `m_inOrder`, on the game's
// thread; else `m_before` runs first and may skip the walk (returning false), `m_each` is handed chunks of
// the list and `m_after` runs once the walk has ended. `m_marks` names the marks the step yields (for the
// reader of the table: the steps that read them name the step). A frame is offered after a row with
// `m_frame`.
struct SDayStep {
    const char* m_name;
    EDayStepKind m_kind;
    void (*m_run)(CDayRun& run);
    const char* m_marks;
    bool m_frame;
    const SDayStrategy* m_strategy;
    // PER_CHARACTER rows alone.
    const char* m_over;
    uint8_t m_overMarks;
    bool (*m_before)(CDayRun& run);
    void (*m_each)(CDayRun& run, size_t begin, size_t end);
    void (*m_after)(CDayRun& run);
    size_t (*m_inlineBelow)();
    size_t m_grain;
    bool (*m_inOrderToday)(CDayRun& run);
    void (*m_inOrder)(CDayRun& run);
};

// A sequential row.
constexpr SDayStep SequentialStep(const char* name, void (*run)(CDayRun&), bool frame = false,
                                  const char* marks = nullptr, const SDayStrategy* strategy = nullptr) {
    return {name,    EDayStepKind::SEQUENTIAL,
            run,     marks,
            frame,   strategy,
            nullptr, 0,
            nullptr, nullptr,
            nullptr, nullptr,
            0,       nullptr,
            nullptr};
}

// A per-province row: its step is handed CDayRun::GetProvinceRunner.
constexpr SDayStep ProvinceStep(const char* name, void (*run)(CDayRun&), bool frame = false) {
    return {name,    EDayStepKind::PER_PROVINCE,
            run,     nullptr,
            frame,   nullptr,
            nullptr, 0,
            nullptr, nullptr,
            nullptr, nullptr,
            0,       nullptr,
            nullptr};
}

// The fields of a per-character row beyond its name.
struct SCharacterWalk {
    void (*m_each)(CDayRun& run, size_t begin, size_t end);
    const char* m_marks = nullptr;
    const char* m_over = nullptr;
    uint8_t m_overMarks = 0;
    bool (*m_before)(CDayRun& run) = nullptr;
    void (*m_after)(CDayRun& run) = nullptr;
    size_t (*m_inlineBelow)() = GetParallelPassMinimum;
    size_t m_grain = PARALLEL_PASS_GRAIN;
    bool (*m_inOrderToday)(CDayRun& run) = nullptr;
    void (*m_inOrder)(CDayRun& run) = nullptr;
};

// A per-character row.
constexpr SDayStep CharacterStep(const char* name, const SCharacterWalk& walk, bool frame = false) {
    return {name,          EDayStepKind::PER_CHARACTER,
            nullptr,       walk.m_marks,
            frame,         nullptr,
            walk.m_over,   walk.m_overMarks,
            walk.m_before, walk.m_each,
            walk.m_after,  walk.m_inlineBelow,
            walk.m_grain,  walk.m_inOrderToday,
            walk.m_inOrder};
}

// What the steps of one day share: the game state, the day (made by a step), the list and marks of the
// per-character step under way, the marks every earlier step left, and the table's own work (an object of
// the table's own type, which its steps ask for as GetWork<Type>).
class CDayRun {
public:
    CDayRun(CGameState& state, const SDayStep* steps, size_t count, void* work);

    CGameState& GetState() const { return m_state; }
    template <typename Work>
    Work& GetWork() const {
        return *static_cast<Work*>(m_work);
    }
    const CDayContext& GetDay() const { return *m_day; }
    CDayContext& GetDay() { return *m_day; }
    void SetDay(CDayContext day) { m_day.emplace(std::move(day)); }

    // The list the per-character step under way walks, and its marks by position (0 where none).
    const std::vector<CCharacter*>& GetList() const { return *m_list; }
    std::vector<uint8_t>& GetMarks() { return m_marks[m_current]; }
    // The characters of the step named `step` (which ran before this one) whose marks have a bit of
    // `bits`, in its list's order.
    std::vector<CCharacter*> GetMarked(const char* step, uint8_t bits) const;
    // The marks and list of the step named `step`, by position.
    const std::vector<uint8_t>& GetMarksOf(const char* step) const { return m_marks[IndexOf(step)]; }
    const std::vector<CCharacter*>& GetListOf(const char* step) const { return ListOf(IndexOf(step)); }
    // Whether the strategy of the step named `step` runs today.
    bool IsStrategyOn(const char* step) const { return m_strategyOn[IndexOf(step)] != 0; }

    // The time each step of the day took, summed over the days run while they are kept (the benchmarks tell
    // where the day's time goes): by the step's name, in the table's order.
    struct SDayStepTime {
        const char* m_name = nullptr;
        double m_seconds = 0.0;
        int64_t m_runs = 0;
    };
    // While `times` is not null the scheduler adds each step's time to it (entries made as the steps first
    // run).
    void KeepDayStepTimes(std::vector<SDayStepTime>* times);

    // The runner that shares a walk over the province table out among the pass threads when there are
    // provinces enough for it (null otherwise: the walk runs on the game's thread).
    CProvince::IndexRunner GetProvinceRunner(size_t provinces) const;

private:
    friend class CDayScheduler;
    size_t IndexOf(const char* step) const;
    const std::vector<CCharacter*>& ListOf(size_t k) const;

    CGameState& m_state;
    const SDayStep* m_steps;
    size_t m_count;
    void* m_work;
    std::optional<CDayContext> m_day;
    size_t m_current = 0;
    const std::vector<CCharacter*>* m_list = nullptr;
    // By step: the list it walked (for a step over marked characters; the living list is not copied), its
    // marks and whether its strategy runs today.
    std::vector<std::vector<CCharacter*>> m_lists;
    std::vector<std::vector<uint8_t>> m_marks;
    std::vector<uint8_t> m_strategyOn;
};

// The scheduler of the day's table.
class CDayScheduler {
public:
    // Runs the steps in their order for the day. Keeps a small world to the calling thread
    // (CWorldAloneScope) and keeps the pass workers awake up to the end of the last step that is not
    // sequential.
    static void Run(CGameState& state, const SDayStep* steps, size_t count, void* work);
    // Wakes the pass workers ahead of the day (the daily tick's start, before what leads up to the first
    // pass), unless the world is kept to one thread; Run lets them go after its last parallel step.
    static void WakeWorkers();
};

// The time each step of the day took, summed over the days run while they are kept (the benchmarks tell
// where the day's time goes): by the step's name, in the table's order.
struct SDayStepTime {
    const char* m_name = nullptr;
    double m_seconds = 0.0;
    int64_t m_runs = 0;
};
// While `times` is not null the scheduler adds each step's time to it (entries made as the steps first run).
void KeepDayStepTimes(std::vector<SDayStepTime>* times);

// The runner that shares a walk over the province table out among the pass threads, PROVINCE_PASS_GRAIN
// provinces a task, when there are provinces enough (CProvince::IndexRunner).
CProvince::IndexRunner GetProvincePassRunner();

// The walk of a per-character step over a chunk of its list: asks for the record of the character
// CCharacter::WALK_PREFETCH_AHEAD positions ahead (its PrefetchForDailyWalk, and `Prefetch`),
// gives `Each` each position with its character and stores the marks it returns where they are not 0 (a
// store of the 0 the list holds would move its line to the task's core and back). A template, so that the
// visit is inlined in the loop.
inline void PrefetchNothingMore(const CCharacter*) {}
template <uint8_t (*Each)(CDayRun&, size_t, CCharacter*),
          void (*Prefetch)(const CCharacter*) = PrefetchNothingMore>
void WalkCharacters(CDayRun& run, size_t begin, size_t end) {
    const std::vector<CCharacter*>& list = run.GetList();
    CCharacter* const* characters = list.data();
    const size_t size = list.size();
    uint8_t* const marks = run.GetMarks().data();
    for (size_t i = begin; i != end; ++i) {
        if (i + CCharacter::WALK_PREFETCH_AHEAD < size) {
            CCharacter* ahead = characters[i + CCharacter::WALK_PREFETCH_AHEAD];
            ahead->PrefetchForDailyWalk();
            Prefetch(ahead);
        }
        const uint8_t mark = Each(run, i, characters[i]);
        if (mark != 0) marks[i] = mark;
    }
}

// The checks of the steps' strategies against their full steps: always on in a debug build (not
// optimised), where a strategy that parts from its full step aborts with a message naming the step and the
// position; in the optimised builds off unless turned on (the tests), when each parting is counted and the
// first few are written to the standard error.
void SetDayStrategyChecks(bool on);
bool AreDayStrategyChecksOn();
// Reports a strategy of the step named `step` that parted from its full step at `position`.
void ReportDayStrategyParting(const char* step, size_t position, const char* what);
// The partings reported since the program started.
int64_t GetDayStrategyPartingCount();
