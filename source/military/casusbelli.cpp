// CCasusBelli: a casus-belli record and its save block.
#include "source/military/casusbelli.h"

#include "brennagardlib/core/id.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/military/casusbellitype.h"
#include "source/military/casusbellitypedatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

CCasusBelli::CCasusBelli()
    : m_type(GetNullCasusBelliType()),
      m_actor(GetNullCharacter()),
      m_recipient(GetNullCharacter()),
      m_thirdParty(GetNullCharacter()),
      m_landedTitle(GetNullLandedTitle()) {}

CCasusBelli::~CCasusBelli() = default;

CCasusBelli::CCasusBelli(const CCasusBelli& other) = default;

CCasusBelli& CCasusBelli::operator=(const CCasusBelli& other) = default;

void CCasusBelli::SetType(CCasusBelliType* type) { m_type = type ? type : GetNullCasusBelliType(); }

void CCasusBelli::WriteFields(CWriter& writer) const {
    writer.WriteInt(TOKEN_CASUS_BELLI, m_type->GetIndex());
    writer.WriteInt(TOKEN_ACTOR, static_cast<int>(m_actor.GetId().GetId()));
    writer.WriteInt(TOKEN_RECIPIENT, static_cast<int>(m_recipient.GetId().GetId()));
    const CCharacter* third = dynamic_cast<const CCharacter*>(FindById(m_thirdParty.GetId()));
    if (third && third->IsValid())
        writer.WriteInt(TOKEN_THIRDPARTY, static_cast<int>(m_thirdParty.GetId().GetId()));
    if (m_landedTitle->IsValid()) writer.WriteInt(TOKEN_LANDED_TITLE, m_landedTitle->GetIndex());
    writer.WriteString(TOKEN_DATE, m_date.ToString());
}

void CCasusBelli::ReadCharacter(CParser& parser, CNamedObjectRef& reference) {
    int32_t number = 0;
    if (!parser.ReadInt(number)) return;
    CIdHolder* object = FindById(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(number)));
    // An id that resolves to nobody leaves the reference as it was.
    if (object) reference.SetObject(object);
}

void CCasusBelli::ReadField(CParser& parser, int keyId) {
    typedef CCasusBelli C;
    static const CKeyTable<C> KEYS(
        {{TOKEN_CASUS_BELLI, KEY_VALUE,
          [](C& c, CParser& p) {
              int32_t index = 0;
              if (p.ReadInt(index)) c.m_type = GetCasusBelliTypeDatabase()->GetType(index);
          }},
         {TOKEN_ACTOR, KEY_VALUE, [](C& c, CParser& p) { ReadCharacter(p, c.m_actor); }},
         {TOKEN_RECIPIENT, KEY_VALUE, [](C& c, CParser& p) { ReadCharacter(p, c.m_recipient); }},
         {TOKEN_THIRDPARTY, KEY_VALUE, [](C& c, CParser& p) { ReadCharacter(p, c.m_thirdParty); }},
         {TOKEN_LANDED_TITLE, KEY_VALUE,
          [](C& c, CParser& p) {
              int32_t index = 0;
              if (p.ReadInt(index)) c.m_landedTitle = GetTitleDatabase()->GetLandedTitleByIndex(index);
          }},
         {TOKEN_DATE, KEY_VALUE, [](C& c, CParser& p) { p.ReadDate(c.m_date); }}});
    KEYS.Dispatch(*this, parser, keyId);
}

std::string CCasusBelli::GetName() const {
    if (m_type->GetNameKey().empty()) return std::string();
    return LocalizeKey(m_type->GetNameKey());
}
