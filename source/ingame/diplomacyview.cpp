// CDiplomacyView: selecting an interaction.
#include "source/ingame/diplomacyview.h"

#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"

void CDiplomacyView::SelectInteraction(const CCharacterInteraction& interaction) {
    m_selectedType = interaction.GetType();
    m_recipient = CNamedObjectRef(interaction.GetRecipient());
}
