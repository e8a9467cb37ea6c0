// CFixedWindow: its instant text boxes, text boxes and edit boxes, made from the type's nested
// definitions and found by name.
#include <memory>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/editboxtype.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/instanttextboxtype.h"
#include "brennagardlib/gui/textbox.h"
#include "brennagardlib/gui/textboxtype.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/script/token.h"

namespace {

// Makes the three kinds of text children a window type declares and finds them by name and kind.
// CreateTextChildren looks up each nested type, hands the new element to the GUI, which owns it,
// and records a raw pointer with its kind and lower-cased name in m_textChildren. The three
// getters go through FindTextChild, which searches that list and reports a missing name.
const char* const SOURCE = "fixedwindowtext";

// The nested definition of the child's kind (the window's own or its parent's), or null (logged).
template <class Type>
Type* FindType(const CWindowType& window, const std::string& name, int kind) {
    // The cast is unchecked: Type must be the class that belongs to the kind, as the calls below
    // pair them.
    return static_cast<Type*>(window.FindChildType(name, kind));
}

}  // namespace

void CFixedWindow::CreateTextChildren() {
    if (!m_gui) return;
    // Null is accepted so that the result of AddElement can be passed straight in; such a child is
    // left out of the list and later counts as missing.
    const auto add = [this](const std::string& name, int32_t kind, CGuiElement* element) {
        if (!element) return;
        std::string lower = name;
        StringToLower(lower);
        m_textChildren.push_back(STextChild{lower, kind, element});
    };
    for (const std::string& name : m_windowType.GetChildNames(GUI_CHILD_INSTANT_TEXT_BOX)) {
        auto* type = FindType<CInstantTextBoxType>(m_windowType, name, TOKEN_INSTANT_TEXT_BOX_TYPE);
        if (!type) continue;
        add(name, GUI_CHILD_INSTANT_TEXT_BOX,
            m_gui->AddElement(type->CreateInstantTextBox(m_gui, m_node, m_width, m_height)));
    }
    for (const std::string& name : m_windowType.GetChildNames(GUI_CHILD_TEXT_BOX)) {
        auto* type = FindType<CTextBoxType>(m_windowType, name, TOKEN_TEXT_BOX_TYPE);
        if (!type) continue;
        add(name, GUI_CHILD_TEXT_BOX,
            m_gui->AddElement(
                std::make_unique<CTextBox>(type, m_graphics, m_gui, m_node, m_width, m_height)));
    }
    for (const std::string& name : m_windowType.GetChildNames(GUI_CHILD_EDIT_BOX)) {
        auto* type = FindType<CEditBoxType>(m_windowType, name, TOKEN_EDIT_BOX_TYPE);
        if (!type) continue;
        add(name, GUI_CHILD_EDIT_BOX,
            m_gui->AddElement(
                std::make_unique<CEditBox>(type, m_graphics, m_gui, m_node, m_width, m_height)));
    }
}

CGuiElement* CFixedWindow::FindTextChild(const std::string& name, int32_t kind) const {
    std::string lower = name;
    StringToLower(lower);
    for (const STextChild& child : m_textChildren) {
        // The kind is compared too, so a text box and an edit box may share a name, and the
        // getters can cast the result without a run-time check.
        if (child.m_kind == kind && child.m_name == lower) return child.m_element;
    }
    // The window type's name and the asked spelling form the key, so windows of one type share a
    // single warning per spelling, and "Title" and "title" count as two; without a GUI each miss
    // is logged.
    if (!m_gui || m_gui->FirstReport(m_windowType.GetName(), name))
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_DEBUG)
            << "Warning: window " << m_windowType.GetName() << " has no text element " << name << std::endl;
    return nullptr;
}

CInstantTextBox* CFixedWindow::GetInstantTextBox(const std::string& name) const {
    return static_cast<CInstantTextBox*>(FindTextChild(name, GUI_CHILD_INSTANT_TEXT_BOX));
}

CTextBox* CFixedWindow::GetTextBox(const std::string& name) const {
    return static_cast<CTextBox*>(FindTextChild(name, GUI_CHILD_TEXT_BOX));
}

CEditBox* CFixedWindow::GetEditBox(const std::string& name) const {
    return static_cast<CEditBox*>(FindTextChild(name, GUI_CHILD_EDIT_BOX));
}
