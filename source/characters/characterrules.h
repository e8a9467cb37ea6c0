// Small rules of the characters that the interface and the interactions build on: the difficulty of
// playing a character and the opinion factor of an interaction's honour cost.
#pragma once

#include <cstdint>

#include "brennagardlib/core/fixedpoint.h"

class CCharacter;

// The factor of an opinion's band: below -25 gives 0.0, then 0.2, 0.4 (from 0), 0.6 (from 25), 0.8 (from
// 50) and 1.0 from 75.
CFixedPoint GetOpinionFactor(int32_t opinion);

// The difficulty of playing the character, 5 to 100: 100 less twice his realm share (at most 50), less 1,
// 5 or 15 for a highest tier of 2, 3 or 4 and up, less 3 for every enemy clan short of ten.
int32_t CalcCharacterDifficulty(const CCharacter* character);
// The same rating from the realm share in percent, the highest tier and the number of enemy clans.
int32_t CalcDifficulty(int32_t realmSharePercent, int32_t highestTier, int32_t enemyClans);
