// The processors of the process and pinning a thread to one of them.
#include "brennagardlib/platform/affinity.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(AffinityTest, ProcessMaskHasAProcessorAndAThreadCanBePinnedToIt) {
    uint64_t mask = platform::GetProcessAffinityMask();
    ASSERT_NE(mask, 0u);
    uint64_t lowest = mask & (~mask + 1);
    bool pinned = false;
    bool refusedEmpty = true;
    // A thread of its own, so that the test runner's thread keeps every processor.
    std::thread worker([&] {
        pinned = platform::SetCurrentThreadAffinityMask(lowest);
        refusedEmpty = !platform::SetCurrentThreadAffinityMask(0);
    });
    worker.join();
    EXPECT_TRUE(pinned);
    EXPECT_TRUE(refusedEmpty);
    // Pinning a thread leaves the process mask as it was.
    EXPECT_EQ(platform::GetProcessAffinityMask(), mask);
}

}  // namespace
