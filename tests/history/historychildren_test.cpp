// The child list of a history node: the one inline child, the move to the heap and its growth, taking
// children out and exchanging lists of every storage, each checked against a plain vector.
#include "source/history/historychildren.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// Distinct pointers to stand for children; the list never follows them.
CHistory* Child(int i) {
    static char slots[64];
    return reinterpret_cast<CHistory*>(&slots[i]);
}

std::vector<CHistory*> Contents(const CHistoryChildren& list) {
    return std::vector<CHistory*>(list.begin(), list.end());
}

void Fill(CHistoryChildren& list, int first, int count) {
    for (int i = 0; i < count; ++i) list.Insert(list.size(), Child(first + i));
}

TEST(HistoryChildrenTest, InsertsAndErasesAtEveryPlaceLikeAVector) {
    CHistoryChildren list;
    std::vector<CHistory*> expected;
    EXPECT_TRUE(list.empty());
    // Head, tail and middle in turn, through the inline child, the first heap room and two regrowths.
    for (int i = 0; i < 20; ++i) {
        const size_t position = i % 3 == 0 ? 0 : i % 3 == 1 ? list.size() : list.size() / 2;
        list.Insert(position, Child(i));
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(position), Child(i));
        ASSERT_EQ(Contents(list), expected) << "after insert " << i;
    }
    EXPECT_EQ(list.front(), expected.front());
    EXPECT_EQ(list.back(), expected.back());
    EXPECT_EQ(list[7], expected[7]);
    for (int i = 0; !expected.empty(); ++i) {
        const size_t position = i % 2 == 0 ? expected.size() / 2 : expected.size() - 1;
        list.Erase(position);
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(position));
        ASSERT_EQ(Contents(list), expected) << "after erase " << i;
    }
    EXPECT_TRUE(list.empty());
    // Emptied heap room is used again.
    Fill(list, 30, 3);
    EXPECT_EQ(Contents(list), (std::vector<CHistory*>{Child(30), Child(31), Child(32)}));
}

TEST(HistoryChildrenTest, SwapExchangesInlineAndHeapListsBothWays) {
    const int sizes[] = {0, 1, 2, 9};
    for (int left : sizes) {
        for (int right : sizes) {
            SCOPED_TRACE(testing::Message() << left << " with " << right);
            CHistoryChildren a;
            CHistoryChildren b;
            Fill(a, 0, left);
            Fill(b, 20, right);
            const std::vector<CHistory*> aBefore = Contents(a);
            const std::vector<CHistory*> bBefore = Contents(b);
            a.Swap(b);
            EXPECT_EQ(Contents(a), bBefore);
            EXPECT_EQ(Contents(b), aBefore);
            // Each keeps growing from what it took over.
            a.Insert(0, Child(50));
            b.Insert(b.size(), Child(51));
            EXPECT_EQ(a.front(), Child(50));
            EXPECT_EQ(b.back(), Child(51));
            EXPECT_EQ(a.size(), bBefore.size() + 1);
            EXPECT_EQ(b.size(), aBefore.size() + 1);
        }
    }
}

}  // namespace
