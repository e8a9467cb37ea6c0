// The at-least conditions on a number of one character: their table, the quantities and the lines.
#include "source/conditions/charactervaluetriggers.h"

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/conditions/keywordtable.h"
#include "source/world/worldcontext.h"

enum class EValueQuantity : uint8_t {
    AGE,
    HEALTH,
    FERTILITY,
    HONOR,
    WEALTH,
    SPENDABLE_MONEY,
    CHILDREN,
    RULED_YEARS,
    ARQUEBUSES,
    MONTHLY_INCOME,
    DEMESNE_PROVINCES,
    BUDDHIST_RELATION,
    SHINTO_RELATION,
    CHRISTIAN_RELATION,
    TECH_LEVEL,
};

// How the line shows the threshold.
enum class EValueLine : uint8_t {
    KEY_YELLOW_INT,      // text, "§Y", integer, "§W\n"
    KEY_FIXED,           // text, one decimal, "\n"
    KEY_INT,             // text, integer, "\n"
    KEY_FIXED_CURRENCY,  // text, one decimal, "¤", "\n"
    VAL_FIXED,           // the text with VAL = one decimal, "\n"
    VAL_INT,             // the text with VAL = integer, "\n"
    COUNT_INT,           // the text with COUNT = integer, "\n"
    LEVEL_INT,           // the text with LEVEL = integer, "\n"
};

struct SCharacterValueTriggerRow {
    int32_t m_token;
    EValueQuantity m_quantity;
    bool m_fixed;          // the threshold is read in thousandths
    bool m_requiresValid;  // false without a valid character
    const char* m_passKey;
    const char* m_failKey;
    EValueLine m_line;
};

namespace {

const SCharacterValueTriggerRow ROWS[] = {
    {TOKEN_AGE, EValueQuantity::AGE, false, true, "IS_OLDER_THAN", "IS_YOUNGER_THAN",
     EValueLine::KEY_YELLOW_INT},
    {TOKEN_HEALTH, EValueQuantity::HEALTH, true, true, "HAS_HIGHER_HEALTH_THAN", "HAS_LOWER_HEALTH_THAN",
     EValueLine::KEY_FIXED},
    {TOKEN_FERTILITY, EValueQuantity::FERTILITY, true, true, "HAS_HIGHER_FERTILITY_THAN",
     "HAS_LOWER_FERTILITY_THAN", EValueLine::KEY_FIXED},
    {TOKEN_HONOR, EValueQuantity::HONOR, true, true, "HAS_HIGHER_HONOR_THAN", "HAS_LOWER_HONOR_THAN",
     EValueLine::KEY_FIXED},
    {TOKEN_WEALTH, EValueQuantity::WEALTH, true, true, "HAS_HIGHER_WEALTH_THAN", "HAS_LOWER_WEALTH_THAN",
     EValueLine::VAL_FIXED},
    {TOKEN_TREASURY, EValueQuantity::WEALTH, true, true, "HAS_HIGHER_WEALTH_THAN", "HAS_LOWER_WEALTH_THAN",
     EValueLine::VAL_FIXED},
    {TOKEN_SPENDABLE_MONEY, EValueQuantity::SPENDABLE_MONEY, true, true, "HAS_HIGHER_WEALTH_THAN",
     "HAS_LOWER_WEALTH_THAN", EValueLine::VAL_FIXED},
    {TOKEN_NUM_OF_CHILDREN, EValueQuantity::CHILDREN, false, false, "HAS_MORE_CHILDREN_THAN",
     "HAS_FEWER_CHILDREN_THAN", EValueLine::KEY_INT},
    {TOKEN_RULED_YEARS, EValueQuantity::RULED_YEARS, false, false, "HAS_RULED_YEARS_AT_LEAST",
     "HAS_RULED_FEWER_YEARS_THAN", EValueLine::KEY_INT},
    {TOKEN_ARQUEBUS, EValueQuantity::ARQUEBUSES, false, true, "HAS_MORE_ARQUEBUSES_THAN",
     "HAS_LESS_ARQUEBUSES_THAN", EValueLine::COUNT_INT},
    {TOKEN_MONTHLY_INCOME, EValueQuantity::MONTHLY_INCOME, true, true, "MONTHLY_INCOME_GREATER_THAN",
     "MONTHLY_INCOME_LESS_THAN", EValueLine::KEY_FIXED_CURRENCY},
    {TOKEN_NUM_DEMESNE_PROVINCES, EValueQuantity::DEMESNE_PROVINCES, false, false, "DEMESNE_IS_MORE_THAN",
     "DEMESNE_IS_NOT_MORE_THAN", EValueLine::VAL_INT},
    {TOKEN_SHINTO_RELATION, EValueQuantity::SHINTO_RELATION, true, true, "SHINTO_RELATION_ATLEAST_THAN",
     "SHINTO_RELATION_LOWER_THAN", EValueLine::KEY_FIXED},
    {TOKEN_BUDDHIST_RELATION, EValueQuantity::BUDDHIST_RELATION, true, true, "BUDDHIST_RELATION_ATLEAST_THAN",
     "BUDDHIST_RELATION_LOWER_THAN", EValueLine::KEY_FIXED},
    {TOKEN_CHRISTIAN_RELATION, EValueQuantity::CHRISTIAN_RELATION, true, true,
     "CHRISTIAN_RELATION_ATLEAST_THAN", "CHRISTIAN_RELATION_LOWER_THAN", EValueLine::KEY_FIXED},
    // The world's level: the same answer for every scope, a province's too.
    {TOKEN_TECH_LEVEL, EValueQuantity::TECH_LEVEL, false, false, "TECH_LEVEL_ATLEAST",
     "TECH_LEVEL_LOWER_THAN", EValueLine::LEVEL_INT},
};

const SCharacterValueTriggerRow* FindRow(int token) { return FindFamilyRow(ROWS, token); }

int64_t DayNumber(CDate date) {
    return (static_cast<int64_t>(date.GetRaw()) - CDate::YEAR_ZERO) / CDate::HOURS_PER_DAY;
}

// The quantity in the row's unit: whole units for integer rows, thousandths for fixed-point rows.
int64_t Quantity(EValueQuantity quantity, const CCharacter& character) {
    switch (quantity) {
        case EValueQuantity::AGE:
            return character.GetAge();
        case EValueQuantity::HEALTH:
            return character.GetHealth().GetRaw();
        case EValueQuantity::FERTILITY:
            return character.GetFertility().GetRaw();
        case EValueQuantity::HONOR:
            return character.GetHonor().GetRaw();
        case EValueQuantity::WEALTH:
        // The money the AI leaves unspent after its budgeting starts from his wealth; no budget is kept
        // for anyone (and never for a character without an AI), so his wealth is what he may spend.
        case EValueQuantity::SPENDABLE_MONEY:
            return character.GetWealth().GetRaw();
        case EValueQuantity::CHILDREN:
            return character.GetChildren().GetCount();
        case EValueQuantity::RULED_YEARS:
            return GetRuledYears(character, GetWorldDate());
        case EValueQuantity::ARQUEBUSES:
            return character.GetArquebuses();
        // The demesne reports no monthly income of its own: 0 for everybody.
        case EValueQuantity::MONTHLY_INCOME:
            return 0;
        case EValueQuantity::DEMESNE_PROVINCES:
            return character.GetDemesne().CountProvinces(true);
        case EValueQuantity::BUDDHIST_RELATION:
            return character.GetReligionRelation(0).GetRaw();
        case EValueQuantity::SHINTO_RELATION:
            return character.GetReligionRelation(1).GetRaw();
        case EValueQuantity::CHRISTIAN_RELATION:
            return character.GetReligionRelation(2).GetRaw();
        case EValueQuantity::TECH_LEVEL: {
            const CWorldContext* world = GetWorldContext();
            return world ? world->GetTechnologyLevel() : 0;
        }
    }
    return 0;
}

}  // namespace

