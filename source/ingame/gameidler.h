// CGameIdler: the interface state of the in-game screen, and CGameIdlerHost, what it asks of the world
// and the application that run below and beside it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/gui/membercallback.h"
#include "brennagardlib/session/idler.h"
#include "brennagardlib/session/inputevent.h"
#include "source/map/selectionlist.h"

class CCharacter;
class CCharacterInteraction;
class CAlertManager;
class CBuildView;
class CCharacterBrowserView;
class CCharacterInteractionWindow;
class CCombatView;
class CCommand;
class CClock;
class CCourtView;
class CDate;
class CDialog;
class CDiploMessageIcons;
class CDiploOfferDialog;
class CEvent;
class CEventScope;
class CMapModeSubject;
class CPopup;
class CDiplomacyView;
class CDomainView;
class CDynasticView;
class CEndScreen;
class CFixedWindow;
class CGotoProvinceBox;
class CLedger;
class CStatisticsSeries;
class CGraphics;
class CMainInterface;
class CMapViewState;
class CGameIdler;
class CGameInputHost;
class CGui;
class CGuiElement;
class CGuiWindow;
class CChatBuffer;
class CChatRecord;
class CPlayerLostWindow;
class CHintManager;
class CIngameMessages;
class CIngameWindows;
class CLineObject;
class CMap;
class CMapModeSubject;
class CMilitaryView;
class CLandedTitle;
class CSuccessionView;
class CMinimap;
class CMusicPlayer;
class CNamedObjectRef;
class CNinjaView;
class COutliner;
class CProvince;
class CProvinceView;
class CReorgWindow;
class CSelectable;
class CSiegeView;
class CSingleUnitPanel;
class CUnit;
class CUnitView;
class CId;
class CTooltip;
class CTutorialHost;
class CTutorialManager;
class CUnit;
class CView;

// The process-wide switches of the automatic save (console commands keepautosave and mapautosave).
struct SAutosaveSwitches {
    // Every automatic save gets its own dated file; no backup is made.
    bool keepAll = false;
    // A map picture follows every automatic save; the limits (0: none) also scale the F12 picture.
    bool saveMap = false;
    int32_t mapMaxWidth = 0;
    int32_t mapMaxHeight = 0;
};

// The process-wide switches the frame's drawing obeys (console commands and the settings' map flags).
struct SRenderSwitches {
    // Neither GUI layer is drawn (console nogui).
    bool noGui = false;
    // The HUD flag of the map rendering flags: while clear, neither GUI layer is drawn.
    bool hud = true;
    // The debug-information flag of the map rendering flags: the timing overlay.
    bool debugInfo = false;
    // The character whose AI strategy is shown (console ai); null: none.
    CCharacter* aiCharacter = nullptr;
    // The settings' master volume; at -0.01 or below the terrain ambience is not updated.
    float masterVolume = 1.0f;
};

