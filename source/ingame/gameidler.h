// CGameIdler: the interface state of the in-game screen, and CGameIdlerHost, what it asks of the world
// and the application that run below and beside it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/session/idler.h"
#include "brennagardlib/session/inputevent.h"
#include "source/map/selectionlist.h"

class CCharacter;
class CClock;
class CIngameMessages;
class CMusicPlayer;
class CSelectable;

// What the in-game screen asks of the game it shows. The application implements it on its game state
// and session; tests implement a recording one.
class CGameIdlerHost {
public:
    virtual ~CGameIdlerHost();
    // Executes the pending commands of the session (and of the second session).
    virtual void ExecuteCommands() = 0;
    // Advances the game clock by the frame time (posts the day when one is due).
    virtual void UpdateClock(float frameSeconds) = 0;
    // Works the AI queue for at most the given seconds.
    virtual void RunAIQueue(double seconds) = 0;
    // Posts pausegame with the fields name, value, option.
    virtual void PostPauseGame(const std::string& name, bool value, bool option) = 0;
    // Posts decrease_game_speed.
    virtual void PostDecreaseSpeed() = 0;
    // Posts doautosave with its flag set (multiplayer host only).
    virtual void PostAutosave() = 0;
    // True on the host (a single-player game is its own host).
    virtual bool IsHost() const = 0;
    // The local player's name (empty without one).
    virtual std::string GetLocalPlayerName() const = 0;
    // The local player's character; null when none.
    virtual CCharacter* GetPlayerCharacter() const = 0;
    // The player character is at war (the battle songs play).
    virtual bool IsPlayerAtWar() const = 0;
    // The player character has a death date and is no longer alive.
    virtual bool HasPlayerDied() const = 0;
    // The current month (1..12) and year.
    virtual int32_t GetMonth() const = 0;
    virtual int32_t GetYear() const = 0;
    // The game has run out: its end date lies before the current date or it is over.
    virtual bool HasRunOut() const = 0;
    // The end date has passed or the game-over byte is set (what spectators still stop for).
    virtual bool IsPastEnd() const = 0;
    // The game state's ended byte.
    virtual bool IsEnded() const = 0;
    virtual void SetEnded() = 0;
    // The settings' autosave value: 1 monthly, 2 January and July, 3 January, 4 every fifth January.
    virtual int32_t GetAutosaveSetting() const = 0;
    // The music can be heard (music and master volume above 0, a usable device).
    virtual bool IsMusicAudible() const = 0;
    // Draws the frame: the map through the screen's camera, the GUI and the overlays.
    virtual void RenderFrame() = 0;
    // Rebuilds the province colours for a colouring mode (1..19).
    virtual void ApplyMapMode(int32_t mode) = 0;
    // The map's grouping of provinces (0..3 by a relation of their holders, 4 one by one).
    virtual void SetMapGrouping(int32_t /*grouping*/) {}
    // The character relative colourings are drawn for (null: the shared default subject).
    virtual void SetMapModeSubject(CCharacter* /*character*/) {}
    // Ends the game for the front end (world reset, a fresh local session, a new front end state).
    virtual void LeaveToFrontEnd(bool freshSession) = 0;
    // Asks the program to end with the exit code (orderly shut-down).
    virtual void Quit(int32_t exitCode) = 0;
    // Writes the settings file.
    virtual void SaveSettings() = 0;
    // Whether the object still exists and may be selected (control groups outlive their objects).
    virtual bool IsLiveSelectable(const CSelectable* object) const = 0;
    // Shows the end screen (created for the character when missing).
    virtual void ShowEndScreen(CCharacter* /*character*/, bool /*landless*/) {}
    // Centres the map on the province (messages' click actions).
    virtual void CenterMapOnProvince(int32_t /*provinceId*/) {}
    // Opens the character view on the character.
    virtual void ShowCharacter(CCharacter* /*character*/) {}
};

