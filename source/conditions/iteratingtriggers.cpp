// The iterating conditions: their family tables, the walks over provinces and titles, evaluation, the
// header lines and the AI requests they carry to their candidates.
#include "source/conditions/iteratingtriggers.h"

#include <atomic>
#include <unordered_set>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/characters/objective.h"
#include "source/conditions/characterwalk.h"
#include "source/conditions/keywordtable.h"
#include "source/conditions/provincewalk.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldlists.h"

// What the header of an iterator names in parentheses after its text.
enum class EHeaderName : uint8_t {
    NONE,
    FULL_NAME,              // the scope character's full name
    EMPLOYER_IF_NOT_EMPTY,  // his employer's full name, when it is not empty
    DYNASTY,                // his dynasty's name
    PROVINCE,               // the scope province's name
    KUNI,                   // the placeholder KUNI: the de jure liege of the scope province's county
};

// How an iterator passes an AI request on.
enum class EGoals : uint8_t {
    BASE,     // to its children, in the current scope
    WALK,     // to its children, once for every candidate of the goal walk
    NOTHING,  // nowhere
};

struct SCharacterIteratorRow {
    int32_t m_token;
    bool m_walks;  // false: there are no candidates (always false)
    EWalkSet m_set;
    bool m_requiresValid;  // false at once when the scope character is not valid
    bool m_skipsPrev;      // passes over the character of PREV's character field
    bool m_onlyLiving;     // the life filter
    EGoals m_goals;        // a WALK visits the set without the life filter
    const char* m_header;
    EHeaderName m_name;
};

namespace {

// The rows that walk nothing name a set to keep the rows aligned.
constexpr EWalkSet NO_SET = EWalkSet::CHILDREN;

// The character iterators. any_character's header names nobody: it visits every character of the
// world, and naming the scope character's employer there would tell the reader it walks his court.
const SCharacterIteratorRow CHARACTER_ROWS[] = {
    {TOKEN_ANY_CHARACTER, true, EWalkSet::ALL_CHARACTERS, false, true, false, EGoals::BASE,
     "ANY_CHARACTER_STARTS", EHeaderName::NONE},
    {TOKEN_ANY_DIRECT_VASSAL, true, EWalkSet::DIRECT_VASSALS, true, true, false, EGoals::BASE,
     "ANY_DIRCET_VASSAL_STARTS", EHeaderName::DYNASTY},
    {TOKEN_ANY_CHILD, true, EWalkSet::CHILDREN, true, false, true, EGoals::BASE, "ANY_CHILD_STARTS",
     EHeaderName::FULL_NAME},
    {TOKEN_ANY_SIBLING, true, EWalkSet::SIBLINGS, true, false, true, EGoals::BASE, "ANY_SIBLING_STARTS",
     EHeaderName::FULL_NAME},
    {TOKEN_ANY_COURTIER, true, EWalkSet::EMPLOYER_COURT, false, true, false, EGoals::BASE,
     "ANY_COURTIER_STARTS", EHeaderName::EMPLOYER_IF_NOT_EMPTY},
    {TOKEN_ANY_DYNASTY_MEMBER, true, EWalkSet::DYNASTY_MEMBERS, true, true, false, EGoals::BASE,
     "ANY_FAMILY_MEMBER_STARTS", EHeaderName::DYNASTY},
    {TOKEN_ANY_PLOT_BACKER, true, EWalkSet::PLOT_BACKERS, true, true, false, EGoals::BASE,
     "ANY_PLOT_BACKER_STARTS", EHeaderName::NONE},
    {TOKEN_ANY_BACKED_CHARACTER, true, EWalkSet::BACKED_PLOT_OWNERS, true, true, false, EGoals::BASE,
     "ANY_BACKED_CHAR_STARTS", EHeaderName::NONE},
    {TOKEN_ANY_NEIGHBOR, true, EWalkSet::NEIGHBORS, false, false, false, EGoals::WALK, "NEIGHBOR_STARTS",
     EHeaderName::NONE},
    {TOKEN_ANY_INDEPENDENT_NEIGHBOR, true, EWalkSet::INDEPENDENT_NEIGHBORS, false, false, true, EGoals::WALK,
     "INDEP_NEIGHBOR_STARTS", EHeaderName::NONE},
    {TOKEN_ANY_RIVAL, false, NO_SET, false, false, false, EGoals::BASE, "ANY_RIVAL_STARTS",
     EHeaderName::FULL_NAME},
    {TOKEN_ANY_FRIEND, false, NO_SET, false, false, false, EGoals::BASE, "ANY_FRIEND_STARTS",
     EHeaderName::FULL_NAME},
    {TOKEN_ANY_CLAN_MEMBER, false, NO_SET, false, false, false, EGoals::NOTHING, "CLAN_MEMBER_STARTS",
     EHeaderName::NONE},
};

}  // namespace

