// CVassalInteraction: the chosen vassal of an interaction and his save key.
#include "source/interactions/vassalinteraction.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/characterstypes.h"

// Keeps the chosen vassal as a reference by id, starting at the null character, and resolves it on
// each request. Saving writes the id number ahead of the base's keys, and loading takes that one
// key and passes the rest to the base.
CVassalInteraction::CVassalInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient), m_vassal(GetNullCharacter()) {}

CCharacter* CVassalInteraction::GetThirdCharacter() const {
    // An id that resolves to nothing and an object that is no character both end as the null
    // character.
    CCharacter* character = dynamic_cast<CCharacter*>(m_vassal.Resolve());
    return character ? character : GetNullCharacter();
}

void CVassalInteraction::SetThirdCharacter(CCharacter* character) {
    m_vassal.SetObject(character ? character : GetNullCharacter());
}

void CVassalInteraction::WriteFields(CWriter& writer) const {
    writer.WriteUnsigned(TOKEN_THIRDPARTY, m_vassal.GetId().GetId());
    CCharacterInteraction::WriteFields(writer);
}

void CVassalInteraction::ReadField(CParser& parser, int keyId) {
    if (keyId != TOKEN_THIRDPARTY) {
        CCharacterInteraction::ReadField(parser, keyId);
        return;
    }
    uint32_t number = 0;
    // A number that cannot be read leaves the earlier choice standing.
    if (parser.ReadUnsigned(number)) m_vassal.SetId(CId(ID_TYPE_CHARACTER, number));
}
