// CMessageLogWindow: the message log shown on the screen: one list row per log line, scrolled with the
// log, a click on a row running its message's click action and a right click opening its type's window.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/gui/membercallback.h"
#include "source/ingame/windowbinding.h"

class CIngameMessages;
class CWindowButton;

class CMessageLogWindow : public CWindowBinding {
public:
    // The window type, its list and the row type with its button.
    static constexpr const char* WINDOW_TYPE = "message_log";
    static constexpr const char* LIST = "log_list";
    static constexpr const char* ROW_TYPE = "logtext";
    static constexpr const char* ROW_BUTTON = "messagelogbutton";

    // Gives the log the wrap of its rows' font (see InstallLineWrap).
    CMessageLogWindow(CGui* gui, CIngameMessages& messages);
    // Takes the wrap back: the log outlives the window.
    ~CMessageLogWindow() override;

    // The frame: the window follows the log's shown flag, the rows follow its lines, the list and the log
    // share one scroll position (the player's bar wins in the frame he moved it).
    void Update();
    // The row buttons in log order (tests and the picture).
    const std::vector<CWindowButton*>& GetRows() const { return m_rows; }
    // The row of a button, -1 when it is none of them.
    int32_t FindRow(const CGuiElement* button) const;

private:
    // The log's lines wrapped in pixels of the font of the rows' button, 10 pixels narrower than it.
    void InstallLineWrap(CGui* gui);
    void Rebuild();
    void SyncScroll();
    void OnRowClick(CGuiElement* button);
    void OnRowRightClick(CGuiElement* button);

    CIngameMessages& m_messages;
    CMemberCallback<CMessageLogWindow> m_rowCallback;
    std::vector<CWindowButton*> m_rows;
    // What the rows were made from: the count and the first and last lines' messages.
    int32_t m_builtCount = -1;
    const void* m_builtFirst = nullptr;
    const void* m_builtLast = nullptr;
    int32_t m_lastBar = -1;
    int32_t m_lastLogScroll = -1;
};
