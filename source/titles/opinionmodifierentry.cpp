// COpinionModifierEntry: a held opinion modifier and its own block form.
#include "source/titles/opinionmodifierentry.h"

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"

COpinionModifierEntry::~COpinionModifierEntry() = default;

CDate COpinionModifierEntry::GetLastingExpiry() {
    static const CDate lasting("9999.12.31");
    return lasting;
}

CDate COpinionModifierEntry::GetExpiryFrom(const COpinionModifier& modifier, CDate today) {
    if (modifier.GetMonths() < 0) return GetLastingExpiry();
    today.AddMonths(modifier.GetMonths());
    return today;
}

void COpinionModifierEntry::WriteFields(CWriter& writer) const {
    writer.WriteString(TOKEN_MODIFIER, m_modifier->GetKey());
    writer.WriteString(TOKEN_DATE, m_expiry.ToString());
}

void COpinionModifierEntry::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<COpinionModifierEntry> KEYS(
        {{TOKEN_MODIFIER, KEY_VALUE,
          [](COpinionModifierEntry& entry, CParser& p) {
              std::string key;
              if (p.ReadString(key)) entry.m_modifier = GetOpinionModifierDatabase()->GetModifier(key);
          }},
         {TOKEN_DATE, KEY_VALUE,
          [](COpinionModifierEntry& entry, CParser& p) {
              std::string text;
              CDate date;
              if (p.ReadString(text) && date.Parse(text)) entry.m_expiry = date;
          }}},
        KEY_IGNORED);
    KEYS.Dispatch(*this, parser, keyId);
}
