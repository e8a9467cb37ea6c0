// The processor's cycle counter, from which the processor clock is measured.
#pragma once

#include <cstdint>

namespace platform {

// Stores the processor's time-stamp counter (cycles since reset); false on processors whose counter
// cannot be read from a program.
bool ReadCycleCounter(uint64_t& cycles);

}  // namespace platform
