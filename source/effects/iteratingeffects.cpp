// The iterating effects: the family table, the candidate sets, and the execution, tooltips and affected
// characters of the `any_` and `random_` rows.
#include "source/effects/iteratingeffects.h"

#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/conditions/characterwalk.h"
#include "source/conditions/keywordtable.h"
#include "source/conditions/provincewalk.h"
#include "source/conditions/trigger.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/unit.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldlists.h"

namespace {

typedef EIteratorSet Set;
typedef EIteratorSkip Skip;
typedef EIteratorAffected Affected;

// Columns are token, random, set, skip, affected set and header key. Effects keep a pointer to
// their row, so the table must outlive them. An `any_` row that yields characters needs a header
// key, because the tooltip localizes it without a null test; the rival and friend rows can leave
// it null since their walk is empty.
const SIteratorRow ROWS[] = {
    // The `any_` rows: every passing candidate.
    {TOKEN_ANY_CHARACTER, false, Set::LIVING_CHARACTERS, Skip::ROOT, Affected::CURRENT_SCOPE,
     "ALL_CHARACTERS"},
    {TOKEN_ANY_DIRECT_VASSAL, false, Set::DIRECT_VASSALS, Skip::ROOT, Affected::CURRENT_SCOPE, "ALL_VASSALS"},
    {TOKEN_ANY_COURTIER, false, Set::COURT, Skip::DEAD, Affected::CANDIDATES, "ALL_COURTIERS"},
    {TOKEN_ANY_CHILD, false, Set::CHILDREN, Skip::DEAD, Affected::CANDIDATES, "ALL_CHILDREN"},
    {TOKEN_ANY_SIBLING, false, Set::SIBLINGS, Skip::DEAD, Affected::CANDIDATES, "ALL_SIBLINGS"},
    {TOKEN_ANY_PLOT_BACKER, false, Set::PLOT_BACKERS, Skip::DEAD, Affected::CANDIDATES, "ALL_PLOT_BACKER"},
    {TOKEN_ANY_BACKED_CHARACTER, false, Set::BACKED_CHARACTERS, Skip::DEAD, Affected::CANDIDATES,
     "ALL_BACKED_CHARACTER"},
    {TOKEN_ANY_NEIGHBOR_PROVINCE, false, Set::NEIGHBOR_PROVINCES, Skip::NONE, Affected::CURRENT_SCOPE,
     nullptr},
    {TOKEN_ANY_KORI_IN_KUNI, false, Set::KORI_IN_KUNI, Skip::NONE, Affected::CURRENT_SCOPE, nullptr},
    {TOKEN_ANY_RIVAL, false, Set::NOTHING, Skip::NONE, Affected::CURRENT_SCOPE, nullptr},
    {TOKEN_ANY_FRIEND, false, Set::NOTHING, Skip::NONE, Affected::CURRENT_SCOPE, nullptr},
    // The `random_` rows: one passing candidate.
    {TOKEN_RANDOM_DIRECT_VASSAL, true, Set::DIRECT_VASSALS, Skip::ROOT, Affected::CHOSEN, nullptr},
    {TOKEN_RANDOM_CHARACTER, true, Set::COURT_OR_EMPLOYER_COURT, Skip::ROOT, Affected::CHOSEN, nullptr},
    {TOKEN_RANDOM_COURTIER, true, Set::EMPLOYER_COURT, Skip::SELF, Affected::CHOSEN, nullptr},
    {TOKEN_RANDOM_VASSAL, true, Set::EMPLOYER_VASSALS, Skip::NONE, Affected::CHOSEN, nullptr},
    // A dead child may be chosen.
    {TOKEN_RANDOM_CHILD, true, Set::CHILDREN, Skip::NONE, Affected::CHOSEN, nullptr},
    {TOKEN_RANDOM_SIBLING, true, Set::SIBLINGS, Skip::INVALID, Affected::CHOSEN, nullptr},
    {TOKEN_RANDOM_NEIGHBOR_PROVINCE, true, Set::NEIGHBOR_PROVINCES, Skip::NONE, Affected::CURRENT_SCOPE,
     nullptr},
    {TOKEN_RANDOM_EMPTY_NEIGHBOR_PROVINCE, true, Set::EMPTY_NEIGHBOR_PROVINCES, Skip::NONE,
     Affected::CURRENT_SCOPE, nullptr},
    {TOKEN_RANDOM_KORI_IN_KUNI, true, Set::KORI_IN_KUNI, Skip::NONE, Affected::CURRENT_SCOPE, nullptr},
    {TOKEN_RANDOM_GARRISONED_PROVINCE, true, Set::GARRISONED_PROVINCES, Skip::NONE, Affected::CURRENT_SCOPE,
     nullptr},
    {TOKEN_RANDOM_PLOT_BACKER, true, Set::PLOT_BACKERS, Skip::DEAD, Affected::CHOSEN_ALONE, nullptr},
    {TOKEN_RANDOM_BACKED_CHARACTER, true, Set::BACKED_CHARACTERS, Skip::DEAD, Affected::CHOSEN_ALONE,
     nullptr},
    {TOKEN_RANDOM_NEIGHBOR, true, Set::NEIGHBORS, Skip::DEAD, Affected::CHOSEN_ALONE, nullptr},
    {TOKEN_RANDOM_INDEPENDENT_NEIGHBOR, true, Set::INDEPENDENT_NEIGHBORS, Skip::DEAD, Affected::CHOSEN_ALONE,
     nullptr},
    {TOKEN_RANDOM_FRIEND, true, Set::NOTHING, Skip::NONE, Affected::CURRENT_SCOPE, nullptr},
    {TOKEN_RANDOM_RIVAL, true, Set::NOTHING, Skip::NONE, Affected::CURRENT_SCOPE, nullptr},
    {TOKEN_RANDOM_CLAN_MEMBER, true, Set::NOTHING, Skip::NONE, Affected::NONE, nullptr},
};

// The hex escape ends before the letter only because Y and W are not hex digits. A code letter
// from A to F would be swallowed by the escape and would need a split literal.
const std::string YELLOW = "\xA7Y";
const std::string WHITE = "\xA7W";
const std::string RESET = "\xA7!";

CProvince* ProvinceOf(int32_t id) { return FindWorldProvince(id); }

// The candidates whose blocks one tooltip describes, counted over every iterating block of it, nested
// ones included. Each description walks the candidates of the blocks inside, so iterators in iterators
// took time exponential in their depth (a few levels over the world's characters never ended); past the
// budget the walks stop and describe no more.
constexpr int32_t MAX_DESCRIBED_CANDIDATES = 64;

// The budget of the tooltip being built on this thread: set up by the outermost iterating block asked
// for its tooltip, shared by those inside it.
class CDescriptionBudget {
public:
    // Only the outermost block finds the depth at 0 and resets the count. A block nested in it
    // raises the depth from 1 to 2 and goes on counting from where the outer one stands.
    CDescriptionBudget() {
        if (s_depth++ == 0) s_described = 0;
    }
    ~CDescriptionBudget() { --s_depth; }
    CDescriptionBudget(const CDescriptionBudget&) = delete;
    CDescriptionBudget& operator=(const CDescriptionBudget&) = delete;
    // True, counting it, when one more candidate may be described.
    static bool Take() {
        // Take ten outer candidates, each with an inner limited block that 20 candidates pass.
        // Each outer one costs 1 + 20 = 21, so three use 63; the fourth takes the last place, its
        // inner block describes nobody, and the fifth ends the outer walk.
        if (s_described >= MAX_DESCRIBED_CANDIDATES) return false;
        ++s_described;
        return true;
    }

private:
    // The counters are per thread, so tooltips built at the same time on different threads do not
    // use up each other's budget.
    static thread_local int32_t s_depth;
    static thread_local int32_t s_described;
};
thread_local int32_t CDescriptionBudget::s_depth = 0;
thread_local int32_t CDescriptionBudget::s_described = 0;

// Relies on GetOwner returning an object even for an unowned province: validity, not null, tells
// whether there is an owner.
bool HasValidOwner(const CProvince* province) { return province && province->GetOwner()->IsValid(); }

// The character walk a character row takes; false for the rows that walk no character set.
bool CharacterWalkOf(EIteratorSet set, const CCharacter* subject, EWalkSet& walk, const CCharacter*& owner) {
    // The walk starts from the subject himself unless a case below replaces him; the employer's
    // vassals are the one set that does.
    owner = subject;
    switch (set) {
        case Set::LIVING_CHARACTERS:
            walk = EWalkSet::LIVING_CHARACTERS;
            return true;
        case Set::COURT:
            walk = EWalkSet::COURT;
            return true;
        case Set::EMPLOYER_COURT:
            walk = EWalkSet::EMPLOYER_COURT;
            return true;
        case Set::COURT_OR_EMPLOYER_COURT:
            // A subject with at least one landed title draws on his own court, even if that court
            // is empty; one without titles draws on his employer's.
            walk = subject->GetDemesne().GetTitles().IsEmpty() ? EWalkSet::EMPLOYER_COURT : EWalkSet::COURT;
            return true;
        case Set::DIRECT_VASSALS:
            walk = EWalkSet::DIRECT_VASSALS;
            return true;
        case Set::EMPLOYER_VASSALS:
            walk = EWalkSet::DIRECT_VASSALS;
            // The employer's vassals are an ordinary vassal walk with another owner. An invalid
            // subject is not asked for an employer, and the walk gets a null owner instead.
            owner = subject->IsValid() ? subject->GetEmployer() : nullptr;
            return true;
        case Set::CHILDREN:
            walk = EWalkSet::CHILDREN;
            return true;
        case Set::SIBLINGS:
            walk = EWalkSet::SIBLINGS;
            return true;
        case Set::NEIGHBORS:
            walk = EWalkSet::NEIGHBORS;
            return true;
        case Set::INDEPENDENT_NEIGHBORS:
            walk = EWalkSet::INDEPENDENT_NEIGHBORS;
            return true;
        case Set::PLOT_BACKERS:
            walk = EWalkSet::PLOT_BACKERS;
            return true;
        case Set::BACKED_CHARACTERS:
            walk = EWalkSet::BACKED_PLOT_OWNERS;
            return true;
        default:
            // The walk parameter stays unwritten here, so a caller may read it only after a true
            // result.
            return false;
    }
}

// The province passes the set's own test: owned, unowned land, or land without a battle or siege.
bool PassesProvinceTest(EIteratorSet set, int32_t id) {
    const CProvince* province = ProvinceOf(id);
    switch (set) {
        case Set::EMPTY_NEIGHBOR_PROVINCES:
            // The walk lists the same neighbours for the owned and the empty rows; this test is
            // what separates them.
            return province && province->IsLand() && !HasValidOwner(province);
        case Set::GARRISONED_PROVINCES:
            // Ownership plays no part here, so an army standing on unowned land still makes its
            // province a candidate.
            return province && province->IsLand() && !province->GetBattle() && !province->HasSiege();
        default:
            // Covers the neighbour and kuni rows, which both require a valid owner.
            return HasValidOwner(province);
    }
}

}  // namespace

