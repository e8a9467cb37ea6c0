// The engine list with deferred removal, the string list, the point, the vector helpers
// and the listener list.
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/listenerlist.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Checks the linked list through its raw links and through Walk, then the helpers and the listener
// list built around it. Outside an iteration a removal unlinks the node at once; during one it
// only marks the node, which stays linked and counted until the outermost iteration ends. Values
// follows the links without asking for the mark, so it also returns marked values, and tests call
// it after the iteration to see what was really taken out. The listener tests rely on the same
// deferral when callbacks remove listeners.
template <typename T>
std::vector<T> Values(const CList<T>& list) {
    std::vector<T> values;
    for (const CListNode<T>* node = list.GetHead(); node; node = node->GetNext())
        values.push_back(node->GetValue());
    return values;
}

// Checks the links both ways and the count.
template <typename T>
void ExpectConsistent(const CList<T>& list) {
    // At each node the back link must name the node just left. After the loop, previous is the
    // last node reached, or null for an empty list, so the tail check holds for both. The counter
    // includes marked nodes, as GetCount does.
    int32_t count = 0;
    const CListNode<T>* previous = nullptr;
    for (const CListNode<T>* node = list.GetHead(); node; node = node->GetNext()) {
        EXPECT_EQ(node->GetPrevious(), previous);
        previous = node;
        ++count;
    }
    EXPECT_EQ(list.GetTail(), previous);
    EXPECT_EQ(list.GetCount(), count);
}

// The first node added to an empty list must become head and tail at once, whichever end it is
// added to.
TEST(ListTest, AddHeadAndAddTailOnEmptyListMakeHeadAndTail) {
    CList<int> a;
    CListNode<int>* node = a.AddTail(5);
    EXPECT_EQ(a.GetHead(), node);
    EXPECT_EQ(a.GetTail(), node);
    CList<int> b;
    node = b.AddHead(6);
    EXPECT_EQ(b.GetHead(), node);
    EXPECT_EQ(b.GetTail(), node);
    b.AddHead(4);
    b.AddTail(8);
    EXPECT_EQ(Values(b), (std::vector<int>{4, 6, 8}));
    ExpectConsistent(b);
}

TEST(ListTest, RemoveTakesOnlyTheFirstEqualValue) {
    CList<int> list;
    for (int v : {1, 2, 3, 2, 4}) list.AddTail(v);
    EXPECT_TRUE(list.Remove(2));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 2, 4}));
    // 1 is now the head and 4 the tail, so these two removals test the updates of the end
    // pointers, where the first one took a node from the middle.
    EXPECT_TRUE(list.Remove(1));
    EXPECT_TRUE(list.Remove(4));
    EXPECT_EQ(Values(list), (std::vector<int>{3, 2}));
    ExpectConsistent(list);
    EXPECT_FALSE(list.Remove(9));
    CList<int> empty;
    EXPECT_FALSE(empty.Remove(1));
    EXPECT_FALSE(empty.RemoveNode(nullptr));
}

TEST(ListTest, RemoveDuringWalkIsDeferredUntilEndIteration) {
    CList<int> list;
    for (int v : {1, 2, 3}) list.AddTail(v);
    list.BeginIteration();
    EXPECT_TRUE(list.Remove(2));
    // GetCount still includes the marked node, while GetLiveCount leaves it out: 3 linked, 2 live.
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetLiveCount(), 2);
    EXPECT_TRUE(list.GetHead()->GetNext()->IsRemoved());
    // The marked node is found again.
    EXPECT_TRUE(list.Remove(2));
    EXPECT_EQ(list.GetCount(), 3);
    list.EndIteration();
    EXPECT_FALSE(list.IsIterating());
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
    ExpectConsistent(list);
}

