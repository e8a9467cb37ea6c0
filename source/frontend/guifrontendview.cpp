// CGuiFrontEndView: the front end's windows on the GUI framework.
#include "source/frontend/guifrontendview.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/clickableelement.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/guieventqueue.h"
#include "brennagardlib/gui/guiiconelement.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/textbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/session/inputevent.h"

namespace {

const char* const SOURCE = "guifrontendview";

CMemberCallback<CGuiFrontEndView>::Handlers ClickHandlers(void (CGuiFrontEndView::*handler)(CGuiElement*)) {
    CMemberCallback<CGuiFrontEndView>::Handlers handlers;
    handlers.onClick = handler;
    return handlers;
}

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find('/', start);
        parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

const char* const CGuiFrontEndView::ROW_BUTTONS[] = {"bookmark", "save_game", "portrait", "frame", "shield"};

CGuiFrontEndView::CGuiFrontEndView(CGui& gui)
    : m_gui(gui), m_callback(this, ClickHandlers(&CGuiFrontEndView::OnClick)) {}

CGuiFrontEndView::~CGuiFrontEndView() {
    for (auto& window : m_windows) {
        if (window.second && m_gui.IsLive(window.second)) window.second->Close();
    }
}

bool CGuiFrontEndView::CreateWindow(const std::string& type) {
    DestroyWindow(type);
    CFixedWindow* window = m_gui.CreateTopWindow(type);
    if (!window) return false;
    m_windows[type] = window;
    return true;
}

void CGuiFrontEndView::Forget(const std::string& prefix) {
    for (auto it = m_paths.begin(); it != m_paths.end();) {
        if (it->second.compare(0, prefix.size(), prefix) == 0) {
            m_values.erase(it->first);
            it = m_paths.erase(it);
        } else {
            ++it;
        }
    }
}

void CGuiFrontEndView::DestroyWindow(const std::string& type) {
    auto it = m_windows.find(type);
    if (it == m_windows.end()) return;
    if (it->second && m_gui.IsLive(it->second)) {
        it->second->Hide();
        it->second->Close();
    }
    m_windows.erase(it);
    Forget(type + "/");
}

CGuiElement* CGuiFrontEndView::Find(const std::string& path) const {
    const std::vector<std::string> parts = Split(path);
    auto top = m_windows.find(parts.front());
    if (top == m_windows.end() || !m_gui.IsLive(top->second)) return nullptr;
    CGuiElement* element = top->second;
    for (size_t i = 1; i < parts.size() && element; ++i) {
        auto* window = dynamic_cast<CFixedWindow*>(element);
        if (!window) return nullptr;
        // A name may be a sub-window, a list or another child: the sub-windows are tried without the
        // message a missing one gives.
        CGuiElement* next = window->GetSubWindow(parts[i]);
        if (!next) next = window->GetListBox(parts[i]);
        if (!next) next = window->FindChild(parts[i]);
        element = next;
    }
    // The menus ask for their elements every frame: a missing one is said once.
    if (!element && m_gui.FirstReport("menus", path))
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_DEBUG)
            << "The menus have no element " << path << "." << std::endl;
    return element;
}

void CGuiFrontEndView::SetShown(const std::string& path, bool shown) {
    if (CGuiElement* element = Find(path)) {
        if (shown)
            element->Show();
        else
            element->Hide();
    }
}

void CGuiFrontEndView::SetClosed(const std::string& path, bool closed) {
    // A closed element stays hidden; opening it leaves the showing to its parent.
    if (closed) SetShown(path, false);
}

void CGuiFrontEndView::SetText(const std::string& path, const std::string& text) {
    CGuiElement* element = Find(path);
    if (auto* box = dynamic_cast<CInstantTextBox*>(element)) {
        box->SetText(text);
    } else if (auto* button = dynamic_cast<CWindowButton*>(element)) {
        button->SetText(text);
    }
}