// The in-game screen. Each frame (Update) it measures the frame time, executes commands when allowed,
// serves the queued selection changes, advances the game clock unless paused, gives the AI its time
// slice, draws, plays music and leaves when asked. The selection, the ten control groups, the pause
// with its multiplayer countdown, the map mode and the autosave decision live here.
class CGameIdler : public CIdler {
public:
    // The number of recent frame intervals the trimmed mean is taken over, and how many of the middle
    // ones it keeps.
    static constexpr int32_t FRAME_RING = 16;
    static constexpr int32_t FRAME_MEAN_FIRST = 4;
    static constexpr int32_t FRAME_MEAN_COUNT = 10;
    // The AI's share of a frame, seconds.
    static constexpr double AI_SLICE_SECONDS = 0.05;
    // The seconds only the pauser can lift a multiplayer pause.
    static constexpr int32_t PAUSE_COUNTDOWN = 30;
    // The refresh queue takes no more objects than this.
    static constexpr int32_t REFRESH_QUEUE_LIMIT = 110;
    static constexpr int32_t CONTROL_GROUPS = 10;
    // Colouring modes run 0 (terrain) to 19; nine buttons choose among them.
    static constexpr int32_t MAP_MODE_COUNT = 20;
    static constexpr int32_t MAP_MODE_BUTTONS = 9;

    // None of the arguments is owned; the clock is the frame clock (started by the caller), the music
    // player null for the process-wide one.
    CGameIdler(CGameIdlerHost& host, CClock& frameClock, bool multiplayer, CMusicPlayer* music = nullptr);
    ~CGameIdler() override;

    // ---- CIdler ----
    void Update(bool executeCommands) override;
    // The game's screen becomes current: paused, the first map mode.
    void Init() override;
    // The screen stops being current: the music stops, the selection is dropped.
    void Deactivate() override;
    void QueueInputEvent(const CInputEvent& event) override { m_input.push_back(event); }

    // ---- Frame timing ----
    // The last frame's interval, and the mean of the middle ten of the last sixteen (0 on the first).
    float GetFrameSeconds() const { return m_frameSeconds; }
    float GetSmoothedFrameSeconds() const { return m_smoothedFrame; }
    const std::vector<CInputEvent>& GetInputQueue() const { return m_input; }

    // ---- Pause ----
    bool IsPaused() const { return m_paused; }
    bool IsForcedPause() const { return m_forcedPause; }
    const std::string& GetPauser() const { return m_pauser; }
    int32_t GetPauseCountdown() const { return m_countdown; }
    // The pause button: in a multiplayer game posts pausegame for the local player; else flips the pause.
    void TogglePauseRequest();
    // The pausegame command's effect (value: forced).
    void OnPauseCommand(bool forced, const std::string& sender);
    // The top bar's pause (the lag watch's too): posts pausegame unforced for the local player in a
    // multiplayer game, flips the pause alone otherwise.
    void TogglePause() { TogglePauseRequest(); }
    // Posts decrease_game_speed.
    void DecreaseSpeed();
    // The text the multiplayer pause box shows ("" when hidden).
    const std::string& GetPauseText() const { return m_pauseText; }

    // ---- Selection ----
    void Select(CSelectable* object);
    // One object, or every selected one for null.
    void Deselect(CSelectable* object);
    void ClearSelection();
    void QueueSelect(CSelectable* object) { m_toSelect = object; }
    // One object, or every selected one for null, leaves at the next frame.
    void QueueDeselect(CSelectable* object);
    bool HasSelectedUnit() const;
    int32_t GetSelectionCount() const { return m_selection.GetCount(); }
    const CSelectionList& GetSelection() const { return m_selection; }
    // ---- Control groups ----
    // Ctrl + digit: the group becomes the selection; digit: the group is selected (the same digit twice
    // asks the map to centre on the first object, answered true).
    bool RecallControlGroup(int32_t key, bool control);
    int32_t GetControlGroupOf(const CSelectable* object) const;
    const std::vector<CSelectable*>& GetControlGroup(int32_t key) const;
    int32_t GetLastRecalledGroup() const { return m_lastGroup; }
    // ---- Box selection ----
    void BeginDrag(float x, float y);
    // True while dragging and the mouse is at least 4 pixels from the start.
    bool IsDragSelecting(float mouseX, float mouseY) const;
    bool IsDragging() const { return m_dragging; }
    // Ends the drag: the objects given (those the map lists inside the box) join the selection; without
    // shift the selection is replaced.
    void SelectInBox(const std::vector<CSelectable*>& inside, bool shift);
    // The cursor for the frame: 0 normal, 3 drag select, 4 selected.
    int32_t ChooseCursor(float mouseX, float mouseY, bool overGui) const;

