// CCharacterPool: the storage of character records, handed out from large chunks in the order of
// creation.
#include "source/characters/characterpool.h"

#include <new>

CCharacterPool& CCharacterPool::GetInstance() {
    static CCharacterPool* pool = new CCharacterPool();
    return *pool;
}

CCharacterPool::~CCharacterPool() {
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
        return slot;
    }
    if (m_left == 0) {
        m_next = static_cast<char*>(::operator new(m_slotBytes* CHUNK_SLOTS, std::align_val_t(m_alignment)));
        m_chunks.push_back(m_next);
        m_left = CHUNK_SLOTS;
    }
    void* slot = m_next;
    m_next += m_slotBytes;
    --m_left;
    return slot;
}

void CCharacterPool::Free(void* slot) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_free.push(slot);
}
