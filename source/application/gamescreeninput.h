// CGameScreenInput: the in-game screen's input walk and tab views answered by the application's mouse,
// keyboard, map view and session.
#pragma once

#include <functional>

#include "source/ingame/gameinputhost.h"

class CConsoleWindow;
class CGameIdler;
class CKeyboardDevice;
class CMapViewState;
class CMouseDevice;

class CGameScreenInput : public CGameInputHost {
public:
    // None is owned; any may be null (no map: no picks; no devices: the mouse at 0, 0, nothing held).
    CGameScreenInput(CGameIdler& screen, CMapViewState* mapView) : m_screen(screen), m_mapView(mapView) {}

    void GetMousePosition(int32_t& x, int32_t& y) const override;
    bool IsLeftButtonHeld() const override;
    bool IsShiftHeld() const override;
    bool IsControlHeld() const override;
    CProvince* GetProvinceAt(int32_t x, int32_t y) override;
    CSelectable* PickObjectAt(int32_t x, int32_t y, const CSelectionList& selection) override;
    bool IsCameraMoving() const override;
    std::vector<CSelectable*> CollectInBox(float x0, float y0, float x1, float y1) override;
    void CenterOn(const CProvince& province) override;
    void SpeedUp() override;
    void SpeedDown() override;
    bool IsConsoleShown() const override;
    void SetConsoleShown(bool shown) override;
    void ConsoleHistory(bool back) override;
    void CloseBuildingPicker() override;
    void CloseProvinceView() override;
    void ShowHint(const char* hint, CGuiElement* element) override;
    bool IsChatWindowShown() const override;
    void OpenChatWindow() override;
    void CloseChatWindow() override;
    CTooltip GetHintTooltip(const CGuiElement* element) override;

    // The console's window (not owned; null: no console).
    void SetConsole(CConsoleWindow* console) { m_console = console; }
    // The in-game lobby's answer whether the game runs (null: no lobby, never running).
    void SetLobbyGameRunningQuery(std::function<bool()> query) { m_lobbyGameRunning = std::move(query); }
    bool IsLobbyGameRunning() const override { return m_lobbyGameRunning && m_lobbyGameRunning(); }

private:
    CMouseDevice* Mouse() const;
    CKeyboardDevice* Keyboard() const;

    CGameIdler& m_screen;
    CMapViewState* m_mapView;
    CConsoleWindow* m_console = nullptr;
    std::function<bool()> m_lobbyGameRunning;
};
