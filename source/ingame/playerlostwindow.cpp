// CPlayerLostWindow: the notifications of lost players and of the lost host, and the three buttons.
#include "source/ingame/playerlostwindow.h"

#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/session.h"
#include "source/ingame/gameidler.h"

namespace {

CMemberCallback<CPlayerLostWindow>::Handlers OnRelease(void (CPlayerLostWindow::*handler)()) {
    CMemberCallback<CPlayerLostWindow>::Handlers handlers;
    handlers.onRelease = handler;
    return handlers;
}

}  // namespace

CPlayerLostWindow::CPlayerLostWindow(CGameIdler& screen, CSession* session)
    : CWindowBinding(screen.GetGui(), WINDOW),
      m_screen(screen),
      m_session(session),
      m_continueCallback(this, OnRelease(&CPlayerLostWindow::OnContinue)),
      m_saveCallback(this, OnRelease(&CPlayerLostWindow::OnSave)),
      m_quitCallback(this, OnRelease(&CPlayerLostWindow::OnQuit)) {
    if (CFixedWindow* window = GetWindow()) {
        Bind(window, "continue_button", &m_continueCallback);
        Bind(window, "save_button", &m_saveCallback);
        Bind(window, "quit_button", &m_quitCallback);
    }
    if (m_session) m_session->AddListener(this);
}

CPlayerLostWindow::~CPlayerLostWindow() {
    if (m_session) m_session->RemoveListener(this);
    // The window goes with the binding; its buttons must not call back into this object meanwhile.
    if (CFixedWindow* window = GetWindow()) {
        for (const char* name : {"continue_button", "save_button", "quit_button"}) {
            if (CWindowButton* button = window->FindChild(name) ? window->GetButton(name) : nullptr) {
                button->RemoveCallback(&m_continueCallback);
                button->RemoveCallback(&m_saveCallback);
                button->RemoveCallback(&m_quitCallback);
            }
        }
    }
}

void CPlayerLostWindow::Detach(const CSession* current) {
    if (m_session && m_session == current) m_session->RemoveListener(this);
    m_session = nullptr;
}

void CPlayerLostWindow::OnSessionEvent(int32_t event) {
    if (event == SESSION_EVENT_MACHINES_LOST) {
        OnPlayersLost();
    } else if (event == SESSION_EVENT_SERVER_LOST) {
        OnServerLost();
    }
}

void CPlayerLostWindow::SetTexts(const std::string& title, const std::string& description) {
    m_title = title;
    m_description = description;
    if (CFixedWindow* window = GetWindow()) {
        SetText(window, "Title", title);
        SetText(window, "Description", description);
    }
}

void CPlayerLostWindow::OnPlayersLost() {
    // The host hands the lost players' seats back to the computer (every machine hears the loss; the
    // host alone orders what follows, so that it is done once).
    const std::vector<std::string> names = m_screen.GetHost().TakeLostPlayers();
    if (names.empty()) return;
    m_lostNames.clear();
    for (const std::string& name : names) m_lostNames += name;
    SetTexts(LocalizeKey("PLAYER_LOST_TITLE"),
             LocalizeKeyWithArgs("PLAYER_LOST_DESC", "playername", m_lostNames, "", ""));
    if (CFixedWindow* window = GetWindow()) {
        window->Show();
        if (CGuiElement* button = window->FindChild("continue_button")) button->Show();
        window->BringToFront();
    }
    if (!m_screen.IsPaused())
        m_screen.GetHost().PostPauseGame(m_screen.GetHost().GetLocalPlayerName(), false, false);
    m_screen.PostChatNote(m_description);
}

void CPlayerLostWindow::OnServerLost() {
    // No host is left to order a pause: the screen holds its own, which no pausegame lifts.
    m_screen.HoldForcedPause();
    SetTexts(LocalizeKey("SERVER_LOST_TITLE"), LocalizeKey("SERVER_LOST_DESC"));
    CFixedWindow* window = GetWindow();
    if (!window) return;
    window->Show();
    window->BringToFront();
    if (CGuiElement* button = window->FindChild("continue_button")) button->Hide();
}

void CPlayerLostWindow::OnContinue() {
    if (m_screen.IsPaused())
        m_screen.GetHost().PostPauseGame(m_screen.GetHost().GetLocalPlayerName(), false, false);
    Hide();
}

void CPlayerLostWindow::OnSave() {
    m_screen.ToggleMenu();
    m_screen.OpenSavePanel();
}

void CPlayerLostWindow::OnQuit() { m_screen.OnResignButton(); }