// A player of the game as the screen lists him (the outliner, the chat window): the record that stands
// for him (compared only), his name, machine and character (null when he has none), and whether he
// receives the local player's chat lines.
struct SPlayerRecord {
    const void* key = nullptr;
    std::string name;
    int32_t machineId = -1;
    CCharacter* character = nullptr;
    bool recipient = true;
};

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
    // The frame's drawing begins (the terrain ambience follows the camera); the screen then draws.
    virtual void RenderFrame() = 0;
    // Rebuilds the province colours for a colouring mode (1..19).
    virtual void ApplyMapMode(int32_t mode) = 0;
    // Draws the plain terrain map (colouring mode 0), without rebuilding the province colours.
    virtual void ShowTerrainMap() {}
    // The map's grouping of provinces (0..3 by a relation of their holders, 4 one by one).
    virtual void SetMapGrouping(int32_t /*grouping*/) {}
    // The character relative colourings are drawn for (null: the shared default subject).
    virtual void SetMapModeSubject(CCharacter* /*character*/) {}
    // Hands the map the colourer of map mode 18 (a view's; null: none). The map does not own it.
    virtual void SetMapModeColourer(CMapModeSubject* /*colourer*/) {}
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
    // The game ran out of time on this machine: a game of the lobby reports its end to the lobby server.
    virtual void OnGameRunOut() {}

    // ---- Saving and pictures (defaults: nothing to save or draw) ----
    // The GUI dialogs and the game menu are made through; null without one.
    virtual CGui* GetGui() const { return nullptr; }
    // Writes the game as a text save at the path (through a temporary file renamed into place); false
    // with the reason in `error` on failure.
    virtual bool WriteGameSave(const std::string& /*path*/, std::string& error) {
        error = "no game to save";
        return false;
    }
    // Posts doautosave with its flag clear (the end of an automatic save on every machine).
    virtual void PostAutosaveEnd() {}
    // The game's current date.
    virtual void GetDate(CDate& /*date*/) const {}
    // The application's mouse cursor: 0 normal, 1 busy.
    virtual void SetCursor(int32_t /*cursor*/) {}
    virtual SAutosaveSwitches GetAutosaveSwitches() const { return SAutosaveSwitches(); }
    // A tutorial is asked for or runs: no automatic saves then.
    virtual bool IsTutorialActive() const { return false; }
    // The game state's tutorial request: the number of the tutorial asked for (from 1), 0 for none.
    virtual int32_t GetTutorialRequest() const { return 0; }
    // The folder the tutorial files are read from.
    virtual std::string GetTutorialFolder() const { return "tutorial"; }
    // The save folder (the active mod's when there is one).
    virtual std::string GetSaveFolder() const;
    // The name of the player's primary title (or of his employer's), for the suggested save name.
    virtual std::string GetPlayerTitleName() const { return std::string(); }
    // Saves the graphics device's back buffer as a 24-bit BMP at the path; false with the reason.
    virtual bool SaveBackBuffer(const std::string& /*path*/, std::string& error) {
        error = "no graphics device";
        return false;
    }
    // The map the map picture is made of; null without one.
    virtual const CMap* GetMap() const { return nullptr; }
    // Whether a file exists (the platform's test; tests replace it).
    virtual bool FileExists(const std::string& path) const;
    // Centres the map on the province (messages' click actions).
    virtual void CenterMapOnProvince(int32_t /*provinceId*/) {}
    // Opens the character view on the character.
    virtual void ShowCharacter(CCharacter* /*character*/) {}
    // Opens the options dialog over the game menu; its Back closes the menu (CGameIdler::CloseMenu).
    virtual void OpenOptions(CGameIdler& /*screen*/) {}
    // The options dialog's frame (its live sliders) while it is open.
    virtual void UpdateOptions() {}

    // ---- Drawing and the top bar (defaults: no device, no map, a game at speed 0) ----
    // The graphics device and the map view the frame is drawn with; null without them.
    virtual CGraphics* GetGraphics() const { return nullptr; }
    virtual CMapViewState* GetMapView() const { return nullptr; }
    virtual SRenderSwitches GetRenderSwitches() const { return SRenderSwitches(); }
    // The device was lost: every playing sound stops and the sound system is switched off.
    virtual void DisableSound() {}
    // The device is back: the sound system is switched on again.
    virtual void EnableSound() {}
    // The game state's speed index (0..4).
    virtual int32_t GetGameSpeed() const { return 0; }
    // Posts increase_game_speed.
    virtual void PostIncreaseSpeed() {}
    // The first character of the power ranking (null when none).
    virtual CCharacter* GetLeadingRival() const { return nullptr; }
    // Plays the named interface sound unless it is playing already.
    virtual void PlayInterfaceSound(const std::string& /*name*/) {}
    // Posts select_event_option for the option of the event on the scope (the player's answer).
    virtual void PostEventOption(const CEvent& /*event*/, const CEventScope& /*scope*/, int32_t /*option*/) {}

    // ---- Orders of the panels (defaults: no session, nothing western) ----
    // Takes the command and posts it to the session (the default deletes it).
    virtual void PostCommand(CCommand* command);
    // The all-western switch of the game.
    virtual bool IsAllWestern() const { return false; }
    // The fog of war is on (the console's "debug fow" turns it off).
    virtual bool IsFogOfWarOn() const { return true; }
    // The console's "debug plots": every ambition shows, hidden plots too.
    virtual bool IsShowingAllPlots() const { return false; }
    // The minimap of "minimap_pic" made by the game's GUI in the window, over the map view's camera;
    // null without a GUI, a map view or the type.
    virtual CMinimap* CreateMinimap(CFixedWindow* /*window*/) { return nullptr; }

    // ---- Tooltips ----
    // The screen's size in pixels (the graphics object's resolution; 0 by 0 without one).
    virtual void GetScreenSize(int32_t& width, int32_t& height) const;
    // The character whose claim to the shogunate has won the game; null while no one has won.
    virtual CCharacter* GetVictor() const { return nullptr; }
    // Every player of the game with the date his machine last reported (year.month.day), in list order.
    virtual std::vector<std::pair<std::string, std::string>> GetPlayerDates() const { return {}; }

    // ---- Chat and lost players (defaults: no players) ----
    // Sets the chat-recipient flag of the player at the index of the players' list (GetPlayers).
    virtual void SetChatRecipient(size_t /*index*/, bool /*recipient*/) {}
    // Takes the machines the session lost: the names of their players in order (a machine that no
    // player record names is logged and skipped). On the host each of them is handed back to the
    // computer (addplayer, then set_controller).
    virtual std::vector<std::string> TakeLostPlayers() { return {}; }
    // ---- The ledger's world statistics (defaults: none recorded) ----
    // The game state's yearly series of the dynasties' provinces, in their sorted order; null for none.
    virtual const std::vector<std::unique_ptr<CStatisticsSeries>>* GetStatistics() const { return nullptr; }
    // The samples taken so far (sample k is of the start year + k).
    virtual int32_t GetStatisticsSampleCount() const { return 0; }
    // The date the game started on (left unchanged without a game).
    virtual void GetGameStartDate(CDate& /*date*/) const {}
    // The greatest ruler, the first of the clan standings; null when none.
    virtual CCharacter* GetTopRuler() const { return nullptr; }
    // Every player of the game's player list, in list order.
    virtual std::vector<SPlayerRecord> GetPlayers() const { return {}; }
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
    // The fog of war over the world's provinces for the player (gameidlerfog.cpp): every province
    // visible while the host's switch is off.
    void UpdateFogOfWar() override;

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
    // The box being drawn: a closed white line two pixels wide through its four corners (the drag start
    // and the mouse position) while IsDragSelecting, else none. Called by Render before the GUI is
    // drawn; the line is a node of the GUI's 2D layer.
    void DrawSelectionBox(float mouseX, float mouseY);
    // The box's line (null before the first box, and without a device).
    const CLineObject* GetSelectionBox() const { return m_selectionBox; }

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
    // The main interface's map-mode buttons show the named one ("mapmode_1".."mapmode_9") chosen.
    void SelectMapModeButton(const std::string& name);
    // Asks for the current mode's colours to be rebuilt at the next frame.
    void RequestMapModeRefresh() { m_mapModeRefresh = true; }
    // Hands map mode 18 its colourer (null: none), through the host.
    void SetMapModeColourer(CMapModeSubject* colourer) { m_host.SetMapModeColourer(colourer); }
    // ORs the flags into the refresh request and queues the object (at most 110).
    void InvalidateMap(uint32_t flags, const void* object = nullptr);
    uint32_t GetRefreshFlags() const { return m_refreshFlags; }
    int32_t GetRefreshQueueSize() const { return static_cast<int32_t>(m_refreshQueue.size()); }

    // ---- Autosave, end of game, leaving ----
    // Called on the first day of a month: true always; sets the request (single player) or posts
    // doautosave (multiplayer host) when an autosave is due.
    bool CheckAutosave();
    // Stores the request; false also clears the autosaving flag.
    void SetAutosaveRequest(bool request) {
        m_autosaveRequest = request;
        if (!request) m_autosaving = false;
    }
    bool IsAutosaveRequested() const { return m_autosaveRequest; }
    // The "AUTOSAVING" notice is shown.
    bool IsAutosaving() const { return m_autosaving; }
    // The automatic save step of every frame: the notice in one frame, the file in the next (host only).
    void SaveGame();
    // Writes a manual save at the path and returns the menu to its main panel; false when it failed.
    bool WriteSaveFile(const std::string& path);
    // The save folder of the game (the active mod's when there is one).
    std::string GetSaveFolder() const;
    // The name the save panel suggests.
    std::string GetSuggestedSaveName() const;
    // The save button with the typed name: nothing for blanks, a notice for a refused name, the
    // overwrite question for an existing file, else the save.
    void SaveAs(const std::string& typed);
    // The save files of the save folder (names with extension), oldest first.
    std::vector<std::string> ListSaveGames() const;
    // The game menu: shown on its main panel, or closed (a sub-panel goes back to the main panel).
    void SetMenuWindow(CFixedWindow* menu) { m_menu = menu; }
    void ToggleMenu();
    void CloseMenu();
    // The game menu's options button: the options dialog opens.
    void OpenOptions() { m_host.OpenOptions(*this); }
    // The save panel: the game menu's when it has one, else the screen's own window; filled with the
    // saves and the suggested name. CloseSavePanel hides the screen's own.
    void OpenSavePanel();
    void CloseSavePanel();
    void OnSaveButton();
    // A save list entry's `game` button: its name goes into the name box; the other entries' buttons
    // lose their pressed state.
    void OnSaveEntryClicked(CGuiElement* button);
    // The last notice the screen shows ("" when none), and the flags of the picture notices.
    const std::string& GetNotice() const { return m_notice; }
    // Counts the notices given, so that the same notice given again shows again.
    int32_t GetNoticeSerial() const { return m_noticeSerial; }
    bool WasScreenshotTaken() const { return m_screenshotTaken; }
    bool WasMapSaved() const { return m_mapSaved; }

    // ---- Pictures ----
    // F11 and F12 (key-down records of exactly those keys) of this frame's input become requests.
    void ReadPictureKeys();
    void RequestScreenshot() { m_screenshotRequest = true; }
    // 1 numbered map picture, 2 the autosave map picture.
    void RequestMapPicture(int32_t kind) { m_mapPictureRequest = kind; }
    int32_t GetMapPictureRequest() const { return m_mapPictureRequest; }
    // Serve at most one request each and count down their cooldowns (every frame).
    void TakeScreenshot();
    void SaveMapPicture();
    // The frames after a picture during which requests of its kind are dropped (process-wide).
    static void ResetPictureCooldowns();

    // ---- Popups and the leaving questions ----
    // Takes the popup (a dialog, an event window); it is polled every frame and deleted once finished.
    void AddPopup(CPopup* popup);
    int32_t GetPopupCount() const { return static_cast<int32_t>(m_popups.size()); }
    CPopup* GetPopupAt(int32_t index) const { return m_popups[static_cast<size_t>(index)]; }
    // The popup of the index when it is a dialog, else null.
    CDialog* GetPopup(int32_t index) const;
    // Polls the popups, deleting the finished ones.
    void UpdatePopups();
    // The game menu's quit and resign buttons: the "QUIT" and "RESIGN" questions.
    void OnQuitButton();
    void OnResignButton();
    // The GUI attached by the screen, else the host's.
    CGui* GetGui() const { return m_gui ? m_gui : m_host.GetGui(); }
    // The player's character (the host's; null when the player has none).
    CCharacter* GetPlayerCharacter() const { return m_host.GetPlayerCharacter(); }
    // The spectator mode of the console's "debug spectator": the end of the game neither pauses nor
    // shows the end screen for a player's death.
    void SetSpectatorMode(bool on) { m_spectator = on; }
    bool IsSpectatorMode() const { return m_spectator; }
    // The game's end for the player: the end screen, paused (forced when the player is gone).
    void ShowGameOver(CCharacter* character, bool landless);
    // The end screen on the character: made at the first call, then filled and shown (the host is told).
    void ShowEndScreen(CCharacter* character, bool landless);
    // Null until the game ended for the player.
    CEndScreen* GetEndScreen() const { return m_endScreen.get(); }
    // The game's hints (not owned; null: none): the screen runs their frame and destroys their windows
    // when it deactivates.
    void SetHintManager(CHintManager* hints) { m_hintManager = hints; }
    CHintManager* GetHintManager() const { return m_hintManager; }
    void RequestQuit() { m_quitRequested = true; }
    void RequestExitToMenu() { m_exitRequested = true; }
    bool HasLeft() const { return m_left; }

    // ---- Tooltips (gameidlertooltip.cpp) ----
    // The map's tooltip hangs with its bottom-right corner this far from the minimap picture.
    static constexpr int32_t MAP_TOOLTIP_OFFSET_X = -110;
    static constexpr int32_t MAP_TOOLTIP_OFFSET_Y = 180;
    // The element's tooltip or, over no element, the map's (its province or army).
    CTooltip BuildTooltip(float x, float y, CGuiElement* element) override;
    // The element's tooltip by the tables of its type name and scope, placed by the element.
    CTooltip GetTooltip(CGuiElement* element);
    // The last resort of GetTooltip: the top bar, the toolpane, the minimap's buttons, some views.
    CTooltip GetMapAndTopBarTooltip(CGuiElement* element);
    // The tooltip's text expanded through its text-scope context.
    std::string ExpandTooltipText(const CTooltip& tooltip, const std::string& text) const override;
    double GetFrameClock() const override;
    // The element of the last BuildTooltip (null for the map); compared only.
    const CGuiElement* GetElementUnderMouse() const { return m_elementUnderMouse; }
    // An owner of elements whose scope the tables do not name (a HUD panel, a lobby window) answers
    // the tooltips of its elements; a second registration of the scope replaces the first, an empty
    // function removes it.
    void SetTooltipOwner(const std::string& scope, std::function<CTooltip(const CGuiElement*)> owner);
    CTooltip GetOwnerTooltip(const CGuiElement* element) const;

    // ---- Drawing (gameidlerrender.cpp) ----
    // Draws the frame: the map through the map view, the GUI, the overlays and the notices; measures
    // its stages. Without a device (tests, headless runs) only the timing runs.
    void Render();
    // The stage times of the last frame, seconds: the frame's logic outside Render, the map's update,
    // the 3D scene and the two GUI layers.
    static float GetOtherTime();
    static float GetMapUpdateTime();
    static float GetRender3DTime();
    static float GetRender2DTime();
    // The debug overlay's text as the last frame with the overlay built it ("" before any).
    static const std::string& GetDebugText();
    // The frames the picture notices stay on.
    static int32_t GetScreenshotNoticeFrames();
    static int32_t GetMapSavedNoticeFrames();
    // The device-loss latch: armed while the device is usable, disarmed by the first lost frame.
    bool IsDeviceLatchArmed() const { return m_deviceLatch; }

    // ---- The main interface (maininterface.cpp) ----
    // Makes the windows "main" and "menu" anew and binds their elements (a reload of the file binds
    // again).
    void BindMainInterface();
    // The top bar's refresh of every frame.
    void UpdateTopBar();
    // The speed buttons: post increase_game_speed or decrease_game_speed (host only in multiplayer).
    void OnSpeedUpButton();
    void OnSpeedDownButton();
    // The end-game progress bars and button (called after each day).
    void ShowEndGameProgress();
    // The bound interface; null before the first bind.
    CMainInterface* GetMainInterface() const { return m_mainInterface.get(); }

    // ---- The ring around a right-clicked portrait (gameidlerring.cpp) ----
    // The ring of the bound interface; null before the first bind and without a GUI.
    CCharacterInteractionWindow* GetInteractionWindow() const;
    // A portrait's right click: the ring opened on the character at the portrait (its size in pixels
    // and packed screen position), or closed when it is open on him.
    void ToggleInteractionWindow(CCharacter* character, int32_t portraitSize, uint32_t position);
    void CloseInteractionWindow();
    // The ring's frame (with the top bar's).
    void UpdateInteractionWindow();
    // The pointer rests on the element: when it is the ring's, the ring stays open; true then.
    bool KeepInteractionWindowOpen(const CGuiElement* element);
    // The camera to the province, the selection emptied, the province selected.
    void CenterOnProvince(CProvince* province);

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

    // ---- The windows on the GUI (ingamewindows.cpp) ----
    // Made at the first call with a GUI; null without one.
    CIngameWindows* GetWindows();
    // The message log shown or hidden (at most once a frame).
    void ToggleMessageLog();
    // The message settings list: opened on the current filter, or closed (the player's file written).
    void OpenMessageSettings();
    void CloseMessageSettings();
    void ToggleMessageSettings();

    // ---- Keyboard and map input (gameidlerinput.cpp) ----
    // What the walk asks of the window, map, console and other windows (not owned; null: neutral
    // answers). The tab views ask it to close the windows around them too.
    void SetInputHost(CGameInputHost* host);
    CGameInputHost& GetInputHost() const { return *m_inputHost; }
    CGameIdlerHost& GetHost() const { return m_host; }
    // The walk of the frame's input queue after the GUI has had it: hot keys, the left click or box
    // that selects, the right-button release that orders the selection. releaseQueued: a drag was
    // pending and the queue holds a left-button release.
    void HandleInput(bool releaseQueued);
    bool IsDragPending() const { return m_dragPending; }
    // True when a drag is pending and the queue holds a left-button release.
    bool IsReleaseQueued() const;

    // ---- Tab views (gameidlerviews.cpp) ----
    enum ETabView : int32_t {
        VIEW_CHARACTER = 0,
        VIEW_GOVERNMENT = 1,
        VIEW_DOMAIN = 2,
        VIEW_MILITARY = 3,
        VIEW_PLOTS = 4,
        VIEW_DIPLOMACY = 5,
        VIEW_CHARACTERS = 6,
        VIEW_RELIGION = 7,
        VIEW_NINJA = 8,
        TAB_VIEW_COUNT = 9
    };
    // The GUI the views make their windows in (not owned; null: views without windows).
    void SetGui(CGui* gui) { m_gui = gui; }
    // Deletes the views and makes the nine anew (none shown).
    void CreateTabViews();
    // Puts the view in the place of view index (after CreateTabViews; nothing out of range): a test's
    // recording view, or a mod's own.
    void ReplaceTabView(int32_t index, std::unique_ptr<CView> view);
    // Opens view index, or closes it when it is the one shown.
    void OpenView(int32_t index);
    // Closes the shown view, or opens the current one again.
    void ToggleCurrentView();
    // The ruler portrait: the character view on the player (closed when it shows him already).
    void OpenRulerCharacter();
    // The clan icon: the domain view on the player's clan head (closed when it shows him already).
    void OpenClanView();
    // The diplomacy view on a recipient: refreshed when shown, else opened.
    void ShowDiplomacy(const CNamedObjectRef& recipient);
    // The character view on a valid character: refreshed when shown, else opened.
    void OpenCharacter(CCharacter* character);
    // The character view on the character of the id: OpenView(0), which closes a shown view.
    void OpenCharacterById(int32_t characterId);
    // ---- Chat ----
    // The game's chat (not owned; null: none). The screen listens to it while set.
    void SetChat(CChatBuffer* chat);
    CChatBuffer* GetChat() const { return m_chat; }
    // Tab: the chat window with an entry per player and the typing line focused (multiplayer only).
    void OpenChatWindow();
    void CloseChatWindow();
    bool IsChatWindowShown() const;
    // The selection buttons of the chat window.
    void OnChatAllies();
    void OnChatEnemies();
    void OnChatAll();
    void OnChatNone();
    void OnChatNameClicked(CGuiElement* element);
    void OnChatShieldClicked();
    // Enter in `chat_message`: the typed line goes out as chatmessage to the players selected.
    void SendChat();
    // A line of the chat on this machine: shown in `chat_list` when it concerns the local player.
    void OnChatReceived(const CChatRecord& line);
    // Every frame: a line beyond the maximum, or the oldest after 10 seconds' rest, goes.
    void ExpireChatLines();
    // A line to everybody in the local player's name (the notes of the game itself).
    void PostChatNote(const std::string& text);
    // The tooltip of a player's shield in the chat window.
    CTooltip GetChatShieldTooltip(const CGuiElement* element) const;
    // The lines shown in `chat_list`, oldest first.
    const std::vector<std::string>& GetChatLines() const { return m_chatLines; }
    // The most lines `chat_list` keeps.
    static constexpr int32_t MAX_CHAT_LINES = 10;
    // The player-lost window of a multiplayer game (owned from here on; null: none).
    void SetPlayerLostWindow(std::unique_ptr<CPlayerLostWindow> window);
    CPlayerLostWindow* GetPlayerLostWindow() const { return m_playerLostWindow.get(); }
    // The host is gone: paused for good, no pausegame lifts it.
    void HoldForcedPause() {
        m_paused = true;
        m_forcedPause = true;
    }
    // Moves the chat list to its home position.
    void ResetChatListPosition();
    // The chat list window (not owned; may be null) and its home position, recorded by the main
    // interface binding.
    void SetChatList(CGuiWindow* chatList, int16_t homeX, int16_t homeY);
    // Where the chat list was last put (x, y).
    int16_t GetChatListX() const { return m_chatX; }
    int16_t GetChatListY() const { return m_chatY; }
    // The tooltip of the view whose owner tag the element carries; for an element without one, the first
    // non-empty tooltip of the shown views in index order; else an empty one.
    CTooltip GetViewTooltip(const CGuiElement* element) const;
    // Asks for the current view to be closed and shown again in the next frame (shown or not).
    void RequestViewRefresh() { m_viewRefreshRequested = true; }
    bool IsViewRefreshRequested() const { return m_viewRefreshRequested; }
    // Sets the refresh-requested flag of view index while it is shown; nothing for a hidden view.
    void SetViewRefreshRequested(int32_t index);
    // The per-frame step of the views: a requested refresh of the current view, then every shown
    // view's Update.
    void UpdateTabViews();
    bool IsAnyTabViewShown() const;
    // View index, null when out of range or before CreateTabViews.
    CView* GetView(int32_t index) const;
    int32_t GetCurrentViewIndex() const { return m_currentView; }
    CDynasticView* GetDynasticView() const;
    CCourtView* GetCourtView() const;
    CDomainView* GetDomainView() const;
    // Has the domain view rebuilt at its next update while it is shown.
    void RefreshDomainView();
    CMilitaryView* GetMilitaryView() const;
    CDiplomacyView* GetDiplomacyView() const;
    CNinjaView* GetNinjaView() const;

    // ---- The tutorial (gameidlertutorial.cpp) ----
    // Deletes the running tutorial; with on, reads the host's tutorial folder and starts tutorial number
    // (from 1 in the folder's order; below 1 the first), a single-player game running. False (logged)
    // when the folder holds no tutorial of that number.
    bool SetTutorial(bool on, int32_t number);
    bool IsTutorialRunning() const { return m_tutorial != nullptr; }
    CTutorialManager* GetTutorial() const { return m_tutorial.get(); }
    // True without a tutorial or while its page is interactive (the pause keys work then).
    bool IsTutorialPageInteractive() const;

    // ---- Window commands, the ledger and the go-to box (gameidlerwindowcommands.cpp) ----
    // Runs the command word (with its argument word and value) of the tutorial steps and handlers:
    // realm views, the ledger, the message log, units and provinces selected, map modes, the camera
    // lock. Unknown words, and "on_pause" and "on_unpause", do nothing.
    void HandleWindowCommand(const std::string& command, const std::string& argument,
                             const std::string& unused, int32_t value);
    // The minimap's ledger button: nothing while a tutorial runs; a ledger just shown clears the
    // selection and closes the province panel, the tab views and the interaction window.
    void ToggleLedger();
    // The frame's refresh of the shown ledger.
    void UpdateLedger();
    // The frame's records, before the GUI takes them: the shown ledger's double clicks on its rows.
    void OfferInputToLedger(std::vector<CInputEvent>& records);
    // Hides the ledger (what opening a view and the screen's other windows do).
    void CloseLedger();
    bool IsLedgerShown() const;
    // The screen's ledger (made with the tab views), or null before them.
    CLedger* GetLedger() const { return m_ledger.get(); }
    // Closes every shown tab view and the character interaction window.
    void CloseTabViews();
    // Closes the province panel and the building picker.
    void CloseInfoPanels();
    // The go-to-province box, made at the first call with a GUI (null without one).
    CGotoProvinceBox* GetGotoProvinceBox();
    void ToggleGotoProvinceBox();

    // ---- The HUD panels (gameidlerhud.cpp) ----
    // Makes the outliner for the game (opened at once when the settings say it was open); again: anew.
    void CreateHudPanels();
    // The panels' frame.
    void UpdateHudPanels();
    // Null before CreateHudPanels.
    COutliner* GetOutliner() const { return m_outliner.get(); }
    CAlertManager* GetAlertManager() const { return m_alerts.get(); }
    // The row of offers waiting for the player's answer; null before CreateHudPanels and without a GUI.
    CDiploMessageIcons* GetOfferIcons() const { return m_offerIcons.get(); }
    // Every offer queued at the player that he has not been shown yet gets its dialog
    // (CCharacterInteraction::CreateDialog), handed to ShowInteractionPopup with its arrival date.
    void ShowWaitingOffers();
    // A new offer's dialog goes to the row of offer icons (deleted without a row).
    virtual void ShowInteractionPopup(CDiploOfferDialog* dialog, CDate arrival);
    // An alert's left click: the selection emptied, then the view or character the alert points at.
    void OnAlertClicked(const std::string& name);
    // The top bar's outliner button (see COutliner::OnTopBarButton).
    void OnOutlinerButton(bool rightClick);
    // The panels of the selection, every frame: the unit list window "multi_unitpanel" while several
    // armies are selected (its text, and its merge and reorganise buttons enabled as the armies may
    // merge). The army, siege and battle windows themselves come with their own screen code.
    void UpdateSelectionPanels();
    // The unit list window; null before CreateHudPanels and without its type.
    CFixedWindow* GetUnitListWindow() const { return m_unitList; }
    // The selected armies in selection order.
    std::vector<CUnit*> GetSelectedUnits() const;
    // The merge button: merge_units posted for the armies, the target first, and "mergearmynavy".
    void OnMergeButton();
    // The list merge_units is posted with: the strongest commander's army first (by its owner's martial
    // skill; a besieging army wins over one that is not), then the others in order. The placeholder army
    // is never listed.
    static std::vector<CUnit*> ChooseMergeList(const std::vector<CUnit*>& selected);
    // The unit list's text: count + " " + the localised "ARMIES" + " / " + the men of the armies.
    static std::string FormatUnitListText(const std::vector<CUnit*>& units);
    // The men of armies of the strengths (regiments, fixed point): the whole regiments times
    // REGIMENT_SIZE, summed.
    static int64_t CountMen(const std::vector<CFixedPoint>& strengths);

    // ---- Event windows (gameidlerevents.cpp) ----
    // The player's window for an event that fired for him: nothing while a window of the event is
    // open; else the sound "historical_event" and a new event window among the popups.
    void OpenEventWindow(const CEvent& event, const CEventScope& scope, bool directRecipient);
    // The pending events: one entry {event, copy of the scope} per open event window.
    void AddPendingEvent(const CEvent& event, const CEventScope& scope);
    // Removes the first entry of the event.
    void RemovePendingEvent(const CEvent& event);
    bool IsEventPending(const CEvent& event) const;
    int32_t GetPendingEventCount() const { return static_cast<int32_t>(m_pendingEvents.size()); }
    // The scope of the event's entry; null when the event is not pending.
    const CEventScope* GetPendingEventScope(const CEvent& event) const;
    // The tooltip of an event window's element: an option button's effects (for the scope of its
    // event's entry), a portrait's character; empty for any other element.
    CTooltip GetEventTooltip(const CGuiElement* element) const;
    // What the event windows use of the screen: the clock's seconds, the game's date, the interface's
    // sounds and the command that answers an event.
    double GetClockSeconds() const;
    CDate GetGameDate() const;
    void PlayInterfaceSound(const std::string& name) { m_host.PlayInterfaceSound(name); }
    void PostEventOption(const CEvent& event, const CEventScope& scope, int32_t option) {
        m_host.PostEventOption(event, scope, option);
    }

    // ---- Screen operations for views and windows (gameidlerviews.cpp) ----
    // The character view on the character: opened when hidden, refreshed (and kept open) when shown.
    void ShowCharacter(CCharacter* character);
    // The diplomacy view with the interaction selected; a shown view is refreshed and selects nothing.
    void OpenInteraction(const CCharacterInteraction& interaction);
    // The military view by OpenView(3); when it is then shown, its retinue recruiting panel opens.
    void ShowRetinueRecruiting();
    // The player's ruler died and his heir goes on: the succession screen filled and shown in front at
    // the next frame (UpdateTabViews); ignored while it is shown or due (the first succession stays).
    void ShowSuccession(CCharacter* oldRuler, const std::vector<CLandedTitle*>& oldTitles,
                        CCharacter* newRuler, int32_t reason);
    // The screen's one succession view, made at the first call (its window needs the GUI).
    CSuccessionView* GetSuccessionView();

    // ---- The province panel and the building picker (gameidlerprovince.cpp) ----
    // Makes the panel on the window type "province" and the picker on the player's first province
    // (the game's start); both hidden. Again: made anew.
    void CreateProvincePanels();
    // Null before CreateProvincePanels.
    CProvinceView* GetProvinceView() const { return m_provinceView.get(); }
    CBuildView* GetBuildView() const { return m_buildView.get(); }
    // The panel on the province: the picker hidden, a shown panel hidden, the tab views closed, then
    // the province set, the panel opened.
    void ShowProvince(CProvince* province);
    // The end of the panel's closing slide: hidden at once.
    void HideProvinceViewNow();
    // Hides the panel when shown, and the picker.
    void CloseProvinceView();
    void CloseBuildingPicker();
    // The tooltip of an element of the panel, its entries or the picker; empty for any other.
    CTooltip GetProvinceTooltip(const CGuiElement* element) const;
    // Hands the command to the session through the host.
    void PostCommand(CCommand* command);
    bool IsProvinceWestern(const CProvince& province) const;
    CGraphics* GetGraphics() const;

    // ---- The army window and the reorganisation window (gameidlerarmies.cpp) ----
    // The selected armies, in selection order.
    std::vector<CUnit*> GetSelectedArmies() const;
    // The frame's step of the army windows: the regiment list for one selected army, the reorganisation
    // window closed for fewer than two, then the panels made to match the selection and placed.
    void UpdateArmyWindows();
    // One panel per selected army in selection order: the first ones reused, missing ones made, surplus
    // ones destroyed (which commits a typed name).
    void UpdateArmyPanels();
    // The unit list's entries are the army panels, one per selected army beside the unit list window of
    // several: places them from "unitlist_start" by "unitlist_offset" ("reorg_offset" further for the
    // second and later ones while the reorganisation window is open) and updates them.
    void LayoutUnitList();
    const std::vector<std::unique_ptr<CUnitView>>& GetArmyPanels() const { return m_armyPanels; }
    // Made at the first call with a GUI; null without one.
    CSingleUnitPanel* GetSingleUnitPanel();
    CReorgWindow* GetReorgWindow();
    // Opens the reorganisation window when exactly two units are selected: the first on the left.
    void OpenReorgWindow();
    void CloseReorgWindow();
    bool IsReorgWindowOpen() const;
    // Hands the id of an army just formed for the player to every panel (the panel then selects it).
    void SetPendingArmy(const CId& id);
    // The question before the levies of every selected army go home.
    void OpenDisbandLeviesDialog();
    // The tooltip of an element of an army panel, the regiment list or the reorganisation window.
    CTooltip GetArmyTooltip(const CGuiElement* element) const;
    // An army is being destroyed: it leaves the selection, the queues and the control groups.
    void ForgetArmy(CUnit* army);
    // True from the start of the screen's destruction.
    bool IsShuttingDown() const { return m_shuttingDown; }
    // The battle window of the first selected army that fights a battle; null while none does.
    CCombatView* GetCombatView() const { return m_combatView.get(); }
    // The one siege window, made at the first call with a GUI; null without one.
    CSiegeView* GetSiegeView();

