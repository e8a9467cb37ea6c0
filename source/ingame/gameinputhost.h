// CGameInputHost: what the in-game screen's input walk and its tab views ask of the window, the map,
// the console and the other windows around them. Every answer has a neutral default, so that a screen without
// a map or window (headless runs, tests of other parts) still walks its input.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/core/tooltip.h"

class CGuiElement;
class CProvince;
class CSelectable;
class CSelectionList;

class CGameInputHost {
public:
    virtual ~CGameInputHost();

    // ---- Mouse and keyboard state at the moment of the walk ----
    // The mouse position, screen pixels.
    virtual void GetMousePosition(int32_t& x, int32_t& y) const {
        x = 0;
        y = 0;
    }
    virtual bool IsLeftButtonHeld() const { return false; }
    virtual bool IsShiftHeld() const { return false; }
    virtual bool IsControlHeld() const { return false; }

    // ---- The map ----
    // The province under the screen point (through the map camera), or null.
    virtual CProvince* GetProvinceAt(int32_t /*x*/, int32_t /*y*/) { return nullptr; }
    // The selectable object under the screen point: an army whose icon is hit (cycling past the one
    // selected object of the selection so that repeated clicks go through overlapping ones), else the
    // province under the point; null for none.
    virtual CSelectable* PickObjectAt(int32_t /*x*/, int32_t /*y*/, const CSelectionList& /*selection*/) {
        return nullptr;
    }
    // The player's armies whose icons lie in the screen box between the two corners.
    virtual std::vector<CSelectable*> CollectInBox(float /*x0*/, float /*y0*/, float /*x1*/, float /*y1*/) {
        return {};
    }
    // Moves the camera over the map position of the province.
    virtual void CenterOn(const CProvince& /*province*/) {}

    // ---- Game speed (the top bar's buttons) ----
    virtual void SpeedUp() {}
    virtual void SpeedDown() {}

    // ---- The console ----
    virtual bool IsConsoleShown() const { return false; }
    virtual void SetConsoleShown(bool /*shown*/) {}
    // One entry back (older) or forward (newer, an empty line past the newest) in the history.
    virtual void ConsoleHistory(bool /*back*/) {}

    // ---- Multiplayer ----
    // True when the in-game lobby exists and reports the game running.
    virtual bool IsLobbyGameRunning() const { return false; }

    // ---- Other windows ----
    virtual bool IsGameMenuShown() const { return false; }
    virtual bool IsChatWindowShown() const { return false; }
    virtual void OpenChatWindow() {}
    virtual void CloseChatWindow() {}
    virtual void CloseBuildingPicker() {}
    // What opening or toggling a tab view closes around it (the screen hides its ledger itself): the
    // province view, the character interaction window, the siege window once it has no siege left to
    // show, the in-game menu.
    virtual void CloseProvinceView() {}
    virtual void CloseInteractionWindow() {}
    virtual void CloseFinishedSiegeWindow() {}
    virtual void CloseMenu() {}
    // Shows the named hint at the element (null: where the hint is placed).
    virtual void ShowHint(const char* /*hint*/, CGuiElement* /*element*/) {}
    // ---- Tooltips ----
    // The map camera still glides towards its target (the map then has no tooltip).
    virtual bool IsCameraMoving() const { return false; }
    // The tooltip of an element of an army or battle panel on the map; empty by default.
    virtual CTooltip GetMapIconTooltip(const CGuiElement* element);
    // The hint windows' tooltip for their element; empty by default.
    virtual CTooltip GetHintTooltip(const CGuiElement* element);
};
