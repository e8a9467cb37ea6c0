// Ternary search tree: a map from text keys to value pointers that ignores the case of ASCII letters,
// with bulk loading through a sorted staging list (CTernaryTree), and its value-owning form.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Keys are non-empty byte strings ending at their first NUL; two keys that differ only in the case of
// ASCII letters are the same key. The tree stores value pointers and never deletes them. Empty keys
// are ignored by Insert and found by no Find. The owner serialises all access.
template <class T>
class CTernaryTree {
public:
    // One key character (lower-cased, compared as a signed byte) of one level of the tree.
    struct SNode {
        T* m_value;       // the value of the key that ends here, or null
        SNode* m_lower;   // nodes of this level with a smaller character
        SNode* m_higher;  // nodes of this level with a greater character
        SNode* m_equal;   // the nodes of the next character of the keys through this one
        signed char m_char;
    };

    CTernaryTree() = default;
    CTernaryTree(const CTernaryTree&) = delete;
    CTernaryTree& operator=(const CTernaryTree&) = delete;
    // Frees every node and staged entry; the values are not touched.
    virtual ~CTernaryTree() {
        FreeSubtree(m_root);
        m_root = nullptr;
    }

    // The value stored under the key, or null.
    virtual T* Find(const std::string& key) const { return Find(key.c_str()); }
    // The value stored under the NUL-terminated key, or null (also for a null or empty key).
    virtual T* Find(const char* key) const { return FindKey(key); }
    // From now on Insert stages its entries instead of inserting them, until Build.
    virtual void BeginStaging() { m_staging = true; }
    // Clears the staging flag and inserts the staged entries (sorted byte-wise, equal keys in staging
    // order) median first through Insert, then frees the staging list.
    virtual void Build();
    // Frees every node and staged entry and zeroes the insertion count; the staging flag stays.
    virtual void Clear() {
        FreeNodes(m_root);
        m_root = nullptr;
        m_staged.clear();
        m_staged.shrink_to_fit();
        m_insertionCount = 0;
    }
    // Stages the entry while staging, otherwise stores value under key, replacing (not deleting) any
    // value already there, and counts the insertion.
    virtual void Insert(const std::string& key, T* value);
    // Deletes the node and everything below it; values are not touched.
    virtual void FreeNodes(SNode* node) { FreeSubtree(node); }

    // The lookup itself, without a virtual call: walks the tree and allocates nothing.
    T* FindKey(const char* key) const {
        const SNode* node = m_root;
        if (!node || !key || key[0] == '\0') {
            return nullptr;
        }
        signed char c = LowerAscii(*key);
        for (;;) {
            const int difference = c - node->m_char;
            if (difference == 0) {
                if (key[1] == '\0') {
                    return node->m_value;
                }
                ++key;
                c = LowerAscii(*key);
                node = node->m_equal;
            } else {
                node = difference > 0 ? node->m_higher : node->m_lower;
            }
            if (!node) {
                return nullptr;
            }
        }
    }
    // The lookup of the first length bytes of key (ending earlier at a NUL), for keys that are not
    // terminated, such as a word inside a lexer's buffer.
    T* FindKey(const char* key, size_t length) const {
        const SNode* node = m_root;
        if (!node || !key || length == 0 || key[0] == '\0') {
            return nullptr;
        }
        const char* const last = key + length - 1;
        signed char c = LowerAscii(*key);
        for (;;) {
            const int difference = c - node->m_char;
            if (difference == 0) {
                if (key == last || key[1] == '\0') {
                    return node->m_value;
                }
                ++key;
                c = LowerAscii(*key);
                node = node->m_equal;
            } else {
                node = difference > 0 ? node->m_higher : node->m_lower;
            }
            if (!node) {
                return nullptr;
            }
        }
    }

    // The number of insertions into the tree (replacements included) since construction or Clear.
    int32_t GetInsertionCount() const { return m_insertionCount; }
    // True between BeginStaging and Build.
    bool IsStaging() const { return m_staging; }
    // The number of entries waiting for Build.
    size_t GetStagedCount() const { return m_staged.size(); }
    // True when the tree holds no node (staged entries aside).
    bool IsEmpty() const { return m_root == nullptr; }

    // Calls visit(T*) for every non-null value in the tree, visiting at each node its lower subtree,
    // its own value, its equal subtree and its higher subtree: ascending order of the lower-cased keys.
    template <class F>
    void ForEach(F&& visit) const {
        VisitSubtree(m_root, visit);
    }

    // The ASCII lower-case of a key byte as a signed byte; other bytes stay.
    static signed char LowerAscii(char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return static_cast<signed char>(static_cast<unsigned>(u - 'A') < 26u ? u + 32u : u);
    }

protected:
    // An entry waiting for Build.
    struct SStagingEntry {
        T* m_value;
        std::string m_key;
        bool m_inserted;
    };

    // Stores value at the node where key ends, creating the missing nodes.
    void InsertIntoTree(const char* key, T* value);
    // Deletes the values of the staged entries (for owning trees).
    void DeleteStagedValues() {
        for (SStagingEntry& entry : m_staged) {
            delete entry.m_value;
            entry.m_value = nullptr;
        }
    }
    // Deletes every value of the subtree in the order of ForEach and nulls the pointers.
    static void DeleteValues(SNode* node) {
        while (node) {
            DeleteValues(node->m_lower);
            delete node->m_value;
            node->m_value = nullptr;
            DeleteValues(node->m_equal);
            node = node->m_higher;
        }
    }

