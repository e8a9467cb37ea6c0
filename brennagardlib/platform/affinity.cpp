// The processors a process may run on, and pinning the calling thread to some of them.
#include "brennagardlib/platform/affinity.h"

#include <pthread.h>
#include <sched.h>

namespace platform {

uint64_t GetProcessAffinityMask() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return 0;
    uint64_t mask = 0;
    for (int processor = 0; processor < 64 && processor < CPU_SETSIZE; ++processor) {
        if (CPU_ISSET(processor, &set)) mask |= uint64_t(1) << processor;
    }
    return mask;
}

bool SetCurrentThreadAffinityMask(uint64_t mask) {
    if (mask == 0) return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int processor = 0; processor < 64 && processor < CPU_SETSIZE; ++processor) {
        if (mask & (uint64_t(1) << processor)) CPU_SET(processor, &set);
    }
    return pthread_setaffinity_np(pthread_self(), sizeof(set), &set) == 0;
}

}  // namespace platform
