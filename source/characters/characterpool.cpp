// CCharacterPool: the storage of character records, handed out from large chunks in the order of
// creation.
#include "source/characters/characterpool.h"

#include <new>

#include "brennagardlib/core/sanitizerpoison.h"

CCharacterPool& CCharacterPool::GetInstance() {
    static CCharacterPool* pool = new CCharacterPool();
    return *pool;
}

CCharacterPool::~CCharacterPool() {
    for (void* chunk : m_chunks) UnpoisonForSanitizer(chunk, m_slotBytes * CHUNK_SLOTS);
    for (void* chunk : m_chunks) ::operator delete(chunk, std::align_val_t(m_alignment));
}

void* CCharacterPool::Allocate(size_t slotBytes, size_t alignment) {
    std::lock_guard<std::mutex> lock(m_mutex);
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
        m_next = static_cast<char*>(::operator new(m_slotBytes* CHUNK_SLOTS, std::align_val_t(m_alignment)));
        m_chunks.push_back(m_next);
        m_left = CHUNK_SLOTS;
        PoisonForSanitizer(m_next, m_slotBytes * CHUNK_SLOTS);
    }
    void* slot = m_next;
    UnpoisonForSanitizer(slot, m_slotBytes);
    m_next += m_slotBytes;
    --m_left;
    return slot;
}

void CCharacterPool::Free(void* slot) {
    std::lock_guard<std::mutex> lock(m_mutex);
    PoisonForSanitizer(slot, m_slotBytes);
    m_free.push(slot);
}
