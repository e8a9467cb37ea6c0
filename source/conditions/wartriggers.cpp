// The war, alliance, ownership and control conditions.
#include "source/conditions/wartriggers.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/conditions/provincetriggers.h"
#include "source/conditions/titletriggers.h"
#include "source/conditions/valueplace.h"
#include "source/map/province.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/rebelfaction.h"
#include "source/military/rebeltype.h"
#include "source/military/rebeltypedatabase.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldlists.h"

namespace {

// Answers script conditions about war, alliance, war exhaustion and the holding of provinces. Each
// condition takes its value once through SetValue when the script is read, and Evaluate then tests
// it against the scope it is asked on, while Describe builds the matching line of text. Three of
// the classes serve two keywords each, told apart by a flag that the constructor sets from the
// token. Where a value is a scope word, the character or province it stands for is looked up at
// each call, because it depends on the scope. A scope without the needed character or province
// gives false.
std::string FullName(const CCharacter* character) {
    std::string name;
    return GetCharacterFullName(character, name);
}

}  // namespace

// ---- war ----

bool CWarTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = scope.GetCharacterField();
    // Without a valid character the answer is false for both values, so war = no is not met then
    // either.
    return IsValidCharacter(character) && character->IsAtWar() == m_value;
}

std::string CWarTrigger::Describe(const CEventScope&, bool negate, int) const {
    return DescribeYesNo(negate, "ATWAR", "ATPEACE");
}

// ---- war_with, alliance_with ----

CTitleRefTrigger::CTitleRefTrigger(int token) : m_alliance(token == TOKEN_ALLIANCE_WITH) {}

std::unique_ptr<CTrigger> CTitleRefTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CTitleRefTrigger(token));
}

bool CTitleRefTrigger::SetValue(CToken token) {
    bool scopeWord = false;
    m_title = ReadLandedTitleValue(*this, token, scopeWord);
    return true;
}

// A valid character reached through the scope word wins; otherwise the holder of the title read
// from the script is taken. The result is null when there is no title or it has no holder, and
// both callers check for that.
const CCharacter* CTitleRefTrigger::GetTargetCharacter(const CEventScope& scope) const {
    const CCharacter* referenced = GetReferencedCharacter(scope);
    if (IsValidCharacter(referenced)) return referenced;
    return m_title ? m_title->GetHolder() : nullptr;
}

bool CTitleRefTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* target = GetTargetCharacter(scope);
    const CCharacter* character = scope.GetCharacterField();
    if (!target || !character) return false;
    if (!m_alliance) return character->IsHostileTo(target);
    // Two characters may have no relation at all, which counts as no alliance.
    const CDiplomaticRelation* relation = character->GetRelationWith(target);
    return relation && relation->IsAlliance();
}

std::string CTitleRefTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    const char* key = m_alliance ? (negate ? "HAVE_N0T_ALLIANCE_WITH" : "HAVE_ALLIANCE_WITH")
                                 : (negate ? "IS_AT_PEACE_WITH" : "IS_AT_WAR_WITH");
    const CCharacter* target = GetTargetCharacter(scope);
    // FullName is asked only for a real target; without one the line ends after the key's text.
    return LocalizeKey(key) + (target ? FullName(target) : std::string()) + "\n";
}

// ---- war_exhaustion ----

bool CWarExhaustionTrigger::SetValue(CToken token) { return SetFixedValue(token, m_value); }

bool CWarExhaustionTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = scope.GetCharacterField();
    // A valid character settles the answer through the employer's demesne, and the province is
    // then not looked at. The limit is inclusive: with m_value at 5, an exhaustion of exactly 5 is
    // enough.
    if (IsValidCharacter(character)) return character->GetEmployerDemesne().GetWarExhaustion() >= m_value;
    if (scope.GetProvinceId() < 1) return false;
    const CProvince* province = FindWorldProvince(scope.GetProvinceId());
    return province && province->GetOwner()->GetDemesne().GetWarExhaustion() >= m_value;
}

std::string CWarExhaustionTrigger::Describe(const CEventScope&, bool negate, int) const {
    return LocalizeKey(negate ? "WAR_EXHAUSTION_LESS_THAN" : "WAR_EXHAUSTION_MORE_THAN") +
           FixedToStringDecimals(m_value, 1) + "\n";
}

// ---- owns, controls ----

COwnsTrigger::COwnsTrigger(int token) : m_controls(token == TOKEN_CONTROLS) {}

std::unique_ptr<CTrigger> COwnsTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new COwnsTrigger(token));
}