int32_t GetRuledYears(const CCharacter& character, CDate today) {
    const int64_t start = DayNumber(character.GetReignStart());
    if (start / CDate::DAYS_PER_YEAR < 2) return -1;
    return static_cast<int32_t>((DayNumber(today) - start) / CDate::DAYS_PER_YEAR);
}

CCharacterValueTrigger::CCharacterValueTrigger(int token) : m_row(FindRow(token)) {}

std::unique_ptr<CTrigger> CCharacterValueTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CCharacterValueTrigger(token));
}

bool CCharacterValueTrigger::IsFamilyKeyword(int token) { return FindRow(token) != nullptr; }

bool CCharacterValueTrigger::SetValue(CToken token) {
    if (m_row && m_row->m_fixed) return SetFixedValue(token, m_value);
    int32_t whole = 0;
    SetIntValue(token, whole);
    m_value = CFixedPoint::FromRaw(whole);
    return true;
}

bool CCharacterValueTrigger::Evaluate(const CEventScope& scope) const {
    if (!m_row) return false;
    const CCharacter* character = scope.GetCharacterField();
    if (!character || (m_row->m_requiresValid && !character->IsValid())) return false;
    // A character who never ruled has ruled no years, however small the threshold.
    if (m_row->m_quantity == EValueQuantity::RULED_YEARS && GetRuledYears(*character, GetWorldDate()) < 0)
        return false;
    return Quantity(m_row->m_quantity, *character) >= m_value.GetRaw();
}

std::string CCharacterValueTrigger::Describe(const CEventScope&, bool negate, int) const {
    if (!m_row) return std::string();
    const char* key = negate ? m_row->m_failKey : m_row->m_passKey;
    const std::string number =
        m_row->m_fixed ? FixedToStringDecimals(m_value, 1) : std::to_string(m_value.GetRaw());
    switch (m_row->m_line) {
        case EValueLine::KEY_YELLOW_INT:
            return LocalizeKey(key) + "\xA7Y" + number + "\xA7W\n";
        case EValueLine::KEY_FIXED:
        case EValueLine::KEY_INT:
            return LocalizeKey(key) + number + "\n";
        case EValueLine::KEY_FIXED_CURRENCY:
            return LocalizeKey(key) + number + "\xA4\n";
        case EValueLine::VAL_FIXED:
        case EValueLine::VAL_INT:
            return LocalizeKeyWithArgs(key, "VAL", number, "", "") + "\n";
        case EValueLine::COUNT_INT:
            return LocalizeKeyWithArgs(key, "COUNT", number, "", "") + "\n";
        case EValueLine::LEVEL_INT:
            return LocalizeKeyWithArgs(key, "LEVEL", number, "", "") + "\n";
    }
    return std::string();
}
