// CFixedWindow: its children found by name, shown, hidden and closed together, and the records it takes.
#include <algorithm>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guilistener.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/session/inputevent.h"

namespace {

// Finds a window's children by name and passes showing, hiding, closing, enabling and selecting on
// to them. Two sets of containers hold the same pointers: tables by kind (buttons, sub-windows,
// text, run-time and value children) serve name lookups and visibility, while the front lists
// m_frontA and m_frontB serve selection, clickability and refreshing. An operation that adds or
// drops a child therefore has to keep its table and its front list in step. Nothing here deletes a
// child; closing marks the window and calls on the children to close, and clearing merely forgets
// pointers.
const char* const SOURCE = "fixedwindow";

std::string Lower(const std::string& name) {
    std::string lower = name;
    StringToLower(lower);
    return lower;
}

// Lowers only the name being searched, so the table's names must have been lowered when they were
// inserted: "OkButton" is looked up as "okbutton" and would miss an entry stored as "OkButton".
// With duplicate names the earliest entry wins.
template <class Element>
Element* FindLowered(const std::vector<std::pair<std::string, Element*>>& table, const std::string& name) {
    const std::string lower = Lower(name);
    for (const auto& entry : table) {
        if (entry.first == lower) return entry.second;
    }
    return nullptr;
}

// Takes out the first occurrence only and does nothing when the element is absent. The element
// itself is left alone.
void Erase(std::vector<CGuiElement*>& list, const CGuiElement* element) {
    const auto found = std::find(list.begin(), list.end(), element);
    if (found != list.end()) list.erase(found);
}

}  // namespace

// Erasing shifts the vector, so a listener must not be removed from inside OnWindowHidden or
// OnWheel, whose loops walk this same vector. An unknown listener is ignored.
void CGuiWindow::RemoveListener(CGuiListener* listener) {
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end()) m_listeners.erase(found);
}

std::string CFixedWindow::GetName() const {
    return GetOwnName().empty() ? m_windowType.GetName() : GetOwnName();
}

template <class Function>
void CFixedWindow::ForEachChild(Function function) const {
    for (const auto& button : m_buttons) function(button.second);
    for (const auto& window : m_subWindows) function(window.second);
    for (const STextChild& child : m_textChildren) function(child.m_element);
    for (const Named& child : m_runTime) function(child.second);
    for (const Named& child : m_valueChildren) function(child.second);
}

CWindowButton* CFixedWindow::GetButton(const std::string& name) const { return FindLowered(m_buttons, name); }

// The search order decides between children of different kinds that share a name: buttons,
// sub-windows, text, run-time and then value children. Sub-windows match by exact case, but one
// recorded by AddSubWindow is also found in any case through the run-time table.
CGuiElement* CFixedWindow::FindChild(const std::string& name) const {
    if (CWindowButton* button = GetButton(name)) return button;
    for (const auto& window : m_subWindows) {
        if (window.first == name) return window.second;
    }
    const std::string lower = Lower(name);
    for (const STextChild& child : m_textChildren) {
        if (child.m_name == lower) return child.m_element;
    }
    if (CGuiElement* runTime = FindLowered(m_runTime, name)) return runTime;
    return FindLowered(m_valueChildren, name);
}

CIcon* CFixedWindow::GetIcon(const std::string& name) const {
    // Icons, check buttons and scrollbars share one table, so the cast gives null when the name
    // belongs to another kind. Only the first entry of that name is tried.
    return dynamic_cast<CIcon*>(FindLowered(m_valueChildren, name));
}

CButton* CFixedWindow::GetCheckbox(const std::string& name) const {
    return dynamic_cast<CButton*>(FindLowered(m_valueChildren, name));
}

CScrollbar* CFixedWindow::GetScrollbar(const std::string& name) const {
    return dynamic_cast<CScrollbar*>(FindLowered(m_valueChildren, name));
}

CGuiWindow* CFixedWindow::GetSubWindow(const std::string& name) const {
    for (const auto& window : m_subWindows) {
        if (window.first == name) return window.second;
    }
    return nullptr;
}

CGuiWindow* CFixedWindow::FindSubWindow(const std::string& name) const {
    if (CGuiWindow* window = GetSubWindow(name)) return window;
    // Screens look their sub-windows up every frame: each missing one is reported once per window type,
    // not once a frame.
    if (!m_gui || m_gui->FirstReport(m_windowType.GetName(), name))
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_DEBUG)
            << "Warning: Atempt to access nonexistant subwindow " << name << " in window 2 "
            << m_windowType.GetName() << std::endl;
    return nullptr;
}

