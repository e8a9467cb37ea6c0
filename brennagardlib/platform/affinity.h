// The processors a process may run on, and pinning the calling thread to some of them.
#pragma once

#include <cstdint>

namespace platform {

// The processors the process may run on: bit n set for processor n (processors 0 to 63); 0 when the
// system cannot tell.
uint64_t GetProcessAffinityMask();
// Restricts the calling thread to the processors of the mask (bits 0 to 63); false when the mask is empty
// or the system refuses it.
bool SetCurrentThreadAffinityMask(uint64_t mask);

}  // namespace platform
