// The AI's tables of the day: the provinces of each clan, gathered in one pass over the map.
#include "source/interactions/aidaytables.h"

#include <algorithm>
#include <unordered_map>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/session/worldcontext.h"
#include "brennagardlib/session/worldlists.h"
#include "source/characters/character.h"
#include "source/map/adjacency.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/titles/landedtitle.h"

namespace {

struct SDayTables {
    // What the tables were gathered for: the world, its province count and the day.
    const CWorldLists* m_lists = nullptr;
    int32_t m_slots = -1;
    int32_t m_date = 0;
    bool m_valid = false;
    std::unordered_map<const CLandedTitle*, std::vector<CProvince*>> m_clanProvinces;
    // By province id: where its land neighbours begin in m_neighbours (the next id's entry ends them)
    // and its owner's clan.
    std::vector<uint32_t> m_firstNeighbour;
    std::vector<SAINeighbour> m_neighbours;
    std::vector<const CLandedTitle*> m_ownerClans;
};

SDayTables g_tables;
int64_t g_builds = 0;

void Refresh() {
    CWorldLists* lists = GetWorldLists();
    const int32_t slots = lists ? lists->GetProvinceSlotCount() : 0;
    const int32_t date = GetWorldDate().GetRaw();
    if (g_tables.m_valid && g_tables.m_lists == lists && g_tables.m_slots == slots && g_tables.m_date == date)
        return;
    ++g_builds;
    for (auto& entry : g_tables.m_clanProvinces) entry.second.clear();
    g_tables.m_lists = lists;
    g_tables.m_slots = slots;
    g_tables.m_date = date;
    g_tables.m_valid = true;
    const size_t count = static_cast<size_t>(std::max(slots, 0));
    g_tables.m_firstNeighbour.assign(count + 1, 0);
    g_tables.m_neighbours.clear();
    g_tables.m_ownerClans.assign(count, nullptr);
    for (int32_t id = 0; id < slots; ++id) {
        g_tables.m_firstNeighbour[static_cast<size_t>(id)] = static_cast<uint32_t>(g_tables.m_neighbours.size());
        CProvince* province = lists->GetProvinceSlot(id);
        if (!province) continue;
        if (const CProvinceTemplate* shape = province->GetTemplate()) {
            for (const CAdjacency& adjacency : shape->GetAdjacencies()) {
                if (adjacency.m_type == CAdjacency::TYPE_IMPASSABLE) continue;
                CProvince* neighbour = adjacency.m_neighbour > 0 ? lists->GetProvinceSlot(adjacency.m_neighbour) : nullptr;
                if (neighbour && neighbour != province && neighbour->IsLand())
                    g_tables.m_neighbours.push_back({neighbour, &adjacency});
            }
        }
        const CCharacter* owner = province->GetOwner();
        if (!IsValidCharacter(owner)) continue;
        if (owner->GetClan()->IsValid()) g_tables.m_ownerClans[static_cast<size_t>(id)] = owner->GetClan();
        if (id > 0 && province->IsLand()) g_tables.m_clanProvinces[owner->GetClan()].push_back(province);
    }
    g_tables.m_firstNeighbour[count] = static_cast<uint32_t>(g_tables.m_neighbours.size());
}

// The province's index in the tables, or -1 when it is not the table's province of its id.
int32_t IndexOf(const CProvince* province) {
    if (!province) return -1;
    Refresh();
    const int32_t id = province->GetId();
    if (id < 0 || id >= g_tables.m_slots || g_tables.m_lists->GetProvinceSlot(id) != province) return -1;
    return id;
}

}  // namespace

const std::vector<CProvince*>& GetAIClanProvinces(const CLandedTitle* clan) {
    static const std::vector<CProvince*> none;
    if (!clan) return none;
    Refresh();
    auto it = g_tables.m_clanProvinces.find(clan);
    return it == g_tables.m_clanProvinces.end() ? none : it->second;
}

SAINeighbours GetAILandNeighbours(const CProvince* province) {
    const int32_t id = IndexOf(province);
    if (id < 0) return {};
    const SAINeighbour* base = g_tables.m_neighbours.data();
    return {base + g_tables.m_firstNeighbour[static_cast<size_t>(id)],
            base + g_tables.m_firstNeighbour[static_cast<size_t>(id) + 1], true};
}

const CLandedTitle* GetAIOwnerClan(const CProvince* province) {
    const int32_t id = IndexOf(province);
    if (id >= 0) return g_tables.m_ownerClans[static_cast<size_t>(id)];
    const CCharacter* owner = province ? province->GetOwner() : nullptr;
    return IsValidCharacter(owner) && owner->GetClan()->IsValid() ? owner->GetClan() : nullptr;
}

void InvalidateAIDayTables() { g_tables.m_valid = false; }

int64_t GetAIDayTablesBuildCount() { return g_builds; }
