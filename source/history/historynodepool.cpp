// CHistoryNodePool: the memory of history nodes, kept by size class for the next nodes.
#include "source/history/historynodepool.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "brennagardlib/core/sanitizerpoison.h"
#include "brennagardlib/core/spinlock.h"

namespace {

const size_t CLASS_STEP = 16;
const size_t CLASS_COUNT = 32;  // sizes up to 512 bytes
const size_t BLOCK_SIZE = 64 * 1024;

struct SFreeSlot {
    SFreeSlot* m_next;
};

struct SPool {
    // Held for a few instructions per node: a load takes it hundreds of thousands of times.
    CSpinLock m_lock;
    SFreeSlot* m_free[CLASS_COUNT] = {};
    // The block being carved and what is left of it.
    unsigned char* m_carve = nullptr;
    size_t m_carveLeft = 0;
    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
};

SPool& Pool() {
    static SPool* pool = new SPool();  // never destroyed: nodes may outlive static destruction
    return *pool;
}

size_t ClassOf(size_t size) { return (size + CLASS_STEP - 1) / CLASS_STEP - 1; }

}  // namespace

void* CHistoryNodePool::Allocate(size_t size) {
    if (size == 0 || size > CLASS_STEP * CLASS_COUNT) return ::operator new(size);
    const size_t sizeClass = ClassOf(size);
    SPool& pool = Pool();
    std::lock_guard<CSpinLock> guard(pool.m_lock);
    const size_t rounded = (sizeClass + 1) * CLASS_STEP;
    if (SFreeSlot* slot = pool.m_free[sizeClass]) {
        UnpoisonForSanitizer(slot, rounded);
        pool.m_free[sizeClass] = slot->m_next;
        // The freed nodes lie where the world that let them go had them, seldom in the cache: the next
        // one is fetched now, while this one is filled, instead of stalling the next call (a prefetch of
        // null is harmless).
        __builtin_prefetch(slot->m_next);
        return slot;
    }
    if (pool.m_carveLeft < rounded) {
        // The rest of the old block is too small for this class; it stays unused.
        pool.m_blocks.emplace_back(new unsigned char[BLOCK_SIZE]);
        pool.m_carve = pool.m_blocks.back().get();
        pool.m_carveLeft = BLOCK_SIZE;
        // Poisoned until carved, so that a read past a node into the uncarved rest is reported too.
        PoisonForSanitizer(pool.m_carve, BLOCK_SIZE);
    }
    void* const memory = pool.m_carve;
    UnpoisonForSanitizer(memory, rounded);
    pool.m_carve += rounded;
    pool.m_carveLeft -= rounded;
    return memory;
}

void CHistoryNodePool::Free(void* memory, size_t size) {
    if (!memory) return;
    if (size == 0 || size > CLASS_STEP * CLASS_COUNT) {
        ::operator delete(memory);
        return;
    }
    SPool& pool = Pool();
    std::lock_guard<CSpinLock> guard(pool.m_lock);
    SFreeSlot* const slot = static_cast<SFreeSlot*>(memory);
    slot->m_next = pool.m_free[ClassOf(size)];
    pool.m_free[ClassOf(size)] = slot;
    // Poisoned while free (a freed node's use is reported); Allocate unpoisons it before reading m_next.
    PoisonForSanitizer(slot, (ClassOf(size) + 1) * CLASS_STEP);
}
