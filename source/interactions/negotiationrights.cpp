// The negotiation rights between two clans as the negotiation interactions see them.
#include "source/interactions/negotiationrights.h"

#include "source/characters/character.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/landedtitle.h"

CLandedTitle* GetClanNegotiator(const CCharacter* actor, const CCharacter* recipient) {
    return actor->GetRelationWith(recipient)->GetNegotiator();
}

void SetClanNegotiator(const CCharacter* actor, const CCharacter* recipient, const CLandedTitle* clan) {
    if (!actor->GetClan()->IsValid() || !recipient->GetClan()->IsValid()) return;
    CDiplomaticRelation* relation = actor->GetOrCreateRelationWith(recipient);
    // The shared relation of pairs without a record is never changed.
    if (relation && relation->IsReal()) relation->SetNegotiationRights(clan);
}

bool IsNegotiatorHolder(const CCharacter* actor, const CCharacter* recipient, const CCharacter* holder) {
    const CLandedTitle* negotiator = GetClanNegotiator(actor, recipient);
    return negotiator->IsValid() && negotiator->GetHolder() == holder;
}
