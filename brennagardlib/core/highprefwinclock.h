// The stopwatch over the system's high-resolution counter.
#pragma once

#include <cstdint>

#include "brennagardlib/core/clock.h"

// A stopwatch in seconds over the monotonic high-resolution counter.
class CHighPrefWinClock : public CClock {
public:
    // A stopped clock at 0.0. Throws CClockException when the system has no usable counter.
    CHighPrefWinClock();

    // Clears the stopped flag and reads the counter; throws CClockException when it cannot.
    void Start() override;
    // Stored time 0, stopped.
    void Reset() override;
    // Stores the current time truncated to whole seconds and stops.
    void Stop() override;
    // Does what Start does: counting continues from the stored time.
    void Resume() override;
    // While stopped the stored time; while running the time since Start plus the stored time.
    double GetTime() override;
    // True while counting.
    bool IsRunning() override;

protected:
    // A clock over a counter whose query answered `found` with `frequency` ticks per second.
    CHighPrefWinClock(bool found, int64_t frequency);

private:
    void SetFrequency(bool found, int64_t frequency);

    int64_t m_startCount = 0;
    int64_t m_storedTime = 0;
    double m_scale = 0.0;
    bool m_stopped = true;
};
