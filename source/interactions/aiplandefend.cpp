// CAIPlanDefend: the defence plan's step (merging, assaults, flight, sieges held, gathering, targets and
// followers), its reaction to moving armies and the orders it posts.
#include "source/interactions/aiplandefend.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <queue>
#include <utility>

#include "brennagardlib/core/log.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"
#include "source/characters/characteraidata.h"
#include "source/characters/demesne.h"
#include "source/interactions/aidaytables.h"
#include "source/interactions/aiking.h"
#include "source/map/adjacency.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/combatside.h"
#include "source/military/pathsearch.h"
#include "source/military/siege.h"
#include "source/military/unit.h"
#include "source/military/unitcommands.h"
#include "source/military/unitlist.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// Counted by the defences of any thread (the AI queue runs the Kings of different clans in parallel).
std::atomic<int64_t> g_searches{0};

// Gives null for ids of 0 and below and while no world lists exist, so callers test the result and
// not the id.
CProvince* ProvinceById(int32_t id) {
    CWorldLists* lists = GetWorldLists();
    return lists && id > 0 ? lists->GetProvinceSlot(id) : nullptr;
}

// The land neighbours of a province (no impassable border, land on the other side).
// As read from the day's tables (for the map's provinces) or from the border records.
template <class F>
void ForEachLandNeighbour(const CAIDayTables& tables, const CProvince* province, F&& visit) {
    // Without a province or a template nothing is visited, so callers that count or search simply
    // end with their starting value.
    if (!province || !province->GetTemplate()) return;
    const SAINeighbours gathered = tables.GetLandNeighbours(province);
    if (gathered.m_found) {
        for (const SAINeighbour& neighbour : gathered) visit(neighbour.m_province, *neighbour.m_adjacency);
        return;
    }
    // Only reached when the day's tables have no entry for the province. A neighbour recorded by
    // two adjacencies is visited twice here, so a visitor that counts must expect that.
    for (const CAdjacency& adjacency : province->GetTemplate()->GetAdjacencies()) {
        if (adjacency.m_type == CAdjacency::TYPE_IMPASSABLE) continue;
        CProvince* neighbour = ProvinceById(adjacency.m_neighbour);
        if (neighbour && neighbour != province && neighbour->IsLand()) visit(neighbour, adjacency);
    }
}

template <class F>
void ForEachLandNeighbour(const CProvince* province, F&& visit) {
    ForEachLandNeighbour(CAIDayTables::Current(), province, std::forward<F>(visit));
}

// Reads only the records of the first province, and a null one has no neighbours, so the answer is
// then false. The visit can't be broken off, hence the flag that stays set once it is found.
bool IsNeighbour(const CProvince* a, const CProvince* b) {
    bool found = false;
    ForEachLandNeighbour(a, [&](CProvince* n, const CAdjacency&) { found = found || n == b; });
    return found;
}

// True for the character himself too, if he is valid. The clan has to be valid, so two characters
// who share an invalid clan don't count as members of one.
bool IsClanMember(const CCharacter* member, const CCharacter* character) {
    return member && member->IsValid() && member->GetClan()->IsValid() &&
           member->GetClan() == character->GetClan();
}

// The character himself is ruled out before the hostility test, so his own armies are never
// hostile to him, whatever IsHostileTo would say about him.
bool IsHostileOwner(const CCharacter* character, const CCharacter* other) {
    return other && other->IsValid() && other != character && character->IsHostileTo(other);
}

// The live strength, for armies whose snapshot can't be read: those of other clan members and of
// enemies. The character's own armies are mostly weighed by SnapshotEffective instead.
CFixedPoint Effective(const CUnit* army) {
    CFixedPoint out;
    return army->GetEffectiveStrength(out);
}

CFixedPoint SnapshotEffective(const CUnit* army) {
    CFixedPoint out;
    return army->GetSnapshotEffectiveStrength(out);
}

CFixedPoint Snapshot(const CUnit* army) {
    CFixedPoint out;
    return army->GetSnapshotStrength(out);
}

// The army's snapshot strength as a plan of the character reads it while his step runs. Only his own armies
// carry a snapshot then (each holder takes his armies' for his slices and clears them after), so another's
// army reads as none, without a look at it: the AI queue runs the defences of other clans on other threads,
// whose holders take and clear their armies' snapshots meanwhile.
CFixedPoint SnapshotFor(const CCharacter* character, const CUnit* army) {
    return army->GetOwner() == character ? Snapshot(army) : CFixedPoint();
}

// The type test is what permits the cast, as an army's siege slot is typed only as a combat. The
// shared pointer held here ends with the call, so use the result at once and don't store it.
CSiege* SiegeOf(const CUnit* army) {
    std::shared_ptr<CCombat> siege = army->GetSiege();
    return siege && siege->GetType() == CCombat::TYPE_SIEGE ? static_cast<CSiege*>(siege.get()) : nullptr;
}

// An assault ordered ends the siege one way or the other: nothing more is decided for its besiegers.
bool SiegeEnding(const CUnit* army) {
    const CSiege* siege = SiegeOf(army);
    return siege && siege->IsAssaultOrdered();
}

// The whole days from today to the date (0 when it is past).
int32_t DaysUntil(CDate date) {
    // The division drops part days: a date a day and a half ahead gives 1. Evade and
    // EvaluateProvince compare such values with each other and with arrival days that are rounded
    // up.
    return std::max(0, (date.GetRaw() - GetWorldDate().GetRaw()) / CDate::HOURS_PER_DAY);
}

// The days the army needs to enter the neighbour of its location.
int32_t StepDays(const CUnit* army, const CProvince* neighbour) {
    CFixedPoint cost;
    CFixedPoint speed;
    army->GetStepCost(cost, neighbour);
    army->GetSpeed(speed);
    // A speed of zero or less counts as one raw unit, which keeps the division defined and makes
    // the step extremely long instead of impossible.
    const int64_t perDay = std::max<int64_t>(speed.GetRaw(), 1);
    // Rounds up to whole days: a raw cost of 2500 at a raw speed of 1000 gives (2500 + 999) / 1000
    // = 3.
    return static_cast<int32_t>((int64_t{std::max(cost.GetRaw(), 0)} + perDay - 1) / perDay);
}

