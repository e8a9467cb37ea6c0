// The faction and civil-war conditions: their answers and lines.
#include "source/conditions/civilwartriggers.h"

#include <algorithm>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/conditions/valueplace.h"
#include "source/map/religion.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titlerelations.h"

namespace {

// The valid character field of the scope; null without one.
const CCharacter* ScopeCharacter(const CEventScope& scope) {
    // Turns an invalid character into null, so that callers need a single test.
    const CCharacter* character = scope.GetCharacterField();
    return IsValidCharacter(character) ? character : nullptr;
}

// The place of the character in the title's line of succession, from 0 (the heir); -1 when he has none.
int32_t SuccessionPlace(const CLandedTitle* title, const CCharacter* character) {
    // A missing title, an invalid one and a character outside the line all give -1, so callers can
    // compare places without checking the title again.
    if (!title || !title->IsValid()) return -1;
    const std::vector<CCharacter*>& line = title->GetCandidates();
    const auto found = std::find(line.begin(), line.end(), character);
    // The distance from the start of the line is the place: the third candidate gives 2.
    return found == line.end() ? -1 : static_cast<int32_t>(found - line.begin());
}

}  // namespace

// ---- has_sided_with_faction, is_faction_leader ----

std::unique_ptr<CTrigger> CFactionTrigger::Make(int token) {
    // Any keyword other than is_faction_leader makes the has_sided_with_faction form.
    return std::unique_ptr<CTrigger>(new CFactionTrigger(token == TOKEN_IS_FACTION_LEADER));
}

bool CFactionTrigger::SetValue(CToken token) { return SetIntValue(token, m_faction); }

// The leader form asks for the religious faction of a clan leader himself; the other form asks
// which faction the emperor-tier title he holds has sided with.
bool CFactionTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = ScopeCharacter(scope);
    if (!character) return false;
    if (m_leader) return character->IsClanLeader() && character->GetReligiousFaction() == m_faction;
    const CLandedTitle* primary = character->GetDemesne().GetPrimaryTitle();
    // A primary title below emperor tier has no side here, so the condition is false for its
    // holder whichever faction is asked about.
    return primary->IsEmperorTier() && primary->GetRelationTable()->GetFaction() == m_faction;
}

std::string CFactionTrigger::Describe(const CEventScope&, bool negate, int) const {
    // The last religion index is worded as no faction at all. That turns the texts round: the
    // plain condition reads as having sided with none, and its negation as having sided with any.
    if (m_faction == RELIGION_COUNT - 1) {
        const char* key = m_leader ? (negate ? "IS_LEADER_OF_A_FACTION" : "IS_NOT_A_FACTION_LEADER")
                                   : (negate ? "HAS_SIDED_WITH_ANY_FACTION" : "HAS_NOT_SIDED_WITH_A_FACTION");
        return LocalizeKey(key) + "\n";
    }
    const char* key = m_leader ? (negate ? "IS_NOT_LEADER_OF_FACTION" : "IS_LEADER_OF_FACTION")
                               : (negate ? "HAS_NOT_SIDED_WITH_FACTION" : "HAS_SIDED_WITH_FACTION");
    const std::string name = GetReligionName(m_faction);
    CInternationalizedText text(key);
    // The leader's line uses the religion's name key as it is, the other line the key with _DET
    // appended.
    text.AddString("FACTION", LocalizeKey(m_leader ? name : name + "_DET"));
    return text.GetString(GetLocalizationContext()) + "\n";
}

// ---- civil_war ----

bool CCivilWarTrigger::SetValue(CToken token) {
    // The place is noted while the value is being read, because Describe runs later and needs it
    // for its log line.
    m_place = CValuePlace::Describe();
    return CYesNoTrigger::SetValue(token);
}

// Unlike its neighbours this does not fail without a character: nobody counts as not at war, so
// civil_war = no holds there.
bool CCivilWarTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = scope.GetCharacterField();
    const bool atWar = character && character->GetClan()->GetCivilWarOpponent()->IsValid();
    return atWar == m_value;
}

std::string CCivilWarTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    const CCharacter* character = ScopeCharacter(scope);
    // Evaluate can answer without a character but the line cannot, since its negative text needs
    // the clan's name.
    if (!character) {
        // A condition about a clan asked where there is no character: the line would name no clan.
        if (!m_reported.exchange(true)) {
            // The exchange lets only the first call through, so a condition described over and
            // over logs once, even when several threads describe it.
            Log("trigger", __LINE__, LOGCAT_ERROR)
                << "civil_war described in a scope without a character, read in " << m_place << std::endl;
        }
        return std::string();
    }
    // A negation turns the value round: civil_war = yes under a negation compares true with true
    // and takes the text for not being at war, as civil_war = no does without one.
    if (negate != m_value) return LocalizeKey("IS_IN_CIVIL_WAR") + "\n";
    CInternationalizedText text("ISNT_IN_CIVIL_WAR");
    text.AddString("CLAN", character->GetClan()->GetName());
    return text.GetString(GetLocalizationContext()) + "\n";
}

