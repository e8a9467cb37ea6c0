// CIngameWindows: the in-game screen's windows on the GUI: the message log, the message pop-up and its
// tabs, the message settings with the window of one type, the save panel and the notices line.
#pragma once

#include <memory>
#include <string>

#include "brennagardlib/gui/membercallback.h"
#include "source/ingame/windowbinding.h"

class CGameIdler;
class CMessageLogWindow;
class CMessagePopupWindow;
class CMessageSettingsWindow;

// The save panel of its own (the game menu may bring one instead): the name box, the list of saves,
// the save and cancel buttons and the line of its notice.
class CSavePanelWindow : public CWindowBinding {
public:
    static constexpr const char* WINDOW_TYPE = "save_panel";

    CSavePanelWindow(CGui* gui, CGameIdler& screen);
    // Binds the save and cancel buttons of a panel (this one or the game menu's).
    void BindButtons(CFixedWindow* panel);
    // The frame: the notice line shows the screen's notice.
    void Update();

private:
    void OnClick(CGuiElement* button);

    CGameIdler& m_screen;
    CMemberCallback<CSavePanelWindow> m_callback;
};

class CIngameWindows {
public:
    // A notice shows this long (seconds) after it was given.
    static constexpr float NOTICE_SECONDS = 3.0f;
    static constexpr const char* NOTICE_TYPE = "notice_window";
    static constexpr const char* PAUSE_TYPE = "PauseText";

    CIngameWindows(CGui* gui, CGameIdler& screen);
    ~CIngameWindows();

    // The frame (after the screen's messages had theirs).
    void Update(float frameSeconds);

    CMessageLogWindow& GetLog() { return *m_log; }
    CMessagePopupWindow& GetPopup() { return *m_popup; }
    CMessageSettingsWindow& GetSettings() { return *m_settings; }
    CSavePanelWindow& GetSavePanel() { return *m_savePanel; }
    // The notice line's key ("" when none is shown) and its window.
    const std::string& GetShownNotice() const { return m_shownNotice; }
    CFixedWindow* GetNoticeWindow() const { return m_notice.GetWindow(); }
    // The pause box, shown while the game is paused.
    CFixedWindow* GetPauseWindow() const { return m_pause.GetWindow(); }

private:
    void UpdateNotice(float frameSeconds);
    // The pause box: while paused it shows the multiplayer pause texts, or "PAUSED" in a game of one
    // player, so that a player always sees why the date stands still.
    void UpdatePause();

    CGameIdler& m_screen;
    std::unique_ptr<CMessageLogWindow> m_log;
    std::unique_ptr<CMessagePopupWindow> m_popup;
    std::unique_ptr<CMessageSettingsWindow> m_settings;
    std::unique_ptr<CSavePanelWindow> m_savePanel;
    CWindowBinding m_notice;
    std::string m_shownNotice;
    float m_noticeLeft = 0.0f;
    int32_t m_seenNoticeSerial = 0;
    CWindowBinding m_pause;
    std::string m_pauseShown;
};
