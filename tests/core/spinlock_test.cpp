// Tests of CSpinLock: the lock of the record pools' free lists.
#include "brennagardlib/core/spinlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Threads that take the lock for a read, change and write of shared values lose none of their changes,
// and never find the values of another thread's change half made.
TEST(SpinLockTest, ThreadsTakingItChangeSharedValuesOneAtATime) {
    CSpinLock lock;
    int64_t count = 0;
    int64_t twice = 0;
    bool torn = false;
    constexpr int THREADS = 4;
    constexpr int ROUNDS = 50000;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < ROUNDS; ++i) {
                std::lock_guard<CSpinLock> guard(lock);
                if (twice != 2 * count) torn = true;
                ++count;
                twice += 2;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(count, int64_t{THREADS} * ROUNDS);
    EXPECT_EQ(twice, 2 * count);
    EXPECT_FALSE(torn);
}

// A lock taken is refused to a second try until it is left.
TEST(SpinLockTest, TryLockFailsWhileTaken) {
    CSpinLock lock;
    ASSERT_TRUE(lock.try_lock());
    EXPECT_FALSE(lock.try_lock());
    lock.unlock();
    EXPECT_TRUE(lock.try_lock());
    lock.unlock();
}

}  // namespace
