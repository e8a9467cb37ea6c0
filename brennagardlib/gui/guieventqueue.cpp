// CGuiEventQueue: removal that defers to the end of a walk while the queue is locked.
#include "brennagardlib/gui/guieventqueue.h"

// Keeps one rule for the removed mark: under a lock Remove only sets it, the last Unlock erases
// the marked nodes, and both readers skip them until then.
CGuiEventQueue::Iterator CGuiEventQueue::Remove(Iterator node) {
    if (IsLocked()) {
        node->removed = true;
        return std::next(node);
    }
    return m_nodes.erase(node);
}

void CGuiEventQueue::Unlock() {
    // An Unlock without a matching Lock is ignored, so the count cannot go negative.
    if (m_locks == 0) return;
    if (--m_locks > 0) return;
    m_nodes.remove_if([](const SNode& node) { return node.removed; });
}

int32_t CGuiEventQueue::GetCount() const {
    int32_t count = 0;
    for (const SNode& node : m_nodes) {
        if (!node.removed) ++count;
    }
    return count;
}

std::list<CInputEvent> CGuiEventQueue::GetRecords() const {
    std::list<CInputEvent> records;
    for (const SNode& node : m_nodes) {
        if (!node.removed) records.push_back(node.event);
    }
    return records;
}
