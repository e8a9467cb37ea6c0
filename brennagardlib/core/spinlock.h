// CSpinLock: a lock for a few instructions of work, taken with one atomic exchange.
#pragma once

#include <atomic>
#include <thread>

// A lock for critical sections of a few instructions that are taken very often and seldom by two threads
// at once (the free lists of the record pools): taking it is one atomic exchange and leaving it one plain
// store, where a mutex pays a call and an atomic operation for each. A thread that finds it taken waits by
// reading it, and yields after a while. Meets the standard's Lockable, so std::lock_guard takes it.
class CSpinLock {
public:
    void lock() {
        for (int tries = 0; m_taken.exchange(true, std::memory_order_acquire); ++tries) {
            while (m_taken.load(std::memory_order_relaxed)) {
                if (++tries > 64) std::this_thread::yield();
            }
        }
    }
    bool try_lock() { return !m_taken.exchange(true, std::memory_order_acquire); }
    void unlock() { m_taken.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_taken{false};
};
