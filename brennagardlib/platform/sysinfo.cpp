// Disc space and memory figures from statvfs, /proc and the resource limits.
#include "brennagardlib/platform/sysinfo.h"

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <limits>

#include "brennagardlib/platform/discpath.h"

namespace platform {
namespace {

// Answers disc and memory questions by asking the kernel anew on each call; nothing is cached.
// Physical memory comes from /proc/meminfo, with the sysinfo call as a fallback, and the process's
// own figures come from /proc/self/statm, which counts pages and so is multiplied by the page size
// found here. A figure that cannot be read does not stop the others from being filled in.
uint64_t PageSize() {
    long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<uint64_t>(size) : 4096;
}

// Reads the first two numbers of /proc/self/statm: total and resident pages.
bool ReadStatm(uint64_t& totalPages, uint64_t& residentPages) {
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return false;
    // The numbers are read into unsigned long long because that is what %llu requires; uint64_t
    // may be a different type. The outputs are written only after both were read.
    unsigned long long total = 0, resident = 0;
    bool ok = std::fscanf(file, "%llu %llu", &total, &resident) == 2;
    std::fclose(file);
    if (!ok) return false;
    totalPages = total;
    residentPages = resident;
    return true;
}

// Reads "MemTotal" and "MemAvailable" of /proc/meminfo in bytes.
bool ReadMeminfo(uint64_t& total, uint64_t& available) {
    FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file) return false;
    char line[256];
    bool haveTotal = false, haveAvailable = false;
    while (std::fgets(line, sizeof line, file)) {
        unsigned long long kilobytes = 0;
        // The blank in the format matches any run of spaces, and the return value is already 1
        // once the number is read. The kernel's kB here means 1024 bytes.
        if (std::sscanf(line, "MemTotal: %llu kB", &kilobytes) == 1) {
            total = kilobytes * 1024;
            haveTotal = true;
        } else if (std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1) {
            available = kilobytes * 1024;
            haveAvailable = true;
        }
    }
    std::fclose(file);
    // Both lines are required. One output may already be written when this returns false, so the
    // caller must overwrite or discard them.
    return haveTotal && haveAvailable;
}

}  // namespace

bool GetFreeDiskBytes(const std::string& path, uint64_t& bytes) {
    struct statvfs info;
    if (::statvfs(DiscPath(path).c_str(), &info) != 0) return false;
    // statvfs counts blocks in units of f_frsize, not f_bsize. Both factors are widened first so
    // that the product is computed in 64 bits.
    bytes = static_cast<uint64_t>(info.f_bfree) * static_cast<uint64_t>(info.f_frsize);
    return true;
}

MemoryStatus QueryMemoryStatus() {
    MemoryStatus status;
    // The fallback sets both fields, replacing whatever a partial read left. Its available figure
    // is free plus buffer memory, which leaves out the page cache and so tends to be lower than
    // MemAvailable.
    if (!ReadMeminfo(status.m_totalPhysical, status.m_availablePhysical)) {
        struct sysinfo info;
        if (::sysinfo(&info) == 0) {
            status.m_totalPhysical = static_cast<uint64_t>(info.totalram) * info.mem_unit;
            status.m_availablePhysical = static_cast<uint64_t>(info.freeram + info.bufferram) * info.mem_unit;
        }
    }
    // The test prevents a division by zero and an unsigned wrap. With 16 GiB in total and 4 GiB
    // available, the load is 12 * 100 / 16 = 75; fractions are cut off.
    if (status.m_totalPhysical > 0 && status.m_availablePhysical <= status.m_totalPhysical) {
        status.m_load = static_cast<uint32_t>((status.m_totalPhysical - status.m_availablePhysical) * 100 /
                                              status.m_totalPhysical);
    }

    // The address space: the process's limit, or the whole range when it has none.
    struct rlimit limit;
    status.m_totalVirtual = std::numeric_limits<uint64_t>::max();
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        status.m_totalVirtual = static_cast<uint64_t>(limit.rlim_cur);
    }
    uint64_t totalPages = 0, residentPages = 0;
    uint64_t used = ReadStatm(totalPages, residentPages) ? totalPages * PageSize() : 0;
    // With no limit set, this is the largest 64-bit number less the mapped pages. A process at or
    // above its limit gets 0, not a wrapped difference.
    status.m_availableVirtual = used < status.m_totalVirtual ? status.m_totalVirtual - used : 0;
    return status;
}

uint64_t GetWorkingSetBytes() {
    uint64_t totalPages = 0, residentPages = 0;
    if (!ReadStatm(totalPages, residentPages)) return 0;
    return residentPages * PageSize();
}

}  // namespace platform
