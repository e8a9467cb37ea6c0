// The processor's cycle counter through the compiler's intrinsic where the processor has one.
#include "brennagardlib/platform/cyclecounter.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace platform {

bool ReadCycleCounter(uint64_t& cycles) {
#if defined(__x86_64__) || defined(__i386__)
    cycles = static_cast<uint64_t>(__rdtsc());
    return true;
#else
    cycles = 0;
    return false;
#endif
}

}  // namespace platform
