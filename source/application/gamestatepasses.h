// The runner of the daily update's parallel per-character passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_arena.h>

#include "brennagardlib/core/random.h"
#include "source/application/passworkers.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

class CCharacter;

// The pass marks for the thread sanitizer that everything the main thread did before the pass happens
// before every task, and every task before what follows the pass: the pass workers' atomics order them
// already, and the marks keep that order stated whatever runs the chunks. The tasks stay unordered among
// themselves, so a race between two of them is still reported. Nothing in other builds.
inline void AnnouncePassHandOff(const void* token) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(token));
#else
    (void)token;
#endif
}
inline void AwaitPassHandOff(const void* token) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(token));
#else
    (void)token;
#endif
}

// The characters a task of a parallel pass takes at least: a task for each character costs more in
// hand-offs between threads than the work it carries. Chosen by measurement (bench/daily_bench.cpp);
// since a task writes only its own character, the results do not depend on it.
constexpr size_t PARALLEL_PASS_GRAIN = 64;
// The default of GetParallelPassMinimum: on a small world the hand-off to the pass workers costs
// more than the work it shares out. Chosen by measurement (bench/daily_bench.cpp). Under the thread
// sanitizer every pass is shared out, so that the small worlds of the tests still show a race between two
// tasks.
#if defined(__SANITIZE_THREAD__)
constexpr size_t DEFAULT_PARALLEL_PASS_MINIMUM = 0;
#else
constexpr size_t DEFAULT_PARALLEL_PASS_MINIMUM = 2048;
#endif

// The fewest characters a pass shares out among threads: a pass over fewer runs on the calling thread.
// A run setting (kalrun parallel_min=, CGameState::SetParallelPassMinimum), 0 in the tests that compare
// one thread and all, so that the small worlds they play do run on several; the results do not depend
// on it.
size_t GetParallelPassMinimum();

// The threads a parallel pass may share its characters out among: the scheduler's arena, within the
// limit of the thread count set (CGameState::SetParallelThreadCount).
inline size_t GetParallelPassThreads() {
    const size_t arena = static_cast<size_t>(tbb::this_task_arena::max_concurrency());
    const size_t limit = tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
    return arena < limit ? arena : limit;
}

// Whether the passes run now keep to the calling thread whatever their sizes (CWorldAloneScope).
bool IsWorldAlone();

// For its life, every pass runs on the calling thread when `alone` (else as before): the game state holds
// one over its day and over its runs of the AI queue when the world has fewer living characters than
// GetParallelPassMinimum. In such a world the whole day costs a few hundred microseconds, and the
// hand-offs of its dozen passes and of the AI queue's parts cost more than the work they share out
// (measured with bench/daily_bench.cpp). Set on the game's thread between passes; the results do not
// depend on it.
class CWorldAloneScope {
public:
    explicit CWorldAloneScope(bool alone);
    ~CWorldAloneScope();
    CWorldAloneScope(const CWorldAloneScope&) = delete;
    CWorldAloneScope& operator=(const CWorldAloneScope&) = delete;

private:
    bool m_previous;
};

// Whether RunParallelRange shares `count` positions out among threads when it runs inline below
// `inlineBelow`: there are that many, more than one thread, and the world is not kept to one
// (IsWorldAlone). Otherwise it steps them on the calling thread, in order.
inline bool IsRangeShared(size_t count, size_t inlineBelow) {
    return count >= inlineBelow && !IsWorldAlone() && GetParallelPassThreads() >= 2;
}

// The pass of RunParallelRange with a step that takes a run of consecutive positions [begin, end) at a time,
// given the context: one call for each chunk of `grain` positions, or one for them all on the calling thread
// (so that a step handed over as a plain function keeps its per-position work inlined in its own loop).
inline void RunParallelChunks(size_t first, size_t count, void (*chunk)(void*, size_t, size_t), void* context,
                              size_t inlineBelow, size_t grain) {
    if (first >= count) return;
    if (!IsRangeShared(count - first, inlineBelow)) {
        const CParallelPassMark mark;
        chunk(context, first, count);
        return;
    }
    struct SChunks {
        void (*chunk)(void*, size_t, size_t);
        void* context;
        char start;
        char end;
    } chunks{chunk, context, 0, 0};
    AnnouncePassHandOff(&chunks.start);
    const SPassJob job{[](void* context, size_t begin, size_t end) {
                           SChunks& pass = *static_cast<SChunks*>(context);
                           AwaitPassHandOff(&pass.start);
                           {
                               const CParallelPassMark mark;
                               pass.chunk(pass.context, begin, end);
                           }
                           AnnouncePassHandOff(&pass.end);
                       },
                       &chunks, first, count, grain};
    RunPassJob(job, GetParallelPassThreads());
    AwaitPassHandOff(&chunks.end);
}

