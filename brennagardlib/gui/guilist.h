// CGuiList: the list element's first layer: the items it owns and their selection model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/gui/choice.h"
#include "brennagardlib/gui/guielement.h"

class CChoiceListener;
class CGuiEntry;

// An element holding list items in order, each also an item of the list's choice. The list owns its
// items: removing or clearing deletes them (which closes their windows). No visual of its own; the
// layers above place and show the items.
class CGuiList : public CGuiElement {
public:
    CGuiList(CGuiTypeBase* type, CGui* gui);
    // Deletes the items left (their windows are the GUI's to delete then).
    ~CGuiList() override;

    // ---- Selection (the choice's) ----
    void AddListener(CChoiceListener* listener) { m_choice.AddListener(listener); }
    void RemoveListener(CChoiceListener* listener) { m_choice.RemoveListener(listener); }
    // Throws CChoiceException when two or more items are selected.
    void SetSingleChoice(bool single) { m_choice.SetSingleChoice(single); }
    bool IsSingleChoice() const { return m_choice.IsSingleChoice(); }
    const std::vector<CGuiEntry*>& GetSelected() { return m_choice.GetSelected(); }
    CChoice& GetChoice() { return m_choice; }

    // ---- Items (the list takes ownership of each item added) ----
    virtual void AddItem(CGuiEntry* item, bool relayout);
    virtual void AddItemFront(CGuiEntry* item);
    // Before the position item (at the back when it is not in the list).
    virtual void InsertItem(CGuiEntry* item, CGuiEntry* position, bool relayout);
    // Removes and deletes the item.
    virtual void RemoveItem(CGuiEntry* item, bool relayout);
    // Removes the item without deleting it: the caller owns it again (a pool of rows keeps it for the
    // next fill). False when the item is not in the list.
    virtual bool TakeItem(CGuiEntry* item, bool relayout);
    // Deletes the item and every item after it.
    virtual void RemoveItemsFrom(CGuiEntry* item);
    // Deletes every item, then lays out again.
    virtual void Clear();
    void ClearAll() { Clear(); }
    void AddItems(const std::vector<CGuiEntry*>& items);
    // Puts the items in the order given, which must hold exactly the list's items (else nothing changes
    // and false); the choice follows. Lays out again.
    bool ReorderItems(const std::vector<CGuiEntry*>& order);
    const std::vector<CGuiEntry*>& GetItems() const { return m_items; }
    size_t GetItemCount() const { return m_items.size(); }

    // Places the items; nothing in this layer.
    virtual void Relayout() {}
    virtual void ScrollToEnd() {}

    // ---- Element ----
    // Closing the list deletes its items (closing their windows) while they are still alive.
    void Close() override;
    void SetViewName(const std::string& viewName) override;
    // Selects the first item window holding a child of that exact name.
    bool SelectByName(const std::string& name) override;
    bool Contains(const CGuiElement* element) const override;

protected:
    // Deletes the items from the index on, after dropping them from the choice.
    void DeleteItemsFrom(size_t index);

    std::vector<CGuiEntry*> m_items;
    CChoice m_choice;
};
