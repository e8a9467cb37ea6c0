// Test clocks: platform clocks that read a time the test sets, and the platform services that make them.
#pragma once

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/system.h"

namespace testclock {

// The time every test clock reads, and how much each reading of a CTestClock advances it.
inline double g_now = 100.0;
inline double g_stepPerRead = 0.0;
// The number of test clocks alive (a test can check that what made clocks released them).
inline int g_liveClocks = 0;

// Reads the shared time itself, always running; Start and Reset change nothing.
class CTestClock : public CClock {
public:
    CTestClock() { ++g_liveClocks; }
    ~CTestClock() override { --g_liveClocks; }
    CTestClock(const CTestClock&) = delete;
    CTestClock& operator=(const CTestClock&) = delete;
    void Start() override {}
    void Reset() override {}
    void Stop() override {}
    void Resume() override {}
    double GetTime() override {
        const double now = g_now;
        g_now += g_stepPerRead;
        return now;
    }
    bool IsRunning() override { return true; }
};

// A stopwatch over the shared time: counts the time passed since Start while running, keeps it when
// stopped, and Reset stops it at 0.
class CTestStopwatch : public CClock {
public:
    CTestStopwatch() { ++g_liveClocks; }
    ~CTestStopwatch() override { --g_liveClocks; }
    CTestStopwatch(const CTestStopwatch&) = delete;
    CTestStopwatch& operator=(const CTestStopwatch&) = delete;
    void Start() override {
        if (m_running) return;
        m_startedAt = g_now - m_counted;
        m_running = true;
    }
    void Reset() override {
        m_running = false;
        m_counted = 0.0;
    }
    void Stop() override {
        m_counted = GetTime();
        m_running = false;
    }
    void Resume() override { Start(); }
    double GetTime() override { return m_running ? g_now - m_startedAt : m_counted; }
    bool IsRunning() override { return m_running; }

private:
    double m_startedAt = 0.0;
    double m_counted = 0.0;
    bool m_running = false;
};

// Platform services whose clocks are test clocks.
class CTestClockSystem : public CNullSystem {
public:
    CClock* CreateClock() override { return new CTestClock; }
};

// Platform services whose clocks are stopwatches over the shared time.
class CStopwatchSystem : public CNullSystem {
public:
    CClock* CreateClock() override { return new CTestStopwatch; }
};

}  // namespace testclock
