// CNomination: a voter's choice of successor, and its save form.
#include "source/titles/nomination.h"

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"

void CNomination::WriteFields(CWriter& writer) const {
    writer.WriteId(TOKEN_VOTER, (m_voter ? m_voter : GetNullCharacter())->GetId());
    writer.WriteId(TOKEN_NOMINEE, (m_nominee ? m_nominee : GetNullCharacter())->GetId());
}

void CNomination::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<CNomination> KEYS(
        {{TOKEN_VOTER, KEY_ANY, [](CNomination& n, CParser& p) { p.ReadId(n.m_voterId); }},
         {TOKEN_NOMINEE, KEY_ANY, [](CNomination& n, CParser& p) { p.ReadId(n.m_nomineeId); }}},
        {KEY_ANY, [](CNomination& n, CParser& p) { n.CPersistent::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}
