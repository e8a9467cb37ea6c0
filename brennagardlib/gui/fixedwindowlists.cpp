// CFixedWindow: the run-time lists a window type declares.
#include <string>

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/listboxtype.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/script/keywords.h"

void CFixedWindow::CreateListBoxes() {
    if (!m_gui) return;
    for (const std::string& name : m_windowType.GetChildNames(GUI_CHILD_LIST_BOX)) {
        auto* type = static_cast<CListBoxType*>(m_windowType.FindChildType(name, TOKEN_LIST_BOX_TYPE));
        if (!type) continue;
        CListBoxElement* list = m_gui->AddElement(type->CreateList(m_graphics, m_gui));
        if (!list) continue;
        list->AttachTo(m_node);
        std::string lower = name;
        StringToLower(lower);
        m_valueChildren.emplace_back(lower, list);
    }
}

CListBoxElement* CFixedWindow::GetListBox(const std::string& name) const {
    std::string lower = name;
    StringToLower(lower);
    for (const Named& child : m_valueChildren) {
        if (child.first == lower) return dynamic_cast<CListBoxElement*>(child.second);
    }
    return nullptr;
}
