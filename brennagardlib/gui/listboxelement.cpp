// CListBoxElement: the clickable flag handed to the items' windows.
#include "brennagardlib/gui/listboxelement.h"

#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/guientry.h"

// Keeps one clickable flag in step between the list and the windows of its items: AddItem gives a
// newcomer the current flag, and SetClickable passes a change on to the items already held.
CListBoxElement::CListBoxElement(CListBoxType* type, CGraphics* graphics, CGui* gui,
                                 const SListPlacement& placement)
    : CGuiScrollList(type, graphics, gui, placement) {
    if (m_background)
        m_background->SetDefaultSize(static_cast<int16_t>(GetWidth()), static_cast<int16_t>(GetHeight()));
}

void CListBoxElement::AddItem(CGuiEntry* item, bool relayout) {
    // A null item or one without a window skips this step but still goes to the base.
    if (item && item->GetWindow()) item->GetWindow()->SetClickable(m_clickable);
    CGuiScrollList::AddItem(item, relayout);
}

void CListBoxElement::SetClickable(bool clickable) {
    m_clickable = clickable;
    for (CGuiEntry* item : m_items) {
        if (item->GetWindow()) item->GetWindow()->SetClickable(clickable);
    }
}
