// The engine's doubly linked list with removal deferred during a walk, its string form,
// the integer point and small helpers on containers of pointers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One node of a CList: the value held by copy, the links and the removed mark.
template <typename T>
class CListNode {
public:
    // The value held by the node.
    T& GetValue() { return m_value; }
    const T& GetValue() const { return m_value; }
    // The next node towards the tail, or null at the tail.
    CListNode* GetNext() const { return m_next; }
    // The previous node towards the head, or null at the head.
    CListNode* GetPrevious() const { return m_previous; }
    // True when the node was removed during the current walk and awaits being freed.
    bool IsRemoved() const { return m_removed; }

private:
    template <typename U>
    friend class CList;

    explicit CListNode(const T& value) : m_value(value) {}

    T m_value;
    CListNode* m_previous = nullptr;
    CListNode* m_next = nullptr;
    bool m_removed = false;
};

// A doubly linked list that owns its nodes. While the list is walked (between
// BeginIteration and EndIteration) a removed node is only marked, and freed when
// the walk ends, so code called during a walk may remove any value safely.
template <typename T>
class CList {
public:
    typedef CListNode<T> Node;

    CList() = default;
    // An empty list to which every value of the other list is appended in order
    // (nodes marked removed included).
    CList(const CList& other) { AddAll(other); }
    // Takes over the other list's nodes; the other list becomes empty.
    CList(CList&& other) noexcept { TakeFrom(other); }
    // Replaces the content by a copy of every value of the other list.
    CList& operator=(const CList& other) {
        if (this != &other) {
            Clear();
            AddAll(other);
        }
        return *this;
    }
    // Replaces the content by the other list's nodes; the other list becomes empty.
    CList& operator=(CList&& other) noexcept {
        if (this != &other) {
            Clear();
            TakeFrom(other);
        }
        return *this;
    }
    ~CList() { Clear(); }

    // Appends a new node holding a copy of the value and returns it.
    Node* AddTail(const T& value) {
        Node* node = new Node(value);
        node->m_previous = m_tail;
        if (m_tail) {
            m_tail->m_next = node;
        } else {
            m_head = node;
        }
        m_tail = node;
        ++m_count;
        return node;
    }

    // Puts a new node holding a copy of the value in front and returns it.
    Node* AddHead(const T& value) {
        Node* node = new Node(value);
        node->m_next = m_head;
        if (m_head) {
            m_head->m_previous = node;
        } else {
            m_tail = node;
        }
        m_head = node;
        ++m_count;
        return node;
    }

    // Puts a new node holding a copy of the value before the node (at the end for none) and returns it.
    Node* InsertBefore(Node* position, const T& value) {
        if (!position) return AddTail(value);
        if (position == m_head) return AddHead(value);
        Node* node = new Node(value);
        node->m_previous = position->m_previous;
        node->m_next = position;
        position->m_previous->m_next = node;
        position->m_previous = node;
        ++m_count;
        return node;
    }

    // Appends every value of the other list, in order.
    void AddAll(const CList& other) {
        // Counted, so that adding a list to itself ends.
        const Node* node = other.m_head;
        for (int32_t i = 0, count = other.m_count; node && i < count; ++i, node = node->m_next) {
            AddTail(node->m_value);
        }
    }

    // Removes the first node from the head whose value equals the given one (during a walk
    // it is only marked). False when no node holds the value.
    bool Remove(const T& value) { return RemoveNode(Find(value)); }

    // Removes the node (during a walk it is only marked). False for a null node.
    bool RemoveNode(Node* node) {
        if (!node) return false;
        if (IsIterating()) {
            node->m_removed = true;
            return true;
        }
        Unlink(node);
        return true;
    }

    // True when a node holds an equal value (nodes marked removed included).
    bool Contains(const T& value) const { return Find(value) != nullptr; }

    // The first node from the head holding an equal value, or null.
    Node* Find(const T& value) const {
        for (Node* node = m_head; node; node = node->m_next) {
            if (node->m_value == value) return node;
        }
        return nullptr;
    }

    // Starts a walk: removals are deferred until the matching EndIteration. Walks may nest;
    // the nodes are freed when the outermost walk ends.
    void BeginIteration() { ++m_iterating; }

    // Ends a walk; when no walk remains, frees every node marked removed.
    void EndIteration() {
        if (m_iterating > 0) --m_iterating;
        if (m_iterating > 0) return;
        Node* node = m_head;
        while (node) {
            Node* next = node->m_next;
            if (node->m_removed) Unlink(node);
            node = next;
        }
    }

    // True while a walk is in progress.
    bool IsIterating() const { return m_iterating > 0; }

    // Frees every node (destroying the values) and empties the list; a walk in progress
    // is not ended, but its nodes are gone.
    void Clear() {
        Node* node = m_head;
        while (node) {
            Node* next = node->m_next;
            delete node;
            node = next;
        }
        m_head = nullptr;
        m_tail = nullptr;
        m_count = 0;
    }

