// The system information of the platform services.
#pragma once

#include <vector>

#include "brennagardlib/core/systeminfo.h"

// Drives, free disc space and memory status of this machine. The one fixed drive is the
// root of the file system, "/"; there are no CD drives. Sizes above 0xFFFFFFFF bytes are
// answered as 0xFFFFFFFF.
class CWinSystemInfo : public CSystemInfo {
public:
    // Lists the drives.
    CWinSystemInfo();

    std::string GetFixedDriveName(int index) override;
    int GetFixedDriveCount() override;
    uint64_t GetFreeDiskSpace(int index) override;
    std::string GetCdDriveName(int index) override;
    int GetCdDriveCount() override;
    uint32_t GetAvailablePhysicalMemory() override;
    uint32_t GetTotalPhysicalMemory() override;
    uint32_t GetAvailableVirtualMemory() override;
    uint32_t GetTotalVirtualMemory() override;
    uint32_t GetMemoryLoad() override;

private:
    std::vector<std::string> m_fixedDrives;
    std::vector<std::string> m_cdDrives;
};
