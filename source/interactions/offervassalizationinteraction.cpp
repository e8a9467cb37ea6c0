// COfferVassalizationInteraction: the test and the effect of an offer of vassalage.
#include "source/interactions/offervassalizationinteraction.h"

#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"

namespace {

// OFFER_VASSALIZATION_INTERACTION of the cost table.
constexpr int OFFER_VASSALIZATION_ROW = 16;

}  // namespace

COfferVassalizationInteraction::COfferVassalizationInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient) {}

int COfferVassalizationInteraction::GetType() const { return TOKEN_OFFER_VASSALIZATION_INTERACTION; }

int COfferVassalizationInteraction::GetCostIndex() const { return OFFER_VASSALIZATION_ROW; }

bool COfferVassalizationInteraction::IsPossibleForClass(bool /*flag*/) const {
    // A lord made his own vassal's vassal would close the chain of lieges on itself.
    return !GetActor()->IsVassalOf(GetRecipient());
}

void COfferVassalizationInteraction::OnAccept(CTextParameterList& /*parameters*/) {
    CCharacter* actor = GetActor();
    CCharacter* recipient = GetRecipient();
    if (!IsValidCharacter(actor) || !IsValidCharacter(recipient) || actor->IsVassalOf(recipient)) return;
    recipient->SetLiege(actor);
}
