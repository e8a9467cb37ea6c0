// The votes of elective succession: a voter's score of a candidate and his choice among the candidates.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "source/characters/characterstypes.h"
#include "source/titles/titlestypes.h"

// The candidate's score in the voter's eyes, the liege being the holder of the title voted on and the
// liege's nominee his own choice on it (or null). The factor scales the fixed spread of the pair. With
// a text, one localised line per non-zero part is appended, in the order the parts are added.
int32_t VoteScore(const CCharacter* voter, const CCharacter* candidate, const CCharacter* liege,
                  const CCharacter* liegeNominee, CFixedPoint factor, std::string* text);
// The candidate of the title's election that the voter votes for: the best score above -1000, the
// earlier participant on equal scores; the null character when none scores above -1000.
CCharacter* ChooseVote(const CLandedTitle* title, const CCharacter* voter, CFixedPoint factor);
