// The liege relations and the realm sizes, with their tables.
#include "source/conditions/realmtriggers.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/conditions/keywordtable.h"
#include "source/conditions/titletriggers.h"
#include "source/titles/landedtitle.h"

// The relation a liege row asks about.
enum class ELiegeRelation : uint8_t { DE_FACTO_LIEGE, DE_JURE_LIEGE, OVERLORD_OF, VASSAL_OF };

// One keyword of the liege family: the token that picks the row, the relation to test, and the
// localisation keys of the plain and the negated line.
struct SLiegeRow {
    int32_t m_token;
    ELiegeRelation m_relation;
    const char* m_passKey;
    const char* m_failKey;
};

// What a size row measures. The third kind is a difference, not a count, so its measure can be
// negative.
enum class ERealmSize : uint8_t { VASSALS, PROVINCES, PROVINCES_OVER_MAX };

struct SRealmSizeRow {
    int32_t m_token;
    ERealmSize m_size;
    const char* m_passKey;
    const char* m_failKey;
};

namespace {

// A keyword of the family needs a row here, since Evaluate and Describe take the relation and the
// text from it. Without a row the condition is false and its line empty.
const SLiegeRow LIEGE_ROWS[] = {
    {TOKEN_DE_FACTO_LIEGE, ELiegeRelation::DE_FACTO_LIEGE, "IS_DE_FACTO_LIEGE", "IS_NOT_DE_FACTO_LIEGE"},
    {TOKEN_DE_JURE_LIEGE, ELiegeRelation::DE_JURE_LIEGE, "IS_DE_JURE_LIEGE", "IS_NOT_DE_JURE_LIEGE"},
    {TOKEN_OVERLORD_OF, ELiegeRelation::OVERLORD_OF, "IS_OVERLORD_OF", "IS_NOT_OVERLORD_OF"},
    {TOKEN_VASSAL_OF, ELiegeRelation::VASSAL_OF, "IS_VASSAL_OF", "IS_NOT_VASSAL_OF"},
};

const SRealmSizeRow SIZE_ROWS[] = {
    {TOKEN_NUMBER_OF_VASSALS, ERealmSize::VASSALS, "HAS_MORE_VASSALS_THAN", "HAS_FEWER_VASSALS_THAN"},
    {TOKEN_OWNED_PROVINCES, ERealmSize::PROVINCES, "HAS_MORE_PROVINCES_THAN", "HAS_FEWER_PROVINCES_THAN"},
    // Its line reads like owned_provinces with the number as written.
    {TOKEN_OWNED_PROVINCES_OVER_MAX, ERealmSize::PROVINCES_OVER_MAX, "HAS_MORE_PROVINCES_THAN",
     "HAS_FEWER_PROVINCES_THAN"},
};

bool IsValidTitle(const CLandedTitle* title) { return title && title->IsValid(); }

// A null title gives a null target, which Evaluate turns into false and Describe into an empty
// line.
const CCharacter* HolderOf(const CLandedTitle* title) { return title ? title->GetHolder() : nullptr; }

}  // namespace

// ---- liege relations ----

CLiegeTrigger::CLiegeTrigger(int token) : m_row(FindFamilyRow(LIEGE_ROWS, token)) {}

std::unique_ptr<CTrigger> CLiegeTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CLiegeTrigger(token));
}

bool CLiegeTrigger::SetValue(CToken token) {
    bool scopeWord = false;
    // The scope word flag is dropped because Choose asks for the referenced character or title in
    // any case and falls back to m_title.
    m_title = ReadLandedTitleValue(*this, token, scopeWord);
    return true;
}

// A valid character in the scope wins over its title, and this also decides how the scope word is
// read: as a character in the first case, as a title whose holder is taken in the second. True
// only means that a subject was chosen; the target can still be null, so both callers test it as
// well.
bool CLiegeTrigger::Choose(const CEventScope& scope, const CCharacter*& subject, const CCharacter*& target,
                           const CLandedTitle*& subjectTitle) const {
    const CCharacter* character = scope.GetCharacterField();
    if (IsValidCharacter(character)) {
        subject = character;
        const CCharacter* referenced = GetReferencedCharacter(scope);
        target = IsValidCharacter(referenced) ? referenced : HolderOf(m_title);
        // Only the de jure relation uses this title: a character is judged there by his primary
        // title.
        subjectTitle = character->GetDemesne().GetPrimaryTitle();
        return true;
    }
    const CLandedTitle* title = scope.GetTitle();
    if (!IsValidTitle(title)) return false;
    subject = title->GetHolder();
    const CLandedTitle* referenced = GetReferencedTitle(scope);
    target = HolderOf(IsValidTitle(referenced) ? referenced : m_title);
    subjectTitle = title;
    return true;
}

