// CMessageSettingsWindow: the message settings on the screen: the list of message types of a category
// with their priority icons, the category tabs, the close button that writes the player's file; and
// the small window of one type (CMessageSettingWindow) with its four icons, OK and Cancel.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/gui/membercallback.h"
#include "source/ingame/windowbinding.h"

class CIngameMessages;

class CMessageSettingsWindow : public CWindowBinding {
public:
    static constexpr const char* WINDOW_TYPE = "message_settings";
    static constexpr const char* LIST = "messages";
    static constexpr const char* ROW_TYPE = "message_entry";
    static constexpr const char* TYPE_WINDOW = "MessageSettingWindow";
    // The tabs "category_0" .. "category_7" and "category_all".
    static constexpr int32_t CATEGORY_TABS = 8;

    CMessageSettingsWindow(CGui* gui, CIngameMessages& messages);

    // Refills the list for the filter and shows the window.
    void Open();
    // Writes the player's file and hides the window (nothing when it is not shown).
    void Close();
    // The frame: the type window follows the screen's open one.
    void Update();
    // The row windows in list order.
    const std::vector<CFixedWindow*>& GetRows() const { return m_rows; }
    CFixedWindow* GetTypeWindow() const { return m_typeWindow.GetWindow(); }

private:
    void Fill();
    // Shows the pressed icon of a row or of the type window: the chosen one disabled, the others enabled.
    void ShowPressed(CFixedWindow* window, int32_t priority) const;
    void OnClick(CGuiElement* element);
    void OnRightClick(CGuiElement* element);
    void OnTypeWindowClick(CGuiElement* element);
    // The row of a child element, -1 when none.
    int32_t FindRow(const CGuiElement* element) const;

    CIngameMessages& m_messages;
    CWindowBinding m_typeWindow;
    CMemberCallback<CMessageSettingsWindow> m_callback;
    CMemberCallback<CMessageSettingsWindow> m_typeCallback;
    std::vector<CFixedWindow*> m_rows;
    const void* m_boundType = nullptr;
};
