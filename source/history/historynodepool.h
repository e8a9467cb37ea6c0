// CHistoryNodePool: the memory of history nodes, handed out and taken back by size class.
#pragma once

#include <cstddef>

// A loaded world's history is tens of thousands of small nodes made and let go together; the general
// heap pays for each of them, and most when a whole world is destroyed and the next one read. The pool
// serves them from large blocks by size class (16 bytes apart) and keeps what is freed for the next
// node of that size: the blocks stay for the life of the program. Larger sizes go to the heap. Safe to
// use from several threads.
class CHistoryNodePool {
public:
    static void* Allocate(size_t size);
    // Takes back memory that Allocate gave for the same size.
    static void Free(void* memory, size_t size);
};
