// CBinaryHeap: the min-heap of the path search's open set, with a fixed order of equal keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A min-heap of element pointers it does not own, ordered by an int key that `KeyOf` reads from an
// element (`int32_t KeyOf::operator()(const T&)`). The heap is a complete binary tree numbered in level
// order (root 1, children of n at 2n and 2n + 1) kept in an array. Which of two equal keys comes out
// first is part of the game's rules, as every machine of a game must find the same path:
// - a pushed element moves up only past parents with a strictly larger key;
// - a pop takes the last element, and moves it down from the root towards the child with the smaller
//   key (the left one when both are equal) while that child's key is strictly smaller.
template <typename T, typename KeyOf>
class CBinaryHeap {
public:
    CBinaryHeap() = default;
    CBinaryHeap(const CBinaryHeap&) = delete;
    CBinaryHeap& operator=(const CBinaryHeap&) = delete;

    // The element with the smallest key, or null when empty.
    T* Top() const { return m_elements.empty() ? nullptr : m_elements[0]; }
    uint32_t GetCount() const { return static_cast<uint32_t>(m_elements.size()); }
    bool IsEmpty() const { return m_elements.empty(); }

    // Adds the element (not owned) and moves it up past every parent with a strictly larger key.
    void Push(T* element) {
        m_elements.push_back(element);
        const int32_t key = m_keyOf(*element);
        size_t at = m_elements.size() - 1;
        while (at > 0) {
            const size_t parent = (at - 1) / 2;
            if (!(key < m_keyOf(*m_elements[parent]))) break;
            m_elements[at] = m_elements[parent];
            at = parent;
        }
        m_elements[at] = element;
    }

    // Removes and returns the element with the smallest key; null when empty.
    T* Pop() {
        if (m_elements.empty()) return nullptr;
        T* last = m_elements.back();
        m_elements.pop_back();
        if (m_elements.empty()) return last;
        T* top = m_elements[0];
        const int32_t key = m_keyOf(*last);
        const size_t count = m_elements.size();
        size_t at = 0;
        for (;;) {
            const size_t left = 2 * at + 1;
            if (left >= count) break;
            size_t child = left;
            const size_t right = left + 1;
            if (right < count && m_keyOf(*m_elements[right]) < m_keyOf(*m_elements[left])) child = right;
            if (!(m_keyOf(*m_elements[child]) < key)) break;
            m_elements[at] = m_elements[child];
            at = child;
        }
        m_elements[at] = last;
        return top;
    }

    // Removes every element; the elements themselves are not freed. The array keeps its room.
    void Clear() { m_elements.clear(); }

    // Calls the function with each element in pre-order: a node, its left subtree, its right subtree.
    template <typename Function>
    void ForEach(Function&& function) const {
        if (!m_elements.empty()) Visit(0, function);
    }

    // Makes room for that many elements, so that pushes up to it allocate nothing.
    void Reserve(size_t count) { m_elements.reserve(count); }

private:
    template <typename Function>
    void Visit(size_t at, Function& function) const {
        function(m_elements[at]);
        if (2 * at + 1 < m_elements.size()) Visit(2 * at + 1, function);
        if (2 * at + 2 < m_elements.size()) Visit(2 * at + 2, function);
    }

    std::vector<T*> m_elements;
    KeyOf m_keyOf;
};
