// CListBoxElement: the element of a "listBoxType" block: a scrolled list whose item windows take
// clicks as the list says.
#pragma once

#include "brennagardlib/gui/guiscrolllist.h"

// Made by CListBoxType::CreateList (a window builds one for each list box it declares); the screen adds
// one entry per item and listens to the list for selection changes.
class CListBoxElement : public CGuiScrollList {
public:
    CListBoxElement(CListBoxType* type, CGraphics* graphics, CGui* gui, const SListPlacement& placement);

    // Hands the clickable flag to the item's window first.
    void AddItem(CGuiEntry* item, bool relayout) override;
    // Stores the flag and hands it to every item's window.
    void SetClickable(bool clickable) override;
    bool IsClickable() const { return m_clickable; }

private:
    bool m_clickable = true;
};
