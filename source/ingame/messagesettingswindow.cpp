// CMessageSettingsWindow: the message settings list and the window of one type.
#include "source/ingame/messagesettingswindow.h"

#include <string>

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/session/messagehandler.h"
#include "source/ingame/ingamemessages.h"

namespace {

// The icon button of a priority (1..4).
std::string IconName(int32_t priority) { return "messageicon_priority" + std::to_string(priority); }

// The priority of an icon button, 0 for any other element.
int32_t IconPriority(const CGuiElement* element) {
    // A null element gets the empty name, which equals no icon name, so it falls through to 0 like
    // any foreign element.
    const std::string name = element ? element->GetName() : std::string();
    for (int32_t priority = 1; priority <= 4; ++priority) {
        if (name == IconName(priority)) return priority;
    }
    return 0;
}

// Builds the name used both to bind a tab and to recognise its click: filter 3 gives "category_3",
// ALL_CATEGORIES gives "category_all".
std::string TabName(int32_t filter) {
    return filter == CMessageSettingsList::ALL_CATEGORIES ? "category_all"
                                                          : "category_" + std::to_string(filter);
}

}  // namespace

// Two callbacks are needed because the icons in the list rows and those in the type window have
// the same names. A row's icon must reach OnClick, which looks for its row, and the type window's
// icon must reach OnTypeWindowClick, which has no row to look for.
CMessageSettingsWindow::CMessageSettingsWindow(CGui* gui, CIngameMessages& messages)
    : CWindowBinding(gui, WINDOW_TYPE),
      m_messages(messages),
      m_typeWindow(gui, TYPE_WINDOW),
      m_callback(this,
                 [] {
                     CMemberCallback<CMessageSettingsWindow>::Handlers handlers;
                     handlers.onClick = &CMessageSettingsWindow::OnClick;
                     handlers.onRightClick = &CMessageSettingsWindow::OnRightClick;
                     return handlers;
                 }()),
      m_typeCallback(this, [] {
          CMemberCallback<CMessageSettingsWindow>::Handlers handlers;
          handlers.onClick = &CMessageSettingsWindow::OnTypeWindowClick;
          return handlers;
      }()) {
    if (CFixedWindow* window = GetWindow()) {
        Bind(window, "close_button", &m_callback);
        // The bound is inclusive because ALL_CATEGORIES is itself a tab, the last one.
        for (int32_t filter = 0; filter <= CMessageSettingsList::ALL_CATEGORIES; ++filter) {
            // The tabs are optional: a window without them shows every type.
            if (window->FindChild(TabName(filter))) Bind(window, TabName(filter), &m_callback);
        }
    }
    if (CFixedWindow* window = m_typeWindow.GetWindow()) {
        for (int32_t priority = 1; priority <= 4; ++priority)
            Bind(window, IconName(priority), &m_typeCallback);
        Bind(window, "ok_button", &m_typeCallback);
        Bind(window, "cancel_button", &m_typeCallback);
    }
}

// Rebuild has to come before Fill, which makes its rows from the entries of the settings list.
void CMessageSettingsWindow::Open() {
    if (!GetWindow()) return;
    m_messages.GetSettingsList().Rebuild();
    Fill();
    Show();
}

void CMessageSettingsWindow::Close() {
    // Without this test a second call would close the settings list again, although the window is
    // already hidden.
    if (!IsShown()) return;
    m_messages.GetSettingsList().Close();
    Hide();
}

// Makes one row per entry of the settings list. The index in m_rows is the index in GetEntries,
// and the click handlers rely on that, so a change of the entries must be followed by a new Fill.
void CMessageSettingsWindow::Fill() {
    CListBoxElement* list = List(LIST);
    // Emptied before the list is looked at, so that no pointer to an earlier row stays behind when
    // the list element is missing.
    m_rows.clear();
    if (!list) return;
    list->Clear();
    for (const CMessageType* type : m_messages.GetSettingsList().GetEntries()) {
        auto* entry = new CGuiEntry(GetGui(), ROW_TYPE);
        CFixedWindow* row = entry->GetWindow();
        // Pushed even when null: skipping a row without a window would shift the later ones, and a
        // click on them would change the wrong message type.
        m_rows.push_back(row);
        list->AddItem(entry, false);
        if (!row) continue;
        SetText(row, "text", CMessageHandler::GetSetupText(*type));
        Bind(row, "message", &m_callback);
        for (int32_t priority = 1; priority <= 4; ++priority) Bind(row, IconName(priority), &m_callback);
        ShowPressed(row, type->GetPriority());
    }
    list->Relayout();
    if (CFixedWindow* window = GetWindow()) {
        const int32_t filter = m_messages.GetSettingsList().GetFilter();
        for (int32_t tab = 0; tab <= CMessageSettingsList::ALL_CATEGORIES; ++tab) {
            // FindChild is asked first because a tab may be missing. The tab of the current filter
            // is disabled, which marks it as chosen and leaves the others clickable.
            auto* button = window->FindChild(TabName(tab)) ? window->GetButton(TabName(tab)) : nullptr;
            if (button) tab == filter ? button->Disable() : button->Enable();
        }
    }
}

