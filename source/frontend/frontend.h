// CFrontEnd: the interface state of the menus, current from the end of start-up until a game is launched
// and again whenever a game is left for the main menu.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/session/idler.h"
#include "brennagardlib/session/inputevent.h"
#include "source/frontend/frontendtypes.h"

class CConnectionInfo;
struct SBookmarkView;

// Owns the eight menu panels of which one is current (main menu, settings, game setup, multiplayer,
// lobby, credits; slots 1 and 6 stay empty). Each frame it runs the sessions' commands, feeds the input
// to the windows, lets the current panel update, draws, and launches the game once asked.
class CFrontEnd : public CIdler {
public:
    // The theme of the menus.
    static constexpr const char* THEME = "music/Kaldera_Main.mp3";

    // Neither argument is owned; both outlive the state.
    CFrontEnd(CFrontEndHost& host, CFrontEndView& view);
    ~CFrontEnd() override;

    // ---- CIdler ----
    // Drops the players, builds the panels, plays the theme and shows the main menu.
    void Init() override;
    void Update(bool executeCommands) override;
    // Destroys the windows and the panels.
    void Deactivate() override;
    void QueueInputEvent(const CInputEvent& event) override { m_input.push_back(event); }

    // (Re)builds the windows and the eight panels and makes the main menu current.
    void BuildPanels();
    // Makes the panel current; the game setup posts a seed on its first switch of a visit.
    void SwitchPanel(int32_t index);
    // Calls the panel's Prepare.
    void PreparePanel(int32_t index);
    void RequestLaunch() { m_launchRequested = true; }
    void RequestNudgeTool() { m_nudgeRequested = true; }
    // The startgame command's hook.
    void OnStartGame() { m_startConfirmed = true; }
    bool IsStartConfirmed() const { return m_startConfirmed; }
    // Disables the main menu's buttons and asks the program to end.
    void OnExit();
    // Shows the front window and puts the camera back.
    void ResetCamera();
    void HideFrontWindow();

    // ---- The control commands' hooks (forwarded to the game setup whatever panel is current) ----
    void OnSelectBookmark(const SBookmarkView& bookmark);
    void OnClearBookmark();
    void OnLoadGame();
    void OnLoadGameStart();

    // ---- Input ----
    // A click on an element of the front end's windows: the options of the current panel first, then
    // the game setup's hooks.
    void OnElementClicked(const std::string& path, int32_t userValue);
    // A click on a province of the map: reaches the current panel for a province with a valid owner.
    void OnProvinceClicked(int32_t provinceId);
    // The tooltip of an element of the front end's windows: the game setup's for its elements, the
    // settings' for the difficulty entry, placed by the element.
    CTooltip GetTooltip(const CGuiElement* element) const;
    // The element's tooltip, else the texts of its type; nothing over the map.
    CTooltip BuildTooltip(float x, float y, CGuiElement* element) override;
    double GetFrameClock() const override;

    // ---- Multiplayer ----
    // Who this machine plays as and the game it hosts or joins (a copy is kept).
    void SetConnectionInfo(const CConnectionInfo& info);
    // Null until a game was chosen to host or join.
    const CConnectionInfo* GetConnectionInfo() const { return m_connectionInfo.get(); }

    // ---- Queries ----
    CFrontEndHost& GetHost() const { return m_host; }
    CFrontEndView& GetView() const { return m_view; }
    int32_t GetCurrentPanel() const { return m_currentPanel; }
    CMenuPanel* GetPanel(int32_t index) const;
    CGameSetup* GetGameSetup() const;
    bool IsLaunchRequested() const { return m_launchRequested; }
    bool IsNudgeRequested() const { return m_nudgeRequested; }
    bool IsQuitRequested() const { return m_quitRequested; }
    bool IsRandomSeeded() const { return m_randomSeeded; }
    bool IsMultiplayer() const { return m_multiplayer; }
    void SetMultiplayer(bool multiplayer) { m_multiplayer = multiplayer; }
    bool HasLaunched() const { return m_launched; }
    int32_t GetMapMode() const;
    int32_t GetRenderedFrames() const { return m_renderedFrames; }
    const std::vector<CInputEvent>& GetInputQueue() const { return m_input; }

private:
    void DestroyPanels();
    void Render();
    // True when the frame launched the game.
    bool CheckLaunch();

    CFrontEndHost& m_host;
    CFrontEndView& m_view;
    std::array<std::unique_ptr<CMenuPanel>, PANEL_COUNT> m_panels;
    int32_t m_currentPanel = 0;
    bool m_startConfirmed = false;
    bool m_launchRequested = false;
    bool m_nudgeRequested = false;
    bool m_quitRequested = false;
    bool m_randomSeeded = false;
    bool m_multiplayer = false;
    bool m_launched = false;
    bool m_built = false;
    bool m_listening = false;
    double m_lastFrameTime = 0.0;
    float m_frameDelta = 0.0f;
    int32_t m_renderedFrames = 0;
    std::vector<CInputEvent> m_input;
    std::unique_ptr<CConnectionInfo> m_connectionInfo;
};