// What surrounds a province, as seen by the plans of one character. Nothing changes the world while the
// AI queue runs (no command executes in between), so it holds for the whole run. The character counts
// only through his clan, his side (rebel or not: the two make hostility) and whether the province is his
// own: the characters of one clan and side who do not own the province see the same surroundings.
struct SSurroundings {
    // The clan of the province's owner (as the day's tables give it) and whether the owner is hostile.
    const CLandedTitle* m_ownerClan = nullptr;
    bool m_ownerHostile = false;
    // The land neighbours owned by the character's clan.
    int32_t m_clanNeighbours = 0;
    // For the character's own province of the clan: whether a neighbour's owner is of a clan the character
    // wars against (false for every other province: only a plan of the owner reads it).
    bool m_warTargetNear = false;
    // Whether a hostile army (a rebel one only next to the character's own province) stands next door.
    bool m_hostileNear = false;
    // The strength of those that march or retreat into the province.
    CFixedPoint m_incoming;
    // Those of them that retreat.
    std::vector<const CUnit*> m_retreating;
};

void GatherSurroundings(const CCharacter* character, const CAIDayTables& tables, const CProvince* q,
                        SSurroundings& out) {
    out.m_ownerClan = tables.GetOwnerClan(q);
    const CCharacter* qOwner = tables.GetOwner(q);
    out.m_ownerHostile = IsHostileOwner(character, qOwner);
    // The entry may be one the cache is reusing for another key, so every field is set again
    // before the neighbours add to it. Leaving one out would carry over counts or armies from the
    // earlier gathering.
    out.m_clanNeighbours = 0;
    out.m_warTargetNear = false;
    out.m_hostileNear = false;
    out.m_incoming = CFixedPoint();
    out.m_retreating.clear();
    const CLandedTitle* clan = character->GetClan();
    const bool ownProvince = qOwner == character;
    const bool qOfClan = ownProvince && out.m_ownerClan && out.m_ownerClan == clan;
    ForEachLandNeighbour(tables, q, [&](CProvince* b, const CAdjacency&) {
        const CLandedTitle* bClan = tables.GetOwnerClan(b);
        if (bClan && bClan == clan) ++out.m_clanNeighbours;
        if (qOfClan && !out.m_warTargetNear) {
            const CCharacter* owner = tables.GetOwner(b);
            if (owner && owner->IsValid() && character->GetAIData().IsWarTarget(owner->GetClan()))
                out.m_warTargetNear = true;
        }
        for (const CUnit* h : b->GetUnits()) {
            if (!IsHostileOwner(character, h->GetOwner())) continue;
            // Rebel armies matter only next to the character's own province. This makes ownership
            // part of the result, which is why SurroundingsOf keeps own provinces apart from the
            // shared ones.
            if (h->IsRebel() && !ownProvince) continue;
            out.m_hostileNear = true;
            // Only armies whose very next step is this province add to the incoming strength; one
            // that merely passes next door sets the near flag and no more.
            if ((h->IsMoving() || h->IsRetreating()) && h->GetNextProvince() == q)
                out.m_incoming += Effective(h);
            // Lists each hostile army retreating next door, whichever way it heads. The pointers
            // are borrowed from the provinces' unit lists, so the entry must not be read once
            // armies may have been removed.
            if (h->IsRetreating()) out.m_retreating.push_back(h);
        }
    });
}

// For whom and when surroundings were gathered: a stamp (a King's pass, or the day tables' gathering)
// and who (the character, or his clan) on which side.
struct SSurroundingsKey {
    int64_t m_stamp = 0;
    const void* m_by = nullptr;
    bool m_rebel = false;
    bool operator==(const SSurroundingsKey& other) const {
        return m_stamp == other.m_stamp && m_by == other.m_by && m_rebel == other.m_rebel;
    }
};

// Surroundings by province id, with the key each was gathered for.
struct SSurroundingsCache {
    std::vector<SSurroundings> m_entries;
    std::vector<SSurroundingsKey> m_keys;

    // Holds one entry per province, so a call with a different key overwrites the one before. The
    // reference returned lasts until the next call on this cache, which may gather the same entry
    // anew or move them all by growing the vector.
    const SSurroundings& Get(const CCharacter* character, const CAIDayTables& tables, const CProvince* q,
                             const SSurroundingsKey& key) {
        const size_t index = static_cast<size_t>(q->GetId());
        if (index >= m_entries.size()) {
            m_entries.resize(index + 1);
            m_keys.resize(index + 1);
        }
        if (!(m_keys[index] == key)) {
            GatherSurroundings(character, tables, q, m_entries[index]);
            m_keys[index] = key;
        }
        return m_entries[index];
    }
};

