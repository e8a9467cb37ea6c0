// The characters' ids, constants and forward declarations: what other directories need of the characters
// without their class headers.
#pragma once

#include <cstdint>

#include "brennagardlib/core/flagset.h"

class CBorderingClanCache;
class CCharacter;
class CCharacterManager;
class CDemesne;
class CNullCharacter;
class COpinionModifierEntryList;

// The shared null character, built on first use (character.h).
CCharacter* GetNullCharacter();

// Id type of characters.
constexpr int32_t ID_TYPE_CHARACTER = 45;
// Number of entries of the day's table of shared draws that the first two daily passes read.
constexpr int32_t DAILY_DRAW_COUNT = 1000;
// Offset of the character's own draw of the day in that table.
constexpr uint32_t DAILY_DRAW_OFFSET_IMPREGNATION = 4870;

// The options of a move to another court (CCharacterManager::MoveToCourt): the receiver takes his
// wealth, the receiver takes his titles, his wife and young children follow.
enum ECourtMoveOption : uint32_t {
    COURT_MOVE_GIVE_WEALTH = 1u << 0,
    COURT_MOVE_TITLES_TO_RECEIVER = 1u << 1,
    COURT_MOVE_WITH_FAMILY = 1u << 2
};
BRENNAGARD_FLAG_SET_OPERATORS(ECourtMoveOption)
using CourtMoveOptions = CFlagSet<ECourtMoveOption>;
