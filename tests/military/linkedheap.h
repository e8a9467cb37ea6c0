// Test support: the open set's heap as a linked complete binary tree, nodes allocated one by one and
// reached by walking down from the root; the array heap must give the same order in every case.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

template <typename T, typename KeyOf>
class CLinkedHeap {
public:
    CLinkedHeap() = default;
    CLinkedHeap(const CLinkedHeap&) = delete;
    CLinkedHeap& operator=(const CLinkedHeap&) = delete;
    ~CLinkedHeap() {
        while (m_count > 0) RemoveLast();
    }

    // A new node at position count + 1; then from its parent up to the root, each node takes its
    // child's element on the walked path when that element's key is strictly smaller.
    void Push(T* element) {
        if (m_count == 0) {
            m_count = 1;
            m_base = 1;
            m_root = new SNode{element};
            return;
        }
        ++m_count;
        if (m_count >= 2 * m_base) m_base *= 2;
        bool left = false;
        std::vector<SNode*> walk = Descend(m_count, left);
        SNode* node = new SNode{element};
        (left ? walk.back()->m_left : walk.back()->m_right) = node;
        walk.push_back(node);
        for (size_t k = walk.size() - 1; k > 0; --k) {
            if (Key(walk[k]) < Key(walk[k - 1])) std::swap(walk[k]->m_element, walk[k - 1]->m_element);
        }
    }

    // Removes the last node, then moves its element down from the root.
    T* Pop() {
        if (m_count == 0) return nullptr;
        T* last = RemoveLast();
        if (m_count == 0) return last;
        T* top = m_root->m_element;
        const int32_t lastKey = m_keyOf(*last);
        SNode* at = m_root;
        for (;;) {
            SNode* child = nullptr;
            if (at->m_left && at->m_right)
                child = Key(at->m_left) <= Key(at->m_right) ? at->m_left : at->m_right;
            else
                child = at->m_left ? at->m_left : at->m_right;
            if (!child || !(Key(child) < lastKey)) break;
            at->m_element = child->m_element;
            at = child;
        }
        at->m_element = last;
        return top;
    }

    T* Top() const { return m_root ? m_root->m_element : nullptr; }
    uint32_t GetCount() const { return m_count; }
    uint32_t GetBase() const { return m_base; }
    bool IsEmpty() const { return m_count == 0; }
    // The elements in pre-order.
    void PreOrder(std::vector<T*>& out) const { Visit(m_root, out); }

private:
    struct SNode {
        T* m_element = nullptr;
        SNode* m_left = nullptr;
        SNode* m_right = nullptr;
    };

    int32_t Key(const SNode* node) const { return m_keyOf(*node->m_element); }

    // The descent to node n (n >= 2): b = c = base; repeatedly halve c and go left when n < b + c, else
    // right with b += c; the step in which c became 1 is the last. Answers the nodes from the root to
    // n's parent and whether that last step goes left.
    std::vector<SNode*> Descend(uint32_t n, bool& left) const {
        std::vector<SNode*> walk{m_root};
        uint32_t b = m_base, c = m_base;
        for (;;) {
            c /= 2;
            left = n < b + c;
            if (!left) b += c;
            if (c == 1) return walk;
            walk.push_back(left ? walk.back()->m_left : walk.back()->m_right);
        }
    }

    T* RemoveLast() {
        T* element = nullptr;
        if (m_count == 1) {
            element = m_root->m_element;
            delete m_root;
            m_root = nullptr;
        } else {
            bool left = false;
            SNode* parent = Descend(m_count, left).back();
            SNode*& link = left ? parent->m_left : parent->m_right;
            element = link->m_element;
            delete link;
            link = nullptr;
        }
        --m_count;
        if (m_count < m_base) m_base /= 2;
        return element;
    }

    static void Visit(const SNode* node, std::vector<T*>& out) {
        if (!node) return;
        out.push_back(node->m_element);
        Visit(node->m_left, out);
        Visit(node->m_right, out);
    }

    SNode* m_root = nullptr;
    uint32_t m_count = 0;
    uint32_t m_base = 0;
    KeyOf m_keyOf;
};
