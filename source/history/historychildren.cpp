/*
 * Keeps a node's child pointers in order, the first one inside the list itself and longer lists in
 * a malloc'ed array. The capacity alone tells which union member is in use: 1 means inline,
 * anything else heap. Insert makes that switch when it needs room, and Erase keeps the room, so an
 * emptied heap list stays on the heap.
 */
#include "source/history/historychildren.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {
// The first heap room: a list that outgrows its one inline child rarely stops at two.
const uint32_t FIRST_HEAP_CAPACITY = 4;
}  // namespace

CHistoryChildren::~CHistoryChildren() {
    if (!IsInline()) std::free(m_heap);
}

void CHistoryChildren::Insert(size_t position, CHistory* entry) {
    // A full list grows from 1 to 4, then 8, 16 and so on. When the allocation fails, the throw
    // comes before any member changes, so the list stays as it was.
    if (m_size == m_capacity) {
        const uint32_t capacity = IsInline() ? FIRST_HEAP_CAPACITY : m_capacity * 2;
        void* const room = IsInline() ? std::malloc(capacity * sizeof(CHistory*))
                                      : std::realloc(m_heap, capacity * sizeof(CHistory*));
        if (!room) throw std::bad_alloc();
        CHistory** const heap = static_cast<CHistory**>(room);
        // The inline child shares its storage with m_heap, so it is copied out before m_heap is
        // written.
        if (IsInline() && m_size == 1) heap[0] = m_one;
        m_heap = heap;
        m_capacity = capacity;
    }
    CHistory** const data = Data();
    std::memmove(data + position + 1, data + position, (m_size - position) * sizeof(CHistory*));
    data[position] = entry;
    ++m_size;
}

void CHistoryChildren::Erase(size_t position) {
    CHistory** const data = Data();
    std::memmove(data + position, data + position + 1, (m_size - position - 1) * sizeof(CHistory*));
    --m_size;
}

void CHistoryChildren::Swap(CHistoryChildren& other) {
    // Each side's storage is read through the member its capacity says is in use.
    CHistory* const one = IsInline() ? m_one : nullptr;
    CHistory** const heap = IsInline() ? nullptr : m_heap;
    if (other.IsInline()) {
        m_one = other.m_one;
    } else {
        m_heap = other.m_heap;
    }
    if (IsInline()) {
        other.m_one = one;
    } else {
        other.m_heap = heap;
    }
    // Size and capacity change hands last: IsInline above must still describe the old storage of
    // both sides.
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
}
