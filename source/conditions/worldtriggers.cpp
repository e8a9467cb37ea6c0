// The world, calendar, flag and variable conditions: evaluation and description lines.
#include "source/conditions/worldtriggers.h"

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/persistentlist.h"
#include "brennagardlib/core/variabletable.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/map/province.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// "§" (byte 0xA7) followed by the colour letter.
std::string Colour(char code) { return std::string{'\xA7', code}; }

std::string Text(const char* key) { return LocalizeKey(key); }

// The world's global flags; null while no world runs.
const CPersistentList* GlobalFlags() {
    // Flag lookups can run before a world exists. The null list then reaches FindSetFlag, which
    // takes null, so both global flag conditions are false instead of failing.
    const CWorldLists* lists = GetWorldLists();
    return lists ? lists->GetGlobalFlags() : nullptr;
}

// The variables a check_variable reads: the scope's province's, else its valid character's, else none.
const CVariableTable* ScopeVariables(const CEventScope& scope) {
    // The province wins over the character. A non-zero id that finds no province ends in null and
    // does not fall back to the character, so check_variable is false there even when the scope
    // holds a valid character.
    if (scope.GetProvinceId() != 0) {
        const CProvince* province = FindWorldProvince(scope.GetProvinceId());
        return province ? &province->GetVariables() : nullptr;
    }
    const CCharacter* character = scope.GetCharacterField();
    return character && character->IsValid() ? &character->GetVariables() : nullptr;
}

// Whole days since year 0, counted toward zero.
int32_t WholeDays(CDate date) { return (date.GetRaw() - CDate::YEAR_ZERO) / CDate::HOURS_PER_DAY; }

}  // namespace

// A cleared flag may keep its record in the list with a zero status, so finding the name is not
// enough. Both global flag conditions come through here and thereby agree on what counts as set.
const CFlagRecord* FindSetFlag(const CPersistentList* flags, const std::string& name) {
    const CFlagRecord* record = flags ? flags->Find(name) : nullptr;
    return record && record->GetStatus() ? record : nullptr;
}

// The cast truncates toward zero and there are no leap days: day 364 is year 0, day 365 is year 1
// and day 730 is year 2.
int32_t GetWholeYears(CDate date) { return static_cast<int32_t>(WholeDays(date) / 365.0); }

// Takes the whole years off the day count, then walks the months through what is left. Day 400 is
// year 1 with 35 days left; January takes 31, the remaining 4 do not fill February, and the index
// is 1.
int32_t GetMonthIndex(CDate date) {
    const int32_t days = WholeDays(date);
    // The product in single precision, as the calendar's own decomposition does.
    int32_t remainder = days - static_cast<int32_t>(static_cast<float>(GetWholeYears(date)) * 365.0f);
    int32_t month = 0;
    // A remainder equal to the month's length moves on, because the remainder counts from 0: 31 is
    // the first day of February. The bound of 11 keeps the result at December at the latest, and a
    // negative remainder stays at month 0.
    while (month < 11 && remainder - CDate::GetDaysInMonth(month) >= 0) {
        remainder -= CDate::GetDaysInMonth(month);
        ++month;
    }
    return month;
}

// ---- year, month, difficulty ----

bool CIntWorldTrigger::SetValue(CToken token) { return SetIntValue(token, m_value); }
bool CYearTrigger::Evaluate(const CEventScope&) const { return GetWholeYears(GetWorldDate()) >= m_value; }

// The negated condition holds for years below N, so year N itself belongs to the text without
// negation.
std::string CYearTrigger::Describe(const CEventScope&, bool negate, int) const {
    return Text(negate ? "THE_YEAR_IS_BEFORE" : "THE_YEAR_IS_AFTER") + std::to_string(m_value) + "\n";
}

// The year plays no part: with N = 5 the condition holds from June to December and turns false
// again in January. The index stays within 0..11, so an N above 11 is never met and an N of 0 or
// less is met in every month.
bool CMonthTrigger::Evaluate(const CEventScope&) const { return GetMonthIndex(GetWorldDate()) >= m_value; }

std::string CMonthTrigger::Describe(const CEventScope&, bool negate, int) const {
    // SetMonth carries any index into the years around the default date, so the name is always one of
    // the twelve.
    CDate date;
    date.SetMonth(m_value);
    // The colour is switched back after the name so that it does not run on into the text that
    // follows.
    return Text(negate ? "THE_MONTH_IS_BEFORE" : "THE_MONTH_IS_AFTER") + Colour('Y') +
           Text(GetMonthName(date, false)) + Colour('W') + "\n";
}

bool CDifficultyTrigger::Evaluate(const CEventScope&) const {
    return CGameSettings::GetInstance()->GetDifficulty() >= m_value;
}

std::string CDifficultyTrigger::Describe(const CEventScope&, bool negate, int) const {
    return Text(negate ? "DIFFICULTY_LESS_THAN" : "DIFFICULTY_GREATER_THAN") + std::to_string(m_value) + "\n";
}

// ---- yes/no conditions ----

std::string CBoolWorldTrigger::Describe(const CEventScope&, bool negate, int) const {
    // A negated "no" reads like a plain "yes": negate true and value false differ, which picks the
    // pass text. A negated "yes" and a plain "no" both pick the fail text.
    return Text(negate == m_value ? m_failKey : m_passKey) + "\n";
}

bool CWesternTrigger::Evaluate(const CEventScope& scope) const {
    const CWorldContext* world = GetWorldContext();
    // Completion is asked first and overrides the province, so western = no is then false even in
    // a province that is not western.
    if (world && world->IsWesternInfluenceComplete()) return m_value;
    // Without a province or a world both yes and no are false here, so "no" is not simply the
    // opposite of "yes".
    if (scope.GetProvinceId() < 1 || !world) return false;
    const CProvince* province = FindWorldProvince(scope.GetProvinceId());
    return province && province->IsWestern(false) == m_value;
}

