// CBinaryHeap: the order of equal keys, pops from the root, pre-order walks, and a match with a linked
// tree built node by node over random pushes and pops.
#include "source/military/binaryheap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "tests/military/linkedheap.h"

namespace {

struct SItem {
    int32_t m_key = 0;
    int32_t m_tag = 0;
};

struct SItemKey {
    int32_t operator()(const SItem& item) const { return item.m_key; }
};

using CItemHeap = CBinaryHeap<SItem, SItemKey>;
using CLinkedItemHeap = CLinkedHeap<SItem, SItemKey>;

std::vector<SItem*> PreOrder(const CItemHeap& heap) {
    std::vector<SItem*> out;
    heap.ForEach([&out](SItem* item) { out.push_back(item); });
    return out;
}

TEST(BinaryHeapTest, EqualKeysLeaveInTheOrderTheyCame) {
    SItem five{5, 0}, firstThree{3, 1}, secondThree{3, 2};
    CItemHeap heap;
    heap.Push(&five);
    heap.Push(&firstThree);
    heap.Push(&secondThree);
    EXPECT_EQ(heap.Top(), &firstThree);
    EXPECT_EQ(heap.Pop(), &firstThree);
    EXPECT_EQ(heap.Pop(), &secondThree);
    EXPECT_EQ(heap.Pop(), &five);
    EXPECT_TRUE(heap.IsEmpty());
}

TEST(BinaryHeapTest, PopMovesTheLeftOfTwoEqualChildrenUp) {
    // Pushing 1, 4a, 4b, 9 gives root 1, children 4a and 4b, and 9 below 4a; popping moves 9 down from
    // the root, and of the two equal children the left one (4a) takes the root.
    SItem one{1, 0}, leftFour{4, 1}, rightFour{4, 2}, nine{9, 3};
    CItemHeap heap;
    for (SItem* item : {&one, &leftFour, &rightFour, &nine}) heap.Push(item);
    EXPECT_EQ(heap.Pop(), &one);
    EXPECT_EQ(heap.Top(), &leftFour);
    EXPECT_EQ(PreOrder(heap), (std::vector<SItem*>{&leftFour, &nine, &rightFour}));
}

TEST(BinaryHeapTest, ForEachWalksInPreOrder) {
    SItem items[4] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    CItemHeap heap;
    EXPECT_TRUE(PreOrder(heap).empty());
    for (SItem& item : items) heap.Push(&item);
    EXPECT_EQ(PreOrder(heap), (std::vector<SItem*>{&items[0], &items[1], &items[3], &items[2]}));
}

TEST(BinaryHeapTest, EmptyHeapAnswersNothingAndStartsAgainAfterItEmptied) {
    CItemHeap heap;
    EXPECT_EQ(heap.Top(), nullptr);
    EXPECT_EQ(heap.Pop(), nullptr);
    heap.Clear();
    EXPECT_EQ(heap.GetCount(), 0u);
    SItem a{7, 0}, b{2, 0};
    heap.Push(&a);
    EXPECT_EQ(heap.Pop(), &a);
    EXPECT_TRUE(heap.IsEmpty());
    heap.Push(&b);
    heap.Push(&a);
    EXPECT_EQ(heap.GetCount(), 2u);
    heap.Clear();
    EXPECT_EQ(heap.Top(), nullptr);
    // The elements are not the heap's: they are untouched.
    EXPECT_EQ(a.m_key, 7);
}

// Random pushes and pops with many equal keys: the array gives the same element from every pop and
// the same pre-order tree as the linked tree at every step.
TEST(BinaryHeapTest, MatchesALinkedTreeOverRandomPushesAndPops) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        std::deque<SItem> items;
        CItemHeap heap;
        CLinkedItemHeap linked;
        const int32_t keyRange = seed % 2 ? 4 : 1000;
        for (int32_t step = 0; step < 3000; ++step) {
            if (random() % 5 < 3) {
                items.push_back(SItem{static_cast<int32_t>(random() % keyRange), step});
                heap.Push(&items.back());
                linked.Push(&items.back());
            } else {
                SItem* fromArray = heap.Pop();
                SItem* fromTree = linked.Pop();
                ASSERT_EQ(fromArray, fromTree) << "seed " << seed << " step " << step;
            }
            ASSERT_EQ(heap.GetCount(), linked.GetCount());
            ASSERT_EQ(heap.Top(), linked.Top());
            if (step % 97 == 0) {
                std::vector<SItem*> tree;
                linked.PreOrder(tree);
                ASSERT_EQ(PreOrder(heap), tree) << "seed " << seed << " step " << step;
            }
        }
        while (!heap.IsEmpty()) ASSERT_EQ(heap.Pop(), linked.Pop());
        EXPECT_EQ(linked.GetCount(), 0u);
        EXPECT_EQ(linked.GetBase(), 0u);
    }
}

}  // namespace