void CFixedWindow::Show() {
    if (m_hiddenForever) return;
    // The node itself becomes visible only for a window that has listeners; one without them
    // relies on the state flag set below.
    if (!m_listeners.empty()) m_node->Show();
    m_shown = true;
    if (m_background) m_background->Show();
    ForEachChild([](CGuiElement* child) { child->Show(); });
    if (m_enabled && m_soundsEnabled) PlaySound(m_openSound);
    // The node's enable flag lets the 2D pass descend into it even while the node itself stays
    // invisible (a window without listeners): the children draw.
    m_node->SetStateFlag(true);
}

void CFixedWindow::Hide() {
    m_node->Hide();
    m_shown = false;
    // Listeners are told after m_shown is cleared but before the background and children are
    // hidden.
    for (CGuiListener* listener : m_listeners) listener->OnWindowHidden();
    if (m_background) m_background->Hide();
    ForEachChild([](CGuiElement* child) { child->Hide(); });
    if (m_enabled && m_soundsEnabled) PlaySound(m_closeSound);
    m_node->SetStateFlag(false);
}

void CFixedWindow::SetSoundsEnabled(bool enabled) {
    m_soundsEnabled = enabled;
    for (const auto& window : m_subWindows) window.second->SetSoundsEnabled(enabled);
}

// Brings back the background and the drawing of the node without touching the children's own shown
// state, and without sounds or listener calls. Show, by contrast, shows each child too.
void CFixedWindow::ShowFrame() {
    if (m_hiddenForever) return;
    m_shown = true;
    if (m_background) m_background->Show();
    m_node->SetStateFlag(true);
}

void CFixedWindow::HideFrame() {
    m_shown = false;
    if (m_background) m_background->Hide();
    m_node->SetStateFlag(false);
}

// Nested windows close recursively through their own CloseAll. The tables keep their entries, so
// the pointers must not be used once the GUI has deleted the children.
void CFixedWindow::CloseAll() {
    m_markedForDeletion = true;
    for (const auto& window : m_subWindows) window.second->CloseAll();
    for (const auto& button : m_buttons) button.second->Close();
    for (const STextChild& child : m_textChildren) child.m_element->Close();
    for (const Named& child : m_runTime) child.second->Close();
    for (const Named& child : m_valueChildren) child.second->Close();
    if (m_background) m_background->Close();
}

void CFixedWindow::PlaySound(const std::string& sound) const {
    if (!sound.empty()) CSoundSystem::GetInstance()->PlayEffect(sound);
}

void CFixedWindow::HandleInput(CInputEvent& event, CMouseDevice* input) {
    m_device = input;
    // Key records are ruled out first, so the button is examined only for other records. A wheel
    // record is consumed even when there are no listeners, and one without a device reports an
    // amount of 0.
    if (!event.IsKeyEvent() && event.GetButton() == CInputEvent::BUTTON_WHEEL) {
        CMouseDevice* device = event.GetDevice();
        const float amount = device ? static_cast<float>(device->GetWheelDelta()) : 0.0f;
        for (CGuiListener* listener : m_listeners) listener->OnWheel(amount);
        event.MarkConsumed();
    }
    if (m_shown && IsSelected()) event.MarkConsumed();
}

void CFixedWindow::Update(CMouseDevice* input) { m_device = input; }

void CFixedWindow::SetViewName(const std::string& viewName) {
    CGuiElement::SetViewName(viewName);
    if (m_background) m_background->SetViewName(viewName);
    ForEachChild([&viewName](CGuiElement* child) { child->SetViewName(viewName); });
}

void CFixedWindow::SetEnabled(bool enabled) {
    CGuiElement::SetEnabled(enabled);
    if (m_background) m_background->SetEnabled(enabled);
    ForEachChild([enabled](CGuiElement* child) { child->SetEnabled(enabled); });
}

// Declared children are searched after the ones added later, so that a screen's selection reaches the
// window's own buttons too.
bool CFixedWindow::SelectByName(const std::string& name) {
    for (const std::vector<CGuiElement*>* list : {&m_frontB, &m_frontA}) {
        for (CGuiElement* child : *list) {
            if (child->GetName() == name) {
                child->SetSelected(true);
                return true;
            }
            if (child->SelectByName(name)) return true;
        }
    }
    return false;
}