// The province and title sets.
enum class EPlaceSet : uint8_t {
    NEIGHBOR_PROVINCES,  // the provinces adjacent to the scope's province
    KORI_IN_KUNI,        // the counties of the de jure liege of the scope province's county
    DEMESNE_TITLES,      // the landed titles the character holds
    REALM_TITLES,        // his clan leader's titles, then depth first each vassal's
};

// Which candidates of a set pass.
enum class EPlaceFilter : uint8_t {
    OWNED,       // a province with a valid owner
    EMPTY_LAND,  // a land province without a valid owner
    COUNTY,      // a title of tier 2; the candidate is its province
    ANY_TITLE,   // every title; the candidate is the title
};

struct SPlaceIteratorRow {
    int32_t m_token;
    EPlaceSet m_set;
    EPlaceFilter m_filter;
    EGoals m_goals;
    const char* m_header;
    EHeaderName m_name;
};

namespace {

const SPlaceIteratorRow PLACE_ROWS[] = {
    {TOKEN_ANY_NEIGHBOR_PROVINCE, EPlaceSet::NEIGHBOR_PROVINCES, EPlaceFilter::OWNED, EGoals::WALK,
     "NEIGHBOR_PROVINCE_STARTS", EHeaderName::NONE},
    {TOKEN_ANY_EMPTY_NEIGHBOR_PROVINCE, EPlaceSet::NEIGHBOR_PROVINCES, EPlaceFilter::EMPTY_LAND, EGoals::BASE,
     "EMPTY_NEIGHBOR_PROVINCE_STARTS", EHeaderName::PROVINCE},
    {TOKEN_ANY_KORI_IN_KUNI, EPlaceSet::KORI_IN_KUNI, EPlaceFilter::OWNED, EGoals::WALK,
     "KORI_IN_KUNI_STARTS", EHeaderName::KUNI},
    {TOKEN_ANY_DEMESNE_PROVINCE, EPlaceSet::DEMESNE_TITLES, EPlaceFilter::COUNTY, EGoals::WALK,
     "DEMESNE_PROVINCE_STARTS", EHeaderName::NONE},
    {TOKEN_ANY_REALM_PROVINCE, EPlaceSet::REALM_TITLES, EPlaceFilter::COUNTY, EGoals::WALK,
     "REALM_PROVINCE_STARTS", EHeaderName::NONE},
    {TOKEN_ANY_DEMESNE_TITLE, EPlaceSet::DEMESNE_TITLES, EPlaceFilter::ANY_TITLE, EGoals::WALK,
     "DEMESNE_TITLE_STARTS", EHeaderName::NONE},
    {TOKEN_ANY_REALM_TITLE, EPlaceSet::REALM_TITLES, EPlaceFilter::ANY_TITLE, EGoals::WALK,
     "REALM_TITLE_STARTS", EHeaderName::NONE},
};

// A copy of the scope for a candidate: ROOT and FROM kept, PREV the scope.
CEventScope ChildOf(const CEventScope& scope) {
    CEventScope child = scope;
    child.EnterFrom(scope);
    return child;
}

CProvince* ProvinceOf(int32_t id) { return FindWorldProvince(id); }

// His held titles, then depth first each vassal's in vassal-list order; a character met again (a
// damaged vassal list) is not walked twice. The set of walked characters only answers membership (a large
// realm has a thousand of them); the order of the walk is the vassal lists'.
void CollectRealmTitles(const CCharacter* lord, std::vector<CLandedTitle*>& titles,
                        std::unordered_set<const CCharacter*>& walked) {
    if (!walked.insert(lord).second) return;
    for (CLandedTitle* title : lord->GetDemesne().GetTitles()) titles.push_back(title);
    for (const CCharacter* vassal : lord->GetDemesne().GetVassals()) {
        if (IsValidCharacter(vassal)) CollectRealmTitles(vassal, titles, walked);
    }
}

// One candidate of a province or title walk.
struct SPlace {
    int32_t m_province;
    CLandedTitle* m_title;
};

// The snapshot of a place set of the scope (the province's, or the character's).
std::vector<SPlace> CollectPlaces(const SPlaceIteratorRow& row, int32_t provinceId, const CCharacter* owner) {
    std::vector<SPlace> places;
    std::vector<CLandedTitle*> titles;
    switch (row.m_set) {
        case EPlaceSet::NEIGHBOR_PROVINCES:
            for (int32_t id : NeighbourProvincesOf(provinceId)) places.push_back({id, nullptr});
            break;
        case EPlaceSet::KORI_IN_KUNI:
            for (int32_t id : KoriInKuniOf(provinceId)) places.push_back({id, nullptr});
            break;
        case EPlaceSet::DEMESNE_TITLES:
            if (IsValidCharacter(owner)) {
                for (CLandedTitle* title : owner->GetDemesne().GetTitles()) titles.push_back(title);
            }
            break;
        case EPlaceSet::REALM_TITLES:
            if (IsValidCharacter(owner)) {
                const CCharacter* leader = owner->GetClanLeader();
                std::unordered_set<const CCharacter*> walked;
                if (IsValidCharacter(leader)) CollectRealmTitles(leader, titles, walked);
            }
            break;
    }
    for (CLandedTitle* title : titles) {
        if (row.m_filter == EPlaceFilter::ANY_TITLE) {
            places.push_back({0, title});
        } else if (title->GetTier() == 2) {
            places.push_back({title->GetProvince(), nullptr});
        }
    }
    return places;
}

bool PassesPlaceFilter(const SPlaceIteratorRow& row, const SPlace& place) {
    if (row.m_filter != EPlaceFilter::OWNED && row.m_filter != EPlaceFilter::EMPTY_LAND) return true;
    const CProvince* province = ProvinceOf(place.m_province);
    if (!province) return false;
    const bool owned = IsValidCharacter(province->GetOwner());
    return row.m_filter == EPlaceFilter::OWNED ? owned : !owned && province->IsLand();
}

bool IsCharacterSet(const SPlaceIteratorRow& row) {
    return row.m_set == EPlaceSet::DEMESNE_TITLES || row.m_set == EPlaceSet::REALM_TITLES;
}

void SetPlace(CEventScope& child, const SPlace& place) {
    if (place.m_title) {
        child.SetTitle(place.m_title);
    } else {
        child.SetProvince(place.m_province);
    }
}

}  // namespace

