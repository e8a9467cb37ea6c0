// CMainInterface: the in-game screen's window "main" (top bar, toolpane, minimap) and its game menu
// window "menu", bound to the screen's operations; and UpdatePortrait, the shared portrait routine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/gui/reloadablegui.h"

class CCharacter;
class CCharacterInteractionWindow;
class CFixedWindow;
class CGameIdler;
class CGameIdlerHost;
class CGraphics;
class CGuiCallback;
class CGuiElement;
class CGuiWindow;

// Sets the portrait element to the character's face: the portrait sprite type by age and sex (children
// "PORTRAIT_child_male"/"_female", adults "PORTRAIT_japanesegfx_male"/"_female" with the variants "1"
// from 30 and "2" from 50 where they exist, "GFX_unknown_character" for none), the drawn width kept,
// the layered portrait given the character's codes. Nothing is redrawn when the element already shows
// the character, unless forced. The element remembers the shown character's id in its tag. Returns 1
// when the element was changed, 0 when not.
int32_t UpdatePortrait(CGraphics* graphics, CGuiElement* element, const CCharacter* character, bool force);

class CMinimap;

class CMainInterface : public CReloadableGui {
public:
    // The top bar's first date shown: none (the first refresh writes it).
    CMainInterface(CGameIdler& screen, CGameIdlerHost& host);
    // The minimap made by the last bind (null without one).
    CMinimap* GetMinimap() const { return m_minimap; }
    // Closes both windows.
    ~CMainInterface() override;

    // Makes "main" and "menu" anew (the old ones closed) and binds their elements. Elements that the
    // file lacks are logged once each and skipped.
    void Bind();
    bool Rebuild() override {
        Bind();
        return true;
    }
    // The top bar's refresh: date, realm name, clan emblem, portrait, gold, demesne, honour, speed, the
    // ninth map mode button.
    void UpdateTopBar();
    // The end-game progress frames (clamped to 0..100) and the end-game button.
    void ShowEndGameProgress();

    CFixedWindow* GetMainWindow() const { return m_main; }
    CFixedWindow* GetMenuWindow() const { return m_menu; }
    // Finds an element of the main window by its path of window names and its own name (e.g.
    // {"minimap"}, "mapmode_1"); null (logged once) when missing.
    CGuiElement* Find(const std::vector<std::string>& path, const std::string& name);
    // Shows which map mode is on: every button "mapmode_1".."mapmode_9" of the minimap rests on frame 1,
    // the named one on frame 2, and "mapmode_text" shows the localised text of the name. Nothing
    // without the main window.
    void SelectMapModeButton(const std::string& name);
    // The ring of portraits' right clicks, made anew by every Bind (null without a GUI).
    CCharacterInteractionWindow* GetInteractionWindow() const { return m_interactionWindow.get(); }
    // The number of top-bar refreshes.
    int32_t GetRefreshCount() const { return m_refreshes; }

private:
    CGuiElement* FindIn(CFixedWindow* root, const std::vector<std::string>& path, const std::string& name);
    // Adds the action's callback to the element (nothing without it).
    void BindButton(CGuiElement* element, std::function<void()> onClick,
                    std::function<void()> onRightClick = nullptr);
    void BindMenu();
    void SetText(const char* name, const std::string& text);
    void ApplyClanEmblem(const CCharacter& player);

    CGameIdler& m_screen;
    CGameIdlerHost& m_host;
    CFixedWindow* m_main = nullptr;
    // The minimap the host made in the window "minimap" (the GUI's; null without one).
    CMinimap* m_minimap = nullptr;
    CFixedWindow* m_menu = nullptr;
    std::vector<std::unique_ptr<CGuiCallback>> m_callbacks;
    std::set<std::string> m_reported;
    std::set<std::string> m_missing;
    CDate m_shownDate;
    bool m_dateShown = false;
    const CCharacter* m_shownCharacter = nullptr;
    int32_t m_shownTier = -1;
    bool m_shownUnderAge = false;
    int32_t m_refreshes = 0;
    std::unique_ptr<CCharacterInteractionWindow> m_interactionWindow;
};
