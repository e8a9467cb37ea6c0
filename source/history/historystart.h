// The completion of a new game begun from history: the families that the history files leave short are
// filled in once, when the game starts (never for a game loaded from a save).
#pragma once

#include "source/history/historytypes.h"

class CCharacter;
class CDate;

// A titled, living, adult, unmarried man is married to a lady of his court who may marry him (walking the
// court in order, a lady takes the place of the choice so far when she is younger than him and the choice
// is not, or when her age lies farther from his), or to a new wife of his clan near his age when the
// chosen lady is too young for him. Draws from the shared generator.
void ArrangeMissingMarriage(CCharacter* character);

// A married man with fewer than two living children is given children of his wife at plausible ages;
// in every case his children without a mother get his wife as mother. Draws from the shared generator.
void CreateMissingChildren(CCharacter* character);

// The one game start of a new game from history: the history database's FinishHistory on the date, then
// ArrangeMissingMarriage and CreateMissingChildren for every ruler in the character manager's order.
void CompleteNewGame(const CDate& date);