// ---- Character iterators ----

CCharacterIteratorTrigger::CCharacterIteratorTrigger(int token)
    : m_row(FindFamilyRow(CHARACTER_ROWS, token)) {}

std::unique_ptr<CTrigger> CCharacterIteratorTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CCharacterIteratorTrigger(token));
}

bool CCharacterIteratorTrigger::IsFamilyKeyword(int token) {
    return FindFamilyRow(CHARACTER_ROWS, token) != nullptr;
}

bool CCharacterIteratorTrigger::Evaluate(const CEventScope& scope) const {
    const CCharacter* subject = scope.GetCharacterField();
    if (!m_row || !m_row->m_walks) return false;
    if (m_row->m_requiresValid && !IsValidCharacter(subject)) return false;
    // A walk over every character of the world inside another costs the square of the world, a third
    // its cube: a mod's condition nested so deep would freeze the game. The deeper walk holds for no one
    // and is logged once.
    static thread_local int worldWalks = 0;
    const bool overWorld = m_row->m_set == EWalkSet::ALL_CHARACTERS;
    if (overWorld && worldWalks >= MAX_NESTED_WORLD_WALKS) {
        static std::atomic<bool> logged{false};
        if (!logged.exchange(true))
            Log("iteratingtriggers", __LINE__, LOGCAT_ERROR)
                << "A condition walks every character inside " << MAX_NESTED_WORLD_WALKS
                << " other such walks; the deeper walk holds for no one" << std::endl;
        return false;
    }
    if (overWorld) ++worldWalks;
    CCharacterWalk walk(m_row->m_set, subject);
    if (m_row->m_skipsPrev) walk.Skip(scope.GetPrev().GetCharacterField());
    if (m_row->m_onlyLiving) walk.OnlyLiving();
    CEventScope child = ChildOf(scope);
    const bool found = walk.FindFirst([&](CCharacter* candidate) {
        child.SetCharacter(candidate);
        return EvaluateAll(child);
    });
    if (overWorld) --worldWalks;
    return found;
}

