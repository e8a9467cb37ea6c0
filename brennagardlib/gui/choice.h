// CChoice: the selection model of a list: its items, which of them are selected, single or multiple
// choice.
#pragma once

#include <vector>

#include "brennagardlib/gui/guilistitem.h"

class CChoice;

// Told when an item of the choice becomes selected or deselected.
class CChoiceListener {
public:
    virtual ~CChoiceListener() = default;
    virtual void OnChoiceChanged(CChoice* choice) = 0;
};

// Knows the items (not owned) in list order and listens to each item's selection. In single choice,
// an item that becomes selected silently deselects every other item. Either way the choice's listeners
// hear once of each selection and deselection.
class CChoice : public CGuiEntryListener {
public:
    CChoice() = default;
    CChoice(const CChoice&) = delete;
    CChoice& operator=(const CChoice&) = delete;

    // Listeners are told in the order they were added; not owned.
    void AddListener(CChoiceListener* listener) { m_listeners.push_back(listener); }
    void RemoveListener(CChoiceListener* listener);

    // Adding an item makes the choice one of the item's listeners; removing it unregisters it.
    void AddBack(CGuiEntry* item);
    void AddFront(CGuiEntry* item);
    // Before the position item; at the back when the position item is not in the choice.
    void InsertBefore(CGuiEntry* item, CGuiEntry* position);
    void Remove(CGuiEntry* item);
    void RemoveAll();
    // Drops the position item and every item after it (nothing when it is not in the choice).
    void RemoveFrom(CGuiEntry* position);
    const std::vector<CGuiEntry*>& GetItems() const { return m_items; }
    // The selected items, in list order.
    const std::vector<CGuiEntry*>& GetSelected();
    // Throws CChoiceException (the value unchanged) when single choice is asked for while two or more
    // items are selected.
    void SetSingleChoice(bool single);
    bool IsSingleChoice() const { return m_single; }

    // ---- The items' notifications ----
    void OnEntrySelected(CGuiEntry* entry) override;
    void OnEntryDeselected(CGuiEntry* entry) override;

private:
    void Notify();

    std::vector<CGuiEntry*> m_items;
    std::vector<CGuiEntry*> m_selected;
    bool m_single = false;
    std::vector<CChoiceListener*> m_listeners;
};
