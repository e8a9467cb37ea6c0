// The path search between provinces: the plain and safe step rules and the best-first search.
#include "source/military/pathsearch.h"

#include <algorithm>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "source/characters/character.h"
#include "source/map/adjacency.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/binaryheap.h"
#include "source/military/unit.h"
#include "source/military/unitagentevents.h"
#include "source/world/worldcontext.h"

namespace {

struct SNodeEstimate {
    int32_t operator()(const CPathNode& node) const { return node.m_estimate.GetRaw(); }
};

// What one search works in, kept between searches so that a search allocates nothing once the
// buffers have grown to the map: the nodes (at most one per province, so the buffer never moves
// while a search runs), the open set, and a seen mark per province id (the province is seen when its
// mark equals the search's stamp).
struct SSearchBuffers {
    std::vector<CPathNode> m_nodes;
    CBinaryHeap<CPathNode, SNodeEstimate> m_open;
    std::vector<uint32_t> m_seen;
    uint32_t m_stamp = 0;
    bool m_busy = false;

    void Begin(size_t provinces) {
        if (m_seen.size() < provinces) m_seen.resize(provinces, 0);
        if (++m_stamp == 0) {
            std::fill(m_seen.begin(), m_seen.end(), 0);
            m_stamp = 1;
        }
        m_nodes.clear();
        m_nodes.reserve(provinces + 1);
        m_open.Clear();
        m_open.Reserve(provinces + 1);
    }
    bool IsSeen(int32_t id) const { return m_seen[static_cast<size_t>(id)] == m_stamp; }
    void MarkSeen(int32_t id) { m_seen[static_cast<size_t>(id)] = m_stamp; }
    CPathNode* NewNode(CProvince* province, CFixedPoint estimate, CFixedPoint cost, CPathNode* parent) {
        m_nodes.push_back(CPathNode{province, estimate, cost, parent});
        return &m_nodes.back();
    }
};

bool Search(SSearchBuffers& buffers, const CMap& map, const CPathRule& rule, CUnit* army, CProvince* start,
            CProvince* destination, CList<int32_t>& path) {
    const std::vector<CProvince*>& provinces = map.GetProvinces();
    const int32_t count = static_cast<int32_t>(provinces.size());
    if (start->GetId() < 0 || start->GetId() >= count) return false;
    buffers.Begin(provinces.size());
    buffers.m_open.Push(buffers.NewNode(start, CFixedPoint(), CFixedPoint(), nullptr));
    buffers.MarkSeen(start->GetId());
    while (CPathNode* node = buffers.m_open.Pop()) {
        if (rule.IsGoal(army, destination, node->m_province)) {
            for (const CPathNode* at = node; at; at = at->m_parent) path.AddHead(at->m_province->GetId());
            path.RemoveNode(path.GetHead());
            return true;
        }
        const CProvinceTemplate* area = node->m_province->GetTemplate();
        if (!area) continue;
        for (const CAdjacency& record : area->GetAdjacencies()) {
            // A record naming no province of the map leads nowhere.
            if (record.m_neighbour < 0 || record.m_neighbour >= count) continue;
            // The seen test comes first as it is cheaper; the rules only read, so the outcome is that
            // of testing the rule first.
            if (buffers.IsSeen(record.m_neighbour)) continue;
            CProvince* neighbour = provinces[static_cast<size_t>(record.m_neighbour)];
            if (!neighbour || !rule.MayStep(army, destination, node->m_province, neighbour, record)) continue;
            // A negative cost closes the neighbour to this search: it is marked seen but gets no node.
            if (record.m_cost.GetRaw() >= 0) {
                const CFixedPoint cost = node->m_cost + record.m_cost;
                buffers.m_open.Push(buffers.NewNode(
                    neighbour, cost + GetPathDistanceGuess(*neighbour, *destination), cost, node));
            }
            buffers.MarkSeen(record.m_neighbour);
        }
    }
    return false;
}

bool MayEnter(CUnit* army, CProvince* province) { return !army || army->MayEnter(province); }

}  // namespace

bool CPlainPathRule::MayStart(CUnit* army, CProvince* /*start*/, CProvince* destination) const {
    return MayEnter(army, destination);
}

bool CPlainPathRule::MayStep(CUnit* army, CProvince* destination, CProvince* current, CProvince* neighbour,
                             const CAdjacency& record) const {
    if (record.m_type == CAdjacency::TYPE_IMPASSABLE || neighbour == current) return false;
    if (!neighbour->IsLand() && neighbour != destination) return false;
    return MayEnter(army, neighbour);
}

bool CPlainPathRule::IsGoal(CUnit* /*army*/, CProvince* destination, CProvince* current) const {
    return current == destination;
}

bool CSafePathRule::MayStep(CUnit* army, CProvince* destination, CProvince* current, CProvince* neighbour,
                            const CAdjacency& record) const {
    if (!CPlainPathRule::MayStep(army, destination, current, neighbour, record)) return false;
    if (neighbour == destination || !army) return true;
    return army->IsSafeFor(army->GetOwner(), neighbour);
}

bool FindPath(const CPathRule& rule, CUnit* army, CProvince* start, CProvince* destination,
              CList<int32_t>& path) {
    const CMap* map = CMap::GetCurrent();
    return map && FindPath(*map, rule, army, start, destination, path);
}

