// The battle conditions: their values and lines.
#include "source/conditions/combattriggers.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/conditions/keywordtable.h"
#include "source/military/tactic.h"

// Declared outside the unnamed namespace because the header forward-declares it for the row
// pointer that CTroopTypeTrigger holds.
struct STroopTypeRow {
    int32_t m_token;
    // The text that names the troop type in the line.
    const char* m_nameKey;
};

struct SCombatStateRow {
    int32_t m_token;
    const char* m_passKey;
    const char* m_failKey;
};

namespace {

// A trigger keeps a pointer to its row, so this table has to outlive the triggers. A token without
// a row leaves that pointer null, and Describe then gives an empty line.
const STroopTypeRow TROOP_ROWS[] = {
    {TOKEN_HEAVY_INFANTRY, "TROOP_HEAVY_INFANTRY"},
    {TOKEN_HORSE_ARCHERS, "TROOP_HORSE_ARCHERS"},
    {TOKEN_ARCHERS, "TROOP_ARCHERS"},
    {TOKEN_LIGHT_CAVALRY, "TROOP_LIGHT_CAVALRY"},
    {TOKEN_LIGHT_INFANTRY, "TROOP_LIGHT_INFANTRY"},
    {TOKEN_KNIGHTS, "TROOP_KNIGHTS"},
    {TOKEN_PIKEMEN, "TROOP_PIKEMEN"},
    {TOKEN_GALLEYS, "TROOP_GALLEYS"},
};

// The first text affirms the state and the second denies it. Swapping them in a row would invert
// the line that CCombatStateTrigger::Describe picks.
const SCombatStateRow STATE_ROWS[] = {
    {TOKEN_IS_RETREATING, "RETREATING_IS", "RETREATING_IS_NOT"},
    {TOKEN_IS_FLANKING, "FLANKING_IS", "FLANKING_IS_NOT"},
};

}  // namespace

// ---- phase ----

bool CPhaseTrigger::SetValue(CToken token) {
    // These numbers are the phase indices handed to GetTacticPhaseName. An unmatched word leaves
    // m_phase as it was, so a newly made trigger stays at NO_PHASE.
    switch (token.GetType()) {
        case TOKEN_SKIRMISH:
            m_phase = 0;
            return true;
        case TOKEN_MELEE:
            m_phase = 1;
            return true;
        case TOKEN_PURSUE:
            m_phase = 2;
            return true;
        default:
            return false;
    }
}

std::string CPhaseTrigger::Describe(const CEventScope&, bool negate, int) const {
    // Keeps the marker value 3 from being passed to GetTacticPhaseName as if it were a phase.
    if (m_phase == NO_PHASE) return std::string();
    // A hex escape takes in every hex digit that follows it. The literal needs no split here
    // because Y and W are not hex digits; a letter from A to F would.
    return LocalizeKey(negate ? "PHASE_IS_NOT" : "PHASE_IS") + ": '\xA7Y" + GetTacticPhaseName(m_phase) +
           "\xA7W'\n";
}

// ---- combat_tactic ----

bool CCombatTacticTrigger::SetValue(CToken token) {
    m_name = token.GetText();
    return false;
}

std::string CCombatTacticTrigger::Describe(const CEventScope&, bool, int) const { return std::string(); }

// ---- troop types ----

CTroopTypeTrigger::CTroopTypeTrigger(int token) : m_row(FindFamilyRow(TROOP_ROWS, token)) {}

std::unique_ptr<CTrigger> CTroopTypeTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CTroopTypeTrigger(token));
}

int32_t CTroopTypeTrigger::GetCategory() const { return -1; }

bool CTroopTypeTrigger::SetValue(CToken token) {
    CFixedPoint share;
    SetFixedValue(token, share);
    // Raw values count thousandths: 1.5 arrives as 1500 and is stored as 1000, -0.2 arrives as
    // -200 and is stored as 0.
    m_share = CFixedPoint::FromRaw(share.GetRaw() < 0 ? 0 : share.GetRaw() > 1000 ? 1000 : share.GetRaw());
    return true;
}

std::string CTroopTypeTrigger::Describe(const CEventScope&, bool negate, int) const {
    if (!m_row) return std::string();
    // The share as a percentage with one decimal: 0.5 gives 50.0.
    const std::string percent = FixedToStringDecimals(CFixedPoint::FromRaw(m_share.GetRaw() * 100), 1);
    return LocalizeKeyWithArgs(negate ? "TROOP_LESS_THAN" : "TROOP_AT_LEAST", "TROOP",
                               LocalizeKey(m_row->m_nameKey), "PERCENT", percent) +
           "\n";
}

// ---- is_retreating, is_flanking ----

CCombatStateTrigger::CCombatStateTrigger(int token) : m_row(FindFamilyRow(STATE_ROWS, token)) {}

std::unique_ptr<CTrigger> CCombatStateTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CCombatStateTrigger(token));
}

bool CCombatStateTrigger::SetValue(CToken token) { return SetBoolValue(token, m_value); }

std::string CCombatStateTrigger::Describe(const CEventScope&, bool negate, int) const {
    if (!m_row) return std::string();
    // With `yes`, m_value is true: plain gives the pass text, negated the fail text. With `no` it
    // is the other way round, so a negated `no` reads as the pass text.
    return LocalizeKey(negate == m_value ? m_row->m_failKey : m_row->m_passKey);
}

// ---- days ----

bool CDaysTrigger::SetValue(CToken token) { return SetIntValue(token, m_days); }

std::string CDaysTrigger::Describe(const CEventScope&, bool negate, int) const {
    // The opposite of "at least N" is "fewer than N", so the same number fits both texts: 30
    // negated reads as less than 30 days.
    CInternationalizedText text(negate ? "COMBAT_DAYS_LESS_THAN" : "COMBAT_DAY_AT_LEAST");
    text.AddString("DAYS", std::to_string(m_days));
    return text.GetString(GetLocalizationContext()) + "\n";
}

// ---- is_guardian ----

bool CIsGuardianTrigger::SetValue(CToken token) { return SetIntValue(token, m_value); }

std::string CIsGuardianTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    // The validity check is on the scope's own character, while the name printed below belongs to
    // the character the scope word refers to.
    if (!IsValidCharacter(scope.GetCharacterField())) return std::string();
    return LocalizeKey(negate ? "IS_NOT_GUARDIAN_OF" : "IS_GUARDIAN_OF") +
           GetReferencedCharacter(scope)->GetFullName() + "\n";
}
