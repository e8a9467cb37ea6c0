// CRetireToMonasteryInteraction: the recipient retires from the world.
#include "source/interactions/retiretomonasteryinteraction.h"

#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"

// Carries out the retirement as a death of the recipient, with the monastery as its cause; the
// actor has no part in the effect.
CRetireToMonasteryInteraction::CRetireToMonasteryInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient) {}

int CRetireToMonasteryInteraction::GetType() const { return TOKEN_RETIRE_TO_MONASTERY_INTERACTION; }

void CRetireToMonasteryInteraction::OnAccept(CTextParameterList&) {
    // The flags are joined into one mask, so both apply to this death.
    GetRecipient()->Die(CCharacter::DEATH_MONASTERY, CCharacter::DEATH_NOTIFY | CCharacter::DEATH_INHERIT,
                        "retired to a monastery");
}
