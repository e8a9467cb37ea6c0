// CSelectionList: the in-game selection of one kind of object.
#include "source/map/selectionlist.h"

#include <vector>

#include "source/map/selectable.h"

// Keeps membership, each object's selected flag and its hooks in step. A node removed during a
// walk stays in the list marked as removed, so the kind to match is taken from the first node
// still live; with none left, any selectable object fits.
bool CSelectionList::CanSelect(const CSelectable& object) const {
    if (object.IsSelected() || !object.IsSelectable()) return false;
    const Node* first = GetHead();
    while (first && first->IsRemoved()) first = first->GetNext();
    return !first || first->GetValue()->GetSelectableKind() == object.GetSelectableKind();
}

void CSelectionList::Select(CSelectable& object) {
    if (!object.IsSelected()) {
        // Flag and entry are in place before the hook runs, so an object that deselects itself in
        // OnSelected is taken out properly.
        object.SetSelected(true);
        AddTail(&object);
        object.OnSelected(*this);
        return;
    }
    // The others leave in list order; collected first, since their hooks may change the list.
    std::vector<CSelectable*> others;
    for (CSelectable* member : *this) {
        if (member != &object) others.push_back(member);
    }
    for (CSelectable* member : others) Deselect(*member);
}

void CSelectionList::Deselect(CSelectable& object) {
    Remove(&object);
    object.SetSelected(false);
    object.OnDeselected();
}

void CSelectionList::Clear() {
    if (IsIterating()) return;
    // The head is fetched anew each round, so a hook that removes further members leaves no stale
    // node behind.
    while (Node* first = GetHead()) {
        CSelectable* member = first->GetValue();
        RemoveNode(first);
        member->SetSelected(false);
        member->OnDeselected();
    }
}

void CSelectionList::GiveOrder(CProvince* province, int32_t argument) {
    for (CSelectable* member : Walk()) member->HandleOrder(province, argument);
}