std::string CCharacterIteratorTrigger::Describe(const CEventScope&, bool, int) const { return std::string(); }

std::string CCharacterIteratorTrigger::DescribeChildren(const CEventScope& scope, bool negate,
                                                        int level) const {
    return DescribeUnderHeader(scope, scope, GetHeader(scope), negate, level);
}

void CCharacterIteratorTrigger::CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate,
                                               int weight) const {
    if (!m_row || m_row->m_goals == EGoals::NOTHING) return;
    if (m_row->m_goals == EGoals::BASE) {
        CTrigger::CollectAIGoals(agent, scope, negate, weight);
        return;
    }
    CEventScope child = ChildOf(scope);
    CCharacterWalk(m_row->m_set, scope.GetCharacterField()).ForEach([&](CCharacter* candidate) {
        child.SetCharacter(candidate);
        CTrigger::CollectAIGoals(agent, child, negate, weight);
    });
}

std::string CCharacterIteratorTrigger::GetHeader(const CEventScope& scope) const {
    if (!m_row) return std::string();
    std::string text = LocalizeKey(m_row->m_header);
    const CCharacter* subject = scope.GetCharacterField();
    std::string name;
    switch (m_row->m_name) {
        case EHeaderName::FULL_NAME:
            name = subject->GetFullName();
            break;
        case EHeaderName::EMPLOYER_IF_NOT_EMPTY:
            name = subject->GetEmployer() ? subject->GetEmployer()->GetFullName() : std::string();
            if (name.empty()) return text;
            break;
        case EHeaderName::DYNASTY:
            name = subject->GetDynasty() ? subject->GetDynasty()->GetDisplayName() : std::string();
            break;
        default:
            return text;
    }
    return text + " (" + name + ")";
}

// ---- Province and title iterators ----

CPlaceIteratorTrigger::CPlaceIteratorTrigger(int token) : m_row(FindFamilyRow(PLACE_ROWS, token)) {}

std::unique_ptr<CTrigger> CPlaceIteratorTrigger::Make(int token) {
    return std::unique_ptr<CTrigger>(new CPlaceIteratorTrigger(token));
}

bool CPlaceIteratorTrigger::IsFamilyKeyword(int token) { return FindFamilyRow(PLACE_ROWS, token) != nullptr; }