// ---- the family ----

const SIteratorRow* CIteratingEffect::FindRow(int token) { return FindFamilyRow(ROWS, token); }

std::unique_ptr<CEffect> CIteratingEffect::Make(int token) {
    const SIteratorRow* row = FindRow(token);
    // The constructor is private, out of reach of std::make_unique, hence the plain new inside the
    // class.
    return row ? std::unique_ptr<CEffect>(new CIteratingEffect(*row)) : nullptr;
}

// The sets that walk nothing count as character rows too. A new province set must be listed here,
// or the `any_` tooltip would ask its null character for a name.
bool CIteratingEffect::IsCharacterRow() const {
    switch (m_row->m_set) {
        case Set::NEIGHBOR_PROVINCES:
        case Set::EMPTY_NEIGHBOR_PROVINCES:
        case Set::KORI_IN_KUNI:
        case Set::GARRISONED_PROVINCES:
            return false;
        default:
            return true;
    }
}

std::vector<CIteratingEffect::SCandidate> CIteratingEffect::Walk(const CEventScope& scope) const {
    std::vector<SCandidate> candidates;
    const CCharacter* subject = scope.GetCharacterField();
    EWalkSet set;
    const CCharacter* owner = nullptr;
    // Character sets are handled completely in this branch, with province 0 in each candidate.
    // Only province sets and the empty set reach the switch below.
    if (CharacterWalkOf(m_row->m_set, subject, set, owner)) {
        const CCharacterWalk walk(set, owner);
        for (CCharacter* character : walk.GetCandidates()) candidates.push_back({character, 0});
        return candidates;
    }
    switch (m_row->m_set) {
        case Set::NEIGHBOR_PROVINCES:
        case Set::EMPTY_NEIGHBOR_PROVINCES:
            for (int32_t id : NeighbourProvincesOf(scope.GetProvinceId()))
                candidates.push_back({nullptr, id});
            break;
        case Set::KORI_IN_KUNI:
            for (int32_t id : KoriInKuniOf(scope.GetProvinceId())) candidates.push_back({nullptr, id});
            break;
        case Set::GARRISONED_PROVINCES:
            if (!subject->IsValid()) break;
            // Provinces are not made unique. Armies in provinces 12, 12 and 30 give three
            // candidates, so a random pick falls on province 12 for two of the three positions,
            // and a unit that is no army or has no location adds none.
            for (const CUnit* unit : subject->GetDemesne().GetUnits()) {
                if (unit && unit->IsArmy() && unit->GetLocation())
                    candidates.push_back({nullptr, unit->GetLocation()->GetId()});
            }
            break;
        default:
            // The rival and friend rows walk nothing.
            break;
    }
    return candidates;
}

