// CWithdrawNegotiationRightsInteraction: the negotiation rights between two clans end.
#include "source/interactions/withdrawnegotiationrightsinteraction.h"

#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/interactions/negotiationrights.h"
#include "source/titles/landedtitle.h"

// Ends the negotiation rights between two clans by setting the null title as their negotiator, and
// is shown only while the negotiator found for the pair is valid.
CWithdrawNegotiationRightsInteraction::CWithdrawNegotiationRightsInteraction(CCharacter* actor,
                                                                             CCharacter* recipient)
    : CCharacterInteraction(actor, recipient) {}

int CWithdrawNegotiationRightsInteraction::GetType() const {
    return TOKEN_WITHDRAW_NEGOTIATION_RIGHTS_INTERACTION;
}

bool CWithdrawNegotiationRightsInteraction::IsShown() const {
    return GetClanNegotiator(GetActor(), GetRecipient())->IsValid();
}

void CWithdrawNegotiationRightsInteraction::OnAccept(CTextParameterList&) {
    // The null title stands for no negotiator, the state IsShown looks for with IsValid.
    SetClanNegotiator(GetActor(), GetRecipient(), GetNullLandedTitle());
}
