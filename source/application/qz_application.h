// CApplication: the game's application object: its sessions, clock, checksums and loading sequence.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/checksum.h"
#include "brennagardlib/session/baseapplication.h"

class CAnimationKit;
class CClock;
class CGameGraphics;
class CGui;
class CGraphicalMap;
class CGraphicsSettings;
class CGuiSettings;
class CInputHook;
class CParser;
class CSession;

// The game's application: adds the session (the command sink of every change of the world), a second
// session slot, the application clock, the session checksum and the game's start-up loading to the
// engine's application. Init creates the graphics object over the main window; GUI, graphical map and
// animation kit are created by their own subsystems, and until then their slots stay empty.
class CApplication : public CBaseApplication {
public:
    // The name "Kaldera" and version "Kaldera v1.04"; the session checksum "Kaldera v1.0.0"; the first
    // session "InitialSession" (single player, local endpoint); the clock from the services; then the
    // Lua defines are read once. Exceptions of the session, the clock and the defines pass on.
    CApplication(CSystem* system, CGameSettings* settings);
    // Deletes the graphics object, the sessions and the clock; the base deletes the rest.
    ~CApplication() override;

    // The start-up loading sequence, 22 steps in a fixed order: defines, window and input devices,
    // cursors, sound and music, graphics, graphical culture types, the interface files, the loading
    // screen, the databases, events, sound effects, the world, the front end, the data checksum, the
    // bookmarks and the product checksum (steps whose subsystem is still to come are empty hooks). A
    // single data file that cannot be opened (defines, graphical culture types, bookmarks) raises
    // CFileException; an exception of a step passes on and the later steps do not run.
    void Init() override;
    // The session checksum.
    const CChecksum& GetChecksum() const override;

    // Executes the pending commands of the session, then of the second session when there is one.
    void ExecuteSessionCommands();
    // Deletes the current session and takes the new one (owned). Passing the current session changes
    // nothing.
    void SetSession(CSession* session);
    // A new local session of the name, as the program's first one ("InitialSession") is built.
    static CSession* CreateLocalSession(const std::string& name);
    // The current session (owned by the application).
    CSession* GetSession() const { return m_session; }
    // The second session slot: the lobby session while the player is logged in to a lobby (or offline
    // in the lobby windows); it outlives the menus, so that a lobby game reports its end.
    CSession* GetSecondSession() const { return m_secondSession; }
    // Deletes the second session and takes the new one (owned; null clears the slot).
    void SetSecondSession(CSession* session);
    // `kalgame lobby=offline`: the lobby windows log in without a server.
    void SetLobbyOffline(bool offline) { m_lobbyOffline = offline; }
    bool IsLobbyOffline() const { return m_lobbyOffline; }

    // Sums the rule data into the version checksum and logs the result ("Checksum is ...", Setup).
    void CreateChecksum();
    // Sets the world back to its start: the game state's reset and rebel factions, its players and
    // controllers too when clearPlayers, the id counters, the map objects, the date to the defines' start
    // date when resetDate, and technology 0.
    void ResetWorld(bool clearPlayers, bool resetDate);

    // The "graphics" and "gui" blocks of the settings.
    CGraphicsSettings& GetGraphicsSettings();
    CGuiSettings& GetGuiSettings();
    CGameGraphics* GetGraphics() const { return m_graphics; }
    CGui* GetGui() const { return m_gui; }
    CGraphicalMap* GetGraphicalMap() const { return m_graphicalMap; }
    CAnimationKit* GetAnimationKit() const { return m_animationKit; }
    // The application clock.
    CClock* GetClock() const { return m_clock; }
    // Installs the input hook (owned; null removes it; a previous one is deleted) and tells the graphics
    // object, which hands it the device's loss and reset.
    void SetInputHook(CInputHook* hook);
    CInputHook* GetInputHook() const { return m_inputHook; }
    const CChecksum& GetSessionChecksum() const { return m_sessionChecksum; }
    // The lobby login's name and text.
    const std::string& GetLobbyName() const { return m_lobbyName; }
    void SetLobbyName(const std::string& name) { m_lobbyName = name; }
    const std::string& GetLobbyText() const { return m_lobbyText; }
    void SetLobbyText(const std::string& text) { m_lobbyText = text; }
    // A fixed seed for the games started from the menus (kalgame's `seed=`), in place of the clock's
    // seconds: the same choices then start the same game.
    void SetNewGameSeed(int32_t seed) {
        m_newGameSeed = seed;
        m_hasNewGameSeed = true;
    }
    bool HasNewGameSeed() const { return m_hasNewGameSeed; }
    // `kalgame nudge`: the menus hand over to the nudge tool on their first frame.
    void SetNudgeAtStart(bool nudge) { m_nudgeAtStart = nudge; }
    bool IsNudgeAtStart() const { return m_nudgeAtStart; }
    int32_t GetNewGameSeed() const { return m_newGameSeed; }

