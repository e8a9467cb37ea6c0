// CDeclareWarInteraction: one clan leader declares war on another's clan; it takes effect at once.
#pragma once

#include <string>

#include "source/characters/characterinteraction.h"

// The actor's clan attacks the recipient's clan. Its honour cost grows with a running truce, hostages
// either side holds, the actor's troops on the recipient's land and the sizes of the two realms.
class CDeclareWarInteraction : public CCharacterInteraction {
public:
    CDeclareWarInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "DECLARE_WAR_INTERACTION"; }
    CCharacterInteraction* Clone() const override { return new CDeclareWarInteraction(*this); }
    int GetCostIndex() const override;

    bool RequiresAtPeace() const override { return true; }
    bool RequiresIndependentActor() const override { return true; }
    bool RequiresIndependentRecipient() const override { return true; }
    bool IsAutoAccept() const override { return true; }
    bool WakesActorAI() const override { return true; }
    bool WakesRecipientAI() const override { return true; }
    // Shown while the two clans are not at war.
    bool IsShown() const override;
    // The clans differ and neither party is a rebel.
    bool IsPossibleForClass(bool flag) const override;

    // CalcWarHonorCost with the troops counted.
    void CalcHonorCost(CFixedPoint& value, std::string* text) const override;
    // The base cost plus the terms of truce, hostages, troops and realm sizes; with a text, the base's
    // lines, then one line per non-zero term. The plot code asks without troops (skipTroops).
    void CalcWarHonorCost(CFixedPoint& value, std::string* text, bool skipTroops) const;

    // Starts the war: the actor's clan attacks, the recipient's defends.
    void OnAccept(CTextParameterList& parameters) override;

protected:
    CDeclareWarInteraction(const CDeclareWarInteraction& other) = default;
};