// Serves the rows and the type window alike. With priority 3, icon 3 is disabled and 1, 2 and 4
// are enabled; a priority outside 1..4 leaves all four enabled.
void CMessageSettingsWindow::ShowPressed(CFixedWindow* window, int32_t priority) const {
    for (int32_t icon = 1; icon <= 4; ++icon) {
        CWindowButton* button =
            window && window->FindChild(IconName(icon)) ? window->GetButton(IconName(icon)) : nullptr;
        if (!button) continue;
        icon == priority ? button->Disable() : button->Enable();
    }
}

// The result also serves as an index into the entries of the settings list.
int32_t CMessageSettingsWindow::FindRow(const CGuiElement* element) const {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i] && m_rows[i]->Contains(element)) return static_cast<int32_t>(i);
    }
    return -1;
}

void CMessageSettingsWindow::OnClick(CGuiElement* element) {
    const std::string name = element ? element->GetName() : std::string();
    if (name == "close_button") {
        Close();
        return;
    }
    for (int32_t filter = 0; filter <= CMessageSettingsList::ALL_CATEGORIES; ++filter) {
        if (name != TabName(filter)) continue;
        m_messages.GetSettingsList().SetFilter(filter);
        // The new filter changes the entries, so the rows must be made anew before the next click
        // is matched to one.
        Fill();
        return;
    }
    const int32_t row = FindRow(element);
    const int32_t priority = IconPriority(element);
    // A click on the "message" element finds a row but no priority, so it ends here.
    if (row < 0 || priority == 0) return;
    CMessageSettingsList& settings = m_messages.GetSettingsList();
    settings.ClickPriority(row, priority);
    // The priority is read back from the entry instead of taken from the click, so the icons show
    // what the settings hold.
    ShowPressed(m_rows[static_cast<size_t>(row)],
                settings.GetEntries()[static_cast<size_t>(row)]->GetPriority());
}

void CMessageSettingsWindow::OnRightClick(CGuiElement* element) {
    const int32_t row = FindRow(element);
    const auto& entries = m_messages.GetSettingsList().GetEntries();
    // The row is checked against the entries as well, as it was found in m_rows and not in them.
    if (row >= 0 && row < static_cast<int32_t>(entries.size()))
        m_messages.OpenTypeWindow(*entries[static_cast<size_t>(row)]);
}

void CMessageSettingsWindow::Update() {
    CMessageSettingWindow* open = m_messages.GetTypeWindow();
    CFixedWindow* window = m_typeWindow.GetWindow();
    if (!open) {
        // Forgetting the type makes the next opening set the title and show the window again, even
        // for the same type.
        m_boundType = nullptr;
        if (m_typeWindow.IsShown()) m_typeWindow.Hide();
        return;
    }
    if (!window) return;
    // Only the address is compared, so the title is set once per opened type and not on each call.
    if (m_boundType != &open->GetType()) {
        m_boundType = &open->GetType();
        m_typeWindow.SetText(window, "title_text", CMessageHandler::GetSetupText(open->GetType()));
        m_typeWindow.Show();
    }
    ShowPressed(window, open->GetPressedIcon());
}

void CMessageSettingsWindow::OnTypeWindowClick(CGuiElement* element) {
    CMessageSettingWindow* open = m_messages.GetTypeWindow();
    if (!open) return;
    const std::string name = element ? element->GetName() : std::string();
    if (name == "ok_button" || name == "cancel_button") {
        // The type window is closed first, so that the Fill below reads the priorities as they
        // stand after OK or Cancel.
        m_messages.CloseTypeWindow(name == "ok_button");
        // A priority set in the type window shows in the list at once.
        if (IsShown()) Fill();
        // Brings the type window in line within this click instead of at the next frame.
        Update();
        return;
    }
    if (const int32_t priority = IconPriority(element)) open->ClickIcon(priority);
    Update();
}
