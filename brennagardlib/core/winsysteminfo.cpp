// The system information of the platform services over the platform layer.
#include "brennagardlib/core/winsysteminfo.h"

#include "brennagardlib/platform/sysinfo.h"

namespace {

// Saturates instead of wrapping: 5 GiB (0x140000000) would lose its high bits in a plain cast and
// read as 1 GiB.
uint32_t Clamp(uint64_t bytes) { return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes); }

// An index below 0 or at or past the end gives the empty string, so a caller may ask without
// checking the count first.
std::string NameAt(const std::vector<std::string>& names, int index) {
    if (index < 0 || static_cast<size_t>(index) >= names.size()) return std::string();
    return names[index];
}

}  // namespace

CWinSystemInfo::CWinSystemInfo() { m_fixedDrives.push_back("/"); }

std::string CWinSystemInfo::GetFixedDriveName(int index) { return NameAt(m_fixedDrives, index); }

int CWinSystemInfo::GetFixedDriveCount() { return static_cast<int>(m_fixedDrives.size()); }

// 0 is the answer for a bad index and for a failed query as well as for a full disc.
uint64_t CWinSystemInfo::GetFreeDiskSpace(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_fixedDrives.size()) return 0;
    uint64_t bytes = 0;
    return platform::GetFreeDiskBytes(m_fixedDrives[index], bytes) ? bytes : 0;
}

std::string CWinSystemInfo::GetCdDriveName(int index) { return NameAt(m_cdDrives, index); }

int CWinSystemInfo::GetCdDriveCount() { return static_cast<int>(m_cdDrives.size()); }

// The memory getters query the platform on every call and cache nothing, so values from two calls
// may belong to different moments.
uint32_t CWinSystemInfo::GetAvailablePhysicalMemory() {
    return Clamp(platform::QueryMemoryStatus().m_availablePhysical);
}

uint32_t CWinSystemInfo::GetTotalPhysicalMemory() {
    return Clamp(platform::QueryMemoryStatus().m_totalPhysical);
}

uint32_t CWinSystemInfo::GetAvailableVirtualMemory() {
    return Clamp(platform::QueryMemoryStatus().m_availableVirtual);
}

uint32_t CWinSystemInfo::GetTotalVirtualMemory() {
    return Clamp(platform::QueryMemoryStatus().m_totalVirtual);
}

uint32_t CWinSystemInfo::GetMemoryLoad() { return platform::QueryMemoryStatus().m_load; }
