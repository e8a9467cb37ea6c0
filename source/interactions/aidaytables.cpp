// The AI's tables of the day: the provinces of each clan, gathered in one pass over the map.
#include "source/interactions/aidaytables.h"

#include <unordered_map>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/session/worldcontext.h"
#include "brennagardlib/session/worldlists.h"
#include "source/characters/character.h"
#include "source/map/province.h"

namespace {

struct SDayTables {
    // What the tables were gathered for: the world, its province count and the day.
    const CWorldLists* m_lists = nullptr;
    int32_t m_slots = -1;
    int32_t m_date = 0;
    bool m_valid = false;
    std::unordered_map<const CLandedTitle*, std::vector<CProvince*>> m_clanProvinces;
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
    for (int32_t id = 1; id < slots; ++id) {
        CProvince* province = lists->GetProvinceSlot(id);
        if (!province || !province->IsLand()) continue;
        const CCharacter* owner = province->GetOwner();
        if (!IsValidCharacter(owner)) continue;
        g_tables.m_clanProvinces[owner->GetClan()].push_back(province);
    }
}

}  // namespace

const std::vector<CProvince*>& GetAIClanProvinces(const CLandedTitle* clan) {
    static const std::vector<CProvince*> none;
    if (!clan) return none;
    Refresh();
    auto it = g_tables.m_clanProvinces.find(clan);
    return it == g_tables.m_clanProvinces.end() ? none : it->second;
}

void InvalidateAIDayTables() { g_tables.m_valid = false; }

int64_t GetAIDayTablesBuildCount() { return g_builds; }
