// Tests of CCharacterPool: slots in the order of creation, freed slots handed out again lowest first,
// alignment.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "source/characters/characterpool.h"

namespace {

constexpr size_t SLOT = 192;
constexpr size_t ALIGNMENT = 64;

TEST(CharacterPoolTest, SlotsFollowOneAnotherAlignedAcrossChunks) {
    CCharacterPool pool;
    std::vector<void*> slots;
    for (size_t i = 0; i < CCharacterPool::CHUNK_SLOTS * 2 + 3; ++i)
        slots.push_back(pool.Allocate(SLOT, ALIGNMENT));
    std::set<void*> distinct(slots.begin(), slots.end());
    EXPECT_EQ(distinct.size(), slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slots[i]) % ALIGNMENT, 0u) << i;
        // Within a chunk each slot lies right after the one made before it.
        if (i % CCharacterPool::CHUNK_SLOTS != 0) {
            EXPECT_EQ(static_cast<char*>(slots[i]) - static_cast<char*>(slots[i - 1]),
                      static_cast<std::ptrdiff_t>(SLOT))
                << i;
        }
    }
    for (void* slot : slots) pool.Free(slot);
}

TEST(CharacterPoolTest, FreedSlotsAreHandedOutLowestFirst) {
    CCharacterPool pool;
    std::vector<void*> slots;
    for (int i = 0; i < 5; ++i) slots.push_back(pool.Allocate(SLOT, ALIGNMENT));
    // Freed in the order a world's teardown might take, last made first.
    for (auto it = slots.rbegin(); it != slots.rend(); ++it) pool.Free(*it);
    for (void* slot : slots) EXPECT_EQ(pool.Allocate(SLOT, ALIGNMENT), slot);
    for (void* slot : slots) pool.Free(slot);
}

TEST(CharacterPoolTest, AFreedSlotIsHandedOutBeforeANewOne) {
    CCharacterPool pool;
    void* first = pool.Allocate(SLOT, ALIGNMENT);
    void* second = pool.Allocate(SLOT, ALIGNMENT);
    pool.Free(first);
    EXPECT_EQ(pool.Allocate(SLOT, ALIGNMENT), first);
    void* third = pool.Allocate(SLOT, ALIGNMENT);
    EXPECT_EQ(static_cast<char*>(third) - static_cast<char*>(second), static_cast<std::ptrdiff_t>(SLOT));
    pool.Free(first);
    pool.Free(second);
    pool.Free(third);
}

}  // namespace
