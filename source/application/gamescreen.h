// CGameScreenState: the in-game screen as the application runs it: CGameIdler on the application's
// session, game state, settings, graphics and map, answering the control commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/session/inputevent.h"
#include "source/application/controlcommandhandlers.h"
#include "source/ingame/gameidler.h"

class CApplication;
class CChatBuffer;
class CGameLobbyHost;
class CInGameLobby;
class CClock;
class CConsole;
class CConsoleWindow;
class CGameMapView;
class CGameScreenHost;
class CGameScreenInput;
class CMapViewState;

// Owns what the screen needs before its CGameIdler base is built: the host and the frame clock.
class CGameScreenParts {
protected:
    CGameScreenParts(CApplication& application, CClock* clock);
    ~CGameScreenParts();
    std::unique_ptr<CGameScreenHost> m_hostPart;
    std::unique_ptr<CClock> m_ownClock;
    CClock* m_frameClock;
};

// The in-game screen state. Init makes it the game state's interface state and, for a character given
// to Play, starts the game as that character (through setrandom and startgame, as the front end's
// launch does); the start itself is the shared StartGameWorld, with the camera put over the player's
// first province.
class CGameScreenState : private CGameScreenParts, public CGameIdler, public CControlCommandHandler {
public:
    // clock: the frame clock (not owned); null uses a clock of the process's monotonic counter.
    CGameScreenState(CApplication& application, bool multiplayer, CClock* clock = nullptr);
    ~CGameScreenState() override;

    // The character to play (its id); -1 leaves the seats as they are.
    void SetPlayCharacter(int32_t characterId) { m_playCharacter = characterId; }
    // The frames to run before the program is asked to end (0: no end).
    void SetFrameLimit(int32_t frames) { m_frameLimit = frames; }
    // A screenshot (as F11 takes it) in the frame before the frame limit.
    void SetShotBeforeEnd(bool shot) { m_shotBeforeEnd = shot; }
    // The tutorial (from 1) the started game asks for; 0 none.
    void SetTutorialNumber(int32_t number) { m_tutorialNumber = number; }
    // The map under the screen (its camera and picks); null without a map.
    CMapViewState* GetMapView() const;
    // The developer console and its window (null before Init and without a GUI).
    CConsole* GetConsole() const { return m_console.get(); }
    CConsoleWindow* GetConsoleWindow() const { return m_consoleWindow.get(); }
    // The in-game lobby of a multiplayer game (null otherwise) and the game's chat buffer.
    CInGameLobby* GetLobby() const { return m_lobby.get(); }
    CChatBuffer* GetChatBuffer() const { return m_chatBuffer.get(); }
    // True once the lobby reports the game running (the host's start closed it).
    bool IsLobbyGameRunning() const;
    // The fixed id of the game's chat buffer (the same on every machine).
    static const CId CHAT_BUFFER_ID;

    void Init() override;
    void Deactivate() override;
    void Update(bool executeCommands) override;
    void QueueInputEvent(const CInputEvent& event) override;

    // ---- CControlCommandHandler ----
    void OnStartGameCommand() override;
    bool IsPauseHeld() const override { return CGameIdler::IsPaused(); }
    void OnPauseCommand(bool value, const std::string& name) override {
        CGameIdler::OnPauseCommand(value, name);
    }
    void SetAutosaveRequest(bool start) override { CGameIdler::SetAutosaveRequest(start); }
    void TogglePause() override { CGameIdler::TogglePauseRequest(); }
    void OnSpeedButton() override { CGameIdler::DecreaseSpeed(); }
    void InvalidateMap(int32_t flags) override { CGameIdler::InvalidateMap(static_cast<uint32_t>(flags)); }
    bool IsMultiplayer() const override { return CGameIdler::IsMultiplayer(); }
    void OnNewMonth() override { CGameIdler::CheckAutosave(); }
    void ShowEndGameProgress() override { CGameIdler::ShowEndGameProgress(); }
    void PostChatNote(const std::string& text) override { CGameIdler::PostChatNote(text); }

private:
    // The console and its window (hidden); the console key opens it.
    void CreateConsole();
    // Jumps the map camera over the first province of the player's demesne, at its height.
    void PlaceCameraOverPlayer();
    // Hands the map what its icons read this frame: the player, the selectable armies, the GUI and the
    // layer the army and battle panels hang in, the combats; and the selected province, whose borders
    // the map draws apart while it is the only object selected.
    void FillMapIconFrame();
    // The frame's input goes to the GUI first (its buttons, edit boxes, dialogs); what no element took goes
    // on to the screen's own keys and clicks and to the map.
    void DispatchInput();
    // A multiplayer game opens in the lobby: every machine lists the players and waits for the host.
    void OpenLobby();
    // Every frame: the lobby's own update; once it closed, hidden, and the game's chat opened.
    void UpdateLobby();

    CApplication& m_application;
    std::unique_ptr<CGameMapView> m_mapView;
    // The input of the window messages since the last frame.
    std::vector<CInputEvent> m_pendingInput;
    std::unique_ptr<CGameScreenInput> m_inputHost;
    std::unique_ptr<CConsole> m_console;
    std::unique_ptr<CConsoleWindow> m_consoleWindow;
    std::unique_ptr<CChatBuffer> m_chatBuffer;
    std::unique_ptr<CGameLobbyHost> m_lobbyHost;
    std::unique_ptr<CInGameLobby> m_lobby;
    bool m_lobbyHidden = false;
    int32_t m_playCharacter = -1;
    int32_t m_frameLimit = 0;
    bool m_shotBeforeEnd = false;
    int32_t m_tutorialNumber = 0;
};