void CFixedWindow::ClearSelection() {
    m_selected = false;
    for (CGuiElement* child : m_frontB) child->SetSelected(false);
    for (CGuiElement* child : m_frontA) child->SetSelected(false);
}

void CFixedWindow::RefreshChildren() {
    for (CGuiElement* child : m_frontA) child->RefreshChildren();
    for (CGuiElement* child : m_frontB) child->RefreshChildren();
}

bool CFixedWindow::Contains(const CGuiElement* element) const {
    if (element == this) return true;
    for (const auto& button : m_buttons) {
        if (button.second == element) return true;
    }
    for (const Named& child : m_runTime) {
        if (child.second == element) return true;
    }
    // Lists and rows also hold their items' windows.
    for (const Named& child : m_valueChildren) {
        // Asks the child rather than comparing pointers, since an item's window can lie deeper
        // inside it.
        if (child.second->Contains(element)) return true;
    }
    for (const STextChild& child : m_textChildren) {
        if (child.m_element == element) return true;
    }
    for (const auto& window : m_subWindows) {
        if (window.second->Contains(element)) return true;
    }
    return false;
}

void CFixedWindow::SetClickable(bool clickable) {
    m_clickable = clickable;
    for (CGuiElement* child : m_frontB) child->SetClickable(clickable);
    for (CGuiElement* child : m_frontA) child->SetClickable(clickable);
}

void CFixedWindow::AddElement(const std::string& name, CGuiElement* element) {
    if (!element) return;
    m_runTime.emplace_back(Lower(name), element);
    m_frontB.push_back(element);
    // The newcomer takes over the window's current clickable state, as SetClickable reaches only
    // the children present when it is called.
    element->SetClickable(m_clickable);
    element->AttachTo(m_node);
}

// Forgets the child without hiding, closing or detaching it. For a declared child that was brought
// forward, only the m_frontB entry goes; its own table and m_frontA still hold it.
void CFixedWindow::RemoveElement(CGuiElement* element) {
    const auto found = std::find_if(m_runTime.begin(), m_runTime.end(),
                                    [element](const Named& child) { return child.second == element; });
    if (found != m_runTime.end()) m_runTime.erase(found);
    Erase(m_frontB, element);
}

void CFixedWindow::CloseElements() {
    for (const Named& child : m_runTime) {
        // Hidden before closing, because the window drops its pointers right afterwards and could
        // no longer hide them itself.
        child.second->Hide();
        child.second->Close();
    }
    ClearElements();
}

void CFixedWindow::ClearElements() {
    m_runTime.clear();
    m_frontB.clear();
}

void CFixedWindow::AddSubWindow(const std::string& name, CFixedWindow* window) {
    if (!window) return;
    m_runTime.emplace_back(Lower(name), window);
    m_frontB.push_back(window);
    // Stored here with its case intact for the exact-name lookups, whereas the run-time entry
    // above is lowered.
    m_subWindows.emplace_back(name, window);
    window->AttachTo(m_node);
    window->GetSceneNode()->SetKeepsParentClip(true);
    window->SetClickable(m_clickable);
}

void CFixedWindow::HideSubWindows() {
    for (const auto& window : m_subWindows) window.second->Hide();
}

void CFixedWindow::HideSubWindowFrames() {
    for (const auto& window : m_subWindows) window.second->HideFrame();
}

// Neither hides nor closes the windows, and leaves their entries in the front lists and the
// run-time table.
void CFixedWindow::ClearSubWindows() { m_subWindows.clear(); }

void CFixedWindow::CloseSubWindows() {
    for (const auto& window : m_subWindows) window.second->CloseAll();
}

CWindowButton* CFixedWindow::AddButton(const std::string& typeName, const std::string& childName) {
    // A window without a GUI cannot make buttons and gets null, just as for an unknown type.
    CWindowButton* button = m_gui ? m_gui->CreateButtonVariant(typeName) : nullptr;
    if (!button) return nullptr;
    m_buttons.emplace_back(Lower(childName), button);
    button->AttachTo(m_node);
    m_frontA.push_back(button);
    return button;
}

void CFixedWindow::BringChildToFront(const std::string& name) {
    CGuiElement* child = FindChild(name);
    if (!child) return;
    child->AttachTo(m_node);
    // Removing any earlier entry first keeps the child once in m_frontB, now at its end. A
    // declared child also stays in m_frontA, so passes over both lists reach it twice.
    Erase(m_frontB, child);
    m_frontB.push_back(child);
}
