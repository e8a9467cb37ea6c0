// The runner of the daily update's parallel per-character passes.
#pragma once

#include <cstddef>
#include <vector>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>
#include <oneapi/tbb/task_group.h>

#include "brennagardlib/core/random.h"

class CCharacter;

// The characters a task of a parallel pass takes at least: a task for each character costs more in
// hand-offs between threads than the work it carries. Chosen by measurement (bench/daily_bench.cpp);
// since a task writes only its own character, the results do not depend on it.
constexpr size_t PARALLEL_PASS_GRAIN = 64;

// One parallel pass over the positions [0, n) of the list, cut into chunks of PARALLEL_PASS_GRAIN / 2 to
// PARALLEL_PASS_GRAIN characters (the simple partitioner: the automatic one adapts its cuts to the thread
// that steals them, through counters that the thread sanitizer cannot follow into the scheduler's
// library); a fresh task group context; returns when every task has ended.
// A task writes only the characters it is given: each runs with the parallel-pass mark set, so that a
// shared write from it fails loudly in builds that check.
template <typename Step>
void RunParallelPass(const std::vector<CCharacter*>& list, Step step) {
    const size_t count = list.size();
    if (count == 0) return;
    CCharacter* const* characters = list.data();
    tbb::task_group_context context;
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, count, PARALLEL_PASS_GRAIN),
        [characters, &step](const tbb::blocked_range<size_t>& range) {
            const CParallelPassMark mark;
            for (size_t i = range.begin(); i != range.end(); ++i) step(characters[i]);
        },
        tbb::simple_partitioner(), context);
}