bool CPlaceIteratorTrigger::Evaluate(const CEventScope& scope) const {
    if (!m_row) return false;
    const CCharacter* subject = scope.GetCharacterField();
    if (IsCharacterSet(*m_row) && !IsValidCharacter(subject)) return false;
    CEventScope child = ChildOf(scope);
    for (const SPlace& place : CollectPlaces(*m_row, scope.GetProvinceId(), subject)) {
        if (!PassesPlaceFilter(*m_row, place)) continue;
        SetPlace(child, place);
        if (EvaluateAll(child)) return true;
    }
    return false;
}

std::string CPlaceIteratorTrigger::Describe(const CEventScope&, bool, int) const { return std::string(); }

std::string CPlaceIteratorTrigger::DescribeChildren(const CEventScope& scope, bool negate, int level) const {
    if (!m_row || m_row->m_token != TOKEN_ANY_DEMESNE_TITLE)
        return DescribeUnderHeader(scope, scope, GetHeader(scope), negate, level);
    // any_demesne_title describes its children about the first title for which they hold, else the last
    // one tried; only the header without a valid scope character.
    const CCharacter* subject = scope.GetCharacterField();
    if (!IsValidCharacter(subject))
        return DescribeUnderHeader(scope, scope, GetHeader(scope), negate, level, false);
    CEventScope child = ChildOf(scope);
    for (const SPlace& place : CollectPlaces(*m_row, scope.GetProvinceId(), subject)) {
        SetPlace(child, place);
        if (EvaluateAll(child)) break;
    }
    return DescribeUnderHeader(scope, child, GetHeader(scope), negate, level);
}

void CPlaceIteratorTrigger::CollectAIGoals(CAIWishes& agent, const CEventScope& scope, bool negate,
                                           int weight) const {
    if (!m_row) return;
    if (m_row->m_goals == EGoals::BASE) {
        CTrigger::CollectAIGoals(agent, scope, negate, weight);
        return;
    }
    // The demesne walks take the employer's titles for goals, the realm walks the clan leader's; the
    // scope character's validity is not asked.
    const CCharacter* subject = scope.GetCharacterField();
    const CCharacter* owner =
        m_row->m_set == EPlaceSet::DEMESNE_TITLES && subject ? subject->GetEmployer() : subject;
    CEventScope child = ChildOf(scope);
    for (const SPlace& place : CollectPlaces(*m_row, scope.GetProvinceId(), owner)) {
        if (!PassesPlaceFilter(*m_row, place)) continue;
        SetPlace(child, place);
        CTrigger::CollectAIGoals(agent, child, negate, weight);
    }
}

std::string CPlaceIteratorTrigger::GetHeader(const CEventScope& scope) const {
    if (m_row->m_name == EHeaderName::KUNI) {
        const CLandedTitle* kuni = FindKuniOf(scope.GetProvinceId());
        return LocalizeKeyWithArgs(m_row->m_header, "KUNI", kuni ? kuni->GetName() : std::string(), "", "");
    }
    std::string text = LocalizeKey(m_row->m_header);
    if (m_row->m_name == EHeaderName::PROVINCE) {
        const CProvince* province = ProvinceOf(scope.GetProvinceId());
        text += " (" + (province ? province->GetName() : std::string()) + ")";
    }
    return text;
}

// ---- plot_target ----

bool CPlotTargetTrigger::Evaluate(const CEventScope& scope) const {
    const CObjective* ambition = scope.GetCharacterField()->GetAmbition();
    if (!ambition) return false;
    CEventScope child(scope);
    child.SetCharacter(ambition->GetTargetCharacter());
    child.EnterFrom(scope);
    return EvaluateAll(child);
}

std::string CPlotTargetTrigger::Describe(const CEventScope&, bool, int) const { return std::string(); }

std::string CPlotTargetTrigger::DescribeChildren(const CEventScope& scope, bool negate, int level) const {
    const std::string who = scope.GetCharacterField()->GetFullName();
    return DescribeUnderHeader(scope, scope, LocalizeKeyWithArgs("PLOT_TARGET", "WHO", who, "", ""), negate,
                               level);
}
