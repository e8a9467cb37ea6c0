// CNomination: a voter's choice of successor, and its save form.
#include "source/titles/nomination.h"

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"

CCharacter* ReadWorldCharacter(CParser& parser) {
    CObjectRef reference;
    if (!parser.ReadId(reference)) return GetNullCharacter();
    CCharacter* character = GetCharacterById(reference.GetId());
    const CCharacterManager* world = GetWorldCharacterManager();
    if (world && !world->Holds(character)) return GetNullCharacter();
    return character;
}

void CNomination::WriteFields(CWriter& writer) const {
    writer.WriteId(TOKEN_VOTER, (m_voter ? m_voter : GetNullCharacter())->GetId());
    writer.WriteId(TOKEN_NOMINEE, (m_nominee ? m_nominee : GetNullCharacter())->GetId());
}

void CNomination::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<CNomination> KEYS(
        {{TOKEN_VOTER, KEY_ANY, [](CNomination& n, CParser& p) { n.m_voter = ReadWorldCharacter(p); }},
         {TOKEN_NOMINEE, KEY_ANY, [](CNomination& n, CParser& p) { n.m_nominee = ReadWorldCharacter(p); }}},
        {KEY_ANY, [](CNomination& n, CParser& p) { n.CPersistent::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}
