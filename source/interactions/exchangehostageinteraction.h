// CExchangeHostageInteraction: two independent rulers at peace each give the other's clan a hostage.
#pragma once

#include <string>

#include "source/characters/characterinteraction.h"

// Waits for the recipient's answer; accepted, each side's hostage (a youth made for it when nobody fits)
// goes to the other clan for HOSTAGE_MONTHS.
class CExchangeHostageInteraction : public CCharacterInteraction {
public:
    CExchangeHostageInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "EXCHANGE_HOSTAGE_INTERACTION"; }
    CCharacterInteraction* Clone() const override { return new CExchangeHostageInteraction(*this); }
    int GetCostIndex() const override;

    bool RequiresAtPeace() const override { return true; }
    bool RequiresIndependentActor() const override { return true; }
    bool RequiresIndependentRecipient() const override { return true; }
    bool WakesActorAI() const override { return true; }
    bool WakesRecipientAI() const override { return true; }
    bool IsPossibleForClass(bool /*flag*/) const override { return true; }

    // The base's full text and "HOSTAGE_DESC" naming the hostage each side would give.
    std::string GetFullText() const override;
    void OnAccept(CTextParameterList& parameters) override;

protected:
    CExchangeHostageInteraction(const CExchangeHostageInteraction& other) = default;
};