CEventScope CIteratingEffect::ChildScope(const CEventScope& scope, const SCandidate& candidate) {
    // Working on a copy leaves the caller's scope with its own subject, so the next candidate
    // starts from the same state.
    CEventScope child(scope);
    if (candidate.m_character) {
        child.SetCharacter(candidate.m_character);
    } else {
        child.SetProvince(candidate.m_province);
    }
    // The unchanged parent is passed, not the child, whose subject has already been replaced; PREV
    // therefore leads back to the subject that the iterator was run on.
    child.EnterFrom(scope);
    return child;
}

bool CIteratingEffect::Passes(const CEventScope& scope, const SCandidate& candidate) const {
    if (CCharacter* character = candidate.m_character) {
        switch (m_row->m_skip) {
            case Skip::ROOT:
                // The comparison uses the ROOT scope's character, not the current one. In a nested
                // iterator the two can differ, and then the current subject may still be a
                // candidate while ROOT is passed over.
                if (character == scope.GetRoot().GetCharacterField()) return false;
                break;
            case Skip::SELF:
                if (character == scope.GetCharacterField()) return false;
                break;
            case Skip::DEAD:
                // Validity is tested before the life filter, so the filter never sees an invalid
                // character.
                if (!character->IsValid() || !CCharacterWalk::PassesLifeFilter(*character)) return false;
                break;
            case Skip::INVALID:
                if (!character->IsValid()) return false;
                break;
            case Skip::NONE:
                break;
        }
    } else if (!PassesProvinceTest(m_row->m_set, candidate.m_province)) {
        return false;
    }
    // The limit is tested last and in the candidate's own scope, so its conditions speak about the
    // candidate, not about the character or province the walk started from.
    return IsLimitMet(ChildScope(scope, candidate));
}

