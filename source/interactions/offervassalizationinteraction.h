// COfferVassalizationInteraction: the actor offers the recipient to become his vassal.
#pragma once

#include <string>

#include "source/characters/characterinteraction.h"

// Waits for the recipient's answer; accepted, the recipient serves the actor.
class COfferVassalizationInteraction : public CCharacterInteraction {
public:
    COfferVassalizationInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "OFFER_VASSALIZATION_INTERACTION"; }
    CCharacterInteraction* Clone() const override { return new COfferVassalizationInteraction(*this); }
    int GetCostIndex() const override;

    bool WakesActorAI() const override { return true; }
    bool WakesRecipientAI() const override { return true; }
    // Fails only when the actor serves the recipient (nobody takes his own lord as vassal).
    bool IsPossibleForClass(bool flag) const override;

    void OnAccept(CTextParameterList& parameters) override;

protected:
    COfferVassalizationInteraction(const COfferVassalizationInteraction& other) = default;
};
