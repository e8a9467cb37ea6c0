// CGameIdler: saving (the automatic save on its schedule, manual saves from the game menu), the F11
// screenshot and the map pictures, the popup list and the quit and resign questions.
#include <algorithm>
#include <memory>
#include <ostream>

#include "brennagardlib/core/bitmap.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/guiwindow.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/platform/filesystem.h"
#include "source/ingame/dialog.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/ingamewindows.h"
#include "source/ingame/mappicture.h"
#include "source/ingame/savegamenames.h"

namespace {

// The log lines of saving and pictures name this source.
const char* const SOURCE = "vx3idler";
// The log category of save failures.
constexpr uint32_t LOGCAT_SAVE = 65539;
// The log categories of the picture lines.
constexpr uint32_t LOGCAT_PICTURE = 3;
constexpr uint32_t LOGCAT_PICTURE_ERROR = 4096;
constexpr int32_t CURSOR_NORMAL = 0;
constexpr int32_t CURSOR_BUSY = 1;
// After a picture of a kind, this many frames (the current one included) drop requests of that kind.
constexpr int32_t PICTURE_COOLDOWN = 10;
// The key codes of the picture keys, matched whole on key-down records only: the character records of
// "z" and "{" carry the same numbers.
constexpr int32_t KEY_F11 = 122;
constexpr int32_t KEY_F12 = 123;

// Process-wide: they outlast the in-game screen.
int32_t g_screenshotCooldown = 0;
int32_t g_mapPictureCooldown = 0;

}  // namespace

std::string CGameIdlerHost::GetSaveFolder() const { return GetCurrentSaveFolder(); }

bool CGameIdlerHost::FileExists(const std::string& path) const { return platform::PathExists(path); }

// ---- Automatic save ----

void CGameIdler::SaveGame() {
    if (!m_autosaveRequest) return;
    if (!m_autosaving) {
        // The notice is drawn in this frame; the file is written in the next.
        m_autosaving = true;
        return;
    }
    // Other machines keep the notice until the host's end of the save arrives.
    if (!m_host.IsHost()) return;
    m_autosaveRequest = false;
    m_autosaving = false;
    m_host.SetCursor(CURSOR_BUSY);
    const SAutosaveSwitches switches = m_host.GetAutosaveSwitches();
    CDate date;
    m_host.GetDate(date);
    WriteAutosaveFiles(
        m_host.GetSaveFolder(), switches.keepAll, date,
        [this](const std::string& path, std::string& error) { return m_host.WriteGameSave(path, error); });
    m_host.SetCursor(CURSOR_NORMAL);
    if (m_multiplayer) m_host.PostAutosaveEnd();
    if (switches.saveMap) m_mapPictureRequest = 2;
}

// ---- Manual saves ----

std::string CGameIdler::GetSaveFolder() const { return m_host.GetSaveFolder(); }

std::string CGameIdler::GetSuggestedSaveName() const {
    CDate date;
    m_host.GetDate(date);
    return MakeSuggestedSaveName(m_host.GetPlayerTitleName(), date, m_multiplayer);
}

bool CGameIdler::WriteSaveFile(const std::string& path) {
    platform::MakeWritable(path);
    m_host.SetCursor(CURSOR_BUSY);
    std::string error;
    const bool written = m_host.WriteGameSave(path, error);
    if (!written) {
        Log(SOURCE, __LINE__, LOGCAT_SAVE)
            << "Failed to write save file File exception: " << error << std::endl;
        SetNotice("SAVE_FAILED");
        if (m_menu) m_menu->Hide();
    }
    m_host.SetCursor(CURSOR_NORMAL);
    // After a save the menu goes back to its main panel; after a failure the hidden menu shows it again.
    if (m_menu) ToggleMenu();
    // The screen's own panel closes after a save and stays open with its notice after a failure.
    if (written) CloseSavePanel();
    return written;
}

void CGameIdler::SaveAs(const std::string& typed) {
    std::string name;
    switch (MakeSaveFileName(typed, name)) {
        case SAVE_NAME_EMPTY:
            return;
        case SAVE_NAME_REFUSED:
            Log(SOURCE, __LINE__, LOGCAT_SAVE)
                << "Refused save name '" << typed << "': a save name is a plain file name of at most "
                << SAVE_NAME_MAX_BYTES << " bytes" << std::endl;
            SetNotice("SAVE_NAME_REFUSED");
            return;
        case SAVE_NAME_OK:
            break;
    }
    const std::string path = GetSaveFolder() + name;
    if (m_host.FileExists(path)) {
        AddPopup(new CConfirmSaveDialog(*this, name));
        return;
    }
    WriteSaveFile(path);
}

