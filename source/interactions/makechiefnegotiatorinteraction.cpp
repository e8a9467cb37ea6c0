// CMakeChiefNegotiatorInteraction: the recipient's clan is given the negotiation rights.
#include "source/interactions/makechiefnegotiatorinteraction.h"

#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/interactions/negotiationrights.h"

// Gives the recipient's clan the negotiation rights between the two clans. One holder test decides
// whether the offer is shown and possible, and acceptance stores the new holder.
CMakeChiefNegotiatorInteraction::CMakeChiefNegotiatorInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient) {}

int CMakeChiefNegotiatorInteraction::GetType() const { return TOKEN_MAKE_CHIEF_NEGOTIATOR_INTERACTION; }

bool CMakeChiefNegotiatorInteraction::IsShown() const {
    // The recipient serves both as the other party and as the holder asked about, so the offer is
    // hidden while his own clan's rights run.
    const CCharacter* recipient = GetRecipient();
    return recipient->IsClanLeader() && !IsNegotiatorHolder(GetActor(), recipient, recipient);
}

void CMakeChiefNegotiatorInteraction::OnAccept(CTextParameterList&) {
    SetClanNegotiator(GetActor(), GetRecipient(), GetRecipient()->GetClan());
}