    // The first node, or null when the list is empty.
    Node* GetHead() const { return m_head; }
    // The last node, or null when the list is empty.
    Node* GetTail() const { return m_tail; }
    // The number of nodes, including those marked removed but not yet freed.
    int32_t GetCount() const { return m_count; }
    // The number of nodes not marked removed.
    int32_t GetLiveCount() const {
        int32_t count = 0;
        for (Node* node = m_head; node; node = node->m_next) {
            if (!node->IsRemoved()) ++count;
        }
        return count;
    }
    // True when the list holds no node.
    bool IsEmpty() const { return m_head == nullptr; }

    // Iterates over the values of the nodes that are not marked removed.
    template <typename NodeType, typename ValueType>
    class CIterator {
    public:
        explicit CIterator(NodeType* node) : m_node(Skip(node)) {}
        ValueType& operator*() const { return m_node->GetValue(); }
        ValueType* operator->() const { return &m_node->GetValue(); }
        CIterator& operator++() {
            m_node = Skip(m_node->GetNext());
            return *this;
        }
        bool operator==(const CIterator& other) const { return m_node == other.m_node; }
        bool operator!=(const CIterator& other) const { return m_node != other.m_node; }
        // The node under the iterator.
        NodeType* GetNode() const { return m_node; }

    private:
        static NodeType* Skip(NodeType* node) {
            while (node && node->IsRemoved()) node = node->GetNext();
            return node;
        }
        NodeType* m_node;
    };
    typedef CIterator<Node, T> iterator;
    typedef CIterator<const Node, const T> const_iterator;

    // Range over the live values. Removing during such a loop is safe only through Walk().
    iterator begin() { return iterator(m_head); }
    iterator end() { return iterator(nullptr); }
    const_iterator begin() const { return const_iterator(m_head); }
    const_iterator end() const { return const_iterator(nullptr); }

    // A walk over the live values during which values may be removed from the list and
    // added at its tail (those are visited too): `for (T& value : list.Walk())`.
    class CWalk {
    public:
        explicit CWalk(CList& list) : m_list(list) { m_list.BeginIteration(); }
        CWalk(const CWalk&) = delete;
        CWalk& operator=(const CWalk&) = delete;
        ~CWalk() { m_list.EndIteration(); }
        iterator begin() { return m_list.begin(); }
        iterator end() { return m_list.end(); }

    private:
        CList& m_list;
    };
    // Starts a walk that ends when the returned object is destroyed.
    CWalk Walk() { return CWalk(*this); }

private:
    void Unlink(Node* node) {
        if (node->m_previous) {
            node->m_previous->m_next = node->m_next;
        } else {
            m_head = node->m_next;
        }
        if (node->m_next) {
            node->m_next->m_previous = node->m_previous;
        } else {
            m_tail = node->m_previous;
        }
        delete node;
        --m_count;
    }

    void TakeFrom(CList& other) {
        m_head = other.m_head;
        m_tail = other.m_tail;
        m_count = other.m_count;
        other.m_head = nullptr;
        other.m_tail = nullptr;
        other.m_count = 0;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int32_t m_count = 0;
    // Depth of the walks in progress; the list counts as iterating while it is above 0.
    int32_t m_iterating = 0;
};

// A list of strings (file names, directory names and other names).
class CStringList : public CList<std::string> {
public:
    CStringList() = default;

    // Appends a copy of the text.
    void PushBack(const std::string& text) { AddTail(text); }
    // The first node whose text equals the given one exactly (case included), or null.
    Node* Find(const std::string& text) const { return CList<std::string>::Find(text); }
};

// An integer pair: a screen position or size, or a pair such as a key code and a message.
class CPoint {
public:
    CPoint() = default;
    // A point with both coordinates given.
    CPoint(int32_t x, int32_t y) : m_x(x), m_y(y) {}
    // Sets both coordinates to 0.
    void Clear() {
        m_x = 0;
        m_y = 0;
    }
    bool operator==(const CPoint& other) const { return m_x == other.m_x && m_y == other.m_y; }
    bool operator!=(const CPoint& other) const { return !(*this == other); }

    int32_t m_x = 0;
    int32_t m_y = 0;
};

// Deletes every non-null element of a list that owns its objects, then empties the list.
template <typename T>
void ClearOwningPointerList(CList<T*>& list) {
    for (CListNode<T*>* node = list.GetHead(); node; node = node->GetNext()) {
        delete node->GetValue();
    }
    list.Clear();
}

// True when the vector holds the pointer (linear search from the front).
template <typename T, typename U>
bool VectorContains(const std::vector<T*>& vector, const U* pointer) {
    for (const T* element : vector) {
        if (element == pointer) return true;
    }
    return false;
}

// Erases the element at the position, moving the following ones down. False (and nothing
// changed) when the position lies outside the vector.
template <typename T>
bool EraseFromPointerVector(std::vector<T*>& vector, int32_t position) {
    if (vector.empty() || position < 0 || static_cast<size_t>(position) >= vector.size()) return false;
    vector.erase(vector.begin() + position);
    return true;
}

// The abstract base of the lists of listeners of type T.
template <typename T>
class CCallbackBase {
public:
    virtual ~CCallbackBase() = default;
    // Registers the listener (the same listener may be registered twice).
    virtual void AddListener(T* listener) = 0;
    // Unregisters the first registration of the listener; safe during notification.
    virtual void RemoveListener(T* listener) = 0;
    // The listener shared by every list of the type, or null.
    virtual T* GetSharedListener() = 0;
};
