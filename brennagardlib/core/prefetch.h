// Asking the processor ahead for the cache lines of a range of memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace prefetch {

constexpr size_t LINE_BYTES = 64;

// Asks for every cache line of the `bytes` from `start`, into the first-level cache. Always inlined: a
// call kept out of line has no effect the compiler must keep (a prefetch is only a hint), and GCC drops it
// as pure.
[[gnu::always_inline]] inline void Bytes(const void* start, size_t bytes) {
    const char* first = static_cast<const char*>(start);
    for (size_t at = 0; at < bytes; at += LINE_BYTES) __builtin_prefetch(first + at);
}

// Asks for every cache line that holds a byte of [first, end), wherever in its line the range starts.
[[gnu::always_inline]] inline void Range(const void* first, const void* end) {
    const uintptr_t last = reinterpret_cast<uintptr_t>(end);
    for (uintptr_t at = reinterpret_cast<uintptr_t>(first) & ~uintptr_t{LINE_BYTES - 1}; at < last;
         at += LINE_BYTES)
        __builtin_prefetch(reinterpret_cast<const void*>(at));
}

}  // namespace prefetch
