// The thread of the platform services.
#pragma once

#include <memory>
#include <thread>

#include "brennagardlib/core/thread.h"

// A thread running one task. It is started at most once; its destructor waits up to the
// join timeout for the thread to end and otherwise lets it run on detached.
class CWinThread : public CThread {
public:
    // An idle thread object with no task, priority level 0, created by the calling thread.
    CWinThread();
    // Waits up to the join timeout; a thread still running then is detached and logged.
    ~CWinThread() override;
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Starts the thread unless it was started already; throws CThreadException when no
    // thread can be created.
    void Start() override;
    // Sets the task (not owned) whose Run is the thread's work.
    void SetRunnable(CRunnable* task) override;
    // Blocks until the thread has ended; returns at once when it was never started.
    void Wait() override;
    // Records the priority level. Threads of this program all run at the process's priority.
    void SetPriority(int priority) override;
    // True when the thread was started and has not ended yet.
    bool IsRunning() override;
    // On the creating thread: does nothing and returns 0. Otherwise runs the task and returns 1.
    int Run() override;

    // The recorded priority level.
    int GetPriority() const { return m_priority; }
    // How long the destructor waits for the thread to end, in milliseconds.
    int GetJoinTimeout() const { return m_joinTimeout; }

private:
    struct CState;
    static void Entry(CWinThread* thread, std::shared_ptr<CState> state);

    std::thread m_thread;
    std::shared_ptr<CState> m_state;
    std::thread::id m_creatorThreadId;
    int m_joinTimeout = 2000;
    CRunnable* m_task = nullptr;
    int m_priority = 0;
};
