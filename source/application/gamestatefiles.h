// The global game state instance, the game-wide counters saved with the world and the save game files.
#pragma once

#include <cstdint>
#include <string>

class CGameState;
struct STextFile;

// ---- The global instance ----

// The current world, or null before CreateGameState.
CGameState* GetGameState();
// Destroys the current world (if any) and makes a new one the global instance.
CGameState* CreateGameState();
// Makes the world the global instance and returns the previous one (the caller owns it).
CGameState* ExchangeGameState(CGameState* state);
// Destroys the global instance.
void DestroyGameState();

// ---- Game-wide counters saved with the world ----

// The next rebel faction id (`rebel`), 1 at start-up.
int32_t GetNextRebelFactionId();
void SetNextRebelFactionId(int32_t id);
// The game-wide value saved under `unit`, 1 at start-up.
int32_t GetUnitCounter();
void SetUnitCounter(int32_t value);
// The next interaction id (`interaction_id`), 0 at start-up.
int32_t GetNextInteractionId();
void SetNextInteractionId(int32_t id);
// The counters of a new load: rebel faction id 1, interaction id 0.
void ResetGameCounters();

// ---- Save game files ----

// The folder of the save games, below the working directory.
extern const char* const SAVE_GAME_FOLDER;
// The extension of save games.
extern const char* const SAVE_GAME_EXTENSION;
// "save games\" + name, with ".kdv" appended unless the name ends with it.
std::string GetSaveGamePath(const std::string& name);
// Writes the world as a text save game at the path: to the path + ".tmp" first, which then replaces the
// file at the path in one step. On any failure the previous file stays as it was, the temporary file is
// removed and false is returned (with a log line).
bool WriteSaveGameFile(const CGameState& state, const std::string& path);
// The world's save game text, as WriteSaveGameFile writes it.
std::string WriteSaveGameText(const CGameState& state);
// Writes the global world as the save game `name` in the save games folder.
bool SaveGame(const std::string& name);
// Reads the text save game at the path into a fresh world and, only when it was read completely, makes
// that world the global instance (the old one is destroyed). On failure the old world stays as it was
// and the reason is logged; false is returned.
bool LoadSaveGameFile(const std::string& path);
// Reads the text save game at the path whole into `file` (empty when it cannot be read) and checks, before
// a load touches the world, that it is whole: a file cut short (that ends inside a block or a quoted
// string) or that lacks what every save holds (a date, the characters, the titles, the dynasties when the
// world has dynasties of its own, its last statement) is refused with the cause in `failure`. A pass over
// the bytes, without reading the record; the load then lexes the same bytes, so the file is read from the
// disc once.
bool ReadSaveFileWhole(const std::string& path, STextFile& file, std::string& failure);
