// CGameRunner: plays game days of a new game or a save without a window and a player, as fast as the
// machine allows, writes the saves and sums up the world in one line.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "source/application/runoptions.h"

class CApplication;
class CCommandLogWriter;
class CGameLobbyHost;
class CInGameLobby;
class CIdler;
class CMessageWatch;

// What a run reports.
struct SRunSummary {
    std::string date;
    int32_t days = 0;
    int32_t draws = 0;
    int32_t seed = 0;
    int32_t characters = 0;
    int32_t armies = 0;
    int32_t wars = 0;
    // Events fired during the run.
    int64_t events = 0;
    // Automatic saves written on the schedule (autosave=schedule).
    int32_t autosaves = 0;
    // True once the final save was written; hash is then the 64-bit FNV-1a hash of its file.
    bool saved = false;
    uint64_t hash = 0;
    // Wall-clock seconds of the days (without start-up and the final save).
    double seconds = 0.0;
    // With watch=: the messages that reached the watched character; -1 without.
    int64_t messages = -1;
};

// Loads the save game of the name (in the save games folder) over the current world; false with the
// reason in `error` when there is no such save or it cannot be loaded.
bool LoadSaveGame(const std::string& name, std::string& error);
// The interface state of a game played without a screen of its own (kalrun, the developer view): it
// answers startgame by starting the game with every seat without a player left to the computer.
std::unique_ptr<CIdler> MakeHeadlessInterfaceState();

// Drives a loaded application like a host whose seats are all left to the computer. Everything goes
// through the control commands and the session: setrandom and startgame to begin, then per day the
// daily_tick the game clock posts at the top speed, the session's command lists executed in order and
// the AI work queue run to empty. Nothing waits for wall-clock time.
class CRunnerSaveTransfer;

class CGameRunner {
public:
    // The application must be loaded (Init); the runner installs its own interface state in the world.
    CGameRunner(CApplication& application, const SRunOptions& options);
    ~CGameRunner();
    CGameRunner(const CGameRunner&) = delete;
    CGameRunner& operator=(const CGameRunner&) = delete;

    // Loads the save when one is asked for, starts the game, plays the days (with the autosaves) and
    // writes the final save. False with a one-line reason in `error` when the save cannot be loaded, a day
    // does not pass or the final save cannot be written.
    bool Run(std::string& error);
    // The summary of the run so far.
    const SRunSummary& GetSummary() const { return m_summary; }

    // The summary as one line of `key=value` pairs: date, days, draws, seed, characters, armies, wars,
    // hash (16 hexadecimal digits, or "none"), and with timing the seconds and days per second.
    static std::string FormatSummary(const SRunSummary& summary, bool timing);
    // The 64-bit FNV-1a hash (offset basis 0xcbf29ce484222325, prime 0x100000001b3) of the file's bytes;
    // false when it cannot be read.
    static bool HashFile(const std::string& path, uint64_t& hash);
    // The same hash of bytes, going on from `hash`.
    static uint64_t HashBytes(const std::string& bytes, uint64_t hash = 0xcbf29ce484222325ull);

private:
    // Loads the save game of the name over the current world; false with the reason in `error`.
    bool Load(const std::string& name, std::string& error);
    // Starts the game through setrandom and startgame: the generator's state of the options when
    // `setRandom`, else the state the current world has (a loaded save's); false when it did not start.
    bool Start(bool setRandom, std::string& error);
    // Starts a new game as a player does: the game setup's commands choose the bookmark of the options
    // and a character, then play; false with the reason when the bookmark or character is missing or the
    // game did not start.
    bool StartThroughSetup(std::string& error);
    // Opens the hash log and writes the line of the first day.
    bool OpenHashLog(std::string& error);
    // Runs the lines of the console file (console=) through a console without history file, printing
    // each line and its replies on standard output; false when the file cannot be read.
    bool RunConsoleFile(std::string& error);
    // The lines of the console file alone, leaving what they posted queued.
    bool RunConsoleLines(std::string& error);
    // Appends the date and the hash of the world's save text to the hash log.
    void WriteHashLine();
    // Opens the modifier log (modifierlog=) and writes the lines of the first day.
    bool OpenModifierLog(std::string& error);
    // Appends today's modifier totals of every living character and every province to the modifier log.
    void WriteModifierLines();
    // The check of check_every: the world saved, loaded again and saved once more must write the same
    // text; the run goes on with the loaded world. False with the first differing line in `error`.
    bool CheckSaveAndLoad(int32_t day, std::string& error);
    // Executes the session's pending commands until none is left.
    void ExecuteCommands();
    // Plays one day; false when the date did not move on.
    bool PlayDay();
    // True (with the cause in `error`) when a SIGINT or SIGTERM came since the last look: the run ends
    // there, without its save.
    bool StoppedBySignal(std::string& error) const;
    // Writes the save game; false (logged by the save path) on failure.
    bool Save(const std::string& name);
    // Writes the automatic save the schedule asked for (autosave=schedule).
    void WriteScheduledAutosave();
    // Fills the world's counts and the generator's state into the summary.
    void Summarise();

    // ---- Several machines (gamerunnernet.cpp) ----

    // host=: the server session on the address, this machine's player, and the wait until every
    // machine has joined and chosen its character; false with the reason.
    bool SetUpHost(std::string& error);
    // The host keeps its machines at most a day behind: before the next day it waits until each of
    // them has reported the last one; false when one stays silent too long or left the game.
    bool WaitForClients(std::string& error);
    // Ends hosting: every machine receives what was sent to it, then the notice.
    void FinishHosting();
    // join=: joins the host, plays its days as they come and writes the save.
    bool RunClient(std::string& error);
    // playlog=: plays the host's command log alone and writes the save.
    bool RunPlayLog(std::string& error);
    // The in-game lobby every machine of a game passes (no windows): made by the host before its players
    // come and by a machine that joins before the start, after its own player was posted.
    void OpenLobby(const std::string& playerName);
    // Posts this machine's orders of the day (orders=).
    void PostOrders(int32_t day);
    // Frames until the condition holds or the seconds pass; false then.
    template <class Condition>
    bool RunFramesUntil(Condition condition, double seconds);
    // The end of a run that played `days` days: the final save and the summary.
    bool FinishRun(std::string& error);

    CApplication& m_application;
    SRunOptions m_options;
    std::unique_ptr<CIdler> m_interfaceState;
    SRunSummary m_summary;
    std::unique_ptr<std::ofstream> m_hashLog;
    std::unique_ptr<std::ofstream> m_modifierLog;
    std::unique_ptr<CMessageWatch> m_watch;
    std::multimap<int32_t, std::string> m_orders;
    std::unique_ptr<CCommandLogWriter> m_commandLog;
    // The save that a host with load= sends to its machines, or that a client receives.
    std::unique_ptr<CRunnerSaveTransfer> m_saveTransfer;
    // Times the session told that the host was lost.
    int32_t m_hostLost = 0;
    // The host's machines when the game started: only they are waited for (a machine that joins the
    // running game replays its setup, not the days played before it came).
    std::vector<int32_t> m_startMachines;
    std::unique_ptr<CGameLobbyHost> m_lobbyHost;
    std::unique_ptr<CInGameLobby> m_lobby;
};
