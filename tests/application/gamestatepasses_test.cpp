// Tests of when a parallel pass is shared out among threads: above its minimum on several threads, and on
// the calling thread alone while a world-alone scope holds (the game state's day and AI queue of a small
// world), whose end gives back the sharing that was before it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <set>
#include <thread>

#include "source/application/gamestate.h"
#include "source/application/gamestatepasses.h"

namespace {

// The threads that ran a pass over 512 positions shared out from 0 on, in chunks of 8, each position tens
// of microseconds long so that the workers wake in time to take their shares.
size_t ThreadsOfAPass() {
    std::mutex lock;
    std::set<std::thread::id> threads;
    RunParallelRange(
        0, 512,
        [&](size_t) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            const std::lock_guard<std::mutex> guard(lock);
            threads.insert(std::this_thread::get_id());
        },
        0, 8);
    return threads.size();
}

// Whether a pass is shared out: the first passes of the process may run alone while the workers start, or
// on a loaded machine before one wakes, so up to ten are tried.
bool PassesShareOut() {
    for (int pass = 0; pass < 10; ++pass) {
        if (ThreadsOfAPass() > 1) return true;
    }
    return false;
}

class GameStatePassesTest : public ::testing::Test {
protected:
    void SetUp() override { CGameState::SetParallelThreadCount(4); }
    void TearDown() override { CGameState::SetParallelThreadCount(0); }
};

TEST_F(GameStatePassesTest, AWorldAloneScopeKeepsEveryPassOnTheCallingThreadUntilItEnds) {
    ASSERT_FALSE(IsWorldAlone());
    EXPECT_TRUE(PassesShareOut());
    {
        const CWorldAloneScope alone(true);
        EXPECT_TRUE(IsWorldAlone());
        EXPECT_FALSE(IsRangeShared(100000, 0));
        EXPECT_EQ(ThreadsOfAPass(), 1U);
        {
            // A scope that does not keep the world alone, inside one that does, shares out again.
            const CWorldAloneScope shared(false);
            EXPECT_TRUE(PassesShareOut());
        }
        EXPECT_EQ(ThreadsOfAPass(), 1U);
    }
    EXPECT_FALSE(IsWorldAlone());
    EXPECT_TRUE(PassesShareOut());
}

}  // namespace