bool CWesternActiveTrigger::Evaluate(const CEventScope&) const {
    const CWorldContext* world = GetWorldContext();
    // A missing world counts as inactive, so western_active = no holds while no world runs.
    return (world && world->IsWesternInfluenceActive()) == m_value;
}

bool CWesternCompleteTrigger::Evaluate(const CEventScope&) const {
    const CWorldContext* world = GetWorldContext();
    return (world && world->IsWesternInfluenceComplete()) == m_value;
}

// ---- character ----

bool CCharacterTrigger::SetValue(CToken token) {
    SetScopeWord(token);
    return true;
}

bool CCharacterTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* own = scope.GetCharacterField();
    // Validity comes before the comparison, which is by pointer: otherwise an invalid character
    // named by both sides would match itself.
    if (!own || !own->IsValid()) return false;
    return GetReferencedCharacter(scope) == own;
}

std::string CCharacterTrigger::Describe(const CEventScope&, bool, int) const {
    // The first scope word set wins, in the order root, prev, from; with none of them set the line
    // is that of "this".
    const char* key = m_root ? "IS_ROOT" : m_prev ? "IS_PREV" : m_from ? "IS_FROM" : "IS_THIS";
    return Text(key) + "\n";
}

// ---- global flags ----

bool CHasGlobalFlagTrigger::SetValue(CToken token) {
    m_flag = token.GetText();
    return true;
}

bool CHasGlobalFlagTrigger::Evaluate(const CEventScope&) const {
    // The name is looked up at each evaluation, so a flag set or cleared after the script was read
    // is seen.
    return FindSetFlag(GlobalFlags(), m_flag) != nullptr;
}

std::string CHasGlobalFlagTrigger::Describe(const CEventScope&, bool negate, int) const {
    return Text(negate ? "HAVE_NOT_GLOBAL_FLAG" : "HAVE_GLOBAL_FLAG") + "'" + Colour('Y') + m_flag +
           Colour('W') + "'\n";
}

void CHadGlobalFlagTrigger::ReadField(CParser& parser, int keyId) {
    // The table is built on the first call and shared by all conditions of the class, so the
    // readers take the object as an argument. The fields may come in either order, and a missing
    // days leaves 0.
    static const CKeyTable<CHadGlobalFlagTrigger> KEYS(
        {{TOKEN_FLAG, KEY_VALUE, [](CHadGlobalFlagTrigger& t, CParser& p) { p.ReadString(t.m_flag); }},
         {TOKEN_DAYS, KEY_VALUE, [](CHadGlobalFlagTrigger& t, CParser& p) { p.ReadInt(t.m_days); }}},
        {KEY_IGNORED});
    KEYS.Dispatch(*this, parser, keyId);
}

bool CHadGlobalFlagTrigger::Evaluate(const CEventScope&) const {
    // A flag dated before this year counts as never set (the default date of a missing mark is year 1).
    constexpr int32_t FIRST_DATED_FLAG_YEAR = 3;
    const CFlagRecord* record = FindSetFlag(GlobalFlags(), m_flag);
    if (!record || GetWholeYears(record->GetDate()) < FIRST_DATED_FLAG_YEAR) return false;
    // Dates count hours, so 10 days add 240. The sum is made in 64 bits because a large number of
    // days times 24 would overflow 32 bits. The hour at which the days are complete already
    // counts.
    const int64_t due = static_cast<int64_t>(record->GetDate().GetRaw()) +
                        static_cast<int64_t>(m_days) * CDate::HOURS_PER_DAY;
    return GetWorldDate().GetRaw() >= due;
}

std::string CHadGlobalFlagTrigger::Describe(const CEventScope&, bool negate, int) const {
    CInternationalizedText text(negate ? "HAD_GLOBAL_FLAG_LESS_THAN" : "HAD_GLOBAL_FLAG_AT_LEAST");
    text.AddString("FLAG", m_flag);
    text.AddString("DAYS", std::to_string(m_days));
    return text.GetString(GetLocalizationContext()) + "\n";
}

// ---- check_variable ----

void CCheckVariableTrigger::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<CCheckVariableTrigger> KEYS(
        {{TOKEN_WHICH, KEY_VALUE,
          [](CCheckVariableTrigger& t, CParser& p) { t.m_name = p.GetValueToken().GetText(); }},
         {TOKEN_VALUE, KEY_VALUE,
          [](CCheckVariableTrigger& t, CParser& p) { t.m_value = p.GetValueToken().GetFixedPoint(); }}},
        {KEY_IGNORED});
    KEYS.Dispatch(*this, parser, keyId);
}

bool CCheckVariableTrigger::Evaluate(const CEventScope& scope) const {
    const CVariableTable* variables = ScopeVariables(scope);
    if (!variables) return false;
    const SVariable* entry = variables->Find(m_name);
    // A variable without an entry reads as 0: it passes against -1 and fails against 0. A scope
    // with no table at all has failed before this, even against -1.
    const CFixedPoint current = entry ? entry->m_value : CFixedPoint();
    return current > m_value;
}

std::string CCheckVariableTrigger::Describe(const CEventScope&, bool negate, int) const {
    // The comparison is strict, so its negation includes equality. The line shows two decimals
    // while Evaluate compares the full value.
    return Text("VARIABLE") + m_name + Text(negate ? "IS_EQUAL_OR_LESS_THAN" : "IS_GREATER_THAN") +
           FixedToStringDecimals(m_value, 2) + "\n";
}