// The whole walk is tested before any child effect runs, and walk order is kept. Choose returns a
// position in this list, so the order decides who is picked.
std::vector<CIteratingEffect::SCandidate> CIteratingEffect::Collect(const CEventScope& scope) const {
    std::vector<SCandidate> passing;
    for (const SCandidate& candidate : Walk(scope)) {
        if (Passes(scope, candidate)) passing.push_back(candidate);
    }
    return passing;
}

int32_t CIteratingEffect::Choose(CEventScope& scope, const std::vector<SCandidate>& candidates) {
    if (candidates.empty()) return -1;
    // The restart makes the draw independent of earlier draws from this scope. The same pick in
    // tooltip, execution and affected set also needs the same passing candidates in the same
    // order; if one drops out in between, the same draw can land on someone else.
    scope.RestartRandom();
    // A draw of 17 over 5 candidates gives 17 % 5 = 2, the third in walk order.
    return scope.Random() % static_cast<int32_t>(candidates.size());
}

// ---- execution ----

void CIteratingEffect::Execute(CEventScope& scope) const {
    if (!m_row->m_random) {
        // The limit and the skips are tested at each visit: an earlier visit may have changed them.
        for (const SCandidate& candidate : Walk(scope)) {
            if (!Passes(scope, candidate)) continue;
            // Passes built a child scope of its own for the limit and dropped it, so the children
            // get a fresh one here.
            CEventScope child = ChildScope(scope, candidate);
            ExecuteChildren(child);
        }
        return;
    }
    const std::vector<SCandidate> candidates = Collect(scope);
    const int32_t chosen = Choose(scope, candidates);
    // No passing candidate means no child runs at all.
    if (chosen < 0) return;
    CEventScope child = ChildScope(scope, candidates[static_cast<size_t>(chosen)]);
    ExecuteChildren(child);
}

