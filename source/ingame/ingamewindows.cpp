// CIngameWindows: the in-game screen's windows, and the save panel of its own.
#include "source/ingame/ingamewindows.h"

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/ingamemessages.h"
#include "source/ingame/messagelogwindow.h"
#include "source/ingame/messagepopupwindow.h"
#include "source/ingame/messagesettingswindow.h"

// ---- The save panel ----

CSavePanelWindow::CSavePanelWindow(CGui* gui, CGameIdler& screen)
    : CWindowBinding(gui, WINDOW_TYPE), m_screen(screen), m_callback(this, [] {
          // The handler table is filled in by a lambda called on the spot, because the callback
          // takes it complete in the initialiser list. Only clicks are handled.
          CMemberCallback<CSavePanelWindow>::Handlers handlers;
          handlers.onClick = &CSavePanelWindow::OnClick;
          return handlers;
      }()) {
    // The buttons are bound in the body, when m_callback is already constructed. BindButtons copes
    // with a null window.
    BindButtons(GetWindow());
}

// Every panel bound here shares the one callback, so its buttons must be named "save" and "cancel"
// for OnClick to tell them apart. This object has to outlive their clicks.
void CSavePanelWindow::BindButtons(CFixedWindow* panel) {
    if (!panel) return;
    Bind(panel, "save", &m_callback);
    Bind(panel, "cancel", &m_callback);
}

void CSavePanelWindow::OnClick(CGuiElement* button) {
    // A null button yields the empty name, which matches neither branch.
    const std::string name = button ? button->GetName() : std::string();
    if (name == "save") {
        m_screen.OnSaveButton();
    } else if (name == "cancel") {
        m_screen.CloseSavePanel();
    }
}

void CSavePanelWindow::Update() {
    CFixedWindow* window = GetWindow();
    // A hidden panel shows no notice when it opens again.
    if (!window || !window->FindChild("notice")) return;
    if (!window->IsShown()) {
        SetText(window, "notice", std::string());
        return;
    }
    const std::string& notice = m_screen.GetNotice();
    // An empty notice is written as empty text directly instead of being looked up as a key.
    SetText(window, "notice", notice.empty() ? std::string() : LocalizeKey(notice));
}

// ---- The windows ----

CIngameWindows::CIngameWindows(CGui* gui, CGameIdler& screen)
    : m_screen(screen),
      m_log(std::make_unique<CMessageLogWindow>(gui, screen.GetMessages())),
      m_popup(std::make_unique<CMessagePopupWindow>(gui, screen.GetMessages())),
      m_settings(std::make_unique<CMessageSettingsWindow>(gui, screen.GetMessages())),
      m_savePanel(std::make_unique<CSavePanelWindow>(gui, screen)),
      m_notice(gui, NOTICE_TYPE),
      m_pause(gui, PAUSE_TYPE) {}

// Defaulted here and not in the header, where the message window classes are only declared:
// unique_ptr needs the complete types to delete them.
CIngameWindows::~CIngameWindows() = default;

void CIngameWindows::Update(float frameSeconds) {
    m_log->Update();
    m_popup->Update();
    m_settings->Update();
    m_savePanel->Update();
    UpdateNotice(frameSeconds);
    UpdatePause();
}

void CIngameWindows::UpdatePause() {
    CFixedWindow* window = m_pause.GetWindow();
    if (!window) return;
    if (!m_screen.IsPaused()) {
        if (window->IsShown()) m_pause.Hide();
        return;
    }
    const std::string& texts = m_screen.GetPauseText();
    const std::string shown = texts.empty() ? LocalizeKey("PAUSED") : texts;
    // The text is set only when it differs from the last one. m_pauseShown survives hiding, so
    // pausing again with the same text just shows the box.
    if (shown != m_pauseShown) {
        m_pause.SetText(window, "text", shown);
        m_pauseShown = shown;
    }
    // The box is raised only as it goes from hidden to shown, so a window brought up during the
    // pause is not covered again on the next frame.
    if (!window->IsShown()) {
        m_pause.Show();
        window->BringToFront();
    }
}

void CIngameWindows::UpdateNotice(float frameSeconds) {
    // The newest of this frame's notices wins; the autosave's holds while it lasts.
    std::string given;
    // Comparing serials instead of texts lets the same notice, given twice, restart its time.
    if (m_screen.GetNoticeSerial() != m_seenNoticeSerial) {
        m_seenNoticeSerial = m_screen.GetNoticeSerial();
        given = m_screen.GetNotice();
    }
    if (m_screen.WasScreenshotTaken()) given = "SCREENSHOT_TAKEN";
    // The order of the tests decides: if all three happen in one frame, "MAP_SAVED" replaces the
    // screenshot text, which replaced the screen's notice.
    if (m_screen.WasMapSaved()) given = "MAP_SAVED";
    if (!given.empty()) {
        m_shownNotice = given;
        m_noticeLeft = NOTICE_SECONDS;
    } else if (m_noticeLeft > 0.0f) {
        // The frame that gives a notice does not count down. With frames of 0.5 seconds, 3.0 falls
        // to 2.5 on the next frame and reaches 0 on the sixth, which clears the text.
        m_noticeLeft -= frameSeconds;
        if (m_noticeLeft <= 0.0f) m_shownNotice.clear();
    }
    // The autosave text overwrites a running notice but not its timer. If 2.0 seconds were left
    // and the autosave takes 0.5, "AUTOSAVING" stays for the remaining 1.5; with no time left it
    // goes as soon as the autosave ends.
    if (m_screen.IsAutosaving())
        m_shownNotice = "AUTOSAVING";
    else if (m_shownNotice == "AUTOSAVING" && m_noticeLeft <= 0.0f)
        m_shownNotice.clear();
    // The window is asked for only now, so GetShownNotice() stays right even without one.
    CFixedWindow* window = m_notice.GetWindow();
    if (!window) return;
    if (m_shownNotice.empty()) {
        if (window->IsShown()) m_notice.Hide();
        return;
    }
    m_notice.SetText(window, "notice_text", LocalizeKey(m_shownNotice));
    if (!window->IsShown()) m_notice.Show();
}

// ---- The screen's operations on its windows ----

CIngameWindows* CGameIdler::GetWindows() {
    // The windows are made on first use. While there is no GUI the result is null and the next
    // call tries again, which is why callers test it.
    if (!m_windows) {
        CGui* gui = GetGui();
        if (gui) m_windows = std::make_unique<CIngameWindows>(gui, *this);
    }
    return m_windows.get();
}

void CGameIdler::ToggleMessageLog() {
    // The log's own state flips even without a GUI; the window is then updated at once instead of
    // waiting for the next frame.
    m_messages->GetLog().Toggle();
    if (CIngameWindows* windows = GetWindows()) windows->GetLog().Update();
}

void CGameIdler::OpenMessageSettings() {
    if (CIngameWindows* windows = GetWindows()) windows->GetSettings().Open();
}

void CGameIdler::CloseMessageSettings() {
    if (CIngameWindows* windows = GetWindows()) windows->GetSettings().Close();
}

void CGameIdler::ToggleMessageSettings() {
    CIngameWindows* windows = GetWindows();
    if (!windows) return;
    windows->GetSettings().IsShown() ? windows->GetSettings().Close() : windows->GetSettings().Open();
}
