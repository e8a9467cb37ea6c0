// CSendGiftInteraction: the actor sends the recipient money for honour and good will.
#pragma once

#include "source/characters/characterinteraction.h"

// Keyword "send_gift_interaction", name "SEND_GIFT_INTERACTION", cost row 13 (its money is the gift).
// Takes effect at once and wakes both parties' AI.
class CSendGiftInteraction : public CCharacterInteraction {
public:
    CSendGiftInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "SEND_GIFT_INTERACTION"; }
    int GetCostIndex() const override { return 13; }
    CCharacterInteraction* Clone() const override { return new CSendGiftInteraction(*this); }
    bool IsAutoAccept() const override { return true; }
    bool WakesActorAI() const override { return true; }
    bool WakesRecipientAI() const override { return true; }
    bool IsPossibleForClass(bool) const override { return true; }
    // The honour the gift brings (HONOR_EFFECT with SEND_GIFT_HONOR).
    void GetClassRequirementText(std::string& text, bool newOffer,
                                 std::vector<std::string>& arguments) const override;
    // The recipient receives the gift's money (what the actor paid as its cost), the actor gains
    // SEND_GIFT_HONOR, and each takes his side's opinion modifier ("sent_gift", "received_gift").
    void OnAccept(CTextParameterList& parameters) override;

protected:
    CSendGiftInteraction(const CSendGiftInteraction& other) = default;
};
