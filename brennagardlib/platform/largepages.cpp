// Large pages through the POSIX memory advice.
#include "brennagardlib/platform/largepages.h"

#include <cstdint>

#include <sys/mman.h>

namespace platform {

void AdviseLargePages(void* data, size_t bytes) {
    if (!data) return;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(data);
    // Start rounds up and end rounds down: a block from 3 MiB to 9 MiB gives 4 MiB to 8 MiB, which
    // is two large pages.
    const uintptr_t first = (begin + LARGE_PAGE_BYTES - 1) / LARGE_PAGE_BYTES * LARGE_PAGE_BYTES;
    const uintptr_t end = (begin + bytes) / LARGE_PAGE_BYTES * LARGE_PAGE_BYTES;
    if (end <= first) return;
    (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace platform
