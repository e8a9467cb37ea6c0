// CSelectionList: the objects the player has selected on the map, all of one kind.
#pragma once

#include <cstdint>
#include <functional>

#include "brennagardlib/core/list.h"
#include "source/map/maptypes.h"

class CSelectable;

// The in-game selection: a list of selectable objects of one kind at a time. An object's selected flag
// is true exactly while it is in the list; each object is told when it joins (OnSelected) and when it
// leaves (OnDeselected). The list does not own its objects.
class CSelectionList : public CList<CSelectable*> {
public:
    // False when the object is already selected or not selectable; otherwise true when the list is empty
    // or the first member is of the object's kind.
    bool CanSelect(const CSelectable& object) const;
    // For a selected object: every other member leaves, so that it stays the only one. Otherwise the
    // object is flagged, appended and told OnSelected (it may leave again from there). The caller asks
    // CanSelect first.
    void Select(CSelectable& object);
    // Takes the object out, clears its flag and tells it OnDeselected, also when it was not in the list.
    void Deselect(CSelectable& object);
    // Takes every member out, first to last, clearing its flag and telling it OnDeselected. While the
    // list is walked nothing happens (a removal would only mark its node and the loop never end).
    void Clear();
    // Hands the order to every member, in list order.
    void GiveOrder(CProvince* province, int32_t argument);

    // Who is told that a province joined the list (the in-game screen, which shows its panel); none by
    // default. A province tells the list from its OnSelected.
    void SetProvinceHandler(std::function<void(CProvince&)> handler) {
        m_provinceHandler = std::move(handler);
    }
    void OnProvinceSelected(CProvince& province) {
        if (m_provinceHandler) m_provinceHandler(province);
    }

private:
    std::function<void(CProvince&)> m_provinceHandler;
};
