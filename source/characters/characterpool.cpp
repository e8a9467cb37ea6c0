// CCharacterPool: the storage of character records, handed out from large chunks in the order of
// creation.
#include "source/characters/characterpool.h"

#include <algorithm>
#include <new>

#include "brennagardlib/core/sanitizerpoison.h"
#include "brennagardlib/platform/largepages.h"

// Serves a request under the spin lock from the freed slots first, then from the unused rest of
// the newest chunk, and asks the heap for a new chunk only when both are empty. Pool memory stays
// poisoned for the sanitizer except while its slot is handed out.
CCharacterPool& CCharacterPool::GetInstance() {
    static CCharacterPool* pool = new CCharacterPool();
    return *pool;
}

CCharacterPool::~CCharacterPool() {
    for (void* chunk : m_chunks) UnpoisonForSanitizer(chunk, ChunkBytes());
    for (void* chunk : m_chunks) ::operator delete(chunk, std::align_val_t(ChunkAlignment()));
}

size_t CCharacterPool::ChunkBytes() const {
    const size_t bytes = m_slotBytes * CHUNK_SLOTS;
    return (bytes + platform::LARGE_PAGE_BYTES - 1) / platform::LARGE_PAGE_BYTES * platform::LARGE_PAGE_BYTES;
}

size_t CCharacterPool::ChunkAlignment() const { return std::max(m_alignment, platform::LARGE_PAGE_BYTES); }

void* CCharacterPool::Allocate(size_t slotBytes, size_t alignment) {
    std::lock_guard<CSpinLock> guard(m_lock);
    if (m_slotBytes == 0) {
        m_slotBytes = slotBytes;
        m_alignment = alignment;
    }
    if (!m_free.empty()) {
        void* slot = m_free.top();
        m_free.pop();
        UnpoisonForSanitizer(slot, m_slotBytes);
        return slot;
    }
    if (m_left == 0) {
        m_next = static_cast<char*>(::operator new(ChunkBytes(), std::align_val_t(ChunkAlignment())));
        platform::AdviseLargePages(m_next, ChunkBytes());
        m_chunks.push_back(m_next);
        // Rounding up can make room for more than CHUNK_SLOTS: with 2 MiB pages, slots of 5,000
        // bytes need 1,280,000 bytes, get 2,097,152 and number 419.
        m_left = ChunkBytes() / m_slotBytes;
        PoisonForSanitizer(m_next, ChunkBytes());
    }
    void* slot = m_next;
    UnpoisonForSanitizer(slot, m_slotBytes);
    // Only the chunk's start is aligned explicitly, so later slots are aligned only if the slot
    // size is a multiple of the alignment.
    m_next += m_slotBytes;
    --m_left;
    return slot;
}

void CCharacterPool::Free(void* slot) {
    std::lock_guard<CSpinLock> guard(m_lock);
    // The whole slot can be poisoned because m_free keeps its address outside the slot.
    PoisonForSanitizer(slot, m_slotBytes);
    m_free.push(slot);
}
