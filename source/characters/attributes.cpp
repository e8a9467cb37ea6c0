// CAttributes: the base attributes and their save block.
#include "source/characters/attributes.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/writer.h"
#include "source/map/modifiertype.h"

void CAttributes::WriteFields(CWriter& writer) const {
    writer.WriteInt(TOKEN_DIPLOMACY, m_base[DIPLOMACY]);
    writer.WriteInt(TOKEN_MARTIAL, m_base[MARTIAL]);
    writer.WriteInt(TOKEN_INTRIGUE, m_base[INTRIGUE]);
}

void CAttributes::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<CAttributes> KEYS(
        {{TOKEN_DIPLOMACY, KEY_VALUE, [](CAttributes& a, CParser& p) { p.ReadInt(a.m_base[DIPLOMACY]); }},
         {TOKEN_MARTIAL, KEY_VALUE, [](CAttributes& a, CParser& p) { p.ReadInt(a.m_base[MARTIAL]); }},
         {TOKEN_INTRIGUE, KEY_VALUE, [](CAttributes& a, CParser& p) { p.ReadInt(a.m_base[INTRIGUE]); }},
         {TOKEN_FERTILITY, KEY_VALUE,
          [](CAttributes&, CParser& p) {
              int32_t dropped = 0;
              p.ReadInt(dropped);
          }},
         {TOKEN_HEALTH, KEY_VALUE, [](CAttributes&, CParser& p) {
              int32_t dropped = 0;
              p.ReadInt(dropped);
          }}});
    KEYS.Dispatch(*this, parser, keyId);
}

int32_t CAttributes::GetBase(int32_t attribute) const {
    return attribute >= 0 && attribute < COUNT ? m_base[attribute] : 0;
}

void CAttributes::SetBase(int32_t attribute, int32_t value) {
    if (attribute >= 0 && attribute < COUNT) m_base[attribute] = value;
}

int32_t AttributeKindToIndex(int32_t attribute) {
    switch (attribute) {
        case CAttributes::DIPLOMACY:
            return MODIFIER_DIPLOMACY;
        case CAttributes::MARTIAL:
            return MODIFIER_MARTIAL;
        default:
            return MODIFIER_INTRIGUE;
    }
}

std::string GetAttributeModifierName(int32_t attribute) {
    static const char* const KEYS[CAttributes::COUNT] = {"DIPLOMACY_MOD", "MARTIAL_MOD", "INTRIGUE_MOD"};
    const bool known = attribute >= 0 && attribute < CAttributes::COUNT;
    return LocalizeKey(known ? KEYS[attribute] : "STEWARDSHIP_MOD");
}
