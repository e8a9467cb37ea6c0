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

// Asked for first on many threads at once, the object is made once and every thread gets it; destroyed,
// it is made afresh at the next request.
TEST(CreateOnceTest, ManyThreadsAskingFirstAllGetTheOneObjectMade) {
    for (int round = 0; round < 50; ++round) {
        DestroyOnce(g_made);
        DestroyOnce(g_inner);
        g_makings = 0;
        std::vector<CMadeOnce*> got(8, nullptr);
        RunOnThreadsAtOnce(got.size(), [&got](size_t t) { got[t] = GetMade(); });
        ASSERT_EQ(g_makings.load(), 1) << "round " << round;
        for (CMadeOnce* made : got) EXPECT_EQ(made, GetMade());
        EXPECT_EQ(GetMade()->m_value, 8);
    }
    DestroyOnce(g_made);
    DestroyOnce(g_inner);
    EXPECT_EQ(g_made.load(), nullptr);
}

namespace {

struct CAskingOnDestruction;
std::atomic<CAskingOnDestruction*> g_asking{nullptr};
CAskingOnDestruction* g_foundWhileDestroyed = nullptr;

CAskingOnDestruction* GetAsking();

// Its destructor asks for the object made once, as a database's records ask for their database.
struct CAskingOnDestruction {
    ~CAskingOnDestruction() { g_foundWhileDestroyed = GetAsking(); }
};

CAskingOnDestruction* GetAsking() {
    return CreateOnce(g_asking, [] { return new CAskingOnDestruction(); });
}

}  // namespace

// What the object's destructor calls finds the object itself, not a new one made in its place.
TEST(CreateOnceTest, WhileDestroyedTheObjectIsStillTheOneFound) {
    CAskingOnDestruction* made = GetAsking();
    DestroyOnce(g_asking);
    EXPECT_EQ(g_foundWhileDestroyed, made);
    EXPECT_EQ(g_asking.load(), nullptr);
}
