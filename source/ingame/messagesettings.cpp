// The message settings list and the per-type window.
#include "source/ingame/messagesettings.h"

#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/session/messagehandler.h"

// Edits the priorities of message types, either in a filtered list or in a window for a single
// type. The list holds the handler's own type objects as plain pointers, so Rebuild must run again
// if those are replaced. A click in the list changes the type at once and Close writes the file,
// while the window keeps its choice to itself until Ok.
void CMessageSettingsList::Rebuild() {
    m_entries.clear();
    for (CMessageType* type : CMessageHandler::GetInstance()->GetMessageTypes()) {
        if (m_filter == ALL_CATEGORIES || type->GetCategory() == m_filter) m_entries.push_back(type);
    }
}

void CMessageSettingsList::SetFilter(int32_t filter) {
    if (filter < 0 || filter > ALL_CATEGORIES) return;
    m_filter = filter;
    Rebuild();
}

void CMessageSettingsList::ClickPriority(int32_t entry, int32_t icon) {
    if (entry < 0 || entry >= static_cast<int32_t>(m_entries.size()) || icon < 1 || icon > 4) return;
    m_entries[static_cast<size_t>(entry)]->SetPriority(icon);
}

void CMessageSettingsList::Close() { CMessageHandler::GetInstance()->WriteMessageTypes(); }

CMessageSettingWindow::CMessageSettingWindow(CMessageType& type)
    : m_type(type), m_pressed(type.GetPriority() >= 1 && type.GetPriority() <= 4 ? type.GetPriority() : 0) {}

void CMessageSettingWindow::ClickIcon(int32_t icon) {
    if (icon >= 1 && icon <= 4) m_pressed = icon;
}

void CMessageSettingWindow::Ok() {
    // A pressed icon of 0 means the type's priority lay outside 1..4 and no icon was clicked.
    if (m_pressed > 0) m_type.SetPriority(m_pressed);
    m_done = true;
    CMessageHandler::GetInstance()->WriteMessageTypes();
}

bool ResetMessageSettings() {
    // False covers both a missing file and a failed deletion.
    if (!platform::PathExists(CMessageHandler::CUSTOM_TYPES_FILE)) return false;
    return platform::DeleteFile(CMessageHandler::CUSTOM_TYPES_FILE);
}
