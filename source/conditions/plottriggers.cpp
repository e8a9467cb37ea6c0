// The ambition, plot and mission conditions: their values, answers and lines.
#include "source/conditions/plottriggers.h"

#include <memory>
#include <vector>

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/token.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/characters/mission.h"
#include "source/characters/missiontype.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/conditions/keywordtable.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

// Answers and words the script conditions on a character's ambition, on the plot figures it
// carries and on missions open to that character. A condition takes its value through SetValue,
// then Evaluate tests it against the scope and Describe builds the matching line of text, with the
// wording turned round when negated. Evaluate works on the scope's character and is false when
// there is no valid one. The three plot figures share one class, and their differences lie in the
// rows of a table: how the threshold is read, which texts are used and, by token, which figure is
// compared.
struct SPlotValueRow {
    int32_t m_token;
    bool m_fixed;  // a fixed-point threshold (plot power), else a whole number
    const char* m_passKey;
    const char* m_failKey;
};

namespace {

// A row's token also picks its case in PlotValueReached, where a token without its own case is
// compared as plot progress. A new row therefore needs a case there too, unless it means progress.
const SPlotValueRow VALUE_ROWS[] = {
    {TOKEN_NUM_OF_PLOT_BACKERS, false, "BACKERS_AT_LEAST", "BACKERS_FEWER_THAN"},
    {TOKEN_PLOT_MONTHS, false, "PLOT_MONTHS_AT_LEAST", "PLOT_MONTHS_LESS_THAN"},
    {TOKEN_PLOT_POWER, true, "PLOT_POWER_AT_LEAST", "PLOT_POWER_LOWER_THAN"},
};

// Turns an invalid character into null, so callers need only a null test before using the result.
const CCharacter* ScopeCharacter(const CEventScope& scope) {
    const CCharacter* character = scope.GetCharacterField();
    return IsValidCharacter(character) ? character : nullptr;
}

bool HasAmbition(const CCharacter& character) { return character.GetAmbition() != nullptr; }

// How deep has_mission conditions may ask one another through the missions' taker conditions.
constexpr int MAX_MISSION_NESTING = 4;

// 12 x whole years + the month of the date.
int32_t MonthCount(CDate date) { return 12 * date.GetYear() + date.GetMonth(); }

// The value of the plot the row asks about, compared with the threshold.
bool PlotValueReached(const SPlotValueRow& row, const CObjective& plot, int32_t count,
                      CFixedPoint threshold) {
    switch (row.m_token) {
        case TOKEN_NUM_OF_PLOT_BACKERS:
            return static_cast<int32_t>(plot.GetBackers().size()) >= count;
        case TOKEN_PLOT_MONTHS:
            // Days are ignored, so only month boundaries count: a plot begun in month 11 of 1000
            // (12011) and asked about in month 2 of 1001 (12014) has run 3 months, whatever the
            // days.
            return MonthCount(GetWorldDate()) - MonthCount(plot.GetStartDate()) >= count;
        default:
            return plot.GetProgress() >= threshold;
    }
}

// The title text of an objective type: its key with "_title".
std::string ObjectiveTitle(const std::string& type) { return LocalizeKey(type + "_title"); }

}  // namespace

// ---- has_objective ----

bool CHasObjectiveTrigger::SetValue(CToken token) {
    // Both fields are reset first, so a scope word leaves no type and a false m_value behind.
    // Evaluate relies on an empty m_type to tell the yes/no form from a named type.
    m_type.clear();
    m_value = false;
    if (SetScopeWord(token)) return true;
    switch (token.GetType()) {
        case TOKEN_YES:
            m_value = true;
            break;
        case TOKEN_NO:
            break;
        default:
            m_type = token.GetText();
            break;
    }
    return true;
}

bool CHasObjectiveTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = ScopeCharacter(scope);
    if (!character) return false;
    const CCharacter* other = GetReferencedCharacter(scope);
    // Conflicting ambitions of two characters need both to have one.
    if (IsValidCharacter(other) && other != character) {
        const CObjective* mine = character->GetAmbition();
        const CObjective* theirs = other->GetAmbition();
        if (!mine || !theirs || mine->GetType().GetKey() != theirs->GetType().GetKey()) return false;
        // Two ambitions conflict when they have the same type key and aim at the same province.
        // The test for a positive id keeps two ambitions without a target province from matching
        // each other.
        const int32_t province = mine->GetTargetScope().GetProvinceId();
        return province > 0 && province == theirs->GetTargetScope().GetProvinceId();
    }
    // Reached with a scope word when the referenced character is invalid or is the scope character
    // itself. Without this line the false m_value would be read as "no", and the condition would
    // hold for a character without an ambition.
    if (IsRoot() || IsFrom() || IsPrev()) return false;
    const CObjective* ambition = character->GetAmbition();
    if (!m_type.empty()) return ambition && ambition->GetType().GetKey() == m_type;
    return m_value ? ambition != nullptr : ambition == nullptr;
}

