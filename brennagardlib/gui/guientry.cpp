// CGuiEntry: the entry's selection and the list-item operations forwarded to its window.
#include "brennagardlib/gui/guientry.h"

#include <algorithm>

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"

// Wraps one window, made by type name, and passes the list-item operations on to it. The window
// pointer is null without a GUI, when creation fails and after Close, so every forwarder tests it
// and then does nothing or answers 0, null or false. The selected and shown flags live in the
// entry itself and work without a window.
CGuiEntry::CGuiEntry(CGui* gui, const std::string& windowType) {
    if (gui) m_window = gui->CreateWindow(windowType, nullptr);
}

CGuiEntry::~CGuiEntry() {
    if (m_window) m_window->CloseAll();
}

void CGuiEntry::RemoveListener(CGuiEntryListener* listener) {
    // A listener added twice loses one registration per call.
    auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found != m_listeners.end()) m_listeners.erase(found);
}

void CGuiEntry::Select() {
    // Set before the round, so a listener that asks IsSelected already sees the new state.
    m_selected = true;
    // A copy: a listener may remove itself while it is told.
    const std::vector<CGuiEntryListener*> listeners = m_listeners;
    for (CGuiEntryListener* listener : listeners) listener->OnEntrySelected(this);
}

void CGuiEntry::Deselect() {
    m_selected = false;
    const std::vector<CGuiEntryListener*> listeners = m_listeners;
    for (CGuiEntryListener* listener : listeners) listener->OnEntryDeselected(this);
}

void CGuiEntry::SetViewName(const std::string& viewName) {
    if (m_window) m_window->SetViewName(viewName);
}

void CGuiEntry::SetPosition(uint32_t position) {
    if (m_window) m_window->SetPosition(position);
}

void CGuiEntry::Close() {
    if (!m_window) return;
    m_window->CloseAll();
    // Makes a second Close do nothing and keeps the destructor from closing the window again.
    m_window = nullptr;
}

uint32_t CGuiEntry::GetSize() const { return m_window ? m_window->GetSize() : 0; }

void CGuiEntry::Show() {
    // Set even without a window, so IsShown tells what was last asked for.
    m_shown = true;
    if (m_window) m_window->Show();
}

void CGuiEntry::ShowFrame() {
    m_shown = true;
    if (m_window) m_window->ShowFrame();
}

void CGuiEntry::Hide() {
    m_shown = false;
    if (m_window) m_window->Hide();
}

void CGuiEntry::HideFrame() {
    // Shares the flag with Hide: IsShown does not tell the two apart.
    m_shown = false;
    if (m_window) m_window->HideFrame();
}

uint32_t CGuiEntry::GetPosition() const { return m_window ? m_window->GetPosition() : 0; }

void CGuiEntry::AttachToNode(CSceneObject* node) {
    if (m_window) m_window->AttachTo(node);
}

CSceneObject* CGuiEntry::GetParentNode() const { return m_window ? m_window->GetParentNode() : nullptr; }

void CGuiEntry::BringToFront() {
    if (m_window) m_window->BringToFront();
}

bool CGuiEntry::Contains(const CGuiElement* element) const { return m_window && m_window->Contains(element); }