// ---- tooltips ----

std::string CIteratingEffect::GetTooltip(CEventScope& scope) const {
    return m_row->m_random ? GetRandomTooltip(scope) : GetAnyTooltip(scope);
}

std::string CIteratingEffect::GetAnyTooltip(CEventScope& scope) const {
    // The budget needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, and each nested block would then count as outermost and reset the count.
    const CDescriptionBudget budget;
    std::string text;
    const bool character = IsCharacterRow();
    const bool emptyLimit = GetLimit().GetChildren().empty();
    for (const SCandidate& candidate : Walk(scope)) {
        if (!Passes(scope, candidate)) continue;
        // Taken after the skips and the limit, so rejected candidates cost nothing. When the
        // budget is spent, the text gathered so far is still returned.
        if (!CDescriptionBudget::Take()) break;
        CEventScope child = ChildScope(scope, candidate);
        // The qualified call describes the child effects in the candidate's scope. An unqualified
        // one would dispatch back to this class and start the walk again from the candidate.
        const std::string children = CEffect::GetTooltip(child);
        // Province rows get no header: their texts are simply joined, blank ones included.
        if (!character) {
            text += children;
            continue;
        }
        // A header with nothing after it is avoided. The walk goes on, so with an empty limit the
        // shared text comes from the first candidate whose children say something.
        if (TrimWhitespace(children).empty()) continue;
        // Without a limit every candidate gets the same text: the first one stands for all.
        if (emptyLimit) return YELLOW + LocalizeKey(m_row->m_allKey) + WHITE + ": " + children;
        text += YELLOW + candidate.m_character->GetFullName() + WHITE + ": " + children;
    }
    return text;
}

std::string CIteratingEffect::GetRandomTooltip(CEventScope& scope) const {
    const CDescriptionBudget budget;
    // Taken before the candidates are collected, so a spent budget also saves testing the limit on
    // all of them. The place is used even if nobody passes afterwards.
    if (!CDescriptionBudget::Take()) return std::string();
    const std::vector<SCandidate> candidates = Collect(scope);
    // The draw comes from the scope's restarted generator, so the candidate named here is the one
    // Execute picks while the candidates stay the same.
    const int32_t chosen = Choose(scope, candidates);
    if (chosen < 0) return std::string();
    const SCandidate& candidate = candidates[static_cast<size_t>(chosen)];
    CEventScope child = ChildScope(scope, candidate);
    const std::string children = CEffect::GetTooltip(child);
    // The empty neighbour row shows the children's text bare, without the province name in front.
    if (m_row->m_set == Set::EMPTY_NEIGHBOR_PROVINCES) return children;
    if (TrimWhitespace(children).empty()) return std::string();
    std::string name;
    if (candidate.m_character) {
        name = candidate.m_character->GetFullName();
    } else if (const CProvince* province = ProvinceOf(candidate.m_province)) {
        name = province->GetName();
    }
    return YELLOW + name + RESET + ": " + children;
}

// ---- affected characters ----

void CIteratingEffect::GetAffectedCharacters(CEventScope& scope, CAffectedCharacters& into) const {
    switch (m_row->m_affected) {
        case Affected::CURRENT_SCOPE:
            // No candidate is walked here: the base version works in the current scope, as for an
            // effect that is no iterator.
            CEffect::GetAffectedCharacters(scope, into);
            return;
        case Affected::CANDIDATES:
            // The candidates themselves are added and the children are not asked, so characters
            // that the children reach from a candidate's scope are not collected by this row.
            for (const SCandidate& candidate : Collect(scope)) into.Add(candidate.m_character);
            return;
        case Affected::CHOSEN:
        case Affected::CHOSEN_ALONE: {
            const std::vector<SCandidate> candidates = Collect(scope);
            const int32_t chosen = Choose(scope, candidates);
            // With nobody chosen, the set is left as it was.
            if (chosen < 0) return;
            const SCandidate& candidate = candidates[static_cast<size_t>(chosen)];
            // This row stops at the chosen character, whereas the plain chosen one goes on to
            // compute the base set in his child scope, nested effects included.
            if (m_row->m_affected == Affected::CHOSEN_ALONE) {
                into.Add(candidate.m_character);
                return;
            }
            CEventScope child = ChildScope(scope, candidate);
            CEffect::GetAffectedCharacters(child, into);
            return;
        }
        case Affected::NONE:
            return;
    }
}
