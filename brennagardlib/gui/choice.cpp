// CChoice: the items, the selection rule and the single-choice check.
#include "brennagardlib/gui/choice.h"

#include <algorithm>

#include "brennagardlib/core/exception.h"
#include "brennagardlib/gui/guientry.h"

// Keeps the items of a list and passes each change of their selection on to the choice's own
// listeners. Being added makes the choice a listener of the item, so the item's reports arrive in
// OnEntrySelected or OnEntryDeselected, and both end in Notify. Whether an item is selected is
// asked of the item itself; m_selected is just the last answer gathered.
void CChoice::RemoveListener(CChoiceListener* listener) {
    auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end()) m_listeners.erase(found);
}

void CChoice::AddBack(CGuiEntry* item) {
    if (!item) return;
    m_items.push_back(item);
    item->AddListener(this);
}

void CChoice::AddFront(CGuiEntry* item) {
    if (!item) return;
    m_items.insert(m_items.begin(), item);
    item->AddListener(this);
}

void CChoice::InsertBefore(CGuiEntry* item, CGuiEntry* position) {
    if (!item) return;
    m_items.insert(std::find(m_items.begin(), m_items.end(), position), item);
    item->AddListener(this);
}

void CChoice::Remove(CGuiEntry* item) {
    // Null is never in the list, so the search also keeps a null item from being dereferenced
    // below.
    auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found == m_items.end()) return;
    item->RemoveListener(this);
    m_items.erase(found);
}

void CChoice::RemoveAll() {
    for (CGuiEntry* item : m_items) item->RemoveListener(this);
    m_items.clear();
    m_selected.clear();
}

void CChoice::RemoveFrom(CGuiEntry* position) {
    auto found = std::find(m_items.begin(), m_items.end(), position);
    // When the position item is missing, found is the end, so both the loop and the erase do
    // nothing. With A, B, C, D and position C, A and B stay.
    for (auto item = found; item != m_items.end(); ++item) (*item)->RemoveListener(this);
    m_items.erase(found, m_items.end());
}

// The reference is to a member that the next call refills and RemoveAll empties, so a caller that
// changes items while walking it needs a copy.
const std::vector<CGuiEntry*>& CChoice::GetSelected() {
    m_selected.clear();
    for (CGuiEntry* item : m_items) {
        if (item->IsSelected()) m_selected.push_back(item);
    }
    return m_selected;
}

void CChoice::SetSingleChoice(bool single) {
    if (single && GetSelected().size() >= 2)
        throw CChoiceException(250, "choice", "Error: Single Choice set while multiple choices selected.");
    m_single = single;
}

void CChoice::OnEntrySelected(CGuiEntry* entry) {
    if (m_single) {
        for (CGuiEntry* item : m_items) {
            if (item != entry) item->SetSelected(false);
        }
        // Selected again after the others are cleared, so the reporting entry ends up as the
        // selected one whatever happened in the loop.
        entry->SetSelected(true);
    }
    Notify();
}

void CChoice::OnEntryDeselected(CGuiEntry* /*entry*/) { Notify(); }

void CChoice::Notify() {
    // Walks a copy, so a listener may add or remove listeners while being told; one removed during
    // the round is still called and must live until it ends.
    const std::vector<CChoiceListener*> listeners = m_listeners;
    for (CChoiceListener* listener : listeners) listener->OnChoiceChanged(this);
}
