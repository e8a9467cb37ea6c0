// CWithdrawNegotiationRightsInteraction: the actor ends the negotiation rights between the two clans.
#pragma once

#include "source/characters/characterinteraction.h"

// Keyword "withdraw_negotiation_rights_interaction", name "WITHDRAW_NEGOTIATION_RIGHTS", cost row 34.
// Both parties must be independent; takes effect at once.
class CWithdrawNegotiationRightsInteraction : public CCharacterInteraction {
public:
    CWithdrawNegotiationRightsInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "WITHDRAW_NEGOTIATION_RIGHTS"; }
    int GetCostIndex() const override { return 34; }
    CCharacterInteraction* Clone() const override { return new CWithdrawNegotiationRightsInteraction(*this); }
    bool RequiresIndependentActor() const override { return true; }
    bool RequiresIndependentRecipient() const override { return true; }
    bool IsAutoAccept() const override { return true; }
    // Some clan negotiates for the two.
    bool IsShown() const override;
    bool IsPossibleForClass(bool) const override { return IsShown(); }
    // The rights end.
    void OnAccept(CTextParameterList& parameters) override;

protected:
    CWithdrawNegotiationRightsInteraction(const CWithdrawNegotiationRightsInteraction& other) = default;
};
