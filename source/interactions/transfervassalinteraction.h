// CTransferVassalInteraction: a clan leader moves one of his daimyo vassals under one of his kokujin.
#pragma once

#include <string>
#include <vector>

#include "source/interactions/vassalinteraction.h"

// Takes effect at once: the chosen vassal's liege becomes the recipient. Moving a vassal to a kokujin of
// the actor's own dynasty is limited to vassals of that dynasty. A vassal whose titles rank as high as the
// recipient's cannot serve him: he is not offered, and a transfer naming him is not possible (nor paid).
class CTransferVassalInteraction : public CVassalInteraction {
public:
    // The first selectable vassal, when there is one, is chosen.
    CTransferVassalInteraction(CCharacter* actor, CCharacter* recipient);

    int GetType() const override;
    std::string GetName() const override { return "TRANSFER_VASSAL_INTERACTION"; }
    CCharacterInteraction* Clone() const override { return new CTransferVassalInteraction(*this); }
    int GetCostIndex() const override;

    bool RequiresActorLiegeOfRecipient() const override { return true; }
    bool IsAutoAccept() const override { return true; }
    bool WakesActorAI() const override { return true; }
    bool WakesRecipientAI() const override { return true; }
    // The recipient serves the actor directly, the actor ranks above tier 3, the recipient below it.
    bool IsShown() const override;
    // The actor's vassals above tier 2 (only those of the dynasty the two share, when they share one)
    // whose titles rank below the recipient's, since only those can serve him.
    void GetSelectableVassals(std::vector<CCharacter*>& vassals) const override;
    // With flag (the general test), whether any vassal may be chosen; else whether the chosen one may.
    bool IsPossibleForClass(bool flag) const override;
    void GetClassRequirementText(std::string& text, bool newOffer,
                                 std::vector<std::string>& arguments) const override;
    // The base cost, more when the recipient dislikes the actor or stands in line for his clan.
    void CalcHonorCost(CFixedPoint& value, std::string* text) const override;

    void OnAccept(CTextParameterList& parameters) override;

protected:
    CTransferVassalInteraction(const CTransferVassalInteraction& other) = default;

private:
    // Whether the actor and the recipient belong to the same dynasty.
    bool SameDynasty() const;
    // The chosen vassal is valid, not dead, the actor's, and ranks below the recipient.
    bool HasValidVassal() const;
};
