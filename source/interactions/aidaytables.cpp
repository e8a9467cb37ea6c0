// The AI's tables of the day: the provinces of each clan and the owners' clans of each province,
// gathered in one pass over the map each day, and the land neighbours, gathered once per map.
#include "source/interactions/aidaytables.h"

#include <algorithm>

#include "brennagardlib/core/gregoriandate.h"
#include "source/characters/character.h"
#include "source/map/adjacency.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"
#include "source/world/worldservices.h"

namespace {

// Answers the AI's map questions from flat tables indexed by province id, so that lookups cost no
// walk of the map. Callers go through Current, which compares the installation, world, slot count
// and date with those of the last gathering and gathers again when one differs. Owners are
// refreshed at each gathering, while the borders are kept until the map itself changes. One shared
// instance serves every caller.
CAIDayTables g_tables;
int64_t g_builds = 0;

}  // namespace

// Each thread keeps its own last answer, so no lock is needed. The separate known flag lets a
// first call whose raw date is 0 still work the day out, though the stored date starts at 0 too.
SAICalendarDay GetAICalendarDay() {
    thread_local int32_t s_date = 0;
    thread_local bool s_known = false;
    thread_local SAICalendarDay s_day;
    const CDate today = GetWorldDate();
    if (!s_known || s_date != today.GetRaw()) {
        s_day.m_day = today.GetDay();
        s_day.m_month = today.GetMonth();
        s_date = today.GetRaw();
        s_known = true;
    }
    return s_day;
}

const CAIDayTables& CAIDayTables::Current() {
    CWorldLists* lists = GetWorldLists();
    // Without a world the count is 0, so the gathering loops never touch the null list.
    const int32_t slots = lists ? std::max(lists->GetProvinceSlotCount(), 0) : 0;
    const int32_t date = GetWorldDate().GetRaw();
    // Another installation may be another world at the same address, with other provinces.
    const uint32_t installation = GetWorldInstallation();
    // This must come before the validity test below, as it clears the flag that test reads.
    if (g_tables.m_installation != installation) g_tables.InvalidateMap();
    g_tables.m_installation = installation;
    if (!g_tables.m_valid || g_tables.m_lists != lists || g_tables.m_slots != slots ||
        g_tables.m_date != date)
        g_tables.Gather(lists, slots, date);
    return g_tables;
}

void CAIDayTables::Invalidate() { g_tables.m_valid = false; }

void CAIDayTables::InvalidateMap() {
    g_tables.m_valid = false;
    g_tables.m_neighboursValid = false;
}

int64_t CAIDayTables::GetBuildCount() { return g_builds; }

void CAIDayTables::Gather(CWorldLists* lists, int32_t slots, int32_t date) {
    // The King's known-province walks are kept per build number, so raising it makes each thread
    // drop its old ones.
    ++g_builds;
    // Only the lists are emptied: the clans' entries stay, and a clan that has lost its land
    // yields an empty list.
    for (auto& entry : m_clanProvinces) entry.second.clear();
    // Compared before the new values are stored, or a changed map would go unnoticed.
    if (m_lists != lists || m_slots != slots) m_neighboursValid = false;
    m_lists = lists;
    m_slots = slots;
    m_date = date;
    m_valid = true;
    if (!m_neighboursValid) GatherNeighbours();
    m_ownerClans.assign(static_cast<size_t>(slots), nullptr);
    m_owners.assign(static_cast<size_t>(slots), nullptr);
    for (int32_t id = 0; id < slots; ++id) {
        CProvince* province = lists->GetProvinceSlot(id);
        if (!province) continue;
        CCharacter* owner = province->GetOwner();
        // Stored before the validity test, so GetOwner can return a null or invalid owner.
        m_owners[static_cast<size_t>(id)] = owner;
        if (!IsValidCharacter(owner)) continue;
        if (owner->GetClan()->IsValid()) m_ownerClans[static_cast<size_t>(id)] = owner->GetClan();
        if (id > 0 && province->IsLand()) m_clanProvinces[owner->GetClan()].push_back(province);
    }
}

// Packs all runs into one array, with a start offset per id and one closing entry. If ids 0, 1 and
// 2 have 0, 2 and 1 neighbours, the offsets are 0, 0, 2, 3, and id 1 reads entries 0 and 1.
void CAIDayTables::GatherNeighbours() {
    m_neighboursValid = true;
    const size_t count = static_cast<size_t>(m_slots);
    m_firstNeighbour.assign(count + 1, 0);
    m_neighbours.clear();
    for (int32_t id = 0; id < m_slots; ++id) {
        m_firstNeighbour[static_cast<size_t>(id)] = static_cast<uint32_t>(m_neighbours.size());
        CProvince* province = m_lists->GetProvinceSlot(id);
        const CProvinceTemplate* shape = province ? province->GetTemplate() : nullptr;
        if (!shape) continue;
        for (const CAdjacency& adjacency : shape->GetAdjacencies()) {
            if (adjacency.m_type == CAdjacency::TYPE_IMPASSABLE || adjacency.m_neighbour <= 0) continue;
            CProvince* neighbour = m_lists->GetProvinceSlot(adjacency.m_neighbour);
            if (neighbour && neighbour != province && neighbour->IsLand())
                m_neighbours.push_back({neighbour, &adjacency});
        }
    }
    m_firstNeighbour[count] = static_cast<uint32_t>(m_neighbours.size());
}

int32_t CAIDayTables::IndexOf(const CProvince* province) const {
    if (!province || !m_lists) return -1;
    const int32_t id = province->GetId();
    // The range test guards the table indexes; the slot test turns away a province object that
    // merely shares an id with the map's own.
    if (id < 0 || id >= m_slots || m_lists->GetProvinceSlot(id) != province) return -1;
    return id;
}

const std::vector<CProvince*>& CAIDayTables::GetClanProvinces(const CLandedTitle* clan) const {
    // Static, so that the returned reference outlives the call.
    static const std::vector<CProvince*> none;
    if (!clan) return none;
    auto it = m_clanProvinces.find(clan);
    return it == m_clanProvinces.end() ? none : it->second;
}

SAINeighbours CAIDayTables::GetLandNeighbours(const CProvince* province) const {
    const int32_t id = IndexOf(province);
    if (id < 0) return {};
    // A province without land neighbours gets two equal pointers but still counts as found.
    const SAINeighbour* base = m_neighbours.data();
    return {base + m_firstNeighbour[static_cast<size_t>(id)],
            base + m_firstNeighbour[static_cast<size_t>(id) + 1], true};
}

const CLandedTitle* CAIDayTables::GetOwnerClan(const CProvince* province) const {
    const int32_t id = IndexOf(province);
    if (id >= 0) return m_ownerClans[static_cast<size_t>(id)];
    // A province outside the tables is asked directly, under the same two validity tests as in
    // Gather.
    const CCharacter* owner = province ? province->GetOwner() : nullptr;
    return IsValidCharacter(owner) && owner->GetClan()->IsValid() ? owner->GetClan() : nullptr;
}

CCharacter* CAIDayTables::GetOwner(const CProvince* province) const {
    const int32_t id = IndexOf(province);
    if (id >= 0) return m_owners[static_cast<size_t>(id)];
    return province ? province->GetOwner() : nullptr;
}
