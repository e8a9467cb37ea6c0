// CFixedWindow: its 3D GUI, multi-sprite button and 3D button children.
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/gui/3dbuttontype.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/multispritebutton.h"
#include "brennagardlib/gui/threedbutton.h"
#include "brennagardlib/gui/threedguielement.h"
#include "brennagardlib/gui/threedguitype.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/script/keywords.h"

namespace {

// Makes a window's 3D views, multi-sprite buttons and 3D buttons from the child names of its type
// and finds them by name. CreateWidgetChildren hands each element to the GUI, which owns it, and
// records the raw pointer under the lower-cased name in m_valueChildren; the getters cast what
// FindChild answers. The order of its loops is also the order in the GUI's live list, and so that
// of the per-frame updates.
std::string Lowered(std::string name) {
    StringToLower(name);
    return name;
}

}  // namespace

void CFixedWindow::CreateWidgetChildren() {
    if (!m_gui) return;
    for (const std::string& name : m_windowType.GetChildNames(GUI_CHILD_3D_GUI)) {
        auto* type = static_cast<CThreeDGuiType*>(m_windowType.FindChildType(name, TOKEN_THREE_DGUI_TYPE));
        if (!type) continue;
        // A null from Create passes through AddElement, and no name is recorded then.
        if (C3DGuiElement* view = m_gui->AddElement(type->Create(m_graphics, m_gui, m_node)))
            m_valueChildren.emplace_back(Lowered(name), view);
    }
    for (const std::string& name : m_windowType.GetChildNames(GUI_CHILD_MULTI_SPRITE_BUTTON)) {
        CButtonType* type = m_windowType.FindChildButton(name);
        if (!type) continue;
        auto* button = m_gui->AddElement(
            std::make_unique<CMultiSpriteButton>(type, m_graphics, m_gui, m_node, m_width, m_height));
        CheckChildBounds(button);
        m_valueChildren.emplace_back(Lowered(name), button);
    }
    for (const std::string& name : m_windowType.GetChildNames(GUI_CHILD_3D_BUTTON)) {
        auto* type = static_cast<C3DButtonType*>(m_windowType.FindChildType(name, TOKEN_3D_BUTTON_TYPE));
        if (!type) continue;
        // This button gets the scene in place of the parent node and window size that the
        // multi-sprite button takes.
        auto* button = m_gui->AddElement(std::make_unique<C3DButton>(type, m_graphics, m_gui, m_scene));
        m_valueChildren.emplace_back(Lowered(name), button);
    }
}

// The run-time cast turns a child of another kind into null and passes a null through, so callers
// have one result to test.
C3DGuiElement* CFixedWindow::GetThreeDGui(const std::string& name) const {
    return dynamic_cast<C3DGuiElement*>(FindChild(name));
}

C3DButton* CFixedWindow::Get3DButton(const std::string& name) const {
    return dynamic_cast<C3DButton*>(FindChild(name));
}

CMultiSpriteButton* CFixedWindow::GetMultiSpriteButton(const std::string& name) const {
    return dynamic_cast<CMultiSpriteButton*>(FindChild(name));
}
