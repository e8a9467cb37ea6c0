// The yes/no conditions on one character: their table, the properties and the lines.
#include "source/conditions/characterstatetriggers.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/conditions/keywordtable.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldplayers.h"

// The property a row asks about.
enum class EStateProperty : uint8_t {
    ALIVE,
    LANDED,
    COUNCILLOR,
    BASTARD,
    FEMALE,
    HOSTAGE,
    // Asked by two rows, in_command and is_general, which differ only in their texts.
    IN_COMMAND,
    ADMIRAL,
    RULER,
    PLAYABLE,
    INDEPENDENT,
    PRIMARY_HEIR,
    MARRIED,
    AI,
    PRISONER,
    AT_COURT,
    FIRST_SON,
    REBEL,
    // The one property that can stay unanswered: without a valid employer there is nobody to
    // compare his wealth with.
    WEALTHIER_THAN_EMPLOYER,
    CLAIMANT,
};

// One keyword of the family: what it asks, whether a scope word may redirect it, and its two
// texts. The header only declares the type, so a condition can hold a pointer to its row while the
// layout stays in this file.
struct SCharacterStateRow {
    int32_t m_token;
    EStateProperty m_property;
    // When false, a scope word given as the value is ignored and the scope's own character is
    // tested.
    bool m_referenced;  // a scope word names the character tested, when it names a valid one
    // Localization keys. is_female = no shows the fail text IS_MALE when not negated, and the pass
    // text IS_FEMALE under a negation.
    const char* m_passKey;
    const char* m_failKey;
};

namespace {

// The entries are filled by position, so their order must follow the fields of SCharacterStateRow.
// A new keyword needs a row here, and a new property also needs its case in HasProperty.
const SCharacterStateRow ROWS[] = {
    {TOKEN_IS_ALIVE, EStateProperty::ALIVE, true, "IS_ALIVE", "ISNT_ALIVE"},
    {TOKEN_IS_LANDED, EStateProperty::LANDED, true, "IS_LANDED", "ISNT_LANDED"},
    {TOKEN_IS_COUNCILLOR, EStateProperty::COUNCILLOR, true, "IS_COURTIER", "ISNT_COURTIER"},
    {TOKEN_IS_BASTARD, EStateProperty::BASTARD, false, "IS_BASTARD", "ISNT_BASTARD"},
    {TOKEN_IS_FEMALE, EStateProperty::FEMALE, false, "IS_FEMALE", "IS_MALE"},
    {TOKEN_IS_HOSTAGE, EStateProperty::HOSTAGE, false, "IS_HOSTAGE", "IS_NOT_HOSTAGE"},
    {TOKEN_IN_COMMAND, EStateProperty::IN_COMMAND, false, "IS_COMMANDER", "IS_NOT_COMMANDER"},
    {TOKEN_IS_GENERAL, EStateProperty::IN_COMMAND, false, "IS_GENERAL", "IS_NOT_GENERAL"},
    {TOKEN_IS_ADMIRAL, EStateProperty::ADMIRAL, false, "IS_ADMIRAL", "IS_NOT_ADMIRAL"},
    {TOKEN_IS_RULER, EStateProperty::RULER, false, "IS_RULER", "IS_NOT_RULER"},
    {TOKEN_IS_PLAYABLE, EStateProperty::PLAYABLE, false, "IS_PLAYABLE", "IS_NOT_PLAYABLE"},
    {TOKEN_INDEPENDENT, EStateProperty::INDEPENDENT, false, "IS_INDEPENDENT", "IS_NOT_INDEPENDENT"},
    {TOKEN_IS_PRIMARY_HEIR, EStateProperty::PRIMARY_HEIR, false, "IS_CURRENT_HEIR", "IS_NOT_CURRENT_HEIR"},
    {TOKEN_IS_MARRIED, EStateProperty::MARRIED, false, "IS_MARRIED", "IS_NOT_MARRIED"},
    {TOKEN_AI, EStateProperty::AI, false, "IS_AI_CONTROLLED", "IS_PLAYER_CONTROLLED"},
    {TOKEN_PRISONER, EStateProperty::PRISONER, false, "IS_PRISONER", "IS_NOT_PRISONER"},
    {TOKEN_IS_AT_COURT, EStateProperty::AT_COURT, true, "IS_AT_COURT", "IS_NOT_AT_COURT"},
    {TOKEN_FIRST_SON, EStateProperty::FIRST_SON, false, "IS_FIRSTSON", "ISNT_FIRSTSON"},
    {TOKEN_IS_REBEL, EStateProperty::REBEL, false, "IS_REBEL", "IS_NOT_REBEL"},
    {TOKEN_HAS_MORE_WEALTH_THAN_RULER, EStateProperty::WEALTHIER_THAN_EMPLOYER, false,
     "IS_WEALTHIER_THAN_RULER", "IS_NOT_WEALTHIER_THAN_RULER"},
    // A pair of its own: the bastard's lines would call the claimant a bastard.
    {TOKEN_CLAIMANT, EStateProperty::CLAIMANT, false, "IS_CLAIMANT", "ISNT_CLAIMANT"},
};

// Null for a keyword outside the family. A found row lies in the constant table, so the pointer
// stays good for as long as the program runs.
const SCharacterStateRow* FindRow(int token) { return FindFamilyRow(ROWS, token); }

// The property of the character; `answerKnown` false when the row cannot answer (no employer recorded
// for the wealth comparison), which makes the condition false for either value.
bool HasProperty(EStateProperty property, const CCharacter& character, bool& answerKnown) {
    // Each case reports the bare property. The comparison with yes or no is left to Evaluate, so
    // nothing here may depend on the value the script asked for.
    switch (property) {
        case EStateProperty::ALIVE:
            return character.IsLiving();
        case EStateProperty::LANDED:
            // Tier 0 stands for holding no title.
            return character.GetHighestTier() != 0;
        case EStateProperty::COUNCILLOR:
            return character.HasJobTitle();
        case EStateProperty::BASTARD:
            return character.IsBastard();
        case EStateProperty::FEMALE:
            return character.IsFemale();
        case EStateProperty::HOSTAGE:
            return character.IsHostage();
        case EStateProperty::IN_COMMAND:
            return character.HasUnitReference();
        case EStateProperty::ADMIRAL:
            return false;
        case EStateProperty::RULER:
            // The primary title is used without a null test: a character without one is recognised
            // by a title that is not valid.
            return character.GetDemesne().GetPrimaryTitle()->IsValid();
        case EStateProperty::PLAYABLE:
            return character.IsPlayable();
        case EStateProperty::INDEPENDENT:
            // An independent ruler is his own liege. The title test comes first, so a landless
            // character who is his own liege does not count.
            return character.GetDemesne().GetPrimaryTitle()->IsValid() && character.GetLiege() == &character;
        case EStateProperty::PRIMARY_HEIR: {
            const CCharacter* liege = character.GetLiege();
            // The heir of the liege's primary title, not of any lesser title the liege holds. For
            // a character who is his own liege this looks at his own title's heir.
            return IsValidCharacter(liege) && liege->GetDemesne().GetPrimaryTitle()->GetHeir() == &character;
        }
        case EStateProperty::MARRIED:
            return character.IsMarried();
        case EStateProperty::AI: {
            const CWorldPlayers* players = GetWorldPlayers();
            // Whoever has no human controller counts as AI, and so does everybody while there are
            // no world players.
            return !players || !players->HasHumanController(&character);
        }
        case EStateProperty::PRISONER:
            return character.IsPrisoner();
        case EStateProperty::AT_COURT:
            return character.GetLocation() == character.GetEmployerDemesne().GetFirstProvince();
        case EStateProperty::FIRST_SON:
            // Only living sons are ranked, so a younger son takes the place once his elder
            // brothers are dead. A character without a valid father is no first son.
            return IsValidCharacter(character.GetFather()) &&
                   character.GetFather()->GetEldestLivingSon() == &character;
        case EStateProperty::REBEL:
            return character.IsRebel();
        case EStateProperty::WEALTHIER_THAN_EMPLOYER: {
            const CCharacter* employer = character.GetEmployer();
            // Returning false alone would make the condition with the value no hold for a
            // character without an employer; clearing the flag makes it fail for both values.
            answerKnown = IsValidCharacter(employer);
            // Strictly more: equal wealth does not count. The flag is tested first, so an invalid
            // employer's wealth is not read.
            return answerKnown && character.GetWealth() > employer->GetWealth();
        }
        case EStateProperty::CLAIMANT: {
            const CWorldContext* world = GetWorldContext();
            // Without a world nobody is the claimant, so claimant = no then holds for a valid
            // character.
            return world && world->GetClaimant() == &character;
        }
    }
    // Not reached for the listed properties, as each has a case that returns.
    return false;
}

}  // namespace

