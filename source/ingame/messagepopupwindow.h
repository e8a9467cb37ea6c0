// CMessagePopupWindow: the pop-up panel of urgent messages on the screen, with its two tabs: the shown
// message's text and date, its buttons, the slide in and out, the tabs' counters and flashes.
#pragma once

#include "brennagardlib/gui/membercallback.h"
#include "source/ingame/windowbinding.h"

class CIngameMessages;

class CMessagePopupWindow : public CWindowBinding {
public:
    static constexpr const char* WINDOW_TYPE = "MessageWindow";
    static constexpr const char* TABS_TYPE = "MessageTabs";

    CMessagePopupWindow(CGui* gui, CIngameMessages& messages);

    // The frame: shown while the panel is, placed at its slide position, the texts of the shown message.
    void Update();
    // The tabs' window (null without its type).
    CFixedWindow* GetTabsWindow() const { return m_tabs.GetWindow(); }

private:
    void OnButton(CGuiElement* button);
    void OnRightClick(CGuiElement* button);

    CIngameMessages& m_messages;
    CWindowBinding m_tabs;
    CMemberCallback<CMessagePopupWindow> m_callback;
    int32_t m_homeX = 0;
    int32_t m_homeY = 0;
};
