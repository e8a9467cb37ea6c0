// The upkeep of courts: sending a surplus courtier away, the size of a household, and the months a
// treasury covers.
#pragma once

#include <cstdint>

class CCharacter;

// The courtiers of the ruler whose employer and host are both he.
int32_t CountHousehold(const CCharacter* ruler);

// Sends the first unmarried adult courtier of the ruler's household who is neither his child, his parent
// nor an office holder to the first vassal with the smallest household (only one smaller than the
// ruler's without him), else to his liege when the liege's is smaller; nothing when the target's holds
// BIG_COURT or more. True when someone moved.
bool RelocateSurplusCourtier(CCharacter* ruler);

// The months his wealth covers his yearly shortfall (levy estimate less tax income), at most 120.
int32_t EstimateReserveMonths(const CCharacter* character);