    // ---- Map modes ----
    // Takes the colouring mode (0..19; others are logged and ignored): 0 the terrain, any other
    // rebuilds the province colours. The button shown pressed is that of the index (or of the mode
    // itself for -1) when below 9.
    bool SetMapMode(int32_t mode, int32_t buttonIndex = -1);
    int32_t GetMapMode() const { return m_mapMode; }
    // The pressed map mode button ("mapmode_1".."mapmode_9" is 1..9; 0 none).
    int32_t GetMapModeButton() const { return m_mapModeButton; }
    // The handler of button n (1..9): its colouring mode, grouping and subject.
    bool PressMapModeButton(int32_t button);
    // Asks for the current mode's colours to be rebuilt at the next frame.
    void RequestMapModeRefresh() { m_mapModeRefresh = true; }
    // ORs the flags into the refresh request and queues the object (at most 110).
    void InvalidateMap(uint32_t flags, const void* object = nullptr);
    uint32_t GetRefreshFlags() const { return m_refreshFlags; }
    int32_t GetRefreshQueueSize() const { return static_cast<int32_t>(m_refreshQueue.size()); }

    // ---- Autosave, end of game, leaving ----
    // Called on the first day of a month: true always; sets the request (single player) or posts
    // doautosave (multiplayer host) when an autosave is due.
    bool CheckAutosave();
    void SetAutosaveRequest(bool request) { m_autosaveRequest = request; }
    bool IsAutosaveRequested() const { return m_autosaveRequest; }
    void SetSpectatorMode(bool on) { m_spectator = on; }
    // The game's end for the player: the end screen, paused (forced when the player is gone).
    void ShowGameOver(CCharacter* character, bool landless);
    void RequestQuit() { m_quitRequested = true; }
    void RequestExitToMenu() { m_exitRequested = true; }
    bool HasLeft() const { return m_left; }

    // ---- Music ----
    // The song lists (paths as the music player takes them).
    void SetMusicLists(std::vector<std::string> calm, std::vector<std::string> battle);
    // Reads the lists from the music folders "music/Calm" and "music/Battle" (*.mp3, *.ogg, sorted).
    void ReadMusicLists(const std::string& musicFolder);
    const std::string& GetCurrentSong() const { return m_currentSong; }

    bool IsMultiplayer() const { return m_multiplayer; }
    int32_t GetFrameCount() const { return m_frames; }
    // The message log, pop-up and settings; the screen receives the posted messages while current.
    CIngameMessages& GetMessages() { return *m_messages; }

private:
    void MeasureFrame();
    void ServeSelectionQueues();
    void UpdatePauseDisplay();
    void CheckEndOfGame();
    void PlayMusic();
    // True when the frame left the screen (the caller returns).
    bool Leave();

    CGameIdlerHost& m_host;
    CClock& m_clock;
    CMusicPlayer* m_music;
    bool m_multiplayer;
    int32_t m_frames = 0;

    double m_previousFrame = -1.0;
    std::array<float, FRAME_RING> m_ring{};
    int32_t m_ringIndex = 0;
    float m_frameSeconds = 0.0f;
    float m_smoothedFrame = 0.0f;
    std::vector<CInputEvent> m_input;

    bool m_paused = false;
    bool m_forcedPause = false;
    std::string m_pauser;
    double m_pauseStart = 0.0;
    int32_t m_countdown = PAUSE_COUNTDOWN;
    std::string m_pauseText;

    CSelectionList m_selection;
    std::vector<CSelectable*> m_deselectQueue;
    CSelectable* m_toSelect = nullptr;
    std::array<std::vector<CSelectable*>, CONTROL_GROUPS> m_groups;
    int32_t m_lastGroup = -1;
    bool m_dragging = false;
    float m_dragX = 0.0f;
    float m_dragY = 0.0f;

    int32_t m_mapMode = 0;
    int32_t m_mapModeButton = 0;
    bool m_mapModeRefresh = false;
    uint32_t m_refreshFlags = 0;
    std::vector<const void*> m_refreshQueue;

    bool m_autosaveRequest = false;
    bool m_spectator = false;
    bool m_quitRequested = false;
    bool m_exitRequested = false;
    bool m_left = false;

    std::vector<std::string> m_calmSongs;
    std::vector<std::string> m_battleSongs;
    int32_t m_lastSong = -1;
    bool m_musicStopped = false;
    std::string m_currentSong;
    std::unique_ptr<CIngameMessages> m_messages;
};
