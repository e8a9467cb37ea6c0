// CUsurpClanInteraction: a clan member demands that his clan leader hand the clan over to him.
#pragma once

#include <string>
#include <vector>

#include "source/characters/characterinteraction.h"

// Sent when a take-over plot is set in motion. Accepted, the leader's clan titles (tiers 4 and 5) pass
// to the actor; refused, the actor starts a civil war in the clan, joined by the backers who lead clans
// of their own.
class CUsurpClanInteraction : public CCharacterInteraction {
public:
    CUsurpClanInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "USURP_CLAN_INTERACTION"; }
    CCharacterInteraction* Clone() const override { return new CUsurpClanInteraction(*this); }
    int GetCostIndex() const override;

    bool WakesActorAI() const override { return true; }
    bool WakesRecipientAI() const override { return true; }

    // The actor may not be the recipient nor lead his clan ("NOT_YOUR_CLAN"), and his clan may not be in
    // a civil war already (no line of its own). Checked in every state.
    bool IsPossibleForClass(bool flag) const override;
    void GetClassRequirementText(std::string& text, bool newOffer,
                                 std::vector<std::string>& arguments) const override;

    // Every title of tier 4 or more the recipient holds passes to the actor, the realm rebuilt once at
    // the end; the take-over ambition ends with its stakes refunded.
    void OnAccept(CTextParameterList& parameters) override;
    // Unless the clan is already split: a civil war with the actor as challenger, the outside backers'
    // wars on the recipient, and the end of the ambition without refund.
    void OnDecline(CTextParameterList& parameters) override;

    // "USURP_CLAN_OFFER" with WHO, the count of backers inside the recipient's realm and the clans of
    // those outside it.
    std::string GetOfferText() const override;
    // "ERROR" when both parties lead clans; the full text otherwise.
    std::string GetFullText() const override;

protected:
    CUsurpClanInteraction(const CUsurpClanInteraction& other) = default;

private:
    bool Test(std::string* text) const;
};
