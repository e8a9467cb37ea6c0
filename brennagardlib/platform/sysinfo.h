// Disc space and memory figures of the operating system and of this process.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The memory status of the machine and of this process's address space, in bytes.
struct MemoryStatus {
    uint64_t m_totalPhysical = 0;
    uint64_t m_availablePhysical = 0;
    uint64_t m_totalVirtual = 0;
    uint64_t m_availableVirtual = 0;
    // Percentage of the physical memory in use, 0 to 100.
    uint32_t m_load = 0;
};

// The free bytes of the volume that holds the path (all of them, including those reserved
// for the administrator); false when the volume cannot be queried.
bool GetFreeDiskBytes(const std::string& path, uint64_t& bytes);

// Fills the memory status; fields that cannot be read stay 0.
MemoryStatus QueryMemoryStatus();

// The bytes of this process's memory resident in physical memory (its working set).
uint64_t GetWorkingSetBytes();

}  // namespace platform
