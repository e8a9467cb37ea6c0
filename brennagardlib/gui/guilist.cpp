// CGuiList: owning the items, keeping the choice in step with them.
#include "brennagardlib/gui/guilist.h"

#include <algorithm>

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/guientry.h"

// Keeps two ordered collections in step: m_items, which owns the entries, and m_choice, which
// handles their selection. Each add goes to both, and an entry leaves the choice before it is
// deleted, so the choice holds no pointer to a dead entry. Single removals pass through TakeItem
// and tail removals through DeleteItemsFrom.
CGuiList::CGuiList(CGuiTypeBase* type, CGui* gui) : CGuiElement(type, gui) {}

CGuiList::~CGuiList() {
    // Only the GUI deletes elements: after Close (the items are gone then) or when it deletes all of
    // them at once, when the items' windows may already be deleted and must not be touched.
    m_choice.RemoveAll();
    for (CGuiEntry* item : m_items) {
        item->ForgetWindow();
        delete item;
    }
}

void CGuiList::AddItem(CGuiEntry* item, bool relayout) {
    if (!item) return;
    m_items.push_back(item);
    m_choice.AddBack(item);
    if (relayout) Relayout();
}

void CGuiList::AddItemFront(CGuiEntry* item) {
    if (!item) return;
    m_items.insert(m_items.begin(), item);
    m_choice.AddFront(item);
}

void CGuiList::InsertItem(CGuiEntry* item, CGuiEntry* position, bool relayout) {
    if (!item) return;
    m_items.insert(std::find(m_items.begin(), m_items.end(), position), item);
    m_choice.InsertBefore(item, position);
    if (relayout) Relayout();
}

void CGuiList::RemoveItem(CGuiEntry* item, bool relayout) {
    // TakeItem is virtual, so a derived list also drops its own records of the item. An item that
    // is not in the list is not deleted.
    if (TakeItem(item, relayout)) delete item;
}

bool CGuiList::TakeItem(CGuiEntry* item, bool relayout) {
    auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found == m_items.end()) return false;
    m_choice.Remove(item);
    m_items.erase(found);
    if (relayout) Relayout();
    return true;
}

void CGuiList::RemoveItemsFrom(CGuiEntry* item) {
    auto found = std::find(m_items.begin(), m_items.end(), item);
    // For an item that is not in the list the index equals the size, and DeleteItemsFrom then does
    // nothing.
    DeleteItemsFrom(static_cast<size_t>(found - m_items.begin()));
}

void CGuiList::DeleteItemsFrom(size_t index) {
    if (index >= m_items.size()) return;
    // Needs the first doomed item still alive and in place. With five items and index 2, items 2,
    // 3 and 4 go and 0 and 1 stay.
    m_choice.RemoveFrom(m_items[index]);
    for (size_t i = index; i < m_items.size(); ++i) delete m_items[i];
    m_items.resize(index);
}

void CGuiList::Clear() {
    m_choice.RemoveAll();
    DeleteItemsFrom(0);
    Relayout();
}

void CGuiList::AddItems(const std::vector<CGuiEntry*>& items) {
    // Added without relayout, so a batch costs one layout at the end.
    for (CGuiEntry* item : items) AddItem(item, false);
    Relayout();
}

bool CGuiList::ReorderItems(const std::vector<CGuiEntry*>& order) {
    if (order.size() != m_items.size()) return false;
    // Sorted copies are compared because equal sizes are not enough: for items a and b, the order
    // a, a has the right size but is refused.
    std::vector<CGuiEntry*> sortedOld = m_items;
    std::vector<CGuiEntry*> sortedNew = order;
    std::sort(sortedOld.begin(), sortedOld.end());
    std::sort(sortedNew.begin(), sortedNew.end());
    if (sortedOld != sortedNew) return false;
    m_choice.RemoveAll();
    m_items = order;
    for (CGuiEntry* item : m_items) m_choice.AddBack(item);
    Relayout();
    return true;
}

void CGuiList::Close() {
    m_choice.RemoveAll();
    // Empties m_items, so the destructor's loop finds nothing left to delete.
    DeleteItemsFrom(0);
    CGuiElement::Close();
}

void CGuiList::SetViewName(const std::string& viewName) {
    CGuiElement::SetViewName(viewName);
    for (CGuiEntry* item : m_items) item->SetItemViewName(viewName);
}

bool CGuiList::SelectByName(const std::string& name) {
    for (CGuiEntry* item : m_items) {
        if (item->GetWindow() && item->GetWindow()->SelectByName(name)) return true;
    }
    return false;
}

bool CGuiList::Contains(const CGuiElement* element) const {
    if (element == this) return true;
    return std::any_of(m_items.begin(), m_items.end(),
                       [element](const CGuiEntry* item) { return item->Contains(element); });
}
