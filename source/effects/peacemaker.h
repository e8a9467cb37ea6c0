// CPeaceMaker: the white peace the script effects make between two war leaders; the interactions, whose
// peace offers carry the terms, register it.
#pragma once

#include <string>

#include "brennagardlib/core/registeredinterface.h"

class CCharacter;

// The peace of `end_war`: a white peace between the leaders of a war, applied at once as an accepted
// offer of it applies it (the clans, and those whose negotiations they hold, leave the war). The peace
// offers live with the interactions, above the effects, which register their maker at start-up; without
// one the effect does nothing.
class CPeaceMaker : public CRegisteredInterface<CPeaceMaker> {
public:
    virtual ~CPeaceMaker() = default;

    // Ends the war between the two characters' clans with a white peace offered by the actor; nothing
    // when either is not a valid character or they are not at war.
    virtual void MakeWhitePeace(CCharacter* actor, CCharacter* recipient) const = 0;
    // The uncoloured terms of that peace ("WHITE_PEACE" with the two clans' names).
    virtual std::string GetWhitePeaceText(CCharacter* actor, CCharacter* recipient) const = 0;
};