std::vector<std::string> CGameIdler::ListSaveGames() const {
    std::vector<platform::DirectoryEntry> entries = platform::ReadDirectory(GetSaveFolder());
    // Oldest first; the name keeps files of the same second in one order.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.m_writeTime != b.m_writeTime ? a.m_writeTime < b.m_writeTime : a.m_name < b.m_name;
    });
    std::vector<std::string> names;
    const std::string extension = SAVE_EXTENSION;
    for (const platform::DirectoryEntry& entry : entries) {
        const std::string& name = entry.m_name;
        if (entry.m_isDirectory || name.size() < extension.size() ||
            name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        names.push_back(name);
    }
    return names;
}

// ---- The game menu ----

void CGameIdler::ToggleMenu() {
    if (!m_menu) return;
    if (m_menu->IsShown()) {
        CloseMenu();
        return;
    }
    if (!m_multiplayer && !m_paused) TogglePauseRequest();
    m_menu->Show();
    m_menu->HideSubWindows();
    if (CGuiWindow* panel = m_menu->FindSubWindow("menu_panel")) panel->Show();
    m_menu->BringToFront();
    ClearSelection();
}

void CGameIdler::CloseMenu() {
    if (!m_menu) return;
    bool back = false;
    for (const char* sub : {"menu_save", "menu_message_settings"}) {
        if (CGuiWindow* window = m_menu->FindSubWindow(sub)) back = back || window->IsShown();
    }
    m_menu->Hide();
    if (back) ToggleMenu();
}

CFixedWindow* CGameIdler::FindSavePanel() const {
    if (m_menu && m_menu->FindChild("menu_save"))
        return dynamic_cast<CFixedWindow*>(m_menu->FindSubWindow("menu_save"));
    return m_windows ? m_windows->GetSavePanel().GetWindow() : nullptr;
}

void CGameIdler::OpenSavePanel() {
    if (m_menu && m_menu->FindChild("menu_save")) {
        m_menu->Show();
        m_menu->HideSubWindows();
    }
    GetWindows();
    CFixedWindow* panel = FindSavePanel();
    // The game menu's panel has its buttons bound by the main interface, the screen's own by itself.
    if (!panel) return;
    // A notice of an earlier try is not this panel's.
    m_notice.clear();
    if (CListBoxElement* games = panel->FindChild("games") ? panel->GetListBox("games") : nullptr) {
        games->Clear();
        m_saveEntries.clear();
        for (const std::string& file : ListSaveGames()) {
            auto* entry = new CGuiEntry(GetGui(), "save_game_entry");
            CFixedWindow* window = entry->GetWindow();
            CWindowButton* button = window && window->FindChild("game") ? window->GetButton("game") : nullptr;
            if (button) {
                const std::string label = GetSaveDisplayName(file);
                button->SetText(label);
                button->AddCallback(&m_saveEntryCallback);
                m_saveEntries.emplace_back(button, label);
            }
            games->AddItem(entry, false);
        }
        games->Relayout();
    }
    if (panel->FindChild("game_name")) {
        if (CEditBox* box = panel->GetEditBox("game_name")) {
            box->SetText(GetSuggestedSaveName());
            box->RequestFocus();
        }
    }
    panel->Show();
    if (m_menu && m_menu->IsShown() && m_menu->Contains(panel)) {
        m_menu->BringToFront();
    } else {
        panel->BringToFront();
    }
}

void CGameIdler::CloseSavePanel() {
    if (m_windows) m_windows->GetSavePanel().Hide();
    // The game menu's panel goes back to the menu's main panel.
    if (m_menu && m_menu->IsShown() && m_menu->FindChild("menu_save")) {
        if (CGuiWindow* panel = m_menu->FindSubWindow("menu_save")) {
            if (panel->IsShown()) ToggleMenu();
        }
    }
}

void CGameIdler::OnSaveEntryClicked(CGuiElement* button) {
    CFixedWindow* panel = FindSavePanel();
    for (const auto& entry : m_saveEntries) {
        if (entry.first != button) {
            entry.first->SetSelected(false);
            continue;
        }
        if (panel && panel->FindChild("game_name")) {
            if (CEditBox* box = panel->GetEditBox("game_name")) box->SetText(entry.second);
        }
    }
}

void CGameIdler::OnSaveButton() {
    CFixedWindow* panel = FindSavePanel();
    if (!panel || !panel->FindChild("game_name")) return;
    if (CEditBox* box = panel->GetEditBox("game_name")) SaveAs(box->GetText());
}

// ---- Pictures ----

void CGameIdler::ReadPictureKeys() {
    for (const CInputEvent& event : m_input) {
        if (!event.IsKeyEvent()) continue;
        const CKeyInput& key = event.GetKeyInput();
        if (key.GetMessage() != CKeyInput::MESSAGE_KEY_DOWN &&
            key.GetMessage() != CKeyInput::MESSAGE_SYSTEM_KEY_DOWN)
            continue;
        if (key.GetKey() == KEY_F11) m_screenshotRequest = true;
        if (key.GetKey() == KEY_F12) m_mapPictureRequest = 1;
    }
}

