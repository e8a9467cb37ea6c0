#include "brennagardlib/core/createonce.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/threadsatonce.h"

namespace {

struct CMadeOnce {
    explicit CMadeOnce(int value) : m_value(value) {}
    int m_value;
};

std::atomic<CMadeOnce*> g_made{nullptr};
std::atomic<CMadeOnce*> g_inner{nullptr};
std::atomic<int> g_makings{0};

CMadeOnce* GetInner() {
    return CreateOnce(g_inner, [] { return new CMadeOnce(7); });
}

// Its maker asks for another object made once, as a database's constructor asks for a null object.
CMadeOnce* GetMade() {
    return CreateOnce(g_made, [] {
        g_makings.fetch_add(1);
        // Widens the window in which other threads find the slot empty.
        std::this_thread::yield();
        return new CMadeOnce(GetInner()->m_value + 1);
    });
}

}  // namespace

// Asked for first on many threads at once, the object is made once and every thread gets it; taken out,
// it is made afresh at the next request.
TEST(CreateOnceTest, ManyThreadsAskingFirstAllGetTheOneObjectMade) {
    for (int round = 0; round < 50; ++round) {
        delete TakeOnce(g_made);
        delete TakeOnce(g_inner);
        g_makings = 0;
        std::vector<CMadeOnce*> got(8, nullptr);
        RunOnThreadsAtOnce(got.size(), [&got](size_t t) { got[t] = GetMade(); });
        ASSERT_EQ(g_makings.load(), 1) << "round " << round;
        for (CMadeOnce* made : got) EXPECT_EQ(made, GetMade());
        EXPECT_EQ(GetMade()->m_value, 8);
    }
    delete TakeOnce(g_made);
    delete TakeOnce(g_inner);
    EXPECT_EQ(TakeOnce(g_made), nullptr);
}
