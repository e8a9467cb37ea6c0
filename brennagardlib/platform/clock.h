// The operating system's monotonic high-resolution counter.
#pragma once

#include <cstdint>

namespace platform {

// Stores the number of counter ticks per second; false when the system has no such counter.
bool QueryCounterFrequency(int64_t& frequency);

// Stores the current counter value; false when the counter cannot be read.
bool QueryCounter(int64_t& counter);

}  // namespace platform
