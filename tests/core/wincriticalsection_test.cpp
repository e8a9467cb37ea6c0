// Named critical sections shared by name.
#include "brennagardlib/core/wincriticalsection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/winsystem.h"
#include "tests/support/recordinglogsink.h"

namespace {

// Both threads' checks are needed: a thread that already holds a section may enter it again, so
// only a second thread can show that "TEST_SHARED" is taken.
TEST(WinCriticalSectionTest, ObjectsOfOneNameExcludeEachOtherAcrossThreads) {
    CWinSystem system;
    std::unique_ptr<CCriticalSection> first(system.CreateCriticalSection("TEST_SHARED"));
    std::unique_ptr<CCriticalSection> second(system.CreateCriticalSection("TEST_SHARED"));
    std::unique_ptr<CCriticalSection> other(system.CreateCriticalSection("TEST_OTHER"));
    EXPECT_EQ(CWinCriticalSection::GetNameCount("TEST_SHARED"), 2);
    EXPECT_EQ(first->GetName(), "TEST_SHARED");

    // Two levels are taken here. The TryEnter through the second object adds a third and its Leave
    // gives it back, so exactly two Leave calls free the section further down.
    first->Enter();
    first->Enter();  // re-entrant on the same thread
    EXPECT_TRUE(second->TryEnter());
    second->Leave();

    // Each flag starts at the opposite of its expected value, so a probe that stored nothing would
    // fail. Plain bools suffice because they are read only after the join.
    bool triedSecond = true, triedOther = false;
    std::thread probe([&] {
        triedSecond = second->TryEnter();
        triedOther = other->TryEnter();
        if (triedOther) other->Leave();
    });
    probe.join();
    EXPECT_FALSE(triedSecond);
    EXPECT_TRUE(triedOther);

    std::atomic<bool> entered(false);
    std::thread waiter([&] {
        second->Enter();
        entered = true;
        second->Leave();
    });
    // A waiter that is slow to start still passes the check below, so a short sleep can miss an
    // error but cannot report a false one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered.load());
    first->Leave();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load());  // still held once
    first->Leave();
    waiter.join();
    EXPECT_TRUE(entered.load());
}

TEST(WinCriticalSectionTest, LastObjectOfANameRemovesIt) {
    CWinSystem system;
    CCriticalSection* first = system.CreateCriticalSection("TEST_LIFE");
    CCriticalSection* second = system.CreateCriticalSection("TEST_LIFE");
    delete first;
    EXPECT_EQ(CWinCriticalSection::GetNameCount("TEST_LIFE"), 1);
    EXPECT_TRUE(second->TryEnter());
    second->Leave();
    delete second;
    EXPECT_EQ(CWinCriticalSection::GetNameCount("TEST_LIFE"), 0);
    // The count left is the section that the services object itself holds while it is alive.
    EXPECT_EQ(CWinCriticalSection::GetNameCount("BRENNAGARD_SYSTEM_MUTEX"), 1);
}

TEST(WinCriticalSectionTest, FirstSectionBeforeTheServicesObjectWarnsOnce) {
    // Tables left by an earlier test would hide the warning, so they go first.
    if (CWinCriticalSection::TablesExist()) CWinCriticalSection::DestroyTables();
    std::vector<std::string> lines;
    SetLogSink(new CRecordingLogSink(&lines));
    {
        // This first section finds no tables, so it creates them and logs the warning. The next
        // one finds them and logs nothing.
        CWinCriticalSection early("TEST_EARLY");
        EXPECT_TRUE(CWinCriticalSection::TablesExist());
        CWinCriticalSection later("TEST_LATER");
        EXPECT_TRUE(early.TryEnter());
        early.Leave();
        // The services object keeps the tables it finds.
        CWinSystem* system = new CWinSystem;
        // A count of 1 shows that the new services object did not replace the tables with empty
        // ones.
        EXPECT_EQ(CWinCriticalSection::GetNameCount("TEST_EARLY"), 1);
        EXPECT_EQ(CWinCriticalSection::GetNameCount("BRENNAGARD_SYSTEM_MUTEX"), 1);
        // Destroyed with the objects still alive: their destructors find no tables.
        delete system;
        EXPECT_FALSE(CWinCriticalSection::TablesExist());
    }
    // The sink stays until both sections are destroyed, so a line logged by their destructors
    // would break the count of one.
    SetLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "0 wincriticalsection: Warning: Critical section created before system initialized. "
              "Memory may leak. \n");
}

}  // namespace
