// The negotiation rights between the actor's clan and the recipient's clan, as the negotiation
// interactions read and change them.
#pragma once

class CCharacter;
class CLandedTitle;

// The clan that holds the rights in the relation of the two clans while they run; the null landed title
// otherwise.
CLandedTitle* GetClanNegotiator(const CCharacter* actor, const CCharacter* recipient);
// Gives the rights of the relation of the two clans to the clan for NEGOTIATION_RIGHTS_MONTHS (the null
// landed title clears them). Nothing unless both belong to a clan with a relation table.
void SetClanNegotiator(const CCharacter* actor, const CCharacter* recipient, const CLandedTitle* clan);
// Whether the character holds the clan that negotiates between the two.
bool IsNegotiatorHolder(const CCharacter* actor, const CCharacter* recipient, const CCharacter* holder);
