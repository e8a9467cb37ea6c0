// The world's side of the start of a game: the one sequence that makes a new or loaded world playable,
// run by every interface state that starts a game (the in-game screen, the headless runner, the
// developer view).
#pragma once

#include <cstdint>
#include <functional>

class CCharacter;
class CGameState;

// Steps that screens built later add to the start, each called at its place in the sequence when set.
struct SGameStartHooks {
    // After the world is complete and the treasuries are paid, before the AI starts: the screen's own
    // preparation (its camera, its panels).
    std::function<void(CGameState&)> beforeAI;
    // At the very end: the screen's windows and panels.
    std::function<void(CGameState&)> afterStart;
    // Whether a new game pays the starting treasuries. The in-game screen does; the headless runner
    // does not yet: with the money a run saved and loaded midway parts from the straight one, and the
    // runner's saves must match on every path.
    bool payStartingTreasuries = false;
};

// Starts the game on the current world. A new game (not loaded from a save) is completed from history,
// its consistency is checked in the log (missing marriages, playable characters without land, titled
// characters whose clan is not of the top tier) and every playable character is paid its starting
// treasury; then, new or loaded, every seat without a player goes to the computer, the game is marked
// started, dynasties, laws, vacant titles, modifiers, the AI and the statistics are started.
void StartGameWorld(CGameState& state, const SGameStartHooks& hooks = SGameStartHooks());

// The provinces a starting treasury counts for the character: those of his demesne plus every province
// whose owner is his vassal.
int32_t CountStartingTreasuryProvinces(const CCharacter& character);
// Pays every playable living character of a new game his starting treasury: the counted provinces times
// the define STARTING_MONEY.
void PayStartingTreasuries(CGameState& state);
// The consistency lines of a new game's history (logged only; the game starts regardless).
void LogStartConsistency(CGameState& state);
