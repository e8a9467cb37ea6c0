// Tests of the pool of the parallel passes' threads: every position of a pass is run once and no other,
// whatever the cut into chunks and the threads, pass after pass (a chunk claimed late must never run in
// the next pass); a pass started from inside a chunk, and a chunk that throws.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "source/application/passworkers.h"

namespace {

// Counts the runs of each position of [0, size).
struct SVisits {
    explicit SVisits(size_t size) : counts(new std::atomic<int>[size]), size(size) {
        for (size_t i = 0; i < size; ++i) counts[i] = 0;
    }
    std::unique_ptr<std::atomic<int>[]> counts;
    size_t size;
};

void CountChunk(void* context, size_t begin, size_t end) {
    SVisits& visits = *static_cast<SVisits*>(context);
    for (size_t i = begin; i < end; ++i) ++visits.counts[i];
}

// Runs the pass `passes` times, each over a fresh count, and expects each position of [first, count) run
// once per pass and no position outside it.
void ExpectEachPositionOnce(size_t first, size_t count, size_t grain, size_t threads, int passes) {
    for (int pass = 0; pass < passes; ++pass) {
        SVisits visits(count + 8);
        RunPassJob(SPassJob{CountChunk, &visits, first, count, grain}, threads);
        for (size_t i = 0; i < visits.size; ++i) {
            const int expected = i >= first && i < count ? 1 : 0;
            ASSERT_EQ(visits.counts[i].load(), expected)
                << "position " << i << " of [" << first << ", " << count << "), grain " << grain << ", "
                << threads << " threads, pass " << pass;
        }
    }
}

TEST(PassWorkersTest, EveryPositionRunsOncePassAfterPass) {
    const struct {
        size_t first, count, grain, threads;
    } cases[] = {
        {0, 10000, 64, 8},  // the usual pass: many chunks, the last one short
        {0, 10000, 64, 2},  // one worker
        {3, 131, 1, 8},     // a task per position, from a first one past 0
        {0, 5, 64, 8},      // fewer positions than a chunk: one chunk, more threads than chunks
        {0, 7, 0, 4},       // a grain of 0 counts as 1
        {10, 10, 64, 8},    // nothing to run
        {0, 1000, 64, 1},   // the calling thread alone
        {0, 100, 3, 40},    // more threads than the machine's cores
    };
    for (const auto& c : cases) ExpectEachPositionOnce(c.first, c.count, c.grain, c.threads, 200);
}

TEST(PassWorkersTest, PassesRunAlikeWhileTheWorkersAreKeptAwakeAndAfterTheyFellAsleep) {
    {
        const CPassWorkersAwake awake;
        ExpectEachPositionOnce(0, 4000, 16, 8, 100);
    }
    // Long enough without a pass for every worker to sleep: the next pass wakes them (or runs without
    // them until they come).
    for (int round = 0; round < 3; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ExpectEachPositionOnce(0, 4000, 16, 8, 1);
    }
    // The thread count falls and rises between passes: the workers past it stay out.
    ExpectEachPositionOnce(0, 4000, 16, 3, 20);
    ExpectEachPositionOnce(0, 4000, 16, 8, 20);
}

// A pass started from inside a chunk (on the calling thread or a worker) runs on that thread alone, and
// both passes visit each of their positions once.
TEST(PassWorkersTest, APassStartedInsideAChunkRunsOnItsThread) {
    SVisits outer(64);
    struct SNested {
        SVisits* outer;
        std::atomic<int> innerRuns{0};
    } nested{&outer};
    RunPassJob(SPassJob{[](void* context, size_t begin, size_t end) {
                            SNested& state = *static_cast<SNested*>(context);
                            for (size_t i = begin; i < end; ++i) {
                                ++state.outer->counts[i];
                                SVisits inner(10);
                                RunPassJob(SPassJob{CountChunk, &inner, 0, 10, 2}, 8);
                                for (size_t k = 0; k < 10; ++k) {
                                    if (inner.counts[k] == 1) ++state.innerRuns;
                                }
                            }
                        },
                        &nested, 0, 64, 4},
               8);
    for (size_t i = 0; i < 64; ++i) EXPECT_EQ(outer.counts[i].load(), 1) << i;
    EXPECT_EQ(nested.innerRuns.load(), 640);
}

// An exception thrown by a chunk reaches the caller once every other chunk has run, and the pool runs the
// next pass as usual.
TEST(PassWorkersTest, AChunkThatThrowsReachesTheCallerAndThePoolGoesOn) {
    SVisits visits(1000);
    const auto throwing = [](void* context, size_t begin, size_t end) {
        CountChunk(context, begin, end);
        if (begin <= 500 && 500 < end) throw std::runtime_error("chunk failed");
    };
    EXPECT_THROW(RunPassJob(SPassJob{throwing, &visits, 0, 1000, 10}, 8), std::runtime_error);
    for (size_t i = 0; i < visits.size; ++i) EXPECT_EQ(visits.counts[i].load(), 1) << i;
    ExpectEachPositionOnce(0, 1000, 10, 8, 20);
}

}  // namespace
