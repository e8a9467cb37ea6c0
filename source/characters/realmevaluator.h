// CRealmEvaluator: the AI's weighing of a character's realm, registered with the world by the AI.
#pragma once

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/registeredinterface.h"
#include "source/characters/characterstypes.h"

// The interface through which the daily update's realm evaluation reaches the AI, which lives above the
// world: the AI implements it and registers one instance at start-up (Register).
// Evaluate runs in a parallel pass, one task per character: it may read the owner and write only what
// belongs to him.
class CRealmEvaluator : public CRegisteredInterface<CRealmEvaluator> {
public:
    virtual ~CRealmEvaluator() = default;
    // Weighs the realm of `owner` (strength, threats, targets) on `today`.
    virtual void Evaluate(const CCharacter& owner, CDate today) const = 0;
};
