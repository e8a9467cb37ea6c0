// The operating system's monotonic high-resolution counter, and the calling thread's sleep.
#pragma once

#include <cstdint>

namespace platform {

// Stores the number of counter ticks per second; false when the system has no such counter.
bool QueryCounterFrequency(int64_t& frequency);

// Stores the current counter value; false when the counter cannot be read.
bool QueryCounter(int64_t& counter);

// The calling thread sleeps the milliseconds (a signal does not cut the sleep short); 0 (or less) only
// yields the rest of its time slice.
void Sleep(int32_t milliseconds);

}  // namespace platform
