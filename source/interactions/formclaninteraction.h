// CFormClanInteraction: a direct vassal of a clan leader breaks away and founds a clan of his own.
#pragma once

#include <string>
#include <vector>

#include "source/characters/characterinteraction.h"

// The actor asks his liege, the clan leader, to let him go. The clan is founded as soon as the offer is
// delivered; the answer only decides between peace (the actor's form-clan ambition ends with its stakes
// refunded) and war (the old liege, and the backers who lead clans of their own, declare war on him).
class CFormClanInteraction : public CCharacterInteraction {
public:
    CFormClanInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "FORM_CLAN_INTERACTION"; }
    CCharacterInteraction* Clone() const override { return new CFormClanInteraction(*this); }
    int GetCostIndex() const override;

    // Only for a new offer: once it is delivered the actor leads his own clan and the recipient is his
    // liege no more, and the answer must still pass.
    bool RequiresRecipientLiegeOfActor() const override { return GetAnswer() == ANSWER_NEW; }
    bool WakesActorAI() const override { return true; }
    bool WakesRecipientAI() const override { return true; }

    // Once pending it passes; otherwise the actor may not be the recipient nor lead his clan
    // ("NOT_YOUR_CLAN"), and then CCharacter::CanFormClan.
    bool IsPossibleForClass(bool flag) const override;
    void GetClassRequirementText(std::string& text, bool newOffer,
                                 std::vector<std::string>& arguments) const override;

    // Founds the clan: the actor leads a clan of his own, and the backers of his form-clan ambition who
    // stood in the old clan follow him as his vassals (a message each).
    void OnSent() override;
    // Ends the form-clan ambition with its stakes refunded.
    void OnAccept(CTextParameterList& parameters) override;
    // The old liege declares war on the actor; the backers who lead clans outside both realms declare
    // war on the old liege; the ambition ends without refund.
    void OnDecline(CTextParameterList& parameters) override;

    // "FORM_CLAN_OFFER" with WHO, and the clans of the backers from outside the old liege's realm.
    std::string GetOfferText() const override;
    // "ERROR" when both parties lead clans; the full text otherwise.
    std::string GetFullText() const override;

protected:
    CFormClanInteraction(const CFormClanInteraction& other) = default;

private:
    // The class's rules; with a text every failing rule appends its line.
    bool Test(std::string* text) const;
};
