// CSelectable: what the in-game selection asks of the objects it can hold (provinces, constructions).
#pragma once

#include <cstdint>
#include <string>

class CProvince;
class CSelectionList;

// What a tooltip of the map depends on besides the object: the map mode of the in-game screen and the
// game state's all-western switch. The viewer, the selected army and the console's id display join it
// with the characters and armies.
struct STooltipContext {
    int32_t mapMode = 0;
    bool allWestern = false;
};

// An object of the in-game selection. The selection list holds objects of one kind at a time and tells
// each when it joins or leaves; the object keeps its selected flag.
class CSelectable {
public:
    // The kinds the selection tells apart.
    enum EKind : int32_t { KIND_ARMY = 0, KIND_PROVINCE = 2, KIND_CONSTRUCTION = 5 };

    virtual ~CSelectable() = default;

    virtual int32_t GetSelectableKind() const = 0;
    // False for objects the list drops again as soon as they are added.
    virtual bool IsSelectable() const = 0;
    virtual std::string GetTooltip(const STooltipContext& context) const = 0;
    // Called by the list once the object has joined it.
    virtual void OnSelected(CSelectionList& list) = 0;
    virtual void OnDeselected() {}
    // An order given to the whole selection: a target province and an argument; nothing by default.
    virtual void HandleOrder(CProvince* /*province*/, int32_t /*argument*/) {}
    virtual std::string GetSelectableName() const = 0;

    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }

protected:
    CSelectable() = default;
    CSelectable(const CSelectable&) = default;
    CSelectable& operator=(const CSelectable&) = default;

private:
    bool m_selected = false;
};
