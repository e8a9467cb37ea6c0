// CFixedWindow: the run-time lists a window type declares.
#include <memory>
#include <string>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/listboxtype.h"
#include "brennagardlib/gui/overlappingelementsbox.h"
#include "brennagardlib/gui/overlappingelementsboxtype.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/script/keywords.h"

// Builds a window's list boxes and overlapping rows from the child names its type declares, and
// finds them again by name. CreateListBoxes gives each new element to the GUI, which owns it,
// attaches it to the window's node and records its raw pointer under the lower-cased name in
// m_valueChildren. The getters lower the asked name in the same way, so case does not matter, and
// cast at run time to check the kind. Without a GUI nothing is made.
void CFixedWindow::CreateListBoxes() {
    if (!m_gui) return;
    for (const std::string& name : m_windowType.GetChildNames(GUI_CHILD_LIST_BOX)) {
        // The cast is unchecked: the token asked for and the class cast to must be changed
        // together.
        auto* type = static_cast<CListBoxType*>(m_windowType.FindChildType(name, TOKEN_LIST_BOX_TYPE));
        if (!type) continue;
        CListBoxElement* list = m_gui->AddElement(type->CreateList(m_graphics, m_gui));
        if (!list) continue;
        list->AttachTo(m_node);
        std::string lower = name;
        StringToLower(lower);
        m_valueChildren.emplace_back(lower, list);
    }
    for (const std::string& name : m_windowType.GetChildNames(GUI_CHILD_OVERLAPPING_ELEMENTS_BOX)) {
        auto* type = static_cast<COverlappingElementsBoxType*>(
            m_windowType.FindChildType(name, TOKEN_OVERLAPPING_ELEMENTS_BOX_TYPE));
        if (!type) {
            Log("fixedwindowlists", __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "Window " << GetName() << " drops its overlapping row " << name << "." << std::endl;
            continue;
        }
        auto* box = m_gui->AddElement(std::make_unique<COverlappingElementsBox>(m_graphics, m_gui, type));
        box->AttachTo(m_node);
        CheckChildBounds(box);
        std::string lower = name;
        StringToLower(lower);
        m_valueChildren.emplace_back(lower, box);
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

COverlappingElementsBox* CFixedWindow::GetOverlappingElementsBox(const std::string& name) const {
    std::string lower = name;
    StringToLower(lower);
    for (const Named& child : m_valueChildren) {
        // A child of another kind under the same name is passed over, so with a list box "items"
        // recorded before a row "items" the second entry is still found.
        if (child.first != lower) continue;
        if (auto* box = dynamic_cast<COverlappingElementsBox*>(child.second)) return box;
    }
    return nullptr;
}

// The caller picks the name the row is found by, apart from its type's name; a missing GUI or type
// gives null and records nothing.
COverlappingElementsBox* CFixedWindow::AddOverlappingElementsBox(const std::string& typeName,
                                                                 const std::string& childName) {
    COverlappingElementsBox* box = m_gui ? m_gui->CreateOverlappingElementsBox(typeName) : nullptr;
    if (!box) return nullptr;
    box->AttachTo(m_node);
    std::string lower = childName;
    StringToLower(lower);
    m_valueChildren.emplace_back(lower, box);
    m_frontA.push_back(box);
    return box;
}
