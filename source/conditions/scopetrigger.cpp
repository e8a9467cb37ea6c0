// The scope key as a condition: resolution, evaluation and its header line.
#include "source/conditions/scopetrigger.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/characters/objective.h"
#include "source/map/province.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// Pairs the type number of a key token with a text key. GetHeader takes the first match, so a
// second row for the same keyword would have no effect.
struct SHeader {
    int32_t m_keyId;
    const char* m_textKey;
};

// The localisation key of the header of each relation keyword.
const SHeader HEADERS[] = {
    {TOKEN_FATHER, "FAM_FATHER"},
    {TOKEN_MOTHER, "FAM_MOTHER"},
    {TOKEN_SPOUSE, "TRIGGER_SPOUSE"},
    {TOKEN_EMPLOYER, "TRIGGER_EMPLOYER"},
    {TOKEN_OWNER, "TRIGGER_OWNER"},
    {TOKEN_CONTROLLER, "TRIGGER_CONTROLLER"},
    {TOKEN_LOCATION, "TRIGGER_LOCATION"},
    {TOKEN_COUNTRY, "TRIGGER_COUNTRY"},
    {TOKEN_FROM, "TRIGGER_FROM"},
    {TOKEN_ALLY, "TRIGGER_ALLY"},
    {TOKEN_THIS, "TRIGGER_THIS"},
    {TOKEN_CAPITAL_SCOPE, "TRIGGER_CAPITAL"},
    {TOKEN_SEA_ZONE, "TRIGGER_SEA_ZONE"},
    {TOKEN_RULER, "TRIGGER_LIEGE"},
    {TOKEN_LIEGE, "TRIGGER_LIEGE"},
    {TOKEN_TOP_LIEGE, "TRIGGER_TOPLIEGE"},
    {TOKEN_CURRENT_HEIR, "TRIGGER_CURRENT_HEIR_SCOPE"},
    {TOKEN_HOST, "TRIGGER_HOST"},
    {TOKEN_GUARDIAN, "TRIGGER_GUARDIAN"},
    {TOKEN_REALM, "TRIGGER_REALM"},
    {TOKEN_HOLDER_SCOPE, "TRIGGER_HOLDER_SCOPE"},
    {TOKEN_PRIMARY_TITLE, "TRIGGER_PRIMARY_TITLE"},
    {TOKEN_DUCHY, "TRIGGER_DUCHY"},
    {TOKEN_KINGDOM, "TRIGGER_KINGDOM"},
    {TOKEN_COUNTY, "TRIGGER_COUNTY"},
};

}  // namespace

CScopeTrigger::CScopeTrigger(const CToken& key) : m_keyword(key) {}

bool CScopeTrigger::Evaluate(const CEventScope& scope) const {
    const CEventScope child = scope.EnterScopeKeyword(m_keyword);
    // The validity test stands first so that no child is asked about an unresolved scope.
    return child.IsValid() && EvaluateAll(child);
}

std::string CScopeTrigger::Describe(const CEventScope&, bool, int) const { return std::string(); }

std::string CScopeTrigger::DescribeChildren(const CEventScope& scope, bool negate, int level) const {
    const CEventScope child = scope.EnterScopeKeyword(m_keyword);
    // Both scopes are handed on, and the header is worked out from the asking one, because the
    // ambition that may supply its name belongs to the character who asks.
    return DescribeUnderHeader(scope, child, GetHeader(scope), negate, level);
}

void CScopeTrigger::CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate,
                                   int weight) const {
    const CEventScope child = scope.EnterScopeKeyword(m_keyword);
    // The base class is named on purpose: an unqualified call would land in this override again
    // and enter the keyword a second time from the child scope.
    if (child.IsValid()) CTrigger::CollectAIGoals(agent, child, negate, weight);
}

// Tries the fixed keywords first, then a province number, then an ambition of the scope's
// character. When none of them yields a name the header text is empty.
std::string CScopeTrigger::GetHeader(const CEventScope& scope) const {
    const int type = m_keyword.GetToken().GetType();
    for (const SHeader& header : HEADERS) {
        if (header.m_keyId == type) return LocalizeKey(header.m_textKey);
    }
    if (type == TOKEN_INT) {
        // A number used as a key is a province id, so a block keyed 42 is headed by the name of
        // province 42.
        const CProvince* province = FindWorldProvince(m_keyword.GetValue());
        return province ? province->GetName() : std::string();
    }
    // Other keys (root, prev, a landed title, an objective type) are named after the target of the
    // scope character's ambition of that type: its character, else its province.
    const CCharacter* character = scope.GetCharacterField();
    // The ambition is found by the text of the key, not by its token type, since the keys that get
    // this far have no row in the table.
    const CObjective* ambition =
        character->IsValid() ? character->GetAmbitionOfType(m_keyword.GetToken().GetText()) : nullptr;
    if (!ambition) return std::string();
    const CEventScope& target = ambition->GetTargetScope();
    if (target.GetCharacterField()->IsValid()) return target.GetCharacterField()->GetFullName();
    // Ids below 1 stand for no province and are not looked up.
    const CProvince* province =
        target.GetProvinceId() >= 1 ? FindWorldProvince(target.GetProvinceId()) : nullptr;
    return province ? province->GetName() : std::string();
}