bool COwnsTrigger::SetValue(CToken token) {
    // A scope word is kept for later, as the province it names depends on the scope asked; any
    // other value is read as a province id now.
    if (SetScopeWord(token)) return true;
    SetIntValue(token, m_province);
    CheckProvinceId(m_province, token);
    return true;
}

int32_t COwnsTrigger::GetProvinceId(const CEventScope& scope) const {
    // controls reads no scope word: it tests the stored id, 0 after a scope word.
    if (m_controls || m_province >= 1) return m_province;
    return GetReferencedProvinceId(scope);
}

bool COwnsTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = scope.GetCharacterField();
    if (!IsValidCharacter(character)) return false;
    const CProvince* province = ProvinceOrPlaceholder(GetProvinceId(scope));
    return province && province->GetOwner() == character;
}

std::string COwnsTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    const char* key =
        m_controls ? (negate ? "DO_NOT_CONTROL" : "CONTROLS") : (negate ? "DO_NOT_OWN" : "OWNS");
    return LocalizeKey(key) + ProvinceNameOf(GetProvinceId(scope)) + "\n";
}

// ---- owned_by, controlled_by ----

COwnedByTrigger::COwnedByTrigger(int token) : m_controlled(token == TOKEN_CONTROLLED_BY) {}

std::unique_ptr<CTrigger> COwnedByTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new COwnedByTrigger(token));
}

bool COwnedByTrigger::SetValue(CToken token) {
    if (SetScopeWord(token)) return true;
    // Only controlled_by takes this word. The std::string makes == compare the characters; GetText
    // gives a char pointer, and comparing it with a literal would compare addresses.
    if (m_controlled && token.GetText() == std::string("owner")) {
        m_owner = true;
        return true;
    }
    int32_t number = 0;
    SetIntValue(token, number);
    const CCharacter* character = GetCharacterById(static_cast<uint32_t>(number));
    m_character = character;
    // The character is stored even when it is not valid. Evaluate checks the compared character
    // again and answers false, so this report is what shows the script's mistake.
    if (!IsValidCharacter(character)) CValuePlace::ReportUnknown("character", token);
    return true;
}

const CCharacter* COwnedByTrigger::GetComparedCharacter(const CEventScope& scope) const {
    const CCharacter* referenced = GetReferencedCharacter(scope);
    return IsValidCharacter(referenced) ? referenced : m_character;
}

bool COwnedByTrigger::Evaluate(const CEventScope& scope) const {
    // Comes before the test of m_owner, so that even controlled_by = owner is false when no
    // province is in scope.
    if (scope.GetProvinceId() == 0) return false;
    if (m_owner) return true;
    const CProvince* province = ProvinceOrPlaceholder(scope.GetProvinceId());
    const CCharacter* compared = GetComparedCharacter(scope);
    return province && IsValidCharacter(compared) && province->GetOwner() == compared;
}

std::string COwnedByTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    if (!m_controlled)
        return LocalizeKey(negate ? "DO_NOT_OWN" : "OWNS") + FullName(GetComparedCharacter(scope)) + "\n";
    const std::string name = m_owner ? LocalizeKey("ITS_OWNER") : FullName(GetComparedCharacter(scope));
    return LocalizeKey(negate ? "NOT_CONTROLLED_BY" : "CONTROLLED_BY") + name + "\n";
}

// ---- owned_by_rebels ----

bool COwnedByRebelsTrigger::SetValue(CToken token) {
    m_type = CRebelTypeDatabase::GetInstance()->FindType(token.GetText());
    // An unknown type leaves m_type null: the condition stays in place, but Evaluate then answers
    // false and Describe gives an empty text.
    if (!m_type) CValuePlace::ReportUnknown("rebel", token);
    return true;
}

bool COwnedByRebelsTrigger::Evaluate(const CEventScope& scope) const {
    if (!m_type || scope.GetProvinceId() == 0) return false;
    const CProvince* province = ProvinceOrPlaceholder(scope.GetProvinceId());
    const CWorldLists* lists = GetWorldLists();
    // The owner is asked first, so the search for a faction runs only for provinces that rebels
    // own.
    if (!province || !lists || !province->GetOwner()->IsRebel()) return false;
    // The rebels of a type hold the provinces their faction has taken.
    const CRebelFaction* faction = lists->FindRebelFactionOfProvince(province);
    return faction && faction->GetRebelType() == m_type;
}

std::string COwnedByRebelsTrigger::Describe(const CEventScope&, bool negate, int) const {
    if (!m_type) return std::string();
    return LocalizeKey(negate ? "DO_NOT_OWN" : "OWNS") + m_type->GetTitleText() + "\n";
}
