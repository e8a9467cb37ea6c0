// CReturnHostageInteraction: the actor's clan sends the hostage it holds from the recipient's clan home.
#pragma once

#include <string>

#include "source/characters/characterinteraction.h"

// Takes effect at once, between independent rulers, while the hostage's stay has not ended.
class CReturnHostageInteraction : public CCharacterInteraction {
public:
    CReturnHostageInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "RETURN_HOSTAGE_INTERACTION"; }
    CCharacterInteraction* Clone() const override { return new CReturnHostageInteraction(*this); }
    int GetCostIndex() const override;

    bool RequiresIndependentActor() const override { return true; }
    bool RequiresIndependentRecipient() const override { return true; }
    bool IsAutoAccept() const override { return true; }
    bool WakesActorAI() const override { return true; }
    bool WakesRecipientAI() const override { return true; }
    // The clans have a relation and the stay of the hostage the actor's clan holds ends today or later.
    bool IsShown() const override;
    bool IsPossibleForClass(bool /*flag*/) const override { return true; }

    void OnAccept(CTextParameterList& parameters) override;

protected:
    CReturnHostageInteraction(const CReturnHostageInteraction& other) = default;
};
