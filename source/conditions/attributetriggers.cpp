// The attribute conditions and relative_power.
#include "source/conditions/attributetriggers.h"

#include <algorithm>

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/conditions/keywordtable.h"
#include "source/conditions/valueplace.h"
#include "source/map/modifier.h"

namespace {

// Evaluates script conditions that compare a character's attribute, or the strength of his realm,
// with another character's or with a number from the script. For attributes, one table ties each
// keyword to its attribute and its two texts, and construction, keyword recognition and
// description all look it up. For relative_power, ReadField stores the limit and the chosen second
// character, which GetOther resolves during play. Evaluation and description pick the second
// character in the same way, so the text names the one that was compared.
struct SAttributeRow {
    int32_t m_token;
    int32_t m_kind;
    const char* m_passKey;
    const char* m_failKey;
};

// Two keywords share the martial attribute and its texts. A keyword has to have a row here to be
// recognised as one of the family.
const SAttributeRow ROWS[] = {
    {TOKEN_MARTIAL, CAttributes::MARTIAL, "HAS_HIGHER_MARTIAL_THAN", "HAS_LOWER_MARTIAL_THAN"},
    {TOKEN_MILITARY, CAttributes::MARTIAL, "HAS_HIGHER_MARTIAL_THAN", "HAS_LOWER_MARTIAL_THAN"},
    {TOKEN_DIPLOMACY, CAttributes::DIPLOMACY, "HAS_HIGHER_DIPLOMACY_THAN", "HAS_LOWER_DIPLOMACY_THAN"},
    {TOKEN_INTRIGUE, CAttributes::INTRIGUE, "HAS_HIGHER_INTRIGUE_THAN", "HAS_LOWER_INTRIGUE_THAN"},
};

const SAttributeRow* FindRow(int token) { return FindFamilyRow(ROWS, token); }

}  // namespace

int32_t GetOwnAttribute(const CCharacter& character, int32_t kind) {
    // The modifier is in thousandths and is cut towards zero: 2500 adds 2 and -2500 takes away 2.
    // With a base of 1 the latter gives -1, which the lower bound raises to 0.
    const int32_t modifier =
        character.GetModifierTotal().GetValue(AttributeKindToIndex(kind)).GetRaw() / 1000;
    return std::max(character.GetAttributes().GetBase(kind) + modifier, 0);
}

// ---- Attributes ----

CAttributeTrigger::CAttributeTrigger(int token) : m_token(token) {
    const SAttributeRow* row = FindRow(token);
    // A token without a row falls back to martial, so evaluation still works, while Describe gives
    // an empty text for it.
    m_kind = row ? row->m_kind : CAttributes::MARTIAL;
}

std::unique_ptr<CTrigger> CAttributeTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CAttributeTrigger(token));
}

bool CAttributeTrigger::IsFamilyKeyword(int token) { return FindRow(token) != nullptr; }

bool CAttributeTrigger::SetValue(CToken token) { return SetIntValue(token, m_threshold); }

bool CAttributeTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* subject = scope.GetCharacterField();
    if (!subject) return false;
    const CCharacter* other = GetReferencedCharacter(scope);
    const int32_t own = GetOwnAttribute(*subject, m_kind);
    // Equality passes: 8 against 8 is true. The script's number counts only when there is no valid
    // other character.
    return own >= (IsValidCharacter(other) ? GetOwnAttribute(*other, m_kind) : m_threshold);
}

std::string CAttributeTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    const SAttributeRow* row = FindRow(m_token);
    if (!row) return std::string();
    const CCharacter* other = GetReferencedCharacter(scope);
    const std::string argument = IsValidCharacter(other) ? other->GetFullName() : std::to_string(m_threshold);
    return LocalizeKey(negate ? row->m_failKey : row->m_passKey) + argument + "\n";
}

// ---- relative_power ----

void CRelativePowerTrigger::ReadField(CParser& parser, int keyId) {
    // The table is built once and shared by all conditions of this type, so its functions receive
    // the object they fill as an argument and must not capture one.
    static const CKeyTable<CRelativePowerTrigger> KEYS(
        {{TOKEN_VALUE, KEY_VALUE,
          [](CRelativePowerTrigger& t, CParser& p) {
              // A whole number of times: a fraction is dropped.
              t.m_threshold = CFixedPoint(p.GetValueToken().GetFixedPoint().GetRaw() / 1000);
          }},
         {TOKEN_WHO, KEY_VALUE,
          [](CRelativePowerTrigger& t, CParser& p) {
              const CToken who = p.GetValueToken();
              // The liege is not kept as a scope word but in a flag of its own, and is recognised
              // by token type or by spelling.
              if (who.GetType() == TOKEN_LIEGE || std::string(who.GetText()) == "liege") {
                  t.m_liege = true;
                  return;
              }
              // An unknown word is reported, and so is `this`, although SetScopeWord accepts it:
              // comparing a character with himself would say nothing.
              if (t.SetScopeWord(who) && !t.IsThis()) return;
              const CValuePlace place(p);
              CValuePlace::Report(who, "root, from, prev or liege");
          }}},
        {KEY_IGNORED});
    KEYS.Dispatch(*this, parser, keyId);
}

const CCharacter* CRelativePowerTrigger::GetOther(const CEventScope& scope) const {
    const CCharacter* subject = scope.GetCharacterField();
    // The liege flag is looked at first and outweighs a scope word that was also stored.
    if (m_liege) return IsValidCharacter(subject) ? subject->GetLiege() : GetNullCharacter();
    // `this` is no second character here.
    if (!IsRoot() && !IsFrom() && !IsPrev()) return GetNullCharacter();
    return GetReferencedCharacter(scope);
}

bool CRelativePowerTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* subject = scope.GetCharacterField();
    const CCharacter* other = GetOther(scope);
    if (!IsValidCharacter(subject) || !IsValidCharacter(other)) return false;
    const int64_t a = subject->GetRealmStrength().GetRaw();
    const int64_t b = other->GetRealmStrength().GetRaw();
    // A realm without strength makes the condition false, and this also keeps the division below
    // from dividing by zero.
    if (a == 0 || b == 0) return false;
    // The larger strength is divided by the smaller, so the order of the two does not matter.
    // Strengths of 3000 and 2000 give 1500, an excess of 500, which is below a limit of 1 (raw
    // 1000) and passes. Twice the strength gives an excess of exactly 1000 and fails, and a limit
    // of 0 fails even for equals.
    const int64_t quotient = std::max(a, b) * 1000 / std::min(a, b);
    return quotient - 1000 < m_threshold.GetRaw();
}

std::string CRelativePowerTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    const CCharacter* subject = scope.GetCharacterField();
    const CCharacter* other = GetOther(scope);
    // Without two valid characters there is nobody to name, so the line is left out entirely.
    if (!IsValidCharacter(subject) || !IsValidCharacter(other)) return std::string();
    CInternationalizedText text(negate ? "REALTIVE_POWER_NOT_WITHIN" : "REALTIVE_POWER_WITHIN");
    text.AddString("CHAR1", subject->GetFullName());
    text.AddString("CHAR2", other->GetFullName());
    // The limit is shown as a percentage: 1, raw 1000, becomes raw 100000, which is 100.
    text.AddString("PERC", FixedToStringDecimals(CFixedPoint::FromRaw(m_threshold.GetRaw() * 100), 1));
    return text.GetString(GetLocalizationContext()) + "\n";
}
