// The thread of the platform services over the standard library's threads.
#include "brennagardlib/core/winthread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"

namespace {
const char* const SOURCE = "winthread";
}

// What the thread and its object share; it outlives the object when the thread is detached.
struct CWinThread::CState {
    // Guards the two values below, which Entry writes together at the end.
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_finished = false;
    int m_exitCode = 0;
};

CWinThread::CWinThread() : m_creatorThreadId(std::this_thread::get_id()) {}

CWinThread::~CWinThread() {
    if (!m_thread.joinable()) return;
    // The object is being destroyed on its own thread, which cannot join itself, so it is
    // detached.
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach();
        return;
    }
    bool finished;
    {
        std::unique_lock<std::mutex> lock(m_state->m_mutex);
        // The wait gives up the mutex so that Entry can set the flag; the predicate covers
        // spurious wake-ups and a thread that ended before the wait began.
        finished = m_state->m_ended.wait_for(lock, std::chrono::milliseconds(m_joinTimeout),
                                             [this] { return m_state->m_finished; });
    }
    if (finished) {
        m_thread.join();
    } else {
        // Ending a thread from outside would leave its locks and data half-changed: let it
        // finish on its own.
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_DEBUG) << "Thread did not end within " << m_joinTimeout
                                                   << " ms; it is left running detached." << std::endl;
        m_thread.detach();
    }
}

// Body of the new thread. The state comes by value, so this copy keeps it alive; once Run has
// returned, only the state is touched, not the object.
void CWinThread::Entry(CWinThread* thread, std::shared_ptr<CState> state) {
    int result = thread->Run();
    std::lock_guard<std::mutex> lock(state->m_mutex);
    state->m_exitCode = result;
    state->m_finished = true;
    state->m_ended.notify_all();
}

void CWinThread::Start() {
    // m_state doubles as the mark of a started thread. It is set only after creation succeeded, so
    // Start may be tried again after an exception.
    if (m_state) return;
    auto state = std::make_shared<CState>();
    try {
        m_thread = std::thread(&CWinThread::Entry, this, state);
    } catch (const std::system_error&) {
        throw CThreadException(__LINE__, SOURCE, "Thread Creation failed!");
    }
    m_state = state;
    SetPriority(m_priority);
}

void CWinThread::SetRunnable(CRunnable* task) { m_task = task; }

void CWinThread::Wait() {
    // A thread waiting for itself would never return. After a join the thread is no longer
    // joinable, so a second Wait returns at once.
    if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id()) return;
    m_thread.join();
}

void CWinThread::SetPriority(int priority) { m_priority = priority; }

bool CWinThread::IsRunning() {
    if (!m_state) return false;
    std::lock_guard<std::mutex> lock(m_state->m_mutex);
    return !m_state->m_finished;
}

int CWinThread::Run() {
    if (std::this_thread::get_id() == m_creatorThreadId) return 0;
    if (m_task) m_task->Run();
    return 1;
}
