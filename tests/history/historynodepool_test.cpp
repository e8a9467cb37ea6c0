// The history nodes' pool: memory of every size class reused once freed, sizes apart never sharing a
// slot, sizes past the classes from the heap, and several threads at once.
#include "source/history/historynodepool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(HistoryNodePoolTest, FreedMemoryServesTheNextNodeOfItsClassOnly) {
    const size_t sizes[] = {1, 16, 17, 40, 200, 512};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        void* const first = CHistoryNodePool::Allocate(size);
        void* const second = CHistoryNodePool::Allocate(size);
        ASSERT_NE(first, second);
        std::memset(first, 0xAB, size);
        std::memset(second, 0xCD, size);
        EXPECT_EQ(static_cast<unsigned char*>(first)[size - 1], 0xAB);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
        CHistoryNodePool::Free(first, size);
        // A size of another class does not take the slot; its own class does.
        void* const other = CHistoryNodePool::Allocate(size + 16);
        EXPECT_NE(other, first);
        void* const again = CHistoryNodePool::Allocate(size);
        EXPECT_EQ(again, first);
        CHistoryNodePool::Free(other, size + 16);
        CHistoryNodePool::Free(again, size);
        CHistoryNodePool::Free(second, size);
    }
    // Past the classes: plain heap memory, taken back the same way.
    void* const large = CHistoryNodePool::Allocate(4096);
    std::memset(large, 1, 4096);
    CHistoryNodePool::Free(large, 4096);
    CHistoryNodePool::Free(nullptr, 32);
}

TEST(HistoryNodePoolTest, ThreadsMakingAndFreeingAtOnceNeverShareMemory) {
    const int threadCount = 4;
    const int rounds = 2000;
    std::vector<std::thread> threads;
    std::vector<int> failures(threadCount, 0);
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, &failures] {
            std::vector<std::pair<unsigned char*, size_t>> held;
            const auto release = [&](size_t k) {
                // Checks nobody wrote over the memory meanwhile, then frees it.
                for (size_t b = 0; b < held[k].second; ++b) failures[t] += held[k].first[b] != t + 1;
                CHistoryNodePool::Free(held[k].first, held[k].second);
            };
            for (int i = 0; i < rounds; ++i) {
                const size_t size = 16 + static_cast<size_t>(i % 5) * 16;
                unsigned char* const memory = static_cast<unsigned char*>(CHistoryNodePool::Allocate(size));
                std::memset(memory, t + 1, size);
                held.emplace_back(memory, size);
                if (i % 3 == 2) {
                    release(0);
                    held.erase(held.begin());
                }
            }
            for (size_t k = 0; k < held.size(); ++k) release(k);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < threadCount; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
