// CDemandNegotiationRightsInteraction: the actor asks for the right to negotiate for the two clans.
#pragma once

#include "source/characters/characterinteraction.h"

// Keyword "demand_negotiation_rights_interaction", name "DEMAND_NEGOTIATION_RIGHTS", cost row 33. Both
// parties must be independent; waits for the answer.
class CDemandNegotiationRightsInteraction : public CCharacterInteraction {
public:
    CDemandNegotiationRightsInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "DEMAND_NEGOTIATION_RIGHTS"; }
    int GetCostIndex() const override { return 33; }
    CCharacterInteraction* Clone() const override { return new CDemandNegotiationRightsInteraction(*this); }
    bool RequiresIndependentActor() const override { return true; }
    bool RequiresIndependentRecipient() const override { return true; }
    // The recipient leads a clan, and the actor's clan does not negotiate for the two yet.
    bool IsShown() const override;
    bool IsPossibleForClass(bool) const override { return IsShown(); }
    // The actor's clan negotiates for NEGOTIATION_RIGHTS_MONTHS.
    void OnAccept(CTextParameterList& parameters) override;

protected:
    CDemandNegotiationRightsInteraction(const CDemandNegotiationRightsInteraction& other) = default;
};