// While the walk stands on 1, the links become 0, 1, 2, 3, 4, 5 with 1 and 3 marked. The walk goes
// on from 1 to 2, 4 and 5; 0 lies behind it. When the loop ends the marked nodes go, leaving 0, 2,
// 4, 5.
TEST(ListTest, WalkSkipsRemovedValuesAndVisitsValuesAddedAtTheTail) {
    CList<int> list;
    for (int v : {1, 2, 3, 4}) list.AddTail(v);
    std::vector<int> seen;
    for (int v : list.Walk()) {
        seen.push_back(v);
        if (v == 1) {
            list.Remove(1);  // the current node
            list.Remove(3);  // a later node
            list.AddTail(5);
            list.AddHead(0);  // not visited
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(Values(list), (std::vector<int>{0, 2, 4, 5}));
    ExpectConsistent(list);
}

TEST(ListTest, NestedWalksFreeNodesOnlyWhenTheOutermostEnds) {
    CList<int> list;
    for (int v : {1, 2, 3}) list.AddTail(v);
    std::vector<int> outer;
    for (int v : list.Walk()) {
        outer.push_back(v);
        if (v == 1) {
            // The inner walk ends while the outer one still needs the next link of node 1. Freeing
            // the node here would make the outer loop read released memory.
            for (int w : list.Walk()) {
                if (w == 1) list.Remove(1);
            }
            EXPECT_EQ(list.GetCount(), 3);  // the outer walk still stands on node 1
        }
    }
    EXPECT_EQ(outer, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Values(list), (std::vector<int>{2, 3}));
}

TEST(ListTest, CopyTakesEveryValueIncludingMarkedOnes) {
    CList<int> list;
    for (int v : {1, 2, 3}) list.AddTail(v);
    list.BeginIteration();
    list.Remove(2);
    // Taken while 2 is marked but still linked. The copy receives the value without the mark and
    // without the iterating state, so it needs no EndIteration of its own.
    CList<int> copy(list);
    list.EndIteration();
    EXPECT_EQ(Values(copy), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(copy.IsIterating());
    EXPECT_FALSE(copy.GetHead()->GetNext()->IsRemoved());
    // Appending a list to itself must stop at the old tail; following the nodes it adds would
    // never end. Three values become six.
    copy.AddAll(copy);
    EXPECT_EQ(Values(copy), (std::vector<int>{1, 2, 3, 1, 2, 3}));
    EXPECT_TRUE(copy.Contains(3));
    EXPECT_FALSE(copy.Contains(7));
}

// Clear drops the nodes at once even during an iteration, but the iteration stays open and still
// needs its EndIteration.
TEST(ListTest, ClearEmptiesButKeepsTheIteratingFlag) {
    CList<int> list;
    list.AddTail(1);
    list.BeginIteration();
    list.Clear();
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.IsIterating());
    list.EndIteration();
}

// Counts destructor calls in an int owned by the test, which must outlive the object.
struct CCounted {
    explicit CCounted(int* deleted) : m_deleted(deleted) {}
    virtual ~CCounted() { ++*m_deleted; }
    int* m_deleted;
};

TEST(ListTest, ClearOwningPointerListDeletesNonNullElements) {
    int deleted = 0;
    CList<CCounted*> list;
    list.AddTail(new CCounted(&deleted));
    list.AddTail(nullptr);
    list.AddTail(new CCounted(&deleted));
    ClearOwningPointerList(list);
    // Three elements but two deletions, as the null entry has no object to destroy.
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
}

TEST(ListTest, VectorHelpers) {
    int a = 0, b = 0, c = 0;
    std::vector<int*> vector = {&a, &b, &c};
    EXPECT_TRUE(VectorContains(vector, &b));
    // Holds 0 like a, b and c, yet is not found: the search compares addresses, not the values
    // pointed to.
    int d = 0;
    EXPECT_FALSE(VectorContains(vector, &d));

    // The second argument is an index. With three elements 0 to 2 are valid, so 3 and -1 are
    // refused and the vector stays as it was.
    EXPECT_FALSE(EraseFromPointerVector(vector, 3));
    EXPECT_FALSE(EraseFromPointerVector(vector, -1));
    EXPECT_EQ(vector.size(), 3u);
    EXPECT_TRUE(EraseFromPointerVector(vector, 2));
    EXPECT_EQ(vector, (std::vector<int*>{&a, &b}));
    EXPECT_TRUE(EraseFromPointerVector(vector, 0));
    EXPECT_EQ(vector, (std::vector<int*>{&b}));
    std::vector<int*> empty;
    EXPECT_FALSE(EraseFromPointerVector(empty, 0));
}

TEST(StringListTest, FindIsExactAndCaseSensitive) {
    CStringList list;
    list.PushBack("alpha");
    list.PushBack("Beta");
    list.AddHead("zero");
    EXPECT_EQ(Values(list), (std::vector<std::string>{"zero", "alpha", "Beta"}));
    // ASSERT stops the test here, because the next line dereferences the result.
    ASSERT_NE(list.Find("Beta"), nullptr);
    EXPECT_EQ(list.Find("Beta")->GetValue(), "Beta");
    EXPECT_EQ(list.Find("beta"), nullptr);
    EXPECT_EQ(list.Find("alph"), nullptr);
    CStringList moved(std::move(list));
    EXPECT_EQ(moved.GetCount(), 3);
    moved.Clear();
    EXPECT_EQ(moved.Find("zero"), nullptr);
}

TEST(PointTest, ConstructAndClear) {
    CPoint point(3, -4);
    EXPECT_EQ(point.m_x, 3);
    EXPECT_EQ(point.m_y, -4);
    point.Clear();
    EXPECT_EQ(point, CPoint(0, 0));
}

class CTestListener {
public:
    virtual ~CTestListener() = default;
    virtual void OnEvent() = 0;
};

// Writes its id to the shared vector before running the hook, so the vector shows the order of
// calls even when the hook changes the listener list.
class CRecordingListener : public CTestListener {
public:
    CRecordingListener(std::vector<int>* calls, int id) : m_calls(calls), m_id(id) {}
    void OnEvent() override {
        m_calls->push_back(m_id);
        // The hook is optional, and calling an empty std::function would throw.
        if (m_onEvent) m_onEvent();
    }
    std::vector<int>* m_calls;
    int m_id;
    std::function<void()> m_onEvent;
};

// A listener added twice takes two entries, and one removal takes away one of them, so the
// notification reaches it once.
TEST(ListenerListTest, AddTwiceRemoveOnceLeavesOneAndUnknownChangesNothing) {
    CListenerList<CTestListener> listeners;
    std::vector<int> calls;
    CRecordingListener a(&calls, 1), b(&calls, 2);
    listeners.AddListener(&a);
    listeners.AddListener(&a);
    listeners.RemoveListener(&b);
    EXPECT_EQ(listeners.GetListeners().GetCount(), 2);
    listeners.RemoveListener(&a);
    EXPECT_EQ(listeners.GetListeners().GetCount(), 1);
    EXPECT_EQ(listeners.GetSharedListener(), nullptr);
    listeners.Notify([](CTestListener* listener) { listener->OnEvent(); });
    EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST(ListenerListTest, ListenersMayRemoveThemselvesAndOthersWhileNotified) {
    CListenerList<CTestListener> listeners;
    std::vector<int> calls;
    CRecordingListener a(&calls, 1), b(&calls, 2), c(&calls, 3);
    // Runs inside Notify, on the first listener. Both entries are only marked, so the count stays
    // 3 here; b is then skipped, c is still called, and one entry is left after Notify returns.
    a.m_onEvent = [&] {
        listeners.RemoveListener(&a);
        listeners.RemoveListener(&b);
        EXPECT_EQ(listeners.GetListeners().GetCount(), 3);
    };
    listeners.AddListener(&a);
    listeners.AddListener(&b);
    listeners.AddListener(&c);
    listeners.Notify([](CTestListener* listener) { listener->OnEvent(); });
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_EQ(listeners.GetListeners().GetCount(), 1);
    EXPECT_FALSE(listeners.GetListeners().IsIterating());
}

}  // namespace