    SNode* m_root = nullptr;
    bool m_staging = false;
    int32_t m_insertionCount = 0;
    // The staging list, kept in staging order and sorted stably by Build.
    std::vector<SStagingEntry> m_staged;

private:
    static void FreeSubtree(SNode* node) {
        // The higher links are followed in a loop, so that a level filled in ascending order (a chain
        // of higher links) costs no recursion depth.
        while (node) {
            FreeSubtree(node->m_lower);
            FreeSubtree(node->m_equal);
            SNode* const higher = node->m_higher;
            delete node;
            node = higher;
        }
    }
    template <class F>
    static void VisitSubtree(const SNode* node, F& visit) {
        while (node) {
            VisitSubtree(node->m_lower, visit);
            if (node->m_value) {
                visit(node->m_value);
            }
            VisitSubtree(node->m_equal, visit);
            node = node->m_higher;
        }
    }
};

// A ternary tree that owns its values: the destructor deletes every value held in the tree (and every
// value still staged) before freeing the nodes. Replaced values are dropped, not deleted, as in the
// plain tree; a pointer must be stored under one key only.
template <class T>
class COwningTernaryTree : public CTernaryTree<T> {
public:
    COwningTernaryTree() = default;
    // Deletes the values, visiting at each node its lower subtree, its value, its equal subtree and its
    // higher subtree, then the staged values, then frees the tree.
    ~COwningTernaryTree() override { DeleteAll(); }
    // Deletes every value (tree and staging list) and then clears the tree.
    void DeleteAll() {
        CTernaryTree<T>::DeleteValues(this->m_root);
        this->DeleteStagedValues();
        this->Clear();
    }
};

// A ternary tree that owns its values and frees a value as soon as the tree lets go of it: a value
// replaced under its key, a value that cannot be stored (empty key), and every value on Clear and at
// destruction (staged values included). The records of the flag set and the variable table live here.
template <class T>
class CRecordTree : public CTernaryTree<T> {
public:
    CRecordTree() = default;
    // Deletes every value, then frees the tree.
    ~CRecordTree() override {
        CTernaryTree<T>::DeleteValues(this->m_root);
        this->DeleteStagedValues();
    }
    // Deletes every value (tree and staging list) and empties the tree.
    void Clear() override {
        CTernaryTree<T>::DeleteValues(this->m_root);
        this->DeleteStagedValues();
        CTernaryTree<T>::Clear();
    }
    // Takes ownership of the value and stores it under the key, deleting the value it replaces. A value
    // that cannot be stored (empty key) is deleted.
    void Insert(const std::string& key, T* value) override {
        if (key.empty() || key[0] == '\0') {
            delete value;
            return;
        }
        if (this->IsStaging()) {
            CTernaryTree<T>::Insert(key, value);
            return;
        }
        // The plain tree only replaces the pointer: the value it held is ours to free.
        T* const previous = this->FindKey(key.c_str());
        CTernaryTree<T>::Insert(key, value);
        if (previous != value) delete previous;
    }
};

template <class T>
void CTernaryTree<T>::Insert(const std::string& key, T* value) {
    if (key.empty() || key[0] == '\0') {
        return;
    }
    if (m_staging) {
        m_staged.push_back(SStagingEntry{value, key, false});
        return;
    }
    InsertIntoTree(key.c_str(), value);
}

template <class T>
void CTernaryTree<T>::InsertIntoTree(const char* key, T* value) {
    SNode** link = &m_root;
    signed char c = LowerAscii(*key);
    for (;;) {
        SNode* node = *link;
        if (!node) {
            node = new SNode{nullptr, nullptr, nullptr, nullptr, c};
            *link = node;
        }
        if (c == node->m_char) {
            if (key[1] == '\0') {
                node->m_value = value;
                m_insertionCount = static_cast<int32_t>(static_cast<uint32_t>(m_insertionCount) + 1u);
                return;
            }
            ++key;
            c = LowerAscii(*key);
            link = &node->m_equal;
        } else {
            link = c > node->m_char ? &node->m_higher : &node->m_lower;
        }
    }
}

template <class T>
void CTernaryTree<T>::Build() {
    m_staging = false;
    // The staging list in byte-wise key order; entries with equal keys keep their staging order.
    std::vector<SStagingEntry> entries;
    entries.swap(m_staged);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SStagingEntry& a, const SStagingEntry& b) { return a.m_key < b.m_key; });
    const size_t n = entries.size();
    // Median first: the middle entry, then the middles of the halves, and so on, so that keys staged
    // in order give a balanced tree. Insertions go through Insert so that derived trees see them.
    size_t step = (n + 1) / 2;
    size_t start = n / 2;
    while (step > 0) {
        for (size_t i = start; i < n; i += step) {
            if (!entries[i].m_inserted) {
                Insert(entries[i].m_key, entries[i].m_value);
                entries[i].m_inserted = true;
            }
        }
        start /= 2;
        step = step > 2 ? (step + 1) / 2 : step / 2;
    }
    for (SStagingEntry& entry : entries) {
        if (!entry.m_inserted) {
            Insert(entry.m_key, entry.m_value);
            entry.m_inserted = true;
        }
    }
}