// The row is looked up once, here, and not at each evaluation. A foreign keyword leaves it null,
// and the condition then answers false and has an empty line.
CCharacterStateTrigger::CCharacterStateTrigger(int token) : m_row(FindRow(token)) {}

// Does not check the keyword itself; IsFamilyKeyword tells beforehand whether the table has a row
// for it.
std::unique_ptr<CTrigger> CCharacterStateTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CCharacterStateTrigger(token));
}

bool CCharacterStateTrigger::IsFamilyKeyword(int token) { return FindRow(token) != nullptr; }

// Picks the character, asks HasProperty and compares the answer with the value. Failing for want
// of a character is not the same as the property being absent: is_married = no is false, not true,
// when nobody valid is there.
bool CCharacterStateTrigger::Evaluate(const CEventScope& scope) const {
    if (!m_row) return false;
    const CCharacter* tested = scope.GetCharacterField();
    // This comes before the scope word is looked at, so even a row that allows one needs a valid
    // character in the scope itself.
    if (m_row->m_property != EStateProperty::AI && !IsValidCharacter(tested)) return false;
    if (m_row->m_referenced && HasScopeWord()) {
        const CCharacter* referenced = GetReferencedCharacter(scope);
        // A scope word that names nobody valid leaves the scope's own character as the one tested.
        if (IsValidCharacter(referenced)) tested = referenced;
    }
    // Starts as true because only the wealth comparison ever writes it.
    bool answerKnown = true;
    const bool property = HasProperty(m_row->m_property, *tested, answerKnown);
    // With is_bastard = no and a legitimate character, property is false and equals the value
    // false, so the condition holds.
    return answerKnown && property == m_value;
}

// Works from the row and the value alone, so the line names no character and is the same in every
// scope.
std::string CCharacterStateTrigger::Describe(const CEventScope&, bool negate, int) const {
    if (!m_row) return std::string();
    return DescribeYesNo(negate, m_row->m_passKey, m_row->m_failKey);
}
