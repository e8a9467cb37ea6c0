// COfferMarrigeInteraction: the offer of a marriage between a partner of the actor's family and one of
// the recipient's, a betrothal when either is under age.
#pragma once

#include "source/interactions/marriageinteraction.h"

// Keyword "offer_marrige_interaction", name "OFFER_MARRIGE_INTERACTION", cost row 20. Needs peace between
// the two; waits for the answer; the answer wakes both parties' AI. Setting the actor or the recipient
// also makes him the partner on his side, so an offer starts as a marriage between the two parties.
class COfferMarrigeInteraction : public CMarriageInteraction {
public:
    COfferMarrigeInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "OFFER_MARRIGE_INTERACTION"; }
    int GetCostIndex() const override { return 20; }
    CCharacterInteraction* Clone() const override { return new COfferMarrigeInteraction(*this); }

    void SetActor(CCharacter* actor) override;
    void SetRecipient(CCharacter* recipient) override;
    bool RequiresAtPeace() const override { return true; }
    bool WakesActorAI() const override { return true; }
    bool WakesRecipientAI() const override { return true; }

    // Neither party lives at his own father's court; the chosen partners can marry, or (with `general`)
    // the actor and the recipient, both men, have children at their courts who could marry across.
    bool IsPossibleForClass(bool general) const override;
    // The betrothal or marriage text, with INVALID_MARRIAGE after it when the partners cannot marry.
    std::string GetFullText() const override;
    // The lines of the marriage rules for the chosen partners (empty while either is missing).
    void GetClassRequirementText(std::string& text, bool newOffer,
                                 std::vector<std::string>& arguments) const override;
    // A betrothal when either partner is under age (both fathers gain BETROTHAL_HONOR), else a marriage;
    // a first marriage of both gives FIRST_MARRIAGE_HONOR to the groom and to the bride's father.
    void OnAccept(CTextParameterList& parameters) override;

    // Both are valid characters and a can marry b.
    static bool CanMarryPair(const CCharacter* a, const CCharacter* b);
    // Whether an offer to the character can never be possible, whoever the actor and the partners: he lives
    // at his own father's court (the first rule of IsPossibleForClass). False while the debug switch makes
    // every interaction possible. A search over many recipients asks this before it builds an offer.
    static bool RulesOutRecipient(const CCharacter* recipient);

protected:
    COfferMarrigeInteraction(const COfferMarrigeInteraction& other) = default;

private:
    // Whether some child at the actor's or the recipient's court could marry across (the general test).
    bool CanArrangeAnyMarriage(const CCharacter* actor, const CCharacter* recipient) const;
};
