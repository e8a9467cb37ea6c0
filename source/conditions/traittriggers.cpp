// The conditions on a character's traits, flags and timed modifiers.
#include "source/conditions/traittriggers.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/conditions/keywordtable.h"
#include "source/conditions/valueplace.h"
#include "source/conditions/worldtriggers.h"
#include "source/map/staticmodifiermanager.h"
#include "source/map/timedmodifier.h"
#include "source/titles/trait.h"
#include "source/titles/traitdatabase.h"

// What a trait count counts.
enum class ETraitCount : uint8_t {
    ALL_IN_THOUSANDTHS,  // every trait; the threshold read as a number, its whole part counts
    ALL,                 // every trait
    CATEGORY,            // the traits counted in the row's category
};

// Row of the trait count family. The row found in the constructor decides how SetValue reads the
// threshold, which count Evaluate takes and which texts Describe shows, so a new keyword of these
// kinds needs only a new row.
struct STraitCountRow {
    int32_t m_token;
    ETraitCount m_count;
    int32_t m_category;    // the position of CCharacter::GetTraitCounter, for CATEGORY rows
    bool m_requiresValid;  // false without a valid character
    const char* m_passKey;
    const char* m_failKey;
};

namespace {

// The positions of CCharacter::GetTraitCounter.
enum : int32_t {
    // The values start at 0 and go to GetTraitCounter unchanged, so moving or inserting a name
    // here makes the rows count another category.
    COUNTER_PERSONALITY,
    COUNTER_CONGENITAL,
    COUNTER_LIFESTYLE,
    COUNTER_HEALTH,
    COUNTER_EDUCATION
};

// The 0 given as category in the first two rows is filler: Evaluate reads it for CATEGORY rows
// only, although it equals COUNTER_PERSONALITY.
const STraitCountRow COUNT_ROWS[] = {
    {TOKEN_NUM_OF_TRAITS, ETraitCount::ALL_IN_THOUSANDTHS, 0, true, "HAS_MORE_TRAITS_THAN",
     "HAS_LESS_TRAITS_THAN"},
    {TOKEN_NUM_TRAITS, ETraitCount::ALL, 0, false, "NUM_TRAITS_AT_LEAST", "NUM_TRAITS_FEWER_THAN"},
    {TOKEN_PERSONALITY_TRAITS, ETraitCount::CATEGORY, COUNTER_PERSONALITY, false, "NUM_PERS_TRAITS_AT_LEAST",
     "NUM_PERS_TRAITS_FEWER_THAN"},
    {TOKEN_CONGENITAL_TRAITS, ETraitCount::CATEGORY, COUNTER_CONGENITAL, false, "NUM_CON_TRAITS_AT_LEAST",
     "NUM_CON_TRAITS_FEWER_THAN"},
    {TOKEN_LIFESTYLE_TRAITS, ETraitCount::CATEGORY, COUNTER_LIFESTYLE, false, "NUM_LIFE_TRAITS_AT_LEAST",
     "NUM_LIFE_TRAITS_FEWER_THAN"},
    {TOKEN_HEALTH_TRAITS, ETraitCount::CATEGORY, COUNTER_HEALTH, false, "NUM_HEALTH_TRAITS_AT_LEAST",
     "NUM_HEALTH_TRAITS_FEWER_THAN"},
    {TOKEN_EDUCATION_TRAITS, ETraitCount::CATEGORY, COUNTER_EDUCATION, false, "NUM_EDUCATION_TRAITS_AT_LEAST",
     "NUM_EDUCATION_TRAITS_FEWER_THAN"},
};

const STraitCountRow* FindCountRow(int token) { return FindFamilyRow(COUNT_ROWS, token); }

}  // namespace

// ---- trait ----

bool CTraitTrigger::SetValue(CToken token) {
    m_key = token.GetText();
    CTrait* trait = GetTraitDatabase()->GetTrait(m_key);
    // A misspelt key names no trait: the condition then holds for nobody (rather than standing for
    // the first trait of the database).
    if (trait && trait->IsValid()) {
        // Set for a valid trait only. After a failed look-up the pointer keeps its initial null,
        // which Evaluate answers with false.
        m_trait = trait;
    } else {
        CValuePlace::ReportUnknown("trait", token);
    }
    // An unknown key is accepted too, so the condition can stay in the tree. Inside a not block
    // its constant false makes that block's answer true unless another child holds.
    return true;
}

bool CTraitTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = scope.GetCharacterField();
    return m_trait && character && character->HasTrait(m_trait);
}

