// CWindowBinding: making an in-game window from its type and finding its children by name.
#include "source/ingame/windowbinding.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/gui/windowtype.h"

namespace {

// Makes a hidden top window from a named type, finds children in it and closes it when the binding
// ends. After construction the binding reaches its own window through GetWindow, which answers
// null once the GUI or the window is gone, so a binding may outlive both. Lookups that miss report
// the gap and return null, and SetText and Bind are built on them. The record of reported gaps is
// shared by all bindings.
const char* const SOURCE = "windowbinding";

// The missing types and children logged already, "type/child": a window rebuilt every frame logs its
// gaps once, not every frame.
std::set<std::string>& LoggedNames() {
    static std::set<std::string> names;
    return names;
}

// Asking also records: the first call with a key uses up its one report, so call this only when
// about to log.
bool FirstTime(const std::string& key) { return LoggedNames().insert(key).second; }

}  // namespace

CWindowBinding::CWindowBinding(CGui* gui, const std::string& windowType)
    : m_gui(gui), m_typeName(windowType) {
    if (!m_gui) return;
    if (!m_gui->GetType(windowType)) {
        // The key here is the bare type name, while LogMissing joins type and child, so a missing
        // type and a missing child are reported separately.
        if (FirstTime(windowType))
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "The interface has no window type \"" << windowType
                                                << "\": that window is not shown." << std::endl;
        return;
    }
    m_window = m_gui->CreateTopWindow(windowType);
    if (m_window) m_window->Hide();
}

CWindowBinding::~CWindowBinding() {
    // A binding destroyed after its GUI gets null here and touches nothing.
    if (CFixedWindow* window = GetWindow()) {
        window->Hide();
        window->Close();
    }
}

void CWindowBinding::ResetLoggedNames() { LoggedNames().clear(); }

// The order of the tests matters: comparing m_gui with the global pointer does not dereference it,
// so IsLive is called only on a GUI that still exists.
CFixedWindow* CWindowBinding::GetWindow() const {
    // The GUI owns its elements: a window it deleted (DestroyAll) is no longer ours to touch.
    // A GUI already destroyed is no longer the global one.
    return m_window && m_gui && CGui::GetGlobal() == m_gui && m_gui->IsLive(m_window) ? m_window : nullptr;
}

bool CWindowBinding::IsShown() const {
    const CFixedWindow* window = GetWindow();
    return window && window->IsShown();
}

void CWindowBinding::Show() {
    if (CFixedWindow* window = GetWindow()) {
        window->Show();
        window->BringToFront();
    }
}

void CWindowBinding::Hide() {
    if (CFixedWindow* window = GetWindow()) window->Hide();
}

// The text in `what` includes the kind, so one name missed both as a button and as a text gives
// two lines. Without a window the binding's own type name stands in.
void CWindowBinding::LogMissing(const CFixedWindow* window, const std::string& what) const {
    const std::string type = window ? window->GetWindowType().GetName() : m_typeName;
    if (!FirstTime(type + "/" + what)) return;
    Log(SOURCE, __LINE__, LOGCAT_ERROR)
        << "The window type \"" << type << "\" has no " << what << ": it is left out." << std::endl;
}

CWindowButton* CWindowBinding::Button(CFixedWindow* window, const std::string& name) const {
    if (!window) return nullptr;
    CWindowButton* button = window->FindChild(name) ? window->GetButton(name) : nullptr;
    if (!button) LogMissing(window, "button \"" + name + "\"");
    return button;
}

CInstantTextBox* CWindowBinding::Text(CFixedWindow* window, const std::string& name) const {
    if (!window) return nullptr;
    // The cast gives null for an absent child and for one of another class, so both are logged as
    // a missing text.
    if (auto* box = dynamic_cast<CInstantTextBox*>(window->FindChild(name))) return box;
    LogMissing(window, "text \"" + name + "\"");
    return nullptr;
}

// Searches the binding's own window only, as Edit does; Button and Text take the window to search,
// which may be a nested one.
CListBoxElement* CWindowBinding::List(const std::string& name) const {
    CFixedWindow* window = GetWindow();
    if (!window) return nullptr;
    CListBoxElement* list = window->GetListBox(name);
    if (!list) LogMissing(window, "list \"" + name + "\"");
    return list;
}

CEditBox* CWindowBinding::Edit(const std::string& name) const {
    CFixedWindow* window = GetWindow();
    if (!window) return nullptr;
    if (auto* box = dynamic_cast<CEditBox*>(window->FindChild(name))) return box;
    LogMissing(window, "edit box \"" + name + "\"");
    return nullptr;
}

void CWindowBinding::SetText(CFixedWindow* window, const std::string& name, const std::string& text) const {
    if (!window) return;
    if (CGuiElement* child = window->FindChild(name)) {
        if (auto* button = dynamic_cast<CWindowButton*>(child)) {
            if (button->GetButtonText() != text) button->SetText(text);
            // Leaves even when the text was unchanged: going on to Text would log this button as a
            // missing text box.
            return;
        }
    }
    if (CInstantTextBox* box = Text(window, name)) {
        if (box->GetText() != text) box->SetText(text);
    }
}

CWindowButton* CWindowBinding::Bind(CFixedWindow* window, const std::string& name,
                                    CGuiCallback* callback) const {
    CWindowButton* button = Button(window, name);
    // The test for the callback lets a caller bind again on the same window without a click being
    // handled twice. The button is returned whether or not the callback was added now, and null
    // when it is missing.
    if (button && !button->HasCallback(callback)) button->AddCallback(callback);
    return button;
}