bool FindPath(const CMap& map, const CPathRule& rule, CUnit* army, CProvince* start, CProvince* destination,
              CList<int32_t>& path) {
    if (!start || !destination || !rule.MayStart(army, start, destination)) return false;
    // The buffers of the main thread serve every search; a search started from inside a rule gets its own.
    static thread_local SSearchBuffers shared;
    if (shared.m_busy) {
        SSearchBuffers own;
        return Search(own, map, rule, army, start, destination, path);
    }
    shared.m_busy = true;
    const bool found = Search(shared, map, rule, army, start, destination, path);
    shared.m_busy = false;
    return found;
}

CFixedPoint GetPathDistanceGuess(const CProvince& from, const CProvince& to) {
    const CProvinceTemplate* a = from.GetTemplate();
    const CProvinceTemplate* b = to.GetTemplate();
    if (!a || !b) return CFixedPoint();
    const int64_t dx = static_cast<int64_t>(b->GetUnitPoint().m_x) - a->GetUnitPoint().m_x;
    const int64_t dy = static_cast<int64_t>(b->GetUnitPoint().m_y) - a->GetUnitPoint().m_y;
    const int64_t distance = PathIntegerSqrt(dx * dx + dy * dy);
    // The distance in thousandths times 1.25, a fixed-point product.
    const CFixedPoint thousandths =
        CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<uint32_t>(distance * 1000)));
    return thousandths * CFixedPoint::FromRaw(1250);
}

int64_t PathIntegerSqrt(int64_t n) {
    if (n <= 1) return n;
    int64_t guess = n / 2;
    for (;;) {
        const int64_t next = (guess + n / guess) / 2;
        if (next >= guess) return guess;
        guess = next;
    }
}

namespace {

// Whole days from today to the date (negative when it lies before).
int32_t DaysUntil(CDate today, CDate date) { return (date.GetRaw() - today.GetRaw()) / CDate::HOURS_PER_DAY; }

double EffectiveStrength(const CUnit& army) {
    CFixedPoint out;
    return army.GetEffectiveStrength(out).GetRaw() / 1000.0;
}

double SnapshotEffectiveStrength(const CUnit& army) {
    CFixedPoint out;
    return army.GetSnapshotEffectiveStrength(out).GetRaw() / 1000.0;
}

// Whether the army's controlling agent has it in a defence plan that takes units handed over by other
// agents.
bool IsHeldForDefence(const CUnit& army) { return IsAgentHoldingForDefence(army.GetAgent()); }

}  // namespace

bool CUnit::IsSafeFor(const CCharacter* character, const CProvince* province) const {
    const CProvince* location = GetLocation();
    if (!location || !location->IsLand() || !province) return true;
    const CDate today = GetWorldDate();
    // Days until this army could be in the province: only a neighbour can be reached soon.
    int32_t reach = 100000;
    if (location->GetTemplate() && location->GetTemplate()->HasNeighbour(province->GetId())) {
        CDate arrival;
        reach = DaysUntil(today, GetArrivalDate(arrival, province));
    }
    double enemy = 0.0;
    double own = SnapshotEffectiveStrength(*this);
    bool present = false;
    for (const CUnit* army : province->GetUnits()) {
        if (army->IsRetreating()) continue;
        // An army that leaves before this one could come is no threat and no help.
        if (army->IsMoving() && !army->IsInCombat() && DaysUntil(today, army->GetNextArrivalDate()) < reach)
            continue;
        const CCharacter* owner = army->GetOwner();
        if (character->IsHostileTo(owner)) {
            enemy += EffectiveStrength(*army);
        } else if (owner == character) {
            present = true;
            own += SnapshotEffectiveStrength(*army);
        } else if (character->LikesCharacter(owner)) {
            present = true;
            own += EffectiveStrength(*army);
        }
    }
    const CProvinceTemplate* area = province->GetTemplate();
    const CMap* map = CMap::GetCurrent();
    if (area && map) {
        const std::vector<CProvince*>& provinces = map->GetProvinces();
        for (const CAdjacency& record : area->GetAdjacencies()) {
            if (record.m_type == CAdjacency::TYPE_IMPASSABLE) continue;
            if (record.m_neighbour < 0 || record.m_neighbour >= static_cast<int32_t>(provinces.size()))
                continue;
            const CProvince* near = provinces[static_cast<size_t>(record.m_neighbour)];
            if (!near || !near->IsLand()) continue;
            for (const CUnit* army : near->GetUnits()) {
                if (army->IsInCombat() || army == this) continue;
                const CCharacter* owner = army->GetOwner();
                const CProvince* next = army->GetNextProvince();
                bool counts = false;
                if (army->IsMoving() && next) {
                    counts = next == province;
                } else {
                    // Standing (or heading for an id the map does not hold): a friend standing by to
                    // defend the province.
                    const CProvinceTemplate* from =
                        army->GetLocation() ? army->GetLocation()->GetTemplate() : nullptr;
                    counts = character->LikesCharacter(owner) && !army->IsSieging() && from &&
                             from->HasNeighbour(province->GetId()) && IsHeldForDefence(*army);
                }
                if (!counts) continue;
                if (character->IsHostileTo(owner)) {
                    const int32_t days = army->IsMoving() ? DaysUntil(today, army->GetNextArrivalDate()) : 0;
                    if (present && days >= 4) continue;
                    enemy += EffectiveStrength(*army) * (present ? 0.5 : 1.0);
                } else if (owner == character) {
                    own += SnapshotEffectiveStrength(*army);
                } else if (character->LikesCharacter(owner)) {
                    own += EffectiveStrength(*army);
                }
            }
        }
    }
    return (enemy + 1.0) / (own + 1.0) <= 1.5;
}
