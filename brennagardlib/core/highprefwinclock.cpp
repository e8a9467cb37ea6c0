// The stopwatch over the system's high-resolution counter.
#include "brennagardlib/core/highprefwinclock.h"

#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/clock.h"

namespace {
const char* const SOURCE = "highprefwinclock";
}

CHighPrefWinClock::CHighPrefWinClock() {
    int64_t frequency = 0;
    bool found = platform::QueryCounterFrequency(frequency);
    SetFrequency(found, frequency);
}

CHighPrefWinClock::CHighPrefWinClock(bool found, int64_t frequency) { SetFrequency(found, frequency); }

// Both constructors end here, so a clock that exists has a scale from a non-zero frequency.
void CHighPrefWinClock::SetFrequency(bool found, int64_t frequency) {
    if (!found) {
        Log(SOURCE, __LINE__, LOGCAT_CLOCK_COARSE) << "No clock found!" << std::endl;
        throw CClockException(__LINE__, SOURCE, "Could not find clock!");
    }
    // A floating-point division by zero would not stop the program but make the scale infinite,
    // and every running time with it.
    if (frequency == 0) {
        Log(SOURCE, __LINE__, LOGCAT_CLOCK_COARSE) << "Clock rate is zero!" << std::endl;
        throw CClockException(__LINE__, SOURCE, "Clock rate is zero!");
    }
    // Seconds per tick: 10,000,000 ticks per second give 0.0000001.
    m_scale = 1.0 / static_cast<double>(frequency);
}

// The stored time is kept, so a count from zero needs Reset first. On a running clock the start
// count moves, and the time since the last Start is dropped.
void CHighPrefWinClock::Start() {
    m_stopped = false;
    if (!platform::QueryCounter(m_startCount)) {
        Log(SOURCE, __LINE__, LOGCAT_CLOCK_COARSE) << "Failed to get value of clock!" << std::endl;
        throw CClockException(__LINE__, SOURCE, "Failed to get value of clock!");
    }
}

void CHighPrefWinClock::Reset() {
    m_storedTime = 0;
    m_stopped = true;
}

void CHighPrefWinClock::Stop() {
    // Must come before the flag is set, since a stopped clock answers only the old stored time.
    // With 2 stored and 3.7 seconds run, 5.7 is stored as 5.
    m_storedTime = static_cast<int64_t>(GetTime());
    m_stopped = true;
}

void CHighPrefWinClock::Resume() { Start(); }

double CHighPrefWinClock::GetTime() {
    if (m_stopped) return static_cast<double>(m_storedTime);
    int64_t now = 0;
    platform::QueryCounter(now);
    // Subtracting as integers keeps large counter values exact. At 10,000,000 ticks per second,
    // 25,000,000 ticks with 4 stored give 6.5.
    return static_cast<double>(now - m_startCount) * m_scale + static_cast<double>(m_storedTime);
}

bool CHighPrefWinClock::IsRunning() { return !m_stopped; }
