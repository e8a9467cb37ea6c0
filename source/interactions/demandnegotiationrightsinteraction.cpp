// CDemandNegotiationRightsInteraction: the actor's clan is given the negotiation rights.
#include "source/interactions/demandnegotiationrightsinteraction.h"

#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/interactions/negotiationrights.h"

// Lets one ruler ask a clan leader for the negotiation rights between their clans, and hands them
// to the actor's clan once the recipient accepts.
CDemandNegotiationRightsInteraction::CDemandNegotiationRightsInteraction(CCharacter* actor,
                                                                         CCharacter* recipient)
    : CCharacterInteraction(actor, recipient) {}

int CDemandNegotiationRightsInteraction::GetType() const {
    return TOKEN_DEMAND_NEGOTIATION_RIGHTS_INTERACTION;
}

bool CDemandNegotiationRightsInteraction::IsShown() const {
    const CCharacter* recipient = GetRecipient();
    // IsPossibleForClass gives this same answer, so while the actor already holds the rights the
    // demand is neither shown nor possible.
    return recipient->IsClanLeader() && !IsNegotiatorHolder(GetActor(), recipient, GetActor());
}

void CDemandNegotiationRightsInteraction::OnAccept(CTextParameterList&) {
    SetClanNegotiator(GetActor(), GetRecipient(), GetActor()->GetClan());
}
