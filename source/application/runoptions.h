// The command line of kalrun, the headless game runner: what to play, how long, where to save.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/application/startup.h"

// What one kalrun invocation asks for.
struct SRunOptions {
    // The save game to continue (its name in the save games folder); empty: a new game at the default
    // start.
    std::string load;
    // A new game started through the game setup's commands: the bookmark of this name key or localised
    // name is chosen, then the character (0: the bookmark's first offered character), then play. Empty:
    // the default start.
    std::string bookmark;
    int32_t character = 0;
    // The game days to play.
    int32_t days = 365;
    // The save game written at the end (a name in the save games folder); empty: none.
    std::string save;
    // Every this many days a save "<name>_<days played>" is written (name: the save name, else
    // "autosave"); 0: never.
    int32_t autosave = 0;
    // "autosave=schedule": the automatic save follows the settings' schedule as in the game (decided on
    // the first day of a month, "autosave.kdv" with its backup "oldautosave.kdv").
    bool autosaveSchedule = false;
    // The shared generator's seed and draw count at the start (setrandom). Unless either is given, a new
    // game starts from 0 and 0 and a loaded save goes on with the seed and count it holds (a save without
    // them from 0 and 0).
    int32_t seed = 0;
    int32_t draws = 0;
    // True when seed= or draws= was given.
    bool randomGiven = false;
    // Every this many days the world is saved, loaded again as a fresh world (the run goes on with it)
    // and saved once more; the run stops with exit 1 when the two saves differ. 0: never.
    int32_t checkEvery = 0;
    // A file that receives one line a day: the date and a hash of the world (its save). Empty: none.
    std::string hashLog;
    // A file that receives, after the start and after every day, the modifier totals of every living
    // character and every province: one line each, the date, the id and the non-zero values. Two runs
    // that should stand alike (straight, and saved and loaded midway) compare line by line. Empty: none.
    std::string modifierLog;
    // A file of console lines run once the game has started, before the first day; the console's
    // replies go to standard output. Empty: none.
    std::string console;
    // Appends the wall-clock seconds and the game days per second to the summary line.
    bool timing = false;
    // The character (id) whose messages the run raises: those concerning him are written to the game
    // log and counted in the summary (messages=). -1: none.
    int32_t watch = -1;
    // The computer-run characters make no plans: their daily AI work is dropped, so armies march only
    // where they were sent and no one proposes, builds or schemes of his own accord (the AI's answers to
    // offers still come). For runs that must show one mechanism alone.
    bool noAI = false;
    // Multiplayer, headless. host=ADDR:PORT hosts the game there and waits for `players` machines in all
    // (itself included) before it starts; join=ADDR:PORT joins such a game and plays `character` (its
    // id, required). The game starts through the setup's commands (addplayer, set_controller,
    // setrandom, startgame) and every machine runs the host's ordered commands.
    std::string host;
    int32_t players = 2;
    std::string join;
    // A file of orders this machine posts on given days (see lockstep.h). Empty: none.
    std::string orders;
    // host=: a file that receives every command the host executes, in order. Empty: none.
    std::string commandLog;
    // A command log to play alone, as a machine that joined the game would: no AI, no clock of its own.
    std::string playLog;
    // The options the start-up shares with kalgame: threads=, randomlog, logprefix=, logpostfix=,
    // settings=; and parallel_min=, kalrun's alone.
    SStartupOptions startup;
    // The mod behind "-mod" (always the last option).
    std::string mod;
};

// Reads the arguments (without the program path). Each is `key=value` or a switch, with or without one
// leading "-": load=, bookmark=, character=, days=, save=, host=, players=, join=, orders=, commandlog=,
// playlog=, autosave=, seed=, draws=, check_every=, hashlog=,
// modifierlog=, console=, threads=, parallel_min=, logprefix=, logpostfix=, settings=, watch=, randomlog,
// timing, noai;
// "-mod <name>" takes every argument after it as the mod name. False, with a one-line reason in `error`, for
// an unknown option, a number that is not one (or out of its range) or a save name that is empty or names a
// folder.
bool ParseRunOptions(const std::vector<std::string>& arguments, SRunOptions& options, std::string& error);

// The usage text of kalrun, on one line.
const char* GetRunUsage();

// What `kalgame devview` asks for: the map view as the first interface state, the GUI over the map.
struct SDevViewOptions {
    // The save game to show (its name in the save games folder); empty: the start-up world.
    std::string load;
    // The frame after which a screenshot is written and the program ends; 0: it runs until closed.
    int32_t shotFrames = 0;
    // Key names (as the GUI's shortcuts name them, e.g. "F12" or "3") pressed before the first frame, in
    // order: a screenshot of the view after a key, without a keyboard.
    std::vector<std::string> keys;
    // The character id the view plays as (-1: none; the game is not started and no days pass).
    int32_t player = -1;
    // The days it plays at most, a day a frame (-1: no end).
    int32_t days = -1;
};

// True when the first argument is "devview".
bool IsDevViewCommand(const std::vector<std::string>& arguments);
// Reads the arguments behind "devview" up to the first that starts with "-" (those are kalgame's own
// start-up options): load=<save>, shot=<frames> (1 or more), keys=<name>[,<name>...], player=<id> (0 or
// more) and days=<n> (0 or more). False, with a
// one-line reason in `error`, for anything else, a save name that is empty or names a folder, or a frame
// count that is not a positive number, or an empty key name.
bool ParseDevViewOptions(const std::vector<std::string>& arguments, SDevViewOptions& options,
                         std::string& error);

// The usage text of kalgame's developer view, on one line.
const char* GetDevViewUsage();

// What `kalgame play=<id>` asks for: the in-game screen as the first interface state, playing the
// character, as the front end's launch enters it.
struct SPlayOptions {
    // The character id played.
    int32_t character = -1;
    // The save game to play on (its name in the save games folder); empty: a new game.
    std::string load;
    // The frames after which the program ends (0: it runs until closed).
    int32_t frames = 0;
    // A screenshot of the screen is taken a frame before the end (shot=yes; needs frames).
    bool shot = false;
    // The tutorial (from 1, in the order of the tutorial folder) the game starts with; 0 none.
    int32_t tutorial = 0;
};

// True when the first argument starts with "play=".
bool IsPlayCommand(const std::vector<std::string>& arguments);
// Reads play=<id> (0 or more) and the arguments behind it up to the first that starts with "-":
// load=<save>, frames=<n> (1 or more), shot=yes|no, tutorial=<n> (1 or more) and replay=<script>. False with
// a one-line reason in `error` for anything else.
bool ParsePlayOptions(const std::vector<std::string>& arguments, SPlayOptions& options, std::string& error);
// The usage text of kalgame's play command, on one line.
const char* GetPlayUsage();

// kalgame's `seed=<n>` among the arguments (before a "-" option): the seed of the games started from the
// menus. False with the reason in `error` for a value that is not a 32-bit integer; `found` tells
// whether there was one.
bool FindNewGameSeed(const std::vector<std::string>& arguments, bool& found, int32_t& seed,
                     std::string& error);
