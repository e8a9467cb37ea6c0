// The monotonic counter in nanoseconds, and the thread's sleep.
#include "brennagardlib/platform/clock.h"

#include <errno.h>
#include <sched.h>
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

void Sleep(int32_t milliseconds) {
    if (milliseconds <= 0) {
        ::sched_yield();
        return;
    }
    timespec left;
    left.tv_sec = milliseconds / 1000;
    left.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // A signal ends nanosleep early with the time left: sleep on for the rest.
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // namespace platform
