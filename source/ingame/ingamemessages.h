// CIngameMessages: the messages of the in-game screen: the receiver of posted messages with the message
// log, the pop-up window and the settings, and the screen operations of the messages' click actions.
#pragma once

#include <cstdint>
#include <memory>

#include "brennagardlib/session/messageclick.h"
#include "brennagardlib/session/messagehandler.h"
#include "source/ingame/messagelog.h"
#include "source/ingame/messagesettings.h"
#include "source/ingame/messagewindow.h"

class CGameIdler;
class CGameIdlerHost;

class CIngameMessages : public CMessageReceiver, public CMessageClickTarget {
public:
    CIngameMessages(CGameIdler& screen, CGameIdlerHost& host);
    ~CIngameMessages() override;

    // Installs itself as the message handler's receiver and the click target, and enables posting
    // (the game now runs on the screen); Uninstall takes both back when they are still its own.
    void Install();
    void Uninstall();

    // ---- CMessageReceiver ----
    // Pauses a single-player game that runs for a message of priority 1, then files it in the pop-up.
    void OnMessagePosted(std::unique_ptr<CMessageValue> message) override;
    void UpdateMessageLog(std::unique_ptr<CMessageValue> copy) override;

    // ---- CMessageClickTarget ----
    void ShowUnit(const CId& unit) override;
    void ShowCharacter(const CId& character) override;
    void ShowProvince(int32_t provinceId, bool select) override;

    // The frame: the log trims one line, the pop-up slides and blinks.
    void Update(float frameSeconds);
    // The pop-up's "Goto": the map goes to the shown message's province and selects it.
    void GotoShownMessage();
    // A right click on a log line or on the pop-up: the per-type window of the message's type.
    void OpenTypeWindow(const CMessageType& type);
    CMessageSettingWindow* GetTypeWindow() const { return m_typeWindow.get(); }
    // The per-type window's buttons: the window goes, the settings are written by OK.
    void CloseTypeWindow(bool ok);

    CMessageLog& GetLog() { return m_log; }
    CMessageWindow& GetWindow() { return m_window; }
    CMessageSettingsList& GetSettingsList() { return m_settings; }
    // Whether a subject of the message is the player or one of his close kin.
    bool ConcernsFamily(const CMessageValue& message) const;

private:
    CGameIdler& m_screen;
    CGameIdlerHost& m_host;
    CMessageLog m_log;
    CMessageWindow m_window;
    CMessageSettingsList m_settings;
    std::unique_ptr<CMessageSettingWindow> m_typeWindow;
};