    // Starts the measure of a load (the program's start-up, a return from a game to the menus): the menus
    // log the seconds since then as the load's time. `counter` is the platform counter's value when the
    // load began; the constructor starts it at the application's construction.
    void StartLoadTiming(int64_t counter);
    void StartLoadTiming();
    // The seconds since the load began.
    double GetLoadSeconds() const;

    // Records the name of every loading step (of Init and of the database loading) as it starts, and
    // "> " and the path of every data file a step opens; null stops the recording. Not owned.
    void SetStepTrace(std::vector<std::string>* trace) { m_stepTrace = trace; }

    // Undoes the database loading, its steps last first: each step destroys what it made (the history
    // before the game state whose characters it holds, the game state before the databases it refers
    // to, the map after the game state whose provinces it holds). The shared null objects live as long as
    // the process. Safe when nothing was loaded:
    // the program calls it at shut-down and tests after each world they load.
    static void DestroyDatabases();
    // Undoes what Init loaded, for the program's shut-down and for tests alike, once the application
    // is gone: the bookmarks (they name characters) and the events, then DestroyDatabases.
    static void UnloadAll();

    // The cursor files of the "gfx" data directory, in cursor index order (0 normal, 1 busy...).
    static const std::vector<std::string>& GetCursorFiles();
    // The one application object as the game's application; null before it exists.
    static CApplication* GetInstance();

protected:
    // The window was resized: the back buffer takes the client area's size (the windows of the GUI and
    // the map's view follow it in their next frame), and the mouse's range.
    void OnClientResized(int32_t width, int32_t height) override;
    // True without a graphics object.
    bool IsGraphicsDeviceUsable() const override;
    // Mouse, key and character messages go to the input hook while its target is active.
    bool RouteToInputHook(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    // Logs the step text, the seconds since the previous timed step and ">" (category Timing).
    void LogTimedStep(const std::string& text);
    // Fills the rule databases in their fixed order of 32 steps: the database files of "common" (with
    // the mod's override), the shared null objects, the message types, a new game state, the map, the
    // history and the hints, with a Setup line after each database and two Timing lines. A failing
    // step is logged (Error) and shown in a message box, and its exception passes on.
    void LoadDatabases();
    // Installs the music player and the sound system, or their silent forms when sound is switched off.
    void InitSound();
    // Reads "interface\sound.sfx" into the current sound system (names registered, files loaded); a
    // missing file is logged and leaves no sounds.
    void LoadSoundEffects();
    // Creates the graphics object over the main window and the graphics settings. Raises CException
    // ("Failed to create a graphics device.") when no device could be made.
    void CreateGraphics();
    // Adds the step's name to the trace.
    void TraceStep(const std::string& name);
    // Opens a data file through a script parser for its reader and traces the path. Raises
    // CFileException ("Could not open file: " and the path) when the file cannot be opened.
    std::unique_ptr<CParser> OpenDataFile(const std::string& path);
    // A loading-screen step: the localised text of the key, the picture moved on when `advance`;
    // nothing without a graphics device.
    void ShowLoadingProgress(const char* key, bool advance);
    // Creates the graphical map over the current map once (later calls do nothing), timed, with the
    // memory report around the map's loading clean-up.
    void InitGraphicalMap();
    void ReportLoadingMemory(const char* ramText, const char* videoText) const;

    CChecksum m_sessionChecksum;
    CAnimationKit* m_animationKit = nullptr;
    CGameGraphics* m_graphics = nullptr;
    CGui* m_gui = nullptr;
    CGraphicalMap* m_graphicalMap = nullptr;
    CClock* m_clock = nullptr;
    CInputHook* m_inputHook = nullptr;
    CSession* m_session = nullptr;
    CSession* m_secondSession = nullptr;
    std::string m_lobbyName;
    std::string m_lobbyText;
    bool m_lobbyOffline = false;
    int32_t m_newGameSeed = 0;
    bool m_nudgeAtStart = false;
    bool m_hasNewGameSeed = false;
    // The clock time of the previous timed step.
    double m_stepTime = 0.0;
    // The platform counter when the current load began.
    int64_t m_loadStart = 0;
    std::vector<std::string>* m_stepTrace = nullptr;
};