// One parallel pass over the positions [first, count) of a list (on the calling thread alone when fewer
// than `inlineBelow` are to be visited, or when a single thread is allowed), cut into chunks of `grain`
// positions that the calling thread and the pass workers share out (passworkers.h: each takes a run of
// consecutive chunks first, then helps with the others'); returns when every chunk has ended. The step is
// given each position; the results do not depend on which thread runs it.
// A task writes only what belongs to its positions: each runs with the parallel-pass mark set, so that a
// shared write from it fails loudly in builds that check.
template <typename Step>
void RunParallelRange(size_t first, size_t count, Step step, size_t inlineBelow = GetParallelPassMinimum(),
                      size_t grain = PARALLEL_PASS_GRAIN) {
    RunParallelChunks(
        first, count,
        [](void* context, size_t begin, size_t end) {
            Step& each = *static_cast<Step*>(context);
            for (size_t i = begin; i != end; ++i) each(i);
        },
        &step, inlineBelow, grain);
}

// Asks for the front of the record CCharacter::WALK_PREFETCH_AHEAD positions after i in a list of
// `size` (its PrefetchForDailyWalk); nothing past the end. A template so that this header needs no
// record class.
template <typename Record>
void PrefetchAhead(Record* const* records, size_t i, size_t size) {
    if (i + Record::WALK_PREFETCH_AHEAD < size)
        records[i + Record::WALK_PREFETCH_AHEAD]->PrefetchForDailyWalk();
}

// Gives `visit` each position whose mark is not 0 with its mark, in order. A pass leaves a few dozen marks
// set among ten thousand: the walk passes over eight clear marks at a time.
template <typename Visit>
void ForEachSetMark(const std::vector<uint8_t>& marks, Visit visit) {
    const uint8_t* const data = marks.data();
    const size_t size = marks.size();
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
        uint64_t eight;
        std::memcpy(&eight, data + i, sizeof eight);
        if (eight == 0) continue;
        for (size_t k = i; k < i + sizeof(uint64_t); ++k) {
            if (data[k] != 0) visit(k, data[k]);
        }
    }
    for (; i < size; ++i) {
        if (data[i] != 0) visit(i, data[i]);
    }
}

// The records of the list whose marks (one per position, as a pass leaves them) have a bit of `bits` set,
// in list order.
template <typename Record>
std::vector<Record*> GatherMarked(const std::vector<Record*>& list, const std::vector<uint8_t>& marks,
                                  uint8_t bits = 1) {
    std::vector<Record*> marked;
    ForEachSetMark(marks, [&list, &marked, bits](size_t i, uint8_t mark) {
        if ((mark & bits) != 0 && i < list.size()) marked.push_back(list[i]);
    });
    return marked;
}

// RunParallelRange over the characters of the list, from `first` on: the step is given each position
// with its character, and writes only that character (and what belongs to his position alone).
template <typename Step>
void RunParallelPassAt(const std::vector<CCharacter*>& list, Step step, size_t first = 0,
                       size_t inlineBelow = GetParallelPassMinimum(), size_t grain = PARALLEL_PASS_GRAIN) {
    CCharacter* const* characters = list.data();
    const size_t size = list.size();
    RunParallelRange(
        first, size,
        [characters, size, &step](size_t i) {
            PrefetchAhead(characters, i, size);
            step(i, characters[i]);
        },
        inlineBelow, grain);
}

// RunParallelPassAt with a step that takes the character alone.
template <typename Step>
void RunParallelPass(const std::vector<CCharacter*>& list, Step step) {
    RunParallelPassAt(list, [&step](size_t, CCharacter* character) { step(character); });
}

// The fewest items a pass of a step that does much less than the usual one (a look-up of a few
// nanoseconds) shares out among threads: eight times GetParallelPassMinimum, since waking the threads
// costs more than such a pass over a few thousand. Chosen by measurement (bench/daily_bench.cpp).
inline size_t GetLightParallelPassMinimum() { return GetParallelPassMinimum() * 8; }

// The fewest characters a pass of a step that does much more than the usual one (a scan over the map,
// say) shares out among threads: an eighth of GetParallelPassMinimum. Chosen by measurement
// (bench/daily_bench.cpp).
inline size_t GetHeavyParallelPassMinimum() { return GetParallelPassMinimum() / 8; }

// The fewest characters a pass of a step that costs microseconds each (a rebuild of a whole AI record,
// say) shares out among threads: a 256th of GetParallelPassMinimum. Chosen by measurement
// (bench/daily_bench.cpp).
inline size_t GetCostlyParallelPassMinimum() { return GetParallelPassMinimum() / 256; }

// RunParallelPass for a step that costs microseconds each, over a list of a few dozen: shared out from a
// handful of characters on, a task for each.
template <typename Step>
void RunCostlyParallelPass(const std::vector<CCharacter*>& list, Step step) {
    RunParallelPassAt(
        list, [&step](size_t, CCharacter* character) { step(character); }, 0, GetCostlyParallelPassMinimum(),
        1);
}