void CGuiFrontEndView::SetButtonState(const std::string& path, int32_t state) {
    CGuiElement* element = Find(path);
    if (!element) return;
    element->SetEnabled(state == 0);
    // A button shows it too: the disabled frame while it takes no clicks.
    if (auto* button = dynamic_cast<CClickableElement*>(element)) {
        if (state == 0 && button->IsDisabled()) button->Enable();
        if (state != 0 && !button->IsDisabled()) button->Disable();
    }
}

void CGuiFrontEndView::SetFrame(const std::string& path, int32_t frame) {
    if (auto* button = dynamic_cast<CWindowButton*>(Find(path))) button->SetSpriteValue(frame);
}

void CGuiFrontEndView::SetUserValue(const std::string& path, int32_t value) {
    if (CGuiElement* element = Find(path)) m_values[element] = value;
}

void CGuiFrontEndView::ClearList(const std::string& path) {
    if (auto* list = dynamic_cast<CListBoxElement*>(Find(path))) {
        Forget(path + "/");
        list->Clear();
    }
}

void CGuiFrontEndView::AddListEntry(const std::string& path, const SFrontEndListEntry& entry) {
    auto* list = dynamic_cast<CListBoxElement*>(Find(path));
    if (!list) return;
    auto* row = new CGuiEntry(&m_gui, entry.type);
    CFixedWindow* window = row->GetWindow();
    if (window) {
        for (const auto& text : entry.texts) {
            if (CInstantTextBox* box = window->GetInstantTextBox(text.first)) box->SetText(text.second);
        }
        for (const char* name : ROW_BUTTONS) {
            CGuiElement* button = window->FindChild(name);
            if (!button) continue;
            Bind(button, path + "/" + name);
            m_values[button] = entry.userValue;
        }
        if (entry.frame >= 0) {
            if (auto* frame = dynamic_cast<CWindowButton*>(window->FindChild("frame")))
                frame->SetSpriteValue(entry.frame);
        }
    }
    list->AddItem(row, true);
}

void CGuiFrontEndView::SelectListEntry(const std::string& path, int32_t index) {
    auto* list = dynamic_cast<CListBoxElement*>(Find(path));
    if (!list) return;
    const std::vector<CGuiEntry*>& items = list->GetItems();
    for (size_t i = 0; i < items.size(); ++i) items[i]->SetSelected(static_cast<int32_t>(i) == index);
}

int32_t CGuiFrontEndView::GetListSize(const std::string& path) const {
    auto* list = dynamic_cast<CListBoxElement*>(Find(path));
    return list ? static_cast<int32_t>(list->GetItemCount()) : 0;
}

void CGuiFrontEndView::Bind(CGuiElement* element, const std::string& path) {
    auto* icon = dynamic_cast<CGuiIconElement*>(element);
    if (!icon) return;
    icon->RemoveCallback(&m_callback);
    icon->AddCallback(&m_callback);
    m_paths[element] = path;
}

void CGuiFrontEndView::BindClick(const std::string& path) {
    if (CGuiElement* element = Find(path)) Bind(element, path);
}

void CGuiFrontEndView::OnClick(CGuiElement* element) {
    auto path = m_paths.find(element);
    if (path == m_paths.end() || !m_click) return;
    auto value = m_values.find(element);
    // Copies: the handler may rebuild the windows.
    const std::string clicked = path->second;
    m_click(clicked, value == m_values.end() ? 0 : value->second);
}

void CGuiFrontEndView::Update(std::vector<CInputEvent>& input, CMouseDevice* mouse,
                              CKeyboardDevice* keyboard) {
    if (!mouse || !keyboard) return;
    CGuiEventQueue queue;
    for (const CInputEvent& record : input) queue.Push(record);
    m_gui.Update(mouse, keyboard, queue);
    input.clear();
    for (const CInputEvent& record : queue.GetRecords()) {
        if (!record.IsConsumed()) input.push_back(record);
    }
}