// ---- civil_war_pretender, is_pretender ----

CPretenderTrigger::CPretenderTrigger(int token) : m_civilWar(token == TOKEN_CIVIL_WAR_PRETENDER) {}

std::unique_ptr<CTrigger> CPretenderTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CPretenderTrigger(token));
}

// The two keywords share only the name of pretender: civil_war_pretender takes anyone in his own
// clan's line who does not lead it, is_pretender only two places in a title's line.
bool CPretenderTrigger::Evaluate(const CEventScope& scope) const {
    if (m_civilWar) {
        // Here the scope word's character comes first, and the scope's own is used only when the
        // word names nobody valid.
        const CCharacter* tested = GetReferencedCharacter(scope);
        if (!IsValidCharacter(tested)) tested = scope.GetCharacterField();
        if (!IsValidCharacter(tested)) return false;
        // Any place counts, the heir's 0 included; only the leader himself is shut out, even if he
        // stands in the line.
        const bool pretender = !tested->IsClanLeader() && SuccessionPlace(tested->GetClan(), tested) >= 0;
        return pretender == m_value;
    }
    const CCharacter* tested = ScopeCharacter(scope);
    // A scope without a valid character, such as one about a title, falls back to the root's.
    if (!tested) tested = scope.GetRootCharacter();
    if (!IsValidCharacter(tested)) return false;
    const CLandedTitle* title = scope.GetTitle();
    // The title is sought from the nearest source outwards: this scope, then the root scope, then
    // the primary title of the tested character's liege.
    if (!title || !title->IsValid()) title = scope.GetRoot().GetTitle();
    if (!title || !title->IsValid()) title = tested->GetLiege()->GetDemesne().GetPrimaryTitle();
    // The second and third in line; the heir and those after them do not count.
    const int32_t place = SuccessionPlace(title, tested);
    // The heir (0), the fourth in line (3) and someone outside the line (-1) are all no
    // pretenders, so is_pretender = no holds for them.
    return (place == 1 || place == 2) == m_value;
}

std::string CPretenderTrigger::Describe(const CEventScope&, bool negate, int) const {
    return m_civilWar ? DescribeYesNo(negate, "IS_CIVIL_WAR_PRETENDER", "ISNT_CIVIL_WAR_PRETENDER")
                      : DescribeYesNo(negate, "IS_PRETENDER", "ISNT_PRETENDER");
}

// ---- civil_war_power ----

bool CCivilWarPowerTrigger::SetValue(CToken token) { return SetFixedValue(token, m_threshold); }

// The dead are refused before the ratio is asked for, so not even the case that accepts any
// threshold can hold for them.
bool CCivilWarPowerTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = ScopeCharacter(scope);
    if (!character || !character->IsLiving()) return false;
    // -1 when the clan leader has no troops: then any threshold holds.
    const CFixedPoint ratio = character->GetTroopRatioToClanLeader();
    // The sign has to be tested first: compared as a number, -1 would fail against every threshold
    // from 0 up. A ratio of exactly the threshold passes.
    return ratio.GetRaw() < 0 || ratio >= m_threshold;
}

std::string CCivilWarPowerTrigger::Describe(const CEventScope&, bool negate, int) const {
    return LocalizeKey(negate ? "CIVIL_WAR_POWER_LOWER_THAN" : "CIVIL_WAR_POWER_AT_LEAST") +
           FixedToStringDecimals(m_threshold, 1) + "\n";
}

// ---- ai_want_civil_war ----

namespace {
// One function shared by all conditions of this kind; null until SetDesireFunction is called.
CAiWantCivilWarTrigger::DesireFunction g_civilWarDesire = nullptr;
}  // namespace

// Replaces the earlier function, and null takes it away again. The pointer is not guarded by a
// lock.
void CAiWantCivilWarTrigger::SetDesireFunction(DesireFunction function) { g_civilWarDesire = function; }

bool CAiWantCivilWarTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = ScopeCharacter(scope);
    if (!character) return false;
    // With no function set the desire is 0, so ai_want_civil_war = no holds for every valid
    // character.
    const int32_t desire = g_civilWarDesire ? g_civilWarDesire(character) : 0;
    // The desire must reach 100: 99 still counts as not wanting the war.
    return (desire > 99) == m_value;
}

std::string CAiWantCivilWarTrigger::Describe(const CEventScope&, bool negate, int) const {
    return DescribeYesNo(negate, "WANTS_CIVIL_WAR", "NO_CIVIL_WAR");
}
