// CGuiEventQueue: the queue of input records an interface state hands to its GUI each frame.
#pragma once

#include <cstdint>
#include <list>

#include "brennagardlib/session/inputevent.h"

// The input records of a frame, oldest first. A walker may lock the queue: while it is locked, a
// removal only marks the node, and unlocking purges the marked nodes, so the walker's place stays valid.
class CGuiEventQueue {
public:
    struct SNode {
        CInputEvent event;
        bool removed = false;
    };
    using Iterator = std::list<SNode>::iterator;

    // Appends a copy of the record.
    void Push(const CInputEvent& event) { m_nodes.push_back(SNode{event, false}); }
    // Removes the node: unlinks it, or only marks it while the queue is locked. Answers the node after it.
    Iterator Remove(Iterator node);
    // Locks the queue; every Lock needs an Unlock, and the last Unlock purges the marked nodes.
    void Lock() { ++m_locks; }
    void Unlock();
    bool IsLocked() const { return m_locks > 0; }
    // Removes every node.
    void Clear() { m_nodes.clear(); }

    Iterator begin() { return m_nodes.begin(); }
    Iterator end() { return m_nodes.end(); }
    // The number of nodes not marked removed.
    int32_t GetCount() const;
    bool IsEmpty() const { return GetCount() == 0; }
    // The records not marked removed, oldest first.
    std::list<CInputEvent> GetRecords() const;

private:
    std::list<SNode> m_nodes;
    int32_t m_locks = 0;
};
