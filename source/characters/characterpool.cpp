// CCharacterPool: the storage of character records, handed out from large chunks in the order of
// creation.
#include "source/characters/characterpool.h"

#include <new>

// Under the address sanitizer a freed slot is poisoned until it is handed out again, so that a use of a
// deleted character is still reported although the pool keeps its memory.
#if defined(__SANITIZE_ADDRESS__)
#define CHARACTER_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CHARACTER_POOL_ASAN 1
#endif
#endif
#ifdef CHARACTER_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POOL_POISON(address, size) ((void)(address), (void)(size))
#define POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

CCharacterPool& CCharacterPool::GetInstance() {
    static CCharacterPool* pool = new CCharacterPool();
    return *pool;
}

CCharacterPool::~CCharacterPool() {
    for (void* chunk : m_chunks) POOL_UNPOISON(chunk, m_slotBytes * CHUNK_SLOTS);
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
        POOL_UNPOISON(slot, m_slotBytes);
        return slot;
    }
    if (m_left == 0) {
        m_next = static_cast<char*>(::operator new(m_slotBytes* CHUNK_SLOTS, std::align_val_t(m_alignment)));
        m_chunks.push_back(m_next);
        m_left = CHUNK_SLOTS;
        POOL_POISON(m_next, m_slotBytes * CHUNK_SLOTS);
    }
    void* slot = m_next;
    POOL_UNPOISON(slot, m_slotBytes);
    m_next += m_slotBytes;
    --m_left;
    return slot;
}

void CCharacterPool::Free(void* slot) {
    std::lock_guard<std::mutex> lock(m_mutex);
    POOL_POISON(slot, m_slotBytes);
    m_free.push(slot);
}
