// CFrontEndScreenState: the menus as the application runs them: CFrontEnd on the application's session,
// game state, settings and map, answering the control commands and the game setup's commands.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "source/application/controlcommandhandlers.h"
#include "source/frontend/frontend.h"

class CApplication;
class CFrontEndScreenHost;
class CGameSetupHooks;
class CMapViewState;

// Owns what the state needs before its CFrontEnd base is built: the host and the view.
class CFrontEndScreenParts {
protected:
    CFrontEndScreenParts(CApplication& application, CFrontEndView* view);
    ~CFrontEndScreenParts();
    std::unique_ptr<CFrontEndScreenHost> m_hostPart;
    std::unique_ptr<CFrontEndView> m_viewPart;
};

// The menus' interface state. It is the game state's interface state while current, so the control
// commands reach it; the game setup's hooks are registered under GAME_SETUP_ID for its lifetime.
class CFrontEndScreenState : private CFrontEndScreenParts, public CFrontEnd, public CControlCommandHandler {
public:
    // view: the windows, owned (null: a view without windows).
    explicit CFrontEndScreenState(CApplication& application, CFrontEndView* view = nullptr);
    ~CFrontEndScreenState() override;

    // Replaces the launch (the default starts the world and makes the in-game screen the next state).
    void SetLaunchHandler(std::function<void(bool multiplayer)> launch);
    // Replaces the clock whose seconds seed a new game (the headless runner's fixed seed).
    void SetClockSeconds(std::function<double()> clock);

    void Init() override;
    void Deactivate() override;
    // The map drawn behind the game setup (null without graphics).
    CMapViewState* GetMapView() const;
    // Draws the frame as the last one was drawn (the map behind the setup, the windows) into the back
    // buffer without showing it; false when the device cannot draw.
    bool DrawFrame();

    // ---- CControlCommandHandler ----
    void OnStartGameCommand() override { CFrontEnd::OnStartGame(); }
    void OnSelectBookmark(const CBookmarkRecord& bookmark) override;
    void OnClearBookmark() override { CFrontEnd::OnClearBookmark(); }
    void OnLoadGame(CByteBuffer* data) override;
    void OnLoadGameStart() override { CFrontEnd::OnLoadGameStart(); }
    bool IsMultiplayer() const override { return CFrontEnd::IsMultiplayer(); }

private:
    CApplication& m_application;
    std::unique_ptr<CGameSetupHooks> m_hooks;
};

// Replaces the application's session by a fresh local one of the name ("InitialSession" the idle one).
void ReplaceWithLocalSession(CApplication& application, const std::string& name);
// The windows of the menus for the application's GUI (a view without windows when it has none); owned
// by the caller.
CFrontEndView* MakeFrontEndView(CApplication& application);
// A new menus' state on the application's windows (for SetNextIdler).
CFrontEndScreenState* NewFrontEndState(CApplication& application);
// The index of the bookmark whose name key or localised name is the text; -1 when none.
int32_t FindBookmarkIndex(const std::string& name);