// The province's surroundings for the character while his King passes over its plans (`pass` 0: no
// pass is running, gathered anew for the call). A province of another owner is gathered once per
// gathering of the day's tables for all characters of a clan and side: a character counts his own armies
// among no one's, and another's of his clan and side among the hostile ones only if his clan is its own
// enemy, when he gets surroundings of his own. His own province is gathered once per pass.
// The caches are each thread's own: the AI queue runs the defences of different clans on different threads,
// and an entry holds what its key names whichever thread gathered it.
const SSurroundings& SurroundingsOf(const CCharacter* character, const CAIDayTables& tables,
                                    const CProvince* q, int64_t pass) {
    struct SCaches {
        SSurroundingsCache own;
        SSurroundingsCache shared;
        SSurroundings scratch;
    };
    thread_local SCaches caches;
    if (pass == 0 || q->GetId() < 0) {
        // The scratch entry is overwritten by the next call that comes this way, so a caller must
        // finish with one province before asking for another.
        GatherSurroundings(character, tables, q, caches.scratch);
        return caches.scratch;
    }
    if (tables.GetOwner(q) != character && !character->IsHostileTo(character))
        return caches.shared.Get(character, tables, q,
                                 {CAIDayTables::GetBuildCount(), character->GetClan(), character->IsRebel()});
    // The pass number is never 0 here, so the zero stamp of a fresh key can't match and a new
    // entry is always gathered first.
    return caches.own.Get(character, tables, q, {pass, character, false});
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Arrival days

void CArrivalDays::Search(CUnit* army, int32_t horizon) {
    g_searches.fetch_add(1, std::memory_order_relaxed);
    // Only the entries the last search settled are set back, so a new search costs nothing for the
    // provinces it never reached. This relies on SettleUntil noting each id it settles.
    for (int32_t id : m_touched) m_days[static_cast<size_t>(id)] = -1;
    m_touched.clear();
    m_open.clear();
    m_army = nullptr;
    CWorldLists* lists = GetWorldLists();
    CProvince* start = army ? army->GetLocation() : nullptr;
    if (!lists || !start) return;
    const size_t count = static_cast<size_t>(std::max(lists->GetProvinceSlotCount(), 0));
    if (m_days.size() < count) m_days.resize(count, -1);
    const int32_t id = start->GetId();
    if (id <= 0 || static_cast<size_t>(id) >= count) return;
    CFixedPoint speed;
    army->GetSpeed(speed);
    m_army = army;
    m_perDay = std::max<int64_t>(speed.GetRaw(), 1);
    // Costs are kept in thousandths of a day, so a horizon of 30 days would be 30000. Paths dearer
    // than that are never opened and their provinces count as unreachable.
    m_limit = static_cast<int64_t>(horizon) * 1000;
    m_open.push_back({0, id});
}

// Settles provinces from the cheapest up, until the target is settled, the cheapest open entry
// exceeds the bound or nothing is open. The heap and the settled days stay as they are, so a later
// call carries on from there and repeats nothing.
void CArrivalDays::SettleUntil(int32_t target, int64_t bound) {
    CWorldLists* lists = GetWorldLists();
    if (!lists || !m_army) return;
    const size_t count = m_days.size();
    const CAIDayTables& tables = CAIDayTables::Current();
    const auto later = std::greater<SEntry>();
    while (!m_open.empty() && m_open.front().first <= bound) {
        // The greater-than order turns the heap into one with the cheapest entry at the front.
        // Every push and pop has to use the same order, or the front is no longer the minimum and
        // days are settled too late.
        std::pop_heap(m_open.begin(), m_open.end(), later);
        const SEntry entry = m_open.back();
        m_open.pop_back();
        const size_t id = static_cast<size_t>(entry.second);
        // A province can be opened several times through different neighbours. The cheapest entry
        // is popped first and settles it; the rest are dropped here.
        if (m_days[id] >= 0) continue;
        // Entered on the day its cost is reached, rounded up.
        m_days[id] = static_cast<int32_t>((entry.first + 999) / 1000);
        m_touched.push_back(entry.second);
        CProvince* here = lists->GetProvinceSlot(entry.second);
        ForEachLandNeighbour(tables, here, [&](CProvince* next, const CAdjacency& adjacency) {
            const int32_t nextId = next->GetId();
            if (nextId <= 0 || static_cast<size_t>(nextId) >= count) return;
            if (m_days[static_cast<size_t>(nextId)] >= 0 || !m_army->MayEnter(next)) return;
            // The adjacency cost counts as at least one raw unit. The factor of 1000 turns the
            // quotient into thousandths of a day: raw cost 2500 at raw speed 1000 gives 2500, two
            // and a half days. Part days add up along the path and are rounded only when a
            // province is settled.
            const int64_t step = std::max<int64_t>(adjacency.m_cost.GetRaw(), 1) * 1000 / m_perDay;
            const int64_t cost = entry.first + step;
            if (cost > m_limit) return;
            m_open.push_back({cost, nextId});
            std::push_heap(m_open.begin(), m_open.end(), later);
        });
        // The target's neighbours are opened before the return. Returning earlier would cut off
        // the paths through the target for the calls that resume this search.
        if (entry.second == target) return;
    }
}

// Gives the day of arrival, or -1 when the province can't be reached within the horizon or isn't
// on the map. It may have to exhaust the whole search, so ArrivesAfter is the cheaper question
// when only a limit matters.
int32_t CArrivalDays::Get(const CProvince* province) {
    if (!province) return -1;
    const int32_t id = province->GetId();
    if (id <= 0 || static_cast<size_t>(id) >= m_days.size()) return -1;
    if (m_days[static_cast<size_t>(id)] < 0) SettleUntil(id, INT64_MAX);
    return m_days[static_cast<size_t>(id)];
}

// Answers without settling more than the limit needs. A province that can't be reached counts as
// arriving after any limit below NEVER.
bool CArrivalDays::ArrivesAfter(const CProvince* province, int32_t days) {
    constexpr int32_t NEVER = 100000;
    // Limits outside the normal range go through the full answer: a negative one is exceeded by
    // every arrival, and one of NEVER or more isn't exceeded even by an unreachable province.
    if (!province || days < 0 || days >= NEVER) {
        const int32_t reach = Get(province);
        return (reach < 0 ? NEVER : reach) > days;
    }
    const int32_t id = province->GetId();
    if (id <= 0 || static_cast<size_t>(id) >= m_days.size()) return true;
    // Every province still unsettled costs at least the cheapest open entry: once that is over `days`
    // whole days, so is the province's arrival.
    const int64_t bound = int64_t{days} * 1000;
    if (m_days[static_cast<size_t>(id)] < 0) SettleUntil(id, bound);
    const int32_t reach = m_days[static_cast<size_t>(id)];
    return reach < 0 || reach > days;
}

int64_t CArrivalDays::GetSearchCount() { return g_searches.load(std::memory_order_relaxed); }

// ---------------------------------------------------------------------------------------------------------
// Construction, lifecycle and armies

CAIPlanDefend::CAIPlanDefend(CAgent* parent, int32_t provinceId)
    : CAIPlan(parent), m_provinceId(provinceId) {}

// Clears the agent only on armies that still name this plan, so one that another agent has taken
// since keeps its new agent.
CAIPlanDefend::~CAIPlanDefend() {
    UnsubscribeEvent(0);
    for (CUnit* army : m_units) {
        if (army->GetAgent() == this) army->SetAgent(nullptr);
    }
}

void CAIPlanDefend::Start() {
    CAIPlan::Start();
    m_priority = 1000.0f;
    SubscribeEvent(0, true);
    SetTimer(1);
}

void CAIPlanDefend::StopChildren() {
    // Unsubscribes before the children stop, so that no army's move reaches OnAgentEvent while
    // they are being stopped.
    UnsubscribeEvent(0);
    CAIPlan::StopChildren();
}

// Appends at the end and refuses duplicates. The order matters, since Lead takes the first army of
// the list: a newcomer never displaces the present lead.
void CAIPlanDefend::AppendUnit(CUnit* army) {
    if (army && !m_units.Contains(army)) m_units.AddTail(army);
}

// Takes the army off the list only. Its target and home stay as they are, unlike in OnUnitLost.
bool CAIPlanDefend::DetachUnit(CUnit* army) { return m_units.Remove(army); }

// Returns true whether or not the army was taken. The agent is checked after TakeUnit, so an army
// that didn't end up with this plan keeps its target and home, as does any army while marks are
// kept.
bool CAIPlanDefend::OfferUnit(CUnit* army) {
    TakeUnit(army);
    if (army && army->GetAgent() == this && !AreArmyMarksKept()) {
        SetUnitTarget(army, 0);
        army->SetHome(m_provinceId);
    }
    return true;
}

void CAIPlanDefend::OnUnitLost(CUnit* army) {
    if (!army) return;
    if (!AreArmyMarksKept()) {
        SetUnitTarget(army, 0);
        army->SetHome(0);
    }
    m_units.Remove(army);
    // The search result is tied to the army by pointer alone, so it has to be forgotten here;
    // otherwise DaysOf could go on using days worked out for an army the plan no longer has.
    if (m_searchedArmy == army) m_searchedArmy = nullptr;
}

// The saved form is a single number, 0 or 1. RestoreSavedFields accepts nothing else, so a field
// added here must be added there too.
std::vector<int> CAIPlanDefend::GetSavedFields() const { return {m_evading ? 1 : 0}; }

void CAIPlanDefend::RestoreSavedFields(const std::vector<int>& fields) {
    if (fields.size() != 1 || (fields[0] != 0 && fields[0] != 1)) {
        Log("aiplandefend", __LINE__, LOGCAT_ERROR) << "Saved defence plan of province " << m_provinceId
                                                    << " has unreadable fields, kept as it was" << std::endl;
        return;
    }
    m_evading = fields[0] == 1;
}

// The lead is the first army of the list not marked as removed, or null if there is none. It isn't
// stored, so it changes by itself when the first army leaves, and callers fetch it anew.
CUnit* CAIPlanDefend::Lead() const {
    const CListNode<CUnit*>* head = m_units.GetHead();
    while (head && head->IsRemoved()) head = head->GetNext();
    return head ? head->GetValue() : nullptr;
}

// Repeated questions about one army share a search; asking about another replaces it. Only the
// pointer is compared, so whoever lets the army move must reset m_searchedArmy, as Step and
// OnAgentEvent do.
CArrivalDays& CAIPlanDefend::DaysOf(CUnit* army) {
    if (m_searchedArmy != army) {
        m_days.Search(army, SEARCH_HORIZON);
        m_searchedArmy = army;
    }
    return m_days;
}

// ---------------------------------------------------------------------------------------------------------
// The step

void CAIPlanDefend::OnTimer() { SetTimer(Step()); }

int32_t CAIPlanDefend::Step() {
    m_searchedArmy = nullptr;
    m_approached = false;
    bool merged = false;
    std::vector<CProvince*> seen;
    std::vector<CUnit*> armies;
    // Works on a copy, as merging can change the plan's list during the loop.
    for (CUnit* army : m_units) armies.push_back(army);
    for (CUnit* army : armies) {
        if (merged) break;
        CProvince* location = army->GetLocation();
        if (!location || std::find(seen.begin(), seen.end(), location) != seen.end()) continue;
        seen.push_back(location);
        // One merge ends the step: the lead and the followers get no orders until the next one,
        // when the list and the locations reflect the merge. Only whole groups merge here, while
        // OnAgentEvent also allows others.
        merged = TryMerge(location, m_units, true);
    }
    if (!merged) {
        LeadStep();
        FollowerStep();
    }
    m_searchedArmy = nullptr;
    if (m_character && m_character->IsAtWar()) return 1;
    // In peace the timer is 2, 3 or 4, from a remainder of 0, 1 or 2, so plans don't all step
    // together. At war each runs again after 1.
    return static_cast<int32_t>(DrawRandom() % 3) + 2;
}

// Needs at least two of the listed armies in the province. The first in list order is the one the
// others are offered to, so the lead takes that place wherever it is present.
bool CAIPlanDefend::TryMerge(CProvince* province, const CList<CUnit*>& armies, bool onlyWholeGroups) {
    if (!province) return false;
    CUnit* first = nullptr;
    CList<CUnit*> others;
    for (CUnit* army : armies) {
        if (army->GetLocation() != province) continue;
        if (!first) {
            first = army;
        } else {
            others.AddTail(army);
        }
    }
    if (!first || !others.GetHead()) return false;
    return MergeUnits(first, others, onlyWholeGroups);
}

void CAIPlanDefend::StopArmy(CUnit* army) {
    if (!army) return;
    // The target is cleared even for an army that stands still, as HasUnitTarget alone decides in
    // LeadStep and FollowerStep whether it is free for a new one.
    SetUnitTarget(army, 0);
    if (army->IsMoving()) PostOrder(new CCancelMovementCommand(army));
}

// Returns 0 when the army got a new target, 1 when there is nothing to do (no army, no such
// province, already there or already heading there), 2 when no path exists and 4 when the first
// step isn't safe. On 2 and 4 the old target and movement stay. With noOrder the target is set but
// no order is posted.
int32_t CAIPlanDefend::MoveArmy(CUnit* army, int32_t provinceId, bool noOrder, bool firstStepTest) {
    if (!army || provinceId == 0) return 1;
    CProvince* target = ProvinceById(provinceId);
    if (!target) return 1;
    if (target == army->GetLocation()) {
        if (HasUnitTarget(army)) StopArmy(army);
        return 1;
    }
    // An army in combat passes this test even with the same target, so it can be given the move
    // again.
    if (army->GetAITarget() == provinceId && !army->IsInCombat()) return 1;
    CList<int32_t> path;
    CPlainPathRule rule;
    if (!FindPath(rule, army, army->GetLocation(), target, path) || !path.GetHead()) return 2;
    if (firstStepTest && !army->IsSafeFor(m_character, ProvinceById(path.GetHead()->GetValue()))) return 4;
    if (!noOrder) PostOrder(new CMoveOrderCommand(army, provinceId, true, false));
    SetUnitTarget(army, provinceId);
    return 0;
}

// Looks only at the neighbours and not at the province itself. Any hostile army counts, however
// small and wherever it is heading.
bool CAIPlanDefend::HostileArmyNear(const CProvince* province) const {
    bool found = false;
    ForEachLandNeighbour(province, [&](CProvince* neighbour, const CAdjacency&) {
        if (found) return;
        for (const CUnit* other : neighbour->GetUnits()) {
            if (IsHostileOwner(m_character, other->GetOwner())) {
                found = true;
                return;
            }
        }
    });
    return found;
}

bool CAIPlanDefend::OtherArmyTargets(const CUnit* army, const CProvince* province) const {
    if (!province) return false;
    for (const CUnit* other : m_units) {
        if (other != army && other->GetAITarget() == province->GetId()) return true;
    }
    return false;
}

bool CAIPlanDefend::SiegeNeeds(const CUnit* army) const {
    const CSiege* siege = SiegeOf(army);
    if (!siege) return false;
    CFixedPoint others;
    for (const CUnit* besieger : siege->GetAttacker()->GetUnits()) {
        if (besieger != army) others += Effective(besieger);
    }
    // The army is needed unless the others alone exceed the garrison. Against a garrison of 500,
    // others of 500 still need it and 501 do not.
    return !(others > siege->GetGarrison());
}

// Posts at most one assault per call and returns true once it has. Each location is tried once,
// through the first of the plan's armies found there.
bool CAIPlanDefend::TryAssault() {
    if (!m_character) return false;
    CFixedPoint own;
    for (const CUnit* army : m_character->GetDemesne().GetUnits()) {
        CFixedPoint strength;
        own += army->GetTotalStrength(strength);
    }
    std::vector<CProvince*> seen;
    for (CUnit* army : m_units) {
        CProvince* location = army->GetLocation();
        if (!location || std::find(seen.begin(), seen.end(), location) != seen.end()) continue;
        seen.push_back(location);
        CSiege* siege = SiegeOf(army);
        if (!siege || siege->IsAssaultOrdered() || HostileArmyNear(location)) continue;
        const CList<CUnit*>& besiegers = siege->GetAttacker()->GetUnits();
        const CListNode<CUnit*>* first = besiegers.GetHead();
        // The order goes to the first besieger, so the plan may only give it when that army
        // belongs to its own character.
        if (!first || first->GetValue()->GetOwner() != m_character) continue;
        if (siege->EstimateAssault() < CFixedPoint::FromRaw(1100)) continue;
        CFixedPoint strength;
        CUnitList(besiegers).GetTotalStrength(strength);
        // The strength of all besiegers, other owners' included, is measured against that of all
        // the character's armies, not just this plan's. A small detachment therefore doesn't storm
        // while his main force is elsewhere.
        if (strength < own * CFixedPoint::FromRaw(500)) continue;
        PostOrder(new CAssaultCommand(first->GetValue()));
        return true;
    }
    return false;
}

// The checks run from the most pressing down, and each that acts ends the step: a siege about to
// end, an assault, an unsafe next province, flight, holding, gathering, and only then a new
// target. Moving one changes which order wins, because a later order would replace the target of
// an earlier one.
void CAIPlanDefend::LeadStep() {
    CUnit* lead = Lead();
    if (!lead || lead->IsRetreating()) return;
    if (lead->IsSieging() && SiegeEnding(lead)) return;
    if (!lead->IsMoving() && !lead->IsInCombat() && lead->IsSieging() && TryAssault()) return;
    if (lead->IsMoving() && !lead->IsInCombat() && !lead->IsSafeFor(m_character, lead->GetNextProvince())) {
        StopArmy(lead);
        return;
    }
    if (m_evading) {
        CProvince* location = lead->GetLocation();
        if (HasUnitTarget(lead) && !lead->IsInCombat() && location &&
            IsHostileOwner(m_character, location->GetOwner())) {
            // A fleeing lead stays under way through hostile land while enemies stand next door.
            // Once none do, it stops and the flight is over, and a new target waits for the next
            // step.
            if (!HostileArmyNear(location)) {
                StopArmy(lead);
                m_evading = false;
            }
            return;
        }
        // The flight also ends on friendly land, in combat or without a target. The step then goes
        // on without calling Evade, so a new flight can start in the next step at the earliest.
        m_evading = false;
    } else if (Evade(lead)) {
        return;
    }
    if (!lead->IsInCombat()) {
        // Evade has just run for the lead and set m_approached if an enemy is coming that it did
        // not flee from. The lead then gets no new target, so it meets the enemy where it is or
        // keeps to its present move.
        if (m_approached || HoldsSiege(lead)) return;
        if (TooSmall()) {
            MoveArmy(lead, GatheringPoint(), false, true);
            return;
        }
    }
    // The starting value stands for a lead whose present target, or location if it has none, isn't
    // a known province; nearly any choice then beats it. A province the lead is besieging counts
    // as unknown too.
    float current = 1000000.0f;
    CProvince* held = GetUnitTarget(lead);
    if (!held) held = lead->GetLocation();
    if (held && IsKnownProvince(lead, held)) current = EvaluateProvince(lead, held);
    float best = 1000000.0f;
    const int32_t target = ChooseTarget(lead, best);
    if (target != 0) {
        bool redirect = false;
        CProvince* next = lead->GetNextProvince();
        CProvince* chosen = ProvinceById(target);
        // A moving lead turns only for a clear gain: with a current cost of 400 the new one must
        // be below 350. It also keeps on if the chosen province borders its next one but not its
        // location, as the present step already brings it closer.
        if (lead->IsMoving() && current - 50.0f > best && lead->GetAITarget() != target &&
            (!IsNeighbour(next, chosen) || IsNeighbour(lead->GetLocation(), chosen))) {
            if (next && next->GetId() == lead->GetAITarget()) {
                // When the next province is already the target, the lead turns away only if
                // arrival is more than 10 days off, the owner isn't hostile and no hostile
                // regiments stand there. Otherwise it finishes the step.
                redirect = DaysUntil(lead->GetNextArrivalDate()) > 10 &&
                           !IsHostileOwner(m_character, next->GetOwner()) &&
                           CUnitList(next->GetUnits()).CountHostileRegiments(m_character) == 0;
            } else {
                redirect = true;
            }
        }
        if (!HasUnitTarget(lead) || redirect) MoveArmy(lead, target, false, true);
    } else if (HasUnitTarget(lead)) {
        StopArmy(lead);
    }
}

// Runs after LeadStep and reads the lead's target, so followers react in the same step to what the
// lead has just decided. With fewer than two armies there is nothing to do.
void CAIPlanDefend::FollowerStep() {
    if (m_units.GetCount() < 2) return;
    CUnit* lead = Lead();
    if (!lead) return;
    const CProvince* leadTarget = GetUnitTarget(lead);
    if (!leadTarget) leadTarget = lead->GetLocation();
    const bool small = TooSmall();
    std::vector<CUnit*> followers;
    for (CUnit* army : m_units) {
        if (army != lead) followers.push_back(army);
    }
    for (CUnit* follower : followers) {
        if (follower->GetAgent() != this || follower->IsRetreating()) continue;
        if (follower->IsSieging() && SiegeEnding(follower)) continue;
        if (Evade(follower) || follower->IsInCombat()) continue;
        if (follower->IsSieging() &&
            (SiegeNeeds(follower) || OtherArmyTargets(follower, follower->GetLocation())))
            continue;
        if (follower->IsMoving() && !follower->IsSafeFor(m_character, follower->GetNextProvince())) {
            StopArmy(follower);
            continue;
        }
        int32_t destination = 0;
        CProvince* location = follower->GetLocation();
        CProvince* leadNext = lead->GetNextProvince();
        // With the lead bound for the plan's own province, or standing there without a target,
        // each follower goes there directly instead of joining the lead on the way.
        if (leadTarget && leadTarget->GetId() == m_provinceId) {
            destination = m_provinceId;
        } else if (leadNext && leadNext->IsLand() &&
                   (location == lead->GetLocation() || (location == leadNext && !small))) {
            destination = leadNext->GetId();
        } else if (lead->GetLocation()) {
            destination = lead->GetLocation()->GetId();
        }
        // A destination of 0 does nothing, and the follower's own location stops it and clears its
        // target. That is how a follower that has caught up becomes free to choose for itself
        // below.
        MoveArmy(follower, destination, false, true);
        if (!HasUnitTarget(follower) && !follower->IsSieging()) {
            float best = 1000000.0f;
            const int32_t target = ChooseTarget(follower, best);
            if (target != 0) MoveArmy(follower, target, false, true);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Flight

bool CAIPlanDefend::Evade(CUnit* army) {
    if (!army || !m_character) return false;
    CProvince* location = army->GetLocation();
    if (!location) return false;
    if (army->IsInCombat()) {
        // A battle still open is fought on; only a lost one is left.
        std::shared_ptr<CCombat> combat = army->GetCombat();
        if (combat && combat->IsValid()) return false;
    }
    // The large starting value stands for an army that isn't leaving, which no enemy's arrival can
    // exceed.
    int32_t d0 = 10000;
    if (army->IsMoving() && !army->IsInCombat()) d0 = DaysUntil(army->GetNextArrivalDate());
    CFixedPoint friendly;
    for (const CUnit* other : location->GetUnits()) {
        const CCharacter* owner = other->GetOwner();
        if (owner == m_character) {
            friendly += SnapshotEffective(other);
        } else if (owner && owner->IsValid() && !IsHostileOwner(m_character, owner) &&
                   IsClanMember(owner, m_character)) {
            friendly += Effective(other);
        }
    }
    CFixedPoint hostile;
    int32_t earliest = 100000;
    ForEachLandNeighbour(location, [&](CProvince* neighbour, const CAdjacency&) {
        for (const CUnit* other : neighbour->GetUnits()) {
            // Only armies free to march whose next step is this province count, on either side.
            if (other->IsInCombat() || other->GetNextProvince() != location) continue;
            if (IsHostileOwner(m_character, other->GetOwner())) {
                hostile += Effective(other);
                earliest = std::min(earliest, DaysUntil(other->GetNextArrivalDate()));
            } else if (IsClanMember(other->GetOwner(), m_character)) {
                friendly += Effective(other);
            }
        }
    });
    if (hostile > CFixedPoint::FromRaw(100)) m_approached = m_approached || army == Lead();
    // On the character's own land it takes twice the superiority to make the army flee as
    // elsewhere, so it gives up his provinces less readily.
    const CFixedPoint factor = CFixedPoint::FromRaw(location->GetOwner() == m_character ? 3000 : 1500);
    // An army that leaves before the first enemy arrives needs no flight: if it moves on in 2 days
    // and the enemy comes in 3, its present march goes on.
    if (!(hostile > CFixedPoint::FromRaw(100)) || hostile < factor * friendly || d0 < earliest) return false;
    int32_t bestDay = 100000;
    // The refuge must be reached at least a day before the enemy arrives: with the first one 4
    // days off, steps of up to 3 days qualify. An army whose battle is lost has no such limit.
    const int32_t limit = army->IsInCombat() ? 100000 : earliest - 1;
    CProvince* refuge = ChooseRefuge(army, bestDay, limit, army->IsInCombat());
    if (!refuge) return false;
    if (MoveArmy(army, refuge->GetId(), false, false) != 0) return false;
    if (army == Lead()) m_evading = true;
    return true;
}

// Scores each neighbour the army may enter in time and returns the best, or null if none fits. The
// caller sets bestDay to a high value; it follows the best refuge so far and ends as the days
// needed to reach the chosen one.
CProvince* CAIPlanDefend::ChooseRefuge(CUnit* army, int32_t& bestDay, int32_t dayLimit, bool inCombat) {
    CProvince* location = army ? army->GetLocation() : nullptr;
    if (!location) return nullptr;
    CProvince* best = nullptr;
    int32_t bestScore = -1;
    const int32_t regiments = army->GetRegimentCount();
    ForEachLandNeighbour(location, [&](CProvince* p, const CAdjacency&) {
        if (!army->MayEnter(p)) return;
        const int32_t d = StepDays(army, p);
        if (d > dayLimit) return;
        const int32_t u = CUnitList(p->GetUnits()).CountHostileRegiments(m_character);
        // Hostile regiments are accepted only if fewer than half the army's own, with the half
        // rounded down: an army of 7 accepts 2 but not 3. A single regiment accepts none.
        if (!(u < 1 || u < regiments / 2)) return;
        CFixedPoint own;
        CUnitList(p->GetUnits()).GetClanEffectiveStrength(own, m_character);
        // A refuge 3 days away with one hostile regiment, 40 of clan strength and two of the
        // character's provinces beyond it scores 1000 - 3 - 100 + 40 + 4 = 941. A negative score
        // is never chosen, as the best starts at -1.
        int32_t score = 1000 - d - 100 * u + own.ToInt();
        ForEachLandNeighbour(p, [&](CProvince* g, const CAdjacency&) {
            // The province being left says nothing about where the army could go next, so it
            // counts neither for nor against the refuge.
            if (g == location) return;
            if (g->GetOwner() == m_character) score += 2;
            if (inCombat) score -= CUnitList(g->GetUnits()).CountHostileRegiments(m_character);
        });
        // A neighbour slower than the best so far loses a point per 10 days of difference: 25 days
        // against 4 costs 2. It depends on the order of the visit, since the first neighbour is
        // compared with the caller's value.
        if (d > bestDay) score -= (d - bestDay) / 10;
        if (score > bestScore) {
            bestScore = score;
            best = p;
            bestDay = d;
        }
    });
    return best;
}

// ---------------------------------------------------------------------------------------------------------
// Holding, gathering and targets

bool CAIPlanDefend::HoldsSiege(CUnit* army) const {
    const CSiege* siege = SiegeOf(army);
    if (!siege) return false;
    const CProvince* location = army->GetLocation();
    const CAIKing* king =
        m_parentAgent && m_parentAgent->IsKing() ? static_cast<CAIKing*>(m_parentAgent) : nullptr;
    for (const CUnit* other : location->GetUnits()) {
        if (other->GetOwner() == m_character || !other->IsRetreating()) continue;
        if (!IsHostileOwner(m_character, other->GetOwner())) continue;
        const CProvince* heading = other->GetDestination();
        // An enemy retreating from here to a province the King knows is worth following, so the
        // siege doesn't hold the army back.
        if (king && heading && king->IsKnownProvince(heading)) return false;
    }
    const CFixedPoint own = Snapshot(army);
    bool largest = false;
    bool anyOther = false;
    for (const CUnit* besieger : siege->GetAttacker()->GetUnits()) {
        if (besieger == army) continue;
        anyOther = true;
        if (!(own < SnapshotFor(m_character, besieger))) largest = true;
    }
    if (anyOther && largest) {
        // The largest besieger may leave the siege to the others.
        bool stillLargest = true;
        for (const CUnit* besieger : siege->GetAttacker()->GetUnits()) {
            if (besieger != army && SnapshotFor(m_character, besieger) > own) stillLargest = false;
        }
        // Equal strength counts as largest, so of two equal besiegers either may go. Leaving still
        // requires that the others exceed the garrison, and it takes precedence over an army on
        // its way here.
        if (stillLargest && !SiegeNeeds(army)) return false;
    }
    return SiegeNeeds(army) || OtherArmyTargets(army, location);
}

// True when the lead has under 33 percent of the plan's regiments: with 10 in all, 3 is too small
// (3 < 3.3) and 4 is not. A lone or retreating lead never counts as too small.
bool CAIPlanDefend::TooSmall() const {
    if (m_units.GetCount() < 2) return false;
    const CUnit* lead = Lead();
    if (!lead || lead->IsRetreating()) return false;
    const int32_t all = CUnitList(m_units).CountRegiments(nullptr);
    return static_cast<float>(lead->GetRegimentCount()) < 0.33f * static_cast<float>(all);
}

// Names the province where a lead that is too small meets the others. Its own location is the
// usual answer, and MoveArmy turns that into a stop.
int32_t CAIPlanDefend::GatheringPoint() {
    CUnit* lead = Lead();
    if (!lead || m_units.GetCount() < 2 || !lead->GetLocation()) return m_provinceId;
    CProvince* location = lead->GetLocation();
    int32_t adjacencies = 0;
    ForEachLandNeighbour(location, [&](CProvince*, const CAdjacency&) { ++adjacencies; });
    if (adjacencies >= 21) return location->GetId();
    for (const CUnit* other : m_units) {
        if (other == lead) continue;
        // With another army already here or safely on its way, the lead waits, since leaving could
        // make the two miss each other.
        if (other->GetLocation() == location) return location->GetId();
        if (other->GetDestination() == location && other->IsSafeFor(m_character, location))
            return location->GetId();
    }
    // The neighbour the others' paths cross most often, when it is on more than half of them.
    std::vector<std::pair<int32_t, int32_t>> counts;
    int32_t total = 0;
    for (const CUnit* other : m_units) {
        if (other == lead) continue;
        for (int32_t id : other->GetPath()) {
            const CProvince* step = ProvinceById(id);
            if (!IsNeighbour(location, step)) continue;
            // Counts path steps on the lead's neighbours, not armies, so a path that crosses two
            // of them adds two. With one path over A and B and another over A, A has 2 of 3 steps;
            // 4 > 3, so the lead goes to A.
            ++total;
            auto it =
                std::find_if(counts.begin(), counts.end(), [id](const auto& c) { return c.first == id; });
            if (it == counts.end()) {
                counts.push_back({id, 1});
            } else {
                ++it->second;
            }
        }
    }
    for (const auto& count : counts) {
        if (count.second * 2 > total) return count.first;
    }
    return location->GetId();
}

// Only a King as parent agent has known provinces; under any other the answer is false. The
// province the army is besieging is left out, as ChooseTarget leaves it out.
bool CAIPlanDefend::IsKnownProvince(const CUnit* army, const CProvince* province) const {
    if (!province || !m_parentAgent || !m_parentAgent->IsKing()) return false;
    if (army && army->IsSieging() && army->GetLocation() == province) return false;
    return static_cast<const CAIKing*>(m_parentAgent)->IsKnownProvince(province);
}

// An army that fights, besieges or retreats counts as threatened without a look around. Otherwise
// hostile regiments here or next door do, and so does a neighbour with a hostile owner.
bool CAIPlanDefend::IsThreatened() const {
    const CUnit* lead = Lead();
    if (!lead) return false;
    if (lead->IsInCombat() || lead->IsSieging() || lead->IsRetreating()) return true;
    const CProvince* location = lead->GetLocation();
    if (!location) return false;
    if (CUnitList(location->GetUnits()).CountHostileRegiments(m_character) > 0) return true;
    bool threatened = false;
    const CAIDayTables& tables = CAIDayTables::Current();
    ForEachLandNeighbour(tables, location, [&](CProvince* n, const CAdjacency&) {
        threatened = threatened || IsHostileOwner(m_character, tables.GetOwner(n)) ||
                     CUnitList(n->GetUnits()).CountHostileRegiments(m_character) > 0;
    });
    return threatened;
}

// Returns the cheapest known province below the caller's bestCost and lowers bestCost to its
// value; ties keep the one listed first. A result of 0 means stay, which LeadStep turns into a
// stop.
int32_t CAIPlanDefend::ChooseTarget(CUnit* army, float& bestCost) {
    if (!army || !m_parentAgent || !m_parentAgent->IsKing()) return 0;
    const auto& known = static_cast<const CAIKing*>(m_parentAgent)->GetKnownProvinces();
    int32_t result = 0;
    for (CProvince* province : known) {
        if (army->IsSieging() && province == army->GetLocation()) continue;
        const float cost = EvaluateProvince(army, province);
        if (cost < bestCost) {
            bestCost = cost;
            result = province->GetId();
        }
    }
    if (result != 0) return result;
    if (IsThreatened() && IsKnownProvince(army, army->GetLocation())) return 0;
    if (army->GetLocation() && army->GetLocation()->GetId() == m_provinceId) return 0;
    // Going home is the fallback, and a cost of 0 makes it beat the present target in LeadStep's
    // comparison, so a moving lead may be turned for it.
    bestCost = 0.0f;
    return m_provinceId;
}

// Rates a province as a target, lower being better. Quiet friendly land costs around 100000 and
// serves only when nothing else is left; hostile land and provinces with enemies are rated by
// distance, and UNSUITABLE marks those the army shouldn't go to.
float CAIPlanDefend::EvaluateProvince(CUnit* army, CProvince* q) {
    if (!army || !q || !m_character) return UNSUITABLE;
    // The army's own arrival is searched only when an enemy there might leave before it comes.
    int32_t friends = 0;
    int32_t enemies = 0;
    CFixedPoint friendStrength;
    CFixedPoint friendSnapshot;
    CFixedPoint enemyStrength;
    for (const CUnit* v : q->GetUnits()) {
        if (v == army) continue;
        const CCharacter* owner = v->GetOwner();
        if (IsClanMember(owner, m_character)) {
            // A clan army with a target of its own that isn't fighting is likely to move on, so
            // its strength isn't counted on.
            if (v->GetAITarget() > 0 && !v->IsInCombat()) continue;
            ++friends;
            const bool own = owner == m_character;
            friendStrength += own ? SnapshotEffective(v) : Effective(v);
            friendSnapshot += own ? Snapshot(v) : Effective(v);
        } else if (IsHostileOwner(m_character, owner) && !v->IsInCombat()) {
            const CProvince* heading = v->GetNextProvince();
            if ((v->IsMoving() || v->IsRetreating()) && heading && heading != army->GetLocation()) {
                // An enemy that will be gone before this army can arrive is no reason to go. One
                // heading for the army's own location does count, as the two would meet.
                if (DaysOf(army).ArrivesAfter(q, DaysUntil(v->GetNextArrivalDate()))) continue;
            }
            ++enemies;
            enemyStrength += Effective(v);
        }
    }
    const CAIDayTables& tables = CAIDayTables::Current();
    const CAIKing* king =
        m_parentAgent && m_parentAgent->IsKing() ? static_cast<const CAIKing*>(m_parentAgent) : nullptr;
    // The reference is into a shared entry that another call may overwrite, so it has to be used
    // up before surroundings are asked for again.
    const SSurroundings& around = SurroundingsOf(m_character, tables, q, king ? king->GetPlanPass() : 0);
    const bool ownerHostile = around.m_ownerHostile;
    const CCharacter* qOwner = tables.GetOwner(q);
    const bool qOfClan = around.m_ownerClan && around.m_ownerClan == m_character->GetClan();
    const int32_t clanNeighbours = around.m_clanNeighbours;
    const bool clanNextToHostile = ownerHostile && clanNeighbours > 0;
    const bool warTargetNear = around.m_warTargetNear;
    const bool hostileNear = around.m_hostileNear;
    enemyStrength += around.m_incoming;
    const CFixedPoint armySnapshot = Snapshot(army);
    bool dangerous = false;
    for (const CUnit* h : around.m_retreating) {
        if (h->GetLocation() == army->GetLocation() &&
            !(SnapshotFor(m_character, h) < armySnapshot * CFixedPoint::FromRaw(400)))
            dangerous = true;
    }
    if (enemies == 0 && !ownerHostile) {
        // Each friendly army already there adds 10, so armies spread out. The plan's own province,
        // owned by the character, with one such army and an enemy next door costs 100010 - 10000 -
        // 500 - 20000 = 69510.
        float cost = 10.0f * static_cast<float>(friends) + 100000.0f;
        if (qOwner == m_character && warTargetNear && !m_character->IsAtWar()) {
            int32_t headed = 0;
            for (const CUnit* own : m_units) {
                if (own->GetAITarget() == q->GetId()) headed += own->GetRegimentCount();
            }
            if (friendSnapshot.ToInt() >= headed + CUnitList(m_units).CountRegiments(nullptr))
                cost -= 20000.0f;
        }
        if (q->GetId() == m_provinceId) cost -= 10000.0f;
        if (hostileNear) {
            if (qOwner == m_character) cost -= 500.0f;
            cost -= 20000.0f;
        }
        return cost;
    }
    bool outnumbered = false;
    if (enemies > 0) {
        const CFixedPoint factor = CFixedPoint::FromRaw(dangerous ? 2000 : 1330);
        if (!(enemyStrength * factor > friendSnapshot)) return UNSUITABLE;
        outnumbered = true;
    }
    const CProvince* from = army->GetLocation();
    // Distance shrinks with the clan's hold around the province: 120 with two clan neighbours
    // gives 120 / 3 = 40. The added one avoids a division by zero.
    float base = from ? from->GetDistanceTo(*q).ToFloat() / static_cast<float>(clanNeighbours + 1) : 0.0f;
    if (ownerHostile && clanNextToHostile) base *= 0.9f;
    if (enemyStrength > CFixedPoint()) {
        // Compares the enemy with this army and the friends already there. The ones added keep the
        // division defined, and a ratio above 1 rules the province out.
        const float r = (enemyStrength.ToFloat() + 1.0f) /
                        (friendSnapshot.ToFloat() + 1.0f + SnapshotEffective(army).ToFloat());
        if (r > 1.0f) return UNSUITABLE;
        // A worthwhile fight lowers the cost. From a distance cost of 40, hostile land next to the
        // clan gives 36, and a ratio of 0.3 with only incoming enemies gives 36 * 0.75 = 27.
        // Enemies already present use 0.4, a weak foe under 0.1 only 0.9.
        float k = outnumbered ? 0.4f : r > 0.5f ? 0.5f : r < 0.1f ? 0.9f : 0.75f;
        if (qOfClan) k *= 0.75f;
        float cost = base * k;
        if (dangerous) cost -= 300.0f;
        return cost;
    }
    if (outnumbered) base += 5.0f;
    // Without enemy strength the question is the garrison: this army and its friends must at least
    // match it. Friends of 50 or more already there make another army needless.
    if (!(armySnapshot + friendSnapshot < q->GetBattleGarrison()) && friendSnapshot < CFixedPoint(50)) {
        // Adds 0 to 99 from the ids of province, army, plan and character, so armies with like
        // distances choose different provinces. The value is the same in each step, so a target
        // doesn't flicker, and the unsigned sum may wrap harmlessly.
        const uint32_t spread = static_cast<uint32_t>(q->GetId()) +
                                static_cast<uint32_t>(army->GetId().GetId()) + GetId().GetId() +
                                static_cast<uint32_t>(m_character->GetId().GetId());
        return base + static_cast<float>(spread % 100u);
    }
    return UNSUITABLE;
}

// ---------------------------------------------------------------------------------------------------------
// Moving armies

void CAIPlanDefend::OnAgentEvent(int32_t list, CUnit* army) {
    if (list != 0 || !army || army->GetAgent() != this || army->IsRetreating()) return;
    // The army has moved, so days worked out from its old location no longer hold.
    m_searchedArmy = nullptr;
    CList<CUnit*> present;
    if (army == Lead()) {
        for (CUnit* other : m_units) {
            if (other != army && other->GetLocation() == army->GetLocation() && !other->IsSieging() &&
                !other->IsRetreating())
                present.AddTail(other);
        }
        // The lead halts only if at least two other armies, neither besieging nor retreating,
        // stand where it is, so that they can join it before it marches on.
        if (present.GetCount() > 1) StopArmy(army);
    }
    TryMerge(army->GetLocation(), m_units, false);
}
