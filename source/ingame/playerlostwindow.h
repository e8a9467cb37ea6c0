// CPlayerLostWindow: the panel of a multiplayer game that tells the players that others dropped out or
// that the host is gone, pauses the game and offers to go on, to save or to resign.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/session/sessionlistener.h"
#include "source/ingame/windowbinding.h"

class CFixedWindow;
class CGameIdler;
class CSession;

// Made by the in-game screen of a multiplayer game on the window type "player_lost_window" (hidden) and
// listening to the session until it goes. Players lost (code 5): the window names them, the game pauses
// and a chat note tells everybody; the host hands their seats back to the computer. Host lost (code 3):
// the game is held paused for good; only saving and resigning remain.
class CPlayerLostWindow : public CSessionListener, private CWindowBinding {
public:
    static constexpr const char* WINDOW = "player_lost_window";

    // The session may be null (tests of the window alone); it is not owned.
    CPlayerLostWindow(CGameIdler& screen, CSession* session);
    ~CPlayerLostWindow() override;
    CPlayerLostWindow(const CPlayerLostWindow&) = delete;
    CPlayerLostWindow& operator=(const CPlayerLostWindow&) = delete;

    // Stops listening when the session is still the current one (a replaced session is gone).
    void Detach(const CSession* current);

    void OnSessionEvent(int32_t event) override;
    void OnApplicationMessage() override {}
    // What the two notifications do.
    void OnPlayersLost();
    void OnServerLost();

    // The buttons.
    void OnContinue();
    void OnSave();
    void OnQuit();

    using CWindowBinding::GetWindow;
    using CWindowBinding::IsShown;
    // The texts shown last.
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetDescription() const { return m_description; }
    // The names of the last players lost, run together as the description names them.
    const std::string& GetLostNames() const { return m_lostNames; }

private:
    void SetTexts(const std::string& title, const std::string& description);

    CGameIdler& m_screen;
    CSession* m_session;
    CMemberCallback<CPlayerLostWindow> m_continueCallback;
    CMemberCallback<CPlayerLostWindow> m_saveCallback;
    CMemberCallback<CPlayerLostWindow> m_quitCallback;
    std::string m_title;
    std::string m_description;
    std::string m_lostNames;
};
