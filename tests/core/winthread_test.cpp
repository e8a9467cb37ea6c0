// The thread of the platform services.
#include "brennagardlib/core/winthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "brennagardlib/core/log.h"
#include "tests/support/recordinglogsink.h"

namespace {

// Counts its runs; blocks while `m_hold` is set.
class CTask : public CRunnable {
public:
    // The thread id is a plain field, written before the atomic run count is raised. A thread that
    // has seen the count change, or has waited for the end, can therefore read it without a race.
    int Run() override {
        m_threadId = std::this_thread::get_id();
        ++m_runs;
        while (m_hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_done = true;
        return 7;
    }
    std::atomic<int> m_runs{0};
    std::atomic<bool> m_hold{false};
    std::atomic<bool> m_done{false};
    std::thread::id m_threadId;
};

TEST(WinThreadTest, StartTwiceRunsTheTaskOnceOnAnotherThread) {
    CTask task;
    CWinThread thread;
    EXPECT_FALSE(thread.IsRunning());
    thread.Wait();  // never started: returns at once
    thread.SetRunnable(&task);
    // Set before the start, so the first run is still going when Start is called again; a task
    // that had ended would not test that case.
    task.m_hold = true;
    thread.Start();
    thread.Start();
    while (task.m_runs == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(thread.IsRunning());
    task.m_hold = false;
    thread.Wait();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(task.m_runs, 1);
    EXPECT_NE(task.m_threadId, std::this_thread::get_id());
}

TEST(WinThreadTest, RunOnTheCreatingThreadDoesNothing) {
    CTask task;
    CWinThread thread;
    thread.SetRunnable(&task);
    // The task would return 7, so 0 also shows that it was not called.
    EXPECT_EQ(thread.Run(), 0);
    EXPECT_EQ(task.m_runs, 0);
}

TEST(WinThreadTest, PriorityIsRecorded) {
    CWinThread thread;
    EXPECT_EQ(thread.GetPriority(), 0);
    thread.SetPriority(1);
    EXPECT_EQ(thread.GetPriority(), 1);
    EXPECT_EQ(thread.GetJoinTimeout(), 2000);
}

TEST(WinThreadTest, ThreadWithoutTaskEnds) {
    CWinThread thread;
    // No runnable was set, so the new thread has to end by itself or Wait would never return.
    thread.Start();
    thread.Wait();
    EXPECT_FALSE(thread.IsRunning());
}

TEST(WinThreadTest, DestructorWaitsForAThreadThatEndsInTime) {
    // Declared outside the block, so it outlives the thread that uses it.
    CTask task;
    {
        CWinThread thread;
        thread.SetRunnable(&task);
        task.m_hold = true;
        thread.Start();
        // Lifts the hold after 100 ms, well inside the 2000 ms join timeout, while the destructor
        // at the end of the block is waiting.
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            task.m_hold = false;
        });
        // Destroying a std::thread that is still joinable ends the program, hence the detach.
        releaser.detach();
    }
    EXPECT_TRUE(task.m_done);
}

TEST(WinThreadTest, DestructorLeavesAThreadThatOutlivesTheTimeoutRunningAndLogs) {
    // The task outlives the test body: the detached thread keeps using it.
    static CTask task;
    // A static task keeps its values if the test is repeated in one process, so the flag is
    // cleared first.
    task.m_done = false;
    std::vector<std::string> lines;
    SetLogSink(new CRecordingLogSink(&lines));
    auto begin = std::chrono::steady_clock::now();
    {
        CWinThread thread;
        thread.SetRunnable(&task);
        task.m_hold = true;
        thread.Start();
    }
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    SetLogSink(nullptr);
    // Slightly under the 2 second timeout, which leaves room for timer inaccuracy.
    EXPECT_GE(waited, 1.9);
    EXPECT_FALSE(task.m_done);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "0 winthread: Thread did not end within 2000 ms; it is left running detached.\n");
    // The thread goes on and finishes its work.
    task.m_hold = false;
    // A detached thread cannot be joined, so its end is polled for, for at least two seconds
    // before giving up.
    for (int i = 0; i < 2000 && !task.m_done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(task.m_done);
}

}  // namespace