std::string CTraitTrigger::Describe(const CEventScope&, bool negate, int) const {
    // Shows the key as written, so the line is complete even when no trait was found. Y and W are
    // no hexadecimal digits and therefore end the \xA7 escape; a letter from A to F would be taken
    // into it.
    return LocalizeKey(negate ? "DOESNT_HAVE_TRAIT" : "HAS_TRAIT") + "'\xA7Y" + m_key + "\xA7W'\n";
}

// ---- Trait counts ----

CTraitCountTrigger::CTraitCountTrigger(int token) : m_row(FindCountRow(token)) {}

// A token outside the family still gives an object, but with a null row: it is false for every
// scope and describes itself as an empty string. IsFamilyKeyword tells the two cases apart
// beforehand.
std::unique_ptr<CTrigger> CTraitCountTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CTraitCountTrigger(token));
}

bool CTraitCountTrigger::IsFamilyKeyword(int token) { return FindCountRow(token) != nullptr; }

bool CTraitCountTrigger::SetValue(CToken token) {
    // The null test has to come first, as the row is read right after it. A scope word as value
    // leaves the threshold at 0.
    if (!m_row || m_row->m_count != ETraitCount::ALL_IN_THOUSANDTHS) return SetIntValue(token, m_count);
    CFixedPoint threshold;
    SetFixedValue(token, threshold);
    // The raw value is in thousandths and the division drops the fraction: 2.7 is read as 2700 and
    // gives 2, so two traits are enough.
    m_count = threshold.GetRaw() / 1000;
    return true;
}

bool CTraitCountTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = scope.GetCharacterField();
    // A missing character fails even a threshold of 0. An invalid but present one fails only in
    // rows that require validity; the other rows still count its traits.
    if (!m_row || !character || (m_row->m_requiresValid && !character->IsValid())) return false;
    const int32_t count = m_row->m_count == ETraitCount::CATEGORY
                              ? character->GetTraitCounter(m_row->m_category)
                              : static_cast<int32_t>(character->GetTraits().size());
    // The size was cast to a signed type for this comparison: against an unsigned count, a
    // threshold of -1 would become a huge number and fail.
    return count >= m_count;
}

std::string CTraitCountTrigger::Describe(const CEventScope&, bool negate, int) const {
    if (!m_row) return std::string();
    const std::string text = LocalizeKey(negate ? m_row->m_failKey : m_row->m_passKey);
    if (m_row->m_count == ETraitCount::ALL_IN_THOUSANDTHS) return text + std::to_string(m_count) + "\n";
    return text + "\xA7Y" + std::to_string(m_count) + "\xA7W\n";
}

// ---- has_character_flag ----

bool CHasCharacterFlagTrigger::SetValue(CToken token) {
    m_flag = token.GetText();
    return true;
}

bool CHasCharacterFlagTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = scope.GetCharacterField();
    // The name is looked up at each evaluation and was not checked when read, so a misspelt flag
    // is simply not found and nothing is logged.
    return IsValidCharacter(character) && FindSetFlag(&character->GetFlags(), m_flag) != nullptr;
}

std::string CHasCharacterFlagTrigger::Describe(const CEventScope&, bool negate, int) const {
    return LocalizeKey(negate ? "HAVE_NOT_CHARACTER_FLAG" : "HAVE_CHARACTER_FLAG") + " '\xA7Y" + m_flag +
           "\xA7W'\n";
}

// ---- has_character_modifier ----

bool CHasCharacterModifierTrigger::SetValue(CToken token) {
    m_name = token.GetText();
    // Resolved once, while the condition is read, so the modifier must already be registered then.
    // The name is kept for the tooltip.
    m_modifier = CStaticModifierManager::GetInstance()->GetModifier(m_name);
    if (!m_modifier) CValuePlace::ReportUnknown("modifier", token);
    return true;
}

bool CHasCharacterModifierTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = scope.GetCharacterField();
    // Without the test of m_modifier, an unresolved name would match an entry whose own modifier
    // is null.
    if (!m_modifier || !character) return false;
    for (const auto& entry : character->GetTimedModifiers().GetEntries()) {
        // Compares addresses, not names, and stops at the first match; how often the modifier is
        // present plays no part.
        if (entry->GetModifier() == m_modifier) return true;
    }
    return false;
}

std::string CHasCharacterModifierTrigger::Describe(const CEventScope&, bool negate, int) const {
    return LocalizeKey(negate ? "DONT_HAVE_THE_CHARACTER_MODIFIER" : "HAVE_THE_CHARACTER_MODIFIER") + m_name +
           "\n";
}