bool CLiegeTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* subject = nullptr;
    const CCharacter* target = nullptr;
    const CLandedTitle* subjectTitle = nullptr;
    // A title key that names nothing leaves no target: the relation holds with nobody.
    if (!m_row || !Choose(scope, subject, target, subjectTitle) || !target) return false;
    switch (m_row->m_relation) {
        case ELiegeRelation::DE_FACTO_LIEGE:
            // Only the direct liege counts: if A serves B and B serves C, then A with the target C
            // gives false.
            return subject->GetLiege() == target;
        case ELiegeRelation::DE_JURE_LIEGE:
            return IsValidTitle(subjectTitle) && subjectTitle->GetDeJureLiege()->GetHolder() == target;
        case ELiegeRelation::OVERLORD_OF:
            // This and the next case are one relation seen from both ends: if A is the liege of B,
            // overlord_of holds for A with the target B, and vassal_of for B with the target A.
            return IsValidCharacter(subject) && IsValidCharacter(target) && target->GetLiege() == subject;
        case ELiegeRelation::VASSAL_OF:
            return IsValidCharacter(subject) && IsValidCharacter(target) && subject->GetLiege() == target;
    }
    return false;
}

std::string CLiegeTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    const CCharacter* subject = nullptr;
    const CCharacter* target = nullptr;
    const CLandedTitle* subjectTitle = nullptr;
    if (!m_row || !Choose(scope, subject, target, subjectTitle) || !target) return std::string();
    const bool needsBoth =
        m_row->m_relation == ELiegeRelation::OVERLORD_OF || m_row->m_relation == ELiegeRelation::VASSAL_OF;
    // Mirrors the validity tests in Evaluate, so these two relations print no line when either end
    // is invalid; the other two need only a target.
    if (needsBoth && !(IsValidCharacter(subject) && IsValidCharacter(target))) return std::string();
    std::string name;
    // The hex escape ends at Y and at W because neither is a hex digit. A letter from A to F in
    // that place would be read as part of the escape.
    return LocalizeKey(negate ? m_row->m_failKey : m_row->m_passKey) + ": '\xA7Y" +
           GetCharacterFullName(target, name) + "\xA7W'\n";
}

// ---- realm sizes ----

CRealmSizeTrigger::CRealmSizeTrigger(int token) : m_row(FindFamilyRow(SIZE_ROWS, token)) {}

std::unique_ptr<CTrigger> CRealmSizeTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CRealmSizeTrigger(token));
}

bool CRealmSizeTrigger::SetValue(CToken token) { return SetIntValue(token, m_value); }

bool CRealmSizeTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = scope.GetCharacterField();
    if (!m_row || !IsValidCharacter(character)) return false;
    const CDemesne& demesne = character->GetDemesne();
    switch (m_row->m_size) {
        case ERealmSize::VASSALS:
            // The cast makes the comparison signed. With 2 vassals and N = -1 the result is true,
            // whereas against the unsigned size -1 would turn into a huge number.
            return static_cast<int32_t>(demesne.GetVassals().size()) >= m_value;
        case ERealmSize::PROVINCES:
            return demesne.GetProvinceCount() >= m_value;
        case ERealmSize::PROVINCES_OVER_MAX:
            // With 7 provinces and a limit of 5 the measure is 2, which passes for N = 2 and fails
            // for N = 3. N = 0 asks for a demesne at or above its limit.
            return demesne.GetProvinceCount() - CDemesne::GetDemesneLimit() >= m_value;
    }
    return false;
}

// Uses only the row and the number, so the line is the same for every scope, even one without a
// character.
std::string CRealmSizeTrigger::Describe(const CEventScope&, bool negate, int) const {
    if (!m_row) return std::string();
    return LocalizeKeyWithArgs(negate ? m_row->m_failKey : m_row->m_passKey, "COUNT", std::to_string(m_value),
                               "", "") +
           "\n";
}
