// CMakeChiefNegotiatorInteraction: the actor hands the recipient's clan the right to negotiate for the
// two clans.
#pragma once

#include "source/characters/characterinteraction.h"

// Keyword "make_chief_negotiator_interaction", name "MAKE_CHIEF_NEGOTIATOR", cost row 32. Both parties
// must be independent; waits for the answer.
class CMakeChiefNegotiatorInteraction : public CCharacterInteraction {
public:
    CMakeChiefNegotiatorInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "MAKE_CHIEF_NEGOTIATOR"; }
    int GetCostIndex() const override { return 32; }
    CCharacterInteraction* Clone() const override { return new CMakeChiefNegotiatorInteraction(*this); }
    bool RequiresIndependentActor() const override { return true; }
    bool RequiresIndependentRecipient() const override { return true; }
    // The recipient leads a clan that does not negotiate for the two yet.
    bool IsShown() const override;
    bool IsPossibleForClass(bool) const override { return IsShown(); }
    // The recipient's clan negotiates for NEGOTIATION_RIGHTS_MONTHS.
    void OnAccept(CTextParameterList& parameters) override;

protected:
    CMakeChiefNegotiatorInteraction(const CMakeChiefNegotiatorInteraction& other) = default;
};
