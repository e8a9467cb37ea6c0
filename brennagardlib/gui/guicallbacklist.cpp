// CGuiCallbackList: appending, removal outside and inside walks.
#include "brennagardlib/gui/guicallbacklist.h"

// Keeps the chain of nodes consistent at both ends and frees the nodes, never the callbacks. While
// m_walking is above zero a removal only marks its node, so a running walk can still follow its
// next pointer; Purge later passes the marked nodes to Unlink.
CGuiCallbackList::~CGuiCallbackList() {
    Node* node = m_head;
    while (node) {
        Node* next = node->next;
        delete node;
        node = next;
    }
}

void CGuiCallbackList::AddCallback(CGuiCallback* callback) {
    if (!callback) return;
    // The old tail becomes the previous node; in an empty list that is null, and the new node
    // becomes the head too.
    Node* node = new Node{callback, m_tail, nullptr, false};
    if (m_tail) {
        m_tail->next = node;
    } else {
        m_head = node;
    }
    m_tail = node;
    ++m_count;
}

void CGuiCallbackList::RemoveCallback(CGuiCallback* callback) {
    for (Node* node = m_head; node; node = node->next) {
        if (node->removed || node->callback != callback) continue;
        // Counted down at marking time, so Purge must not count again.
        --m_count;
        if (m_walking > 0) {
            node->removed = true;
        } else {
            Unlink(node);
        }
        return;
    }
}

bool CGuiCallbackList::HasCallback(const CGuiCallback* callback) const {
    for (const Node* node = m_head; node; node = node->next) {
        if (node->callback == callback) return true;
    }
    return false;
}

void CGuiCallbackList::Unlink(Node* node) {
    if (node->previous) {
        node->previous->next = node->next;
    } else {
        m_head = node->next;
    }
    if (node->next) {
        node->next->previous = node->previous;
    } else {
        m_tail = node->previous;
    }
    delete node;
}

void CGuiCallbackList::Purge() {
    Node* node = m_head;
    while (node) {
        // Read first, because Unlink deletes the node.
        Node* next = node->next;
        if (node->removed) Unlink(node);
        node = next;
    }
}
