// CCharacterPool: the storage of character records, handed out from large chunks in the order of
// creation.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <queue>
#include <vector>

#include "brennagardlib/core/spinlock.h"

// Hands out the slots of character records (CCharacter's own operator new) from chunks of many slots, so
// that characters made one after the other lie one after the other in memory: the daily walks over the
// living then read records that share pages and stream through the processor's caches instead of
// records scattered among the heap's other blocks. A freed slot is handed out again before a new one,
// the lowest first, so that a world made after another was destroyed lies in the order of creation too.
// Nothing orders characters by address, so where a record lies changes no result.
class CCharacterPool {
public:
    // The pool of every character record of the process (built on first use, never destroyed, so that
    // a record deleted during the shut-down of statics still has its pool).
    static CCharacterPool& GetInstance();

    CCharacterPool() = default;
    // Gives the chunks back to the heap: every slot must have been freed.
    ~CCharacterPool();
    CCharacterPool(const CCharacterPool&) = delete;
    CCharacterPool& operator=(const CCharacterPool&) = delete;

    // A slot of slotBytes (aligned to alignment); the first call fixes both for the pool's life.
    void* Allocate(size_t slotBytes, size_t alignment);
    // Gives back a slot of Allocate.
    void Free(void* slot);

    // The fewest slots per chunk.
    static constexpr size_t CHUNK_SLOTS = 256;

private:
    // A chunk is a whole number of these, aligned to one, and the kernel is asked to back it with large
    // pages: the first writes into a fresh chunk then fault once per 2 MiB instead of once per 4 KiB page.
    // On the first day of a large world the threads of a parallel pass make ten thousand characters'
    // modifier sets at once, and their page faults, one per small page, queue in the kernel one after
    // another (platform::LARGE_PAGE_BYTES).
    // The bytes of a chunk: CHUNK_SLOTS slots, rounded up to whole large pages (filled with slots too).
    size_t ChunkBytes() const;
    size_t ChunkAlignment() const;

    CSpinLock m_lock;
    size_t m_slotBytes = 0;
    size_t m_alignment = 0;
    std::vector<void*> m_chunks;
    // The next unused slot of the last chunk, and the slots of the last chunk not yet handed out.
    char* m_next = nullptr;
    size_t m_left = 0;
    // The freed slots, the lowest address on top.
    std::priority_queue<void*, std::vector<void*>, std::greater<void*>> m_free;
};
