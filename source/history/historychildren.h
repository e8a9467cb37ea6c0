// CHistoryChildren: the child list of a history node, with room for one child inside the node.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/history/historytypes.h"

// Most dated blocks hold a single command and most containers a handful of entries: the first child
// sits in the list itself, and a longer list moves to the heap with room for several at once, so a
// loaded history costs few allocations besides its nodes. The list holds plain pointers; the node
// that owns it manages the references.
class CHistoryChildren {
public:
    typedef CHistory* const* const_iterator;

    CHistoryChildren() : m_one(nullptr) {}
    CHistoryChildren(const CHistoryChildren&) = delete;
    CHistoryChildren& operator=(const CHistoryChildren&) = delete;
    ~CHistoryChildren();

    const_iterator begin() const { return Data(); }
    const_iterator end() const { return Data() + m_size; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    CHistory* operator[](size_t i) const { return Data()[i]; }
    CHistory* front() const { return Data()[0]; }
    CHistory* back() const { return Data()[m_size - 1]; }

    // Puts the entry before the child at the position (size(): at the tail).
    void Insert(size_t position, CHistory* entry);
    // Takes the child at the position out, the later ones moving up.
    void Erase(size_t position);
    // Exchanges the contents of the two lists.
    void Swap(CHistoryChildren& other);

private:
    bool IsInline() const { return m_capacity == 1; }
    CHistory** Data() { return IsInline() ? &m_one : m_heap; }
    CHistory* const* Data() const { return IsInline() ? &m_one : m_heap; }

    union {
        CHistory* m_one;
        CHistory** m_heap;
    };
    uint32_t m_size = 0;
    uint32_t m_capacity = 1;
};