std::string CHasObjectiveTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    const CCharacter* other = GetReferencedCharacter(scope);
    if (IsValidCharacter(other)) {
        CInternationalizedText text(negate ? "HAS_NO_CONFLICTING_OBJECTIVE" : "HAS_CONFLICTING_OBJECTIVE");
        text.AddString("CHAR1", scope.GetCharacterField()->GetFullName());
        text.AddString("CHAR2", other->GetFullName());
        return text.GetString(GetLocalizationContext()) + "\n";
    }
    if (!m_type.empty()) {
        return LocalizeKey(negate ? "HAS_NOT_OBJECTIVE" : "HAS_OBJECTIVE") + " " + ObjectiveTitle(m_type) +
               "\n";
    }
    // Negation flips the wording: "no" (false) under a negation (true) differs, so it reads as
    // having an objective, just like a plain "yes".
    return LocalizeKey(m_value != negate ? "HAS_AN_OBJECTIVE" : "HAS_NO_OBJECTIVE") + "\n";
}

// ---- completed_objective ----

bool CCompletedObjectiveTrigger::SetValue(CToken token) {
    m_type = token.GetText();
    return true;
}

bool CCompletedObjectiveTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = ScopeCharacter(scope);
    const CObjective* ambition = character ? character->GetAmbition() : nullptr;
    // Only the ambition the character holds now is looked at; one that is finished but no longer
    // held does not count.
    return ambition && ambition->IsFinished() && ambition->GetType().GetKey() == m_type;
}

std::string CCompletedObjectiveTrigger::Describe(const CEventScope&, bool negate, int) const {
    return LocalizeKey(negate ? "HAS_NOT_COMPLETED_OBJECTIVE" : "HAS_COMPLETED_OBJECTIVE") + " '\xA7Y" +
           ObjectiveTitle(m_type) + "\xA7W'\n";
}

// ---- has_mission ----

bool CHasMissionTrigger::SetValue(CToken token) {
    m_type.Set(token);
    return true;
}

bool CHasMissionTrigger::Evaluate(const CEventScope& scope) const {
    if (!ScopeCharacter(scope)) return false;
    const CMissionType* type = FindMissionType(m_type.Get());
    if (!m_type.Check(type->IsValid(), "mission type")) return false;
    const CWorldLists* lists = GetWorldLists();
    const std::vector<std::unique_ptr<CMission>>* missions = lists ? lists->GetMissions() : nullptr;
    if (!missions) return false;
    // A taker condition may itself ask has_mission, also of its own type: the nesting is bounded, so that
    // such a file cannot recurse without end.
    static thread_local int depth = 0;
    // Depths 0 to 3 may enter, so a fifth nested has_mission on the same thread answers false
    // without looking at any mission.
    if (depth >= MAX_MISSION_NESTING) return false;
    ++depth;
    bool found = false;
    for (const std::unique_ptr<CMission>& mission : *missions) {
        // Types are compared by address, so a mission matches only if it points to the very object
        // FindMissionType returned.
        if (mission->GetType() != type) continue;
        // The taker test links the scope to the mission's scopes: a copy, so that the caller's keeps its own.
        CEventScope taker(scope);
        // The assignment inside the condition is intended: it keeps the answer while stopping at
        // the first match. Leave the loop by break, not return, or the depth would not be lowered
        // again and later calls would reach the limit too early.
        if ((found = mission->IsPotentialTaker(taker))) break;
    }
    --depth;
    return found;
}

std::string CHasMissionTrigger::Describe(const CEventScope&, bool negate, int) const {
    return LocalizeKey(negate ? "HAS_NO_MISSION" : "HAS_MISSION") + ": '\xA7Y" + LocalizeKey(m_type.Get()) +
           "\xA7W'\n";
}

// ---- is_plot_target_of ----

bool CIsPlotTargetOfTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* other = GetReferencedCharacter(scope);
    const CCharacter* character = ScopeCharacter(scope);
    if (!character || !IsValidCharacter(other) || !HasAmbition(*other)) return false;
    // The referenced character is the plotter and the scope character the target, compared by
    // address.
    return other->GetAmbition()->GetTargetCharacter() == character;
}

std::string CIsPlotTargetOfTrigger::Describe(const CEventScope& scope, bool negate, int) const {
    if (!ScopeCharacter(scope)) return std::string();
    return LocalizeKey(negate ? "NOT_PLOT_TARGET_OF" : "PLOT_TARGET_OF") +
           GetReferencedCharacter(scope)->GetFullName() + "\n";
}

// ---- num_of_plot_backers, plot_months, plot_power ----

CPlotValueTrigger::CPlotValueTrigger(int token) : m_row(FindFamilyRow(VALUE_ROWS, token)) {}

std::unique_ptr<CTrigger> CPlotValueTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CPlotValueTrigger(token));
}

bool CPlotValueTrigger::SetValue(CToken token) {
    // The row decides which member is filled: m_threshold for a fixed-point row, m_count
    // otherwise. PlotValueReached and Describe read the same member for that row, so a changed
    // m_fixed must be matched in the comparison.
    return m_row && m_row->m_fixed ? SetFixedValue(token, m_threshold) : SetIntValue(token, m_count);
}

bool CPlotValueTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* character = ScopeCharacter(scope);
    // Every value is the plot's: without an ambition none holds.
    if (!m_row || !character || !HasAmbition(*character)) return false;
    return PlotValueReached(*m_row, *character->GetAmbition(), m_count, m_threshold);
}

std::string CPlotValueTrigger::Describe(const CEventScope&, bool negate, int) const {
    if (!m_row) return std::string();
    const std::string key = LocalizeKey(negate ? m_row->m_failKey : m_row->m_passKey);
    if (m_row->m_fixed) return key + FixedToStringDecimals(m_threshold, 1) + "\n";
    return key + "\xA7Y" + std::to_string(m_count) + "\xA7W\n";
}
