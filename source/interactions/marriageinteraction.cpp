// CMarriageInteraction: the two partners of a marriage offer and their save keys.
#include "source/interactions/marriageinteraction.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"

namespace {

// Holds the two partners of a marriage offer as references by id and turns them into characters at
// each request. Saving writes the two ids ahead of the base's keys, and loading sets the ids
// again; the characters are looked up when a getter asks for them.
CCharacter* Resolved(CNamedObjectRef& reference) {
    CCharacter* character = dynamic_cast<CCharacter*>(reference.Resolve());
    // The cast gives null both for no object and for one that is not a character; either way
    // callers get the null character and never a null pointer.
    return character ? character : GetNullCharacter();
}

// Replaces a null pointer before SetObject sees it.
CIdHolder* Holder(CCharacter* character) { return character ? character : GetNullCharacter(); }

}  // namespace

CMarriageInteraction::CMarriageInteraction(CCharacter* actor, CCharacter* recipient)
    : CCharacterInteraction(actor, recipient),
      m_extraActor(GetNullCharacter()),
      m_extraRecipient(GetNullCharacter()) {}

CCharacter* CMarriageInteraction::GetFirstCharacter() const { return Resolved(m_extraActor); }

CCharacter* CMarriageInteraction::GetSecondCharacter() const { return Resolved(m_extraRecipient); }

void CMarriageInteraction::SetFirstCharacter(CCharacter* character) {
    m_extraActor.SetObject(Holder(character));
}

void CMarriageInteraction::SetSecondCharacter(CCharacter* character) {
    m_extraRecipient.SetObject(Holder(character));
}

void CMarriageInteraction::WriteFields(CWriter& writer) const {
    writer.WriteId(TOKEN_EXTRA_ACTOR, m_extraActor.GetId());
    writer.WriteId(TOKEN_EXTRA_RECIPIENT, m_extraRecipient.GetId());
    CCharacterInteraction::WriteFields(writer);
}

void CMarriageInteraction::ReadField(CParser& parser, int keyId) {
    CId id;
    switch (keyId) {
        case TOKEN_EXTRA_ACTOR:
            parser.ReadId(id);
            m_extraActor.SetId(id);
            break;
        case TOKEN_EXTRA_RECIPIENT:
            parser.ReadId(id);
            m_extraRecipient.SetId(id);
            break;
        default:
            // Keys other than the two partners must go on to the base, or its own fields would be
            // lost on loading.
            CCharacterInteraction::ReadField(parser, keyId);
    }
}
