// CGuiCallbackList: the callbacks an element notifies, in the order they were added.
#pragma once

#include <cstdint>

class CGuiCallback;

// A doubly linked list of callbacks, which it does not own. Callbacks may be added and removed while
// the list is being walked (a handler that unbinds itself or another): a removal during a walk only
// marks the node, the walk skips marked nodes, and the outermost walk unlinks them when it ends. A
// callback added during a walk is reached by that walk.
class CGuiCallbackList {
public:
    CGuiCallbackList() = default;
    CGuiCallbackList(const CGuiCallbackList&) = delete;
    CGuiCallbackList& operator=(const CGuiCallbackList&) = delete;
    // Frees the nodes; the callbacks stay.
    ~CGuiCallbackList();

    // Appends the callback (a null callback is ignored).
    void AddCallback(CGuiCallback* callback);
    // Removes the first entry of the callback; nothing when it is not in the list.
    void RemoveCallback(CGuiCallback* callback);
    // Whether an entry holds the callback; an entry removed during a walk still counts until the walk
    // ends (screens use it to register a callback only once).
    bool HasCallback(const CGuiCallback* callback) const;
    // The number of entries not removed.
    int32_t GetCount() const { return m_count; }

    // Calls notify(callback) for every entry in list order.
    template <class Function>
    void Notify(Function notify) {
        ++m_walking;
        for (Node* node = m_head; node; node = node->next) {
            if (!node->removed) notify(*node->callback);
        }
        if (--m_walking == 0) Purge();
    }

private:
    struct Node {
        CGuiCallback* callback;
        Node* previous;
        Node* next;
        bool removed;
    };

    void Unlink(Node* node);
    // Unlinks and frees the marked nodes.
    void Purge();

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int32_t m_count = 0;
    int32_t m_walking = 0;
};
