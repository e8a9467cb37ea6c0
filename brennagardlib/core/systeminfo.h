// The system-information interface, its current instance and the do-nothing form.
#pragma once

#include <cstdint>
#include <string>

// Drives, free disc space and memory status of the machine.
class CSystemInfo {
public:
    CSystemInfo() = default;
    virtual ~CSystemInfo();
    CSystemInfo(const CSystemInfo&) = delete;
    CSystemInfo& operator=(const CSystemInfo&) = delete;

    // The current object; the first call without one makes the do-nothing object current.
    static CSystemInfo* GetInstance();
    // Makes the object current, destroying the previous one when it is a different object.
    static void SetInstance(CSystemInfo* info);

    // The name of the fixed drive at the index; empty text for an index outside the list.
    virtual std::string GetFixedDriveName(int index) = 0;
    // The number of fixed drives.
    virtual int GetFixedDriveCount() = 0;
    // The free bytes of the fixed drive at the index; 0 when it cannot be queried.
    virtual uint64_t GetFreeDiskSpace(int index) = 0;
    // The name of the CD drive at the index; empty text for an index outside the list.
    virtual std::string GetCdDriveName(int index) = 0;
    // The number of CD drives.
    virtual int GetCdDriveCount() = 0;
    // Physical memory not in use, in bytes (at most 0xFFFFFFFF).
    virtual uint32_t GetAvailablePhysicalMemory() = 0;
    // Physical memory of the machine, in bytes (at most 0xFFFFFFFF).
    virtual uint32_t GetTotalPhysicalMemory() = 0;
    // Unused address space of the process, in bytes (at most 0xFFFFFFFF).
    virtual uint32_t GetAvailableVirtualMemory() = 0;
    // Address space of the process, in bytes (at most 0xFFFFFFFF).
    virtual uint32_t GetTotalVirtualMemory() = 0;
    // Percentage of the physical memory in use, 0 to 100.
    virtual uint32_t GetMemoryLoad() = 0;
};

// The system information of the do-nothing services object: no drives, every size 0.
class CNullSystemInfo : public CSystemInfo {
public:
    std::string GetFixedDriveName(int) override { return std::string(); }
    int GetFixedDriveCount() override { return 0; }
    uint64_t GetFreeDiskSpace(int) override { return 0; }
    std::string GetCdDriveName(int) override { return std::string(); }
    int GetCdDriveCount() override { return 0; }
    uint32_t GetAvailablePhysicalMemory() override { return 0; }
    uint32_t GetTotalPhysicalMemory() override { return 0; }
    uint32_t GetAvailableVirtualMemory() override { return 0; }
    uint32_t GetTotalVirtualMemory() override { return 0; }
    uint32_t GetMemoryLoad() override { return 0; }
};