private:
    void SetNotice(const std::string& key) {
        m_notice = key;
        ++m_noticeSerial;
    }
    // The save panel in use: the game menu's "menu_save", else the screen's own window; null when none.
    CFixedWindow* FindSavePanel() const;
    // Closes a view: its close hook, then Hide.
    static void CloseView(CView& view);
    void MoveChatList(int16_t x, int16_t y);
    // The panels' frame: their updates, and the panel told to close once no province is selected.
    void UpdateProvincePanels();
    // Steps of a plain click on the picked object (null: empty map): the selection emptied, a shown
    // view given the province or closed, the object selected.
    void FinishClick(CSelectable* picked);
    void MeasureFrame();
    void ServeSelectionQueues();
    void UpdatePauseDisplay();
    void CheckEndOfGame();
    void PlayMusic();
    // True when the frame left the screen (the caller returns).
    bool Leave();
    // The frame's tutorial step: the game state's request started, the running tutorial advanced and,
    // after its last page, ended with a leave for the main menu.
    void UpdateTutorial();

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
    bool m_autosaving = false;
    CFixedWindow* m_menu = nullptr;
    std::string m_notice;
    int32_t m_noticeSerial = 0;
    bool m_screenshotRequest = false;
    int32_t m_mapPictureRequest = 0;
    bool m_screenshotTaken = false;
    bool m_mapSaved = false;
    std::vector<CPopup*> m_popups;
    // The save list's `game` buttons with their shown names, and the callback bound to them.
    std::vector<std::pair<CGuiElement*, std::string>> m_saveEntries;
    CMemberCallback<CGameIdler> m_saveEntryCallback;
    bool m_spectator = false;
    bool m_quitRequested = false;
    // The exit code of the quit (2: the tutorial asked for does not exist).
    int32_t m_quitCode = 0;
    bool m_exitRequested = false;
    bool m_left = false;

    CGameInputHost* m_inputHost;
    bool m_dragPending = false;
    // The point of the pending drag's release once it arrived (a press and release in one frame finish
    // in the next one, wherever the cursor went meanwhile).
    bool m_releaseSeen = false;
    int32_t m_releaseX = 0;
    int32_t m_releaseY = 0;

    CGui* m_gui = nullptr;
    std::vector<std::unique_ptr<CView>> m_views;
    int32_t m_currentView = 0;
    bool m_viewRefreshRequested = false;
    struct SPendingEvent {
        const CEvent* event;
        std::unique_ptr<CEventScope> scope;
    };
    std::vector<SPendingEvent> m_pendingEvents;
    CGuiWindow* m_chatList = nullptr;
    int16_t m_chatHomeX = 0;
    int16_t m_chatHomeY = 0;
    int16_t m_chatX = 0;
    int16_t m_chatY = 0;

    std::vector<std::string> m_calmSongs;
    std::vector<std::string> m_battleSongs;
    int32_t m_lastSong = -1;
    bool m_musicStopped = false;
    std::string m_currentSong;
    std::unique_ptr<CIngameMessages> m_messages;
    std::unique_ptr<CIngameWindows> m_windows;

    CLineObject* m_selectionBox = nullptr;
    // Drops the box's line (the screen goes, or its graphics object).
    void DestroySelectionBox();

    bool m_deviceLatch = true;
    bool m_savedInputLock = false;
    bool m_deviceLost = false;
    std::unique_ptr<CMainInterface> m_mainInterface;
    std::unique_ptr<CProvinceView> m_provinceView;
    std::unique_ptr<CBuildView> m_buildView;
    std::unique_ptr<CGotoProvinceBox> m_gotoBox;
    // The tutorial's windows go after the tutorial (declared first, deleted last).
    std::unique_ptr<CTutorialHost> m_tutorialHost;
    std::unique_ptr<CTutorialManager> m_tutorial;
    // The game state's request was served (or named no tutorial); the finished tutorial leaves the game.
    bool m_tutorialEnded = false;
    bool m_tutorialLeave = false;
    std::unique_ptr<CSuccessionView> m_successionView;
    bool m_successionPending = false;
    const CGuiElement* m_elementUnderMouse = nullptr;
    std::unique_ptr<CEndScreen> m_endScreen;
    CHintManager* m_hintManager = nullptr;
    // The chat: the buffer, the relay that tells the screen of its lines, the player entries of the
    // chat window, the lines of `chat_list` (their windows and texts) and the time of its last change.
    class CChatRelay;
    CChatBuffer* m_chat = nullptr;
    std::unique_ptr<CChatRelay> m_chatRelay;
    std::vector<CFixedWindow*> m_chatEntries;
    std::vector<CFixedWindow*> m_chatLineWindows;
    std::vector<std::string> m_chatLines;
    double m_lastChatChange = 0.0;
    std::unique_ptr<CPlayerLostWindow> m_playerLostWindow;
    std::map<std::string, std::function<CTooltip(const CGuiElement*)>> m_tooltipOwners;
    std::vector<std::unique_ptr<CUnitView>> m_armyPanels;
    std::unique_ptr<CSingleUnitPanel> m_singleUnitPanel;
    std::unique_ptr<CReorgWindow> m_reorgWindow;
    std::unique_ptr<CCombatView> m_combatView;
    std::unique_ptr<CSiegeView> m_siegeView;
    bool m_shuttingDown = false;
    // Drops the army windows (the screen goes, or its GUI).
    void DestroyArmyWindows();
    // The army handlers of the world (an army formed for the player, an army destroyed) name this screen
    // while it lives.
    void InstallArmyHandlers();
    void RemoveArmyHandlers();
    // The battle window made, kept or dropped for the first selected army that fights.
    void UpdateCombatView(const std::vector<CUnit*>& armies);
    // The siege window shown for the first selected besieger, or for a province of the player's clan
    // under siege picked alone; true while it is shown.
    bool UpdateSiegeView(const std::vector<CUnit*>& armies);
    std::unique_ptr<COutliner> m_outliner;
    std::unique_ptr<CLedger> m_ledger;
    std::unique_ptr<CAlertManager> m_alerts;
    std::unique_ptr<CDiploMessageIcons> m_offerIcons;
    CFixedWindow* m_unitList = nullptr;
    void OnMergeClicked(CGuiElement* /*button*/) { OnMergeButton(); }
    CMemberCallback<CGameIdler> m_mergeCallback{this, [] {
                                                    CMemberCallback<CGameIdler>::Handlers handlers;
                                                    handlers.onClick = &CGameIdler::OnMergeClicked;
                                                    return handlers;
                                                }()};
};