void CGameIdler::ResetPictureCooldowns() {
    g_screenshotCooldown = 0;
    g_mapPictureCooldown = 0;
}

void CGameIdler::TakeScreenshot() {
    if (!m_screenshotRequest || g_screenshotCooldown != 0) {
        m_screenshotRequest = false;
        if (g_screenshotCooldown > 0) --g_screenshotCooldown;
        return;
    }
    m_screenshotRequest = false;
    const std::string name =
        ChooseNumberedName(std::string(PICTURE_FOLDER) + "kaldera_",
                           [this](const std::string& path) { return m_host.FileExists(path); });
    if (name.empty()) {
        // Every number is taken: the request is dropped rather than tried again every frame.
        Log(SOURCE, __LINE__, LOGCAT_PICTURE_ERROR) << "Screenshot error.  All " << PICTURE_NUMBER_LIMIT
                                                    << " screenshot names are taken." << std::endl;
        return;
    }
    platform::MakeDirectory(PICTURE_FOLDER);
    std::string error;
    if (m_host.SaveBackBuffer(name, error)) {
        Log(SOURCE, __LINE__, LOGCAT_PICTURE) << "Screenshot taken: " << name << std::endl;
    } else {
        Log(SOURCE, __LINE__, LOGCAT_PICTURE) << "Failed taking screenshot: " << error << std::endl;
        Log(SOURCE, __LINE__, LOGCAT_PICTURE_ERROR) << "Screenshot error.  " << error << std::endl;
    }
    m_screenshotTaken = true;
    g_screenshotCooldown = PICTURE_COOLDOWN - 1;
}

void CGameIdler::SaveMapPicture() {
    const int32_t request = m_mapPictureRequest;
    m_mapPictureRequest = 0;
    if (request <= 0 || g_mapPictureCooldown != 0) {
        if (g_mapPictureCooldown > 0) --g_mapPictureCooldown;
        return;
    }
    std::string name;
    if (request == 1) {
        name = ChooseNumberedName(std::string(PICTURE_FOLDER) + "kaldera_map_",
                                  [this](const std::string& path) { return m_host.FileExists(path); });
        if (name.empty()) {
            // Every number is taken: the request is dropped rather than tried again every frame.
            Log(SOURCE, __LINE__, LOGCAT_PICTURE_ERROR)
                << "All " << PICTURE_NUMBER_LIMIT << " map picture names are taken." << std::endl;
            return;
        }
    } else {
        CDate date;
        m_host.GetDate(date);
        name = GetAutosavePictureName(date);
    }
    const CMap* map = m_host.GetMap();
    if (!map) {
        Log(SOURCE, __LINE__, LOGCAT_PICTURE_ERROR) << "No map for the map picture." << std::endl;
        return;
    }
    platform::MakeDirectory(PICTURE_FOLDER);
    const SAutosaveSwitches switches = m_host.GetAutosaveSwitches();
    SMapPictureLimits limits;
    limits.scaled = switches.saveMap;
    limits.maxWidth = switches.mapMaxWidth;
    limits.maxHeight = switches.mapMaxHeight;
    const CMapOwnerColours colours(*map, m_host.GetPlayerCharacter(),
                                   GetKeyboard() && GetKeyboard()->IsShiftDown());
    std::unique_ptr<CBitmap> image = BuildMapPicture(colours, limits);
    std::string error;
    if (!image) return;
    if (!WriteBitmapFile(*image, name, error)) {
        Log(SOURCE, __LINE__, LOGCAT_PICTURE_ERROR)
            << "Could not write the map picture " << name << ": " << error << std::endl;
        return;
    }
    Log(SOURCE, __LINE__, LOGCAT_PICTURE) << "Map look saved: " << name << std::endl;
    m_mapSaved = true;
    g_mapPictureCooldown = PICTURE_COOLDOWN - 1;
}

// ---- Popups and the leaving questions ----

void CGameIdler::AddPopup(CPopup* popup) {
    if (popup) m_popups.push_back(popup);
}

CDialog* CGameIdler::GetPopup(int32_t index) const { return dynamic_cast<CDialog*>(GetPopupAt(index)); }

void CGameIdler::UpdatePopups() {
    // A popup's poll may open another one: the list is walked by index and the new one is polled too.
    for (size_t i = 0; i < m_popups.size();) {
        CPopup* popup = m_popups[i];
        if (popup->Update()) {
            ++i;
            continue;
        }
        m_popups.erase(m_popups.begin() + static_cast<std::ptrdiff_t>(i));
        delete popup;
    }
}

void CGameIdler::OnQuitButton() { AddPopup(new CTitledKeyDialog(*this, "QUIT")); }

void CGameIdler::OnResignButton() { AddPopup(new CTitledKeyDialog(*this, "RESIGN")); }
