// The monotonic counter in nanoseconds.
#include "brennagardlib/platform/clock.h"

#include <time.h>

namespace platform {

bool QueryCounterFrequency(int64_t& frequency) {
    timespec now;
    if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
    frequency = 1000000000;
    return true;
}

bool QueryCounter(int64_t& counter) {
    timespec now;
    if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
    counter = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    return true;
}

}  // namespace platform
