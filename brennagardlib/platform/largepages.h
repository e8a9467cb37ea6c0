// Large pages for large blocks of memory: a block that is written whole soon after it is allocated (a
// file read whole, a pool's chunk) faults in a page at a time, and on some machines each fault costs
// microseconds. Backed by 2 MiB pages it faults a few hundred times less.
#pragma once

#include <cstddef>

namespace platform {

// The size of a large page.
constexpr size_t LARGE_PAGE_BYTES = size_t{2} << 20;

// Asks the system to back the whole large pages inside [data, data + bytes) with large pages. Only a
// request: where the system gives none, or the block holds no whole large page, nothing changes. Call it
// before the block is first written: pages already written stay as they are.
void AdviseLargePages(void* data, size_t bytes);

}  // namespace platform
