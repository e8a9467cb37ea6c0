// CDemesne: the realm around the owner: his direct and realm vassals, the collections over the realm and
// the three neighbour arrays of the first parallel pass.
#include <algorithm>
#include <utility>
#include <vector>

#include "brennagardlib/core/list.h"
#include "source/characters/borderingclancache.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// Realms deeper than this are taken for a loop of bad data by the recursive collections.
constexpr int32_t MAX_REALM_DEPTH = 64;

bool ArrayContains(CCharacter* const* array, const CCharacter* character) {
    if (!character) return false;
    for (; *array; ++array) {
        if (*array == character) return true;
    }
    return false;
}

void CollectProvinces(const CDemesne& demesne, CList<CProvince*>& list, int32_t depth) {
    for (CProvince* province : demesne.GetProvinces()) list.AddTail(province);
    if (depth >= MAX_REALM_DEPTH) return;
    for (const CCharacter* vassal : demesne.GetVassals())
        CollectProvinces(vassal->GetDemesne(), list, depth + 1);
}

void CollectTitles(const CDemesne& demesne, CList<CLandedTitle*>& list, int32_t depth) {
    for (CLandedTitle* title : demesne.GetTitles()) list.AddTail(title);
    if (depth >= MAX_REALM_DEPTH) return;
    for (const CCharacter* vassal : demesne.GetVassals())
        CollectTitles(vassal->GetDemesne(), list, depth + 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Vassals

void CDemesne::AddVassal(CCharacter* vassal) {
    if (vassal && vassal != m_owner && !VectorContains(m_vassals, vassal)) m_vassals.push_back(vassal);
}

void CDemesne::RebuildVassals() {
    m_vassals.clear();
    for (const CLandedTitle* title : m_titles) {
        for (const std::vector<CLandedTitle*>* vassalTitles :
             {&title->GetDeFactoVassals(), &title->GetDeJureVassals()}) {
            for (const CLandedTitle* vassalTitle : *vassalTitles) {
                CCharacter* holder = vassalTitle->GetHolder();
                if (!holder->IsValid() || holder == m_owner || holder->GetLiege() != m_owner) continue;
                if (!VectorContains(m_vassals, holder)) m_vassals.push_back(holder);
            }
        }
    }
}

void CDemesne::RebuildAllVassals() {
    m_realmVassals = m_vassals;
    for (size_t i = 0; i < m_realmVassals.size(); ++i) {
        for (CCharacter* vassal : m_realmVassals[i]->GetDemesne().m_vassals) {
            if (vassal != m_owner && !VectorContains(m_realmVassals, vassal))
                m_realmVassals.push_back(vassal);
        }
    }
}

void CDemesne::RebuildRealmVassals(bool beforeStart) {
    const CWorldContext* world = GetWorldContext();
    const CWorldLists* lists = GetWorldLists();
    if (!world || !lists || !lists->IsRealmRebuildEnabled() || !(beforeStart || world->IsGameStarted()))
        return;
    RebuildVassals();
    std::vector<CCharacter*> work;
    work.reserve(2048);
    work = m_vassals;
    for (size_t i = 0; i < work.size(); ++i) {
        CDemesne& demesne = work[i]->GetDemesne();
        demesne.RebuildVassals();
        for (CCharacter* vassal : demesne.m_vassals) {
            if (vassal != m_owner && !VectorContains(work, vassal)) work.push_back(vassal);
        }
    }
    for (CCharacter* vassal : work) vassal->GetDemesne().RebuildAllVassals();
    RebuildAllVassals();
    m_owner->SetClan(m_owner->FindClan());
}

void CDemesne::CollectDirectVassals(bool includeCourtResidents, CList<CCharacter*>& list) const {
    for (const CLandedTitle* title : m_titles) {
        for (const CLandedTitle* vassalTitle : title->GetDeFactoVassals()) {
            CCharacter* holder = vassalTitle->GetHolder();
            if (holder == m_owner || !holder->IsValid() || holder->GetLiege() != m_owner) continue;
            if (list.Contains(holder)) continue;
            if (!includeCourtResidents && holder->GetHost() == m_owner) continue;
            list.AddTail(holder);
        }
    }
}

void CDemesne::CollectProvincesRecursive(CList<CProvince*>& list) const { CollectProvinces(*this, list, 0); }

void CDemesne::CollectTitlesRecursive(CList<CLandedTitle*>& list) const { CollectTitles(*this, list, 0); }

// ---------------------------------------------------------------------------------------------------------
// Neighbours

// The provinces one collection has visited: a stamp per province slot, the collection's own stamp marking
// the visited ones, so that a new collection takes the next stamp instead of clearing the whole table (a
// landed character's three collections each day would otherwise clear it three times).
class CDemesne::CVisitedProvinces {
public:
    // Starts a collection over n province slots, with none visited.
    void Begin(int32_t n) {
        if (m_stamps.size() != static_cast<size_t>(n) || m_stamp == UINT32_MAX) {
            m_stamps.assign(static_cast<size_t>(n), 0);
            m_stamp = 0;
        }
        ++m_stamp;
    }
    int32_t GetSlotCount() const { return static_cast<int32_t>(m_stamps.size()); }
    bool Has(int32_t id) const { return id >= 0 && id < GetSlotCount() && m_stamps[id] == m_stamp; }
    void Add(int32_t id) {
        if (id >= 0 && id < GetSlotCount()) m_stamps[id] = m_stamp;
    }

private:
    std::vector<uint32_t> m_stamps;
    uint32_t m_stamp = 0;
};

// The state of one collection: the world's provinces, the visited ones, the array written and its count.
struct CDemesne::SNeighbourScan {
    const CWorldLists& lists;
    CVisitedProvinces& visited;
    CCharacter** array;
    int32_t count;
    int32_t depth;
    // The day's province slots (CBorderingClanCache::GetSlots), when the scan has them.
    const CBorderingClanCache::SSlot* slots = nullptr;
    int32_t slotCount = 0;

    // The owner of the province slot, null for an empty slot or an owner that is not valid.
    CCharacter* OwnerAt(int32_t id) const {
        if (slots) return id >= 0 && id < slotCount ? slots[id].owner : nullptr;
        const CProvince* province = lists.GetProvinceSlot(id);
        CCharacter* owner = province ? province->GetOwner() : nullptr;
        return owner && owner->IsValid() ? owner : nullptr;
    }
    // The clan leader of the slot's owner `other` (OwnerAt's answer).
    CCharacter* ClanLeaderAt(int32_t id, const CCharacter* other) const {
        return slots ? slots[id].clanLeader : other->GetClanLeader();
    }
    // The adjacency records of the slot's province template; none for an empty slot or one without.
    std::pair<const CAdjacency*, const CAdjacency*> AdjacenciesAt(int32_t id) const {
        if (slots) {
            if (id < 0 || id >= slotCount) return {nullptr, nullptr};
            return {slots[id].adjacencies, slots[id].adjacencies + slots[id].adjacencyCount};
        }
        const CProvince* province = lists.GetProvinceSlot(id);
        const CProvinceTemplate* shape = province ? province->GetTemplate() : nullptr;
        if (!shape) return {nullptr, nullptr};
        const std::vector<CAdjacency>& records = shape->GetAdjacencies();
        return {records.data(), records.data() + records.size()};
    }
    bool IsVisited(int32_t id) const { return visited.Has(id); }
    void Visit(int32_t id) { visited.Add(id); }
    void Add(CCharacter* character) {
        for (int32_t i = 0; i < count; ++i) {
            if (array[i] == character) return;
        }
        // The array has a slot per province and a character is added at most once per visited province.
        if (count < visited.GetSlotCount()) array[count++] = character;
    }
};

void CDemesne::CollectNeighbours(SNeighbourScan& scan, const CDemesne& demesne, bool useClanLeader,
                                 bool followClan) const {
    if (scan.depth >= MAX_REALM_DEPTH) return;
    const CCharacter* owner = demesne.m_owner;
    const CCharacter* ownerLeader = followClan ? owner->GetClanLeader() : nullptr;
    for (const int32_t id : demesne.GetTitleProvinceIds()) {
        if (scan.IsVisited(id)) continue;
        scan.Visit(id);
        const auto [first, last] = scan.AdjacenciesAt(id);
        for (const CAdjacency* adjacency = first; adjacency != last; ++adjacency) {
            const int32_t neighbourId = adjacency->m_neighbour;
            CCharacter* other = scan.OwnerAt(neighbourId);
            if (!other || other == owner || other == m_owner || scan.IsVisited(neighbourId)) continue;
            const bool inside =
                followClan ? scan.ClanLeaderAt(neighbourId, other) == ownerLeader : other->IsVassalOf(owner);
            if (inside) {
                ++scan.depth;
                CollectNeighbours(scan, other->GetDemesne(), useClanLeader, followClan);
                --scan.depth;
            } else {
                scan.Add(useClanLeader ? scan.ClanLeaderAt(neighbourId, other) : other);
                scan.Visit(neighbourId);
            }
        }
    }
}

void CDemesne::CollectBorderingClanHolders(SNeighbourScan& scan, const CLandedTitle* clan,
                                           const std::vector<int32_t>& provinces) {
    // A character outside every clan borders none.
    if (!clan->IsValid()) return;
    for (const int32_t i : provinces) {
        const CProvince* province = scan.lists.GetProvinceSlot(i);
        if (!province) continue;
        scan.Visit(i);
        const CProvinceTemplate* provinceTemplate = province->GetTemplate();
        if (!provinceTemplate) continue;
        for (int32_t j = 0; j < provinceTemplate->GetAdjacencyCount(); ++j) {
            const int32_t neighbourId = provinceTemplate->GetNeighbour(j);
            if (scan.IsVisited(neighbourId)) continue;
            const CProvince* neighbour = scan.lists.GetProvinceSlot(neighbourId);
            if (!neighbour) continue;
            const CLandedTitle* other = neighbour->GetOwner()->GetClan();
            if (other == clan || !other->IsValid()) continue;
            CCharacter* holder = other->GetHolder();
            if (holder->IsValid()) scan.Add(holder);
            scan.Visit(neighbourId);
        }
    }
}

void CDemesne::ListClanProvinces(const CLandedTitle* clan, std::vector<int32_t>& provinces) {
    provinces.clear();
    const CWorldLists* lists = GetWorldLists();
    const int32_t n = lists ? lists->GetProvinceSlotCount() : 0;
    for (int32_t i = 0; i < n; ++i) {
        const CProvince* province = lists->GetProvinceSlot(i);
        if (province && province->GetOwner()->GetClan() == clan) provinces.push_back(i);
    }
}

void CDemesne::CollectBorderingClanHolders(const CLandedTitle* clan, const std::vector<int32_t>& provinces,
                                           std::vector<CCharacter*>& holders) {
    holders.clear();
    const CWorldLists* lists = GetWorldLists();
    const int32_t n = lists ? lists->GetProvinceSlotCount() : 0;
    if (n <= 0) return;
    // The same scan as UpdateNeighbours', into a thread's array of the same room kept from call to call;
    // the list gets only the holders found. A list of the province table's size per clan, made and freed
    // every day, had the allocator hand its memory back to the system and fault it in again daily.
    thread_local CVisitedProvinces visited;
    thread_local std::vector<CCharacter*> room;
    visited.Begin(n);
    if (room.size() < static_cast<size_t>(n)) room.resize(static_cast<size_t>(n));
    SNeighbourScan scan{*lists, visited, room.data(), 0, 0};
    CollectBorderingClanHolders(scan, clan, provinces);
    holders.assign(room.begin(), room.begin() + scan.count);
}

void CDemesne::ReserveNeighbourArrays(int32_t capacity) {
    if (m_neighbourCapacity >= capacity) return;
    if (m_neighbourCapacity > 0) delete[] m_neighbours;
    // One block for the three arrays, left unwritten but for the terminators: the arrays are read up to
    // their terminators.
    const size_t room = static_cast<size_t>(capacity);
    CCharacter** block = new CCharacter*[3 * room];
    m_neighbours = block;
    m_borderingClanHolders = block + room;
    m_realmNeighbourLeaders = block + 2 * room;
    for (CCharacter** array : {m_neighbours, m_borderingClanHolders, m_realmNeighbourLeaders})
        array[0] = nullptr;
    m_neighbourCount = m_borderingClanHolderCount = m_realmNeighbourLeaderCount = 0;
    m_neighbourCapacity = capacity;
}

void CDemesne::UpdateNeighbours(const CBorderingClanCache* borderingClans) {
    const CWorldLists* lists = GetWorldLists();
    if (m_provinces.empty() || !lists) return;
    const int32_t n = lists->GetProvinceSlotCount();
    if (n <= 0) return;
    // The scans write into a thread's room of the province table's size (a neighbour a province at the
    // most), kept from call to call; the demesne's own arrays get only what was found, and grow when a
    // list outgrows them. Arrays of the province table's size in every landed character made the first
    // day fault in tens of megabytes of a large world and spread the lists over as many pages.
    // The arrays stand when they were made from the generation of the day's lists and it covers what
    // the scans read for him: nothing they read changed since.
    const SProvinceIdRange ids = GetTitleProvinceIds();
    const uint64_t generation = borderingClans && borderingClans->CoversOwner(m_owner, ids.first, ids.last)
                                    ? borderingClans->GetGeneration()
                                    : 0;
    if (generation != 0 && generation == m_neighbourGeneration) return;
    const size_t room = static_cast<size_t>(n);
    thread_local CVisitedProvinces visited;
    thread_local std::vector<CCharacter*> found;
    if (found.size() < 3 * room) found.resize(3 * room);
    CCharacter** const scratch[3] = {found.data(), found.data() + room, found.data() + 2 * room};
    int32_t counts[3] = {0, 0, 0};
    const std::vector<CBorderingClanCache::SSlot>* slots =
        borderingClans ? &borderingClans->GetSlots() : nullptr;
    auto collect = [&](int which, auto&& fill) {
        visited.Begin(n);
        SNeighbourScan scan{*lists, visited, scratch[which], 0, 0};
        if (slots) {
            scan.slots = slots->data();
            scan.slotCount = static_cast<int32_t>(slots->size());
        }
        fill(scan);
        counts[which] = scan.count;
    };
    // The scan along the clan's land finds the same for every member in one patch of it: the day's lists
    // give it when they have the patch.
    const std::vector<CCharacter*>* patch =
        borderingClans ? borderingClans->FindPatchNeighbours(m_owner, ids.first, ids.last, MAX_REALM_DEPTH)
                       : nullptr;
    if (patch && patch->size() <= room) {
        std::copy(patch->begin(), patch->end(), scratch[0]);
        counts[0] = static_cast<int32_t>(patch->size());
    } else {
        collect(0, [&](SNeighbourScan& scan) { CollectNeighbours(scan, *this, false, true); });
    }
    // The day's lists hold the list of the clan when the pass has them (the same scan, made once a clan).
    const std::vector<CCharacter*>* cached =
        borderingClans ? borderingClans->Find(m_owner->GetClan()) : nullptr;
    if (cached && cached->size() <= room) {
        std::copy(cached->begin(), cached->end(), scratch[1]);
        counts[1] = static_cast<int32_t>(cached->size());
    } else {
        thread_local std::vector<int32_t> clanProvinces;
        ListClanProvinces(m_owner->GetClan(), clanProvinces);
        collect(1, [&](SNeighbourScan& scan) {
            CollectBorderingClanHolders(scan, m_owner->GetClan(), clanProvinces);
        });
    }
    collect(2, [&](SNeighbourScan& scan) { CollectNeighbours(scan, *this, true, false); });
    // Room for the longest list and its terminator, with some to spare so that a list growing by one does
    // not move the arrays again.
    const int32_t most = std::max({counts[0], counts[1], counts[2]});
    if (most + 1 > m_neighbourCapacity) ReserveNeighbourArrays(most + 1 + (most + 1) / 2);
    // In the order of their ids: the scans meet them in the order of the demesne's titles, which a loaded
    // game lists otherwise than the game that gained them, and the arrays are walked, drawn from and saved.
    const auto byId = [](const CCharacter* a, const CCharacter* b) {
        return a->GetId().GetId() < b->GetId().GetId();
    };
    CCharacter** const arrays[3] = {m_neighbours, m_borderingClanHolders, m_realmNeighbourLeaders};
    int32_t* const ownCounts[3] = {&m_neighbourCount, &m_borderingClanHolderCount,
                                   &m_realmNeighbourLeaderCount};
    for (int i = 0; i < 3; ++i) {
        std::sort(scratch[i], scratch[i] + counts[i], byId);
        std::copy(scratch[i], scratch[i] + counts[i], arrays[i]);
        arrays[i][counts[i]] = nullptr;
        *ownCounts[i] = counts[i];
    }
    m_neighbourGeneration = generation;
}

bool CDemesne::IsNeighbour(const CCharacter* character) const {
    return ArrayContains(m_neighbours, character);
}

bool CDemesne::IsBorderingClanHolder(const CCharacter* character) const {
    return ArrayContains(m_borderingClanHolders, character);
}

bool CDemesne::BordersClan(const CLandedTitle* clan) const {
    for (CCharacter* const* entry = m_borderingClanHolders; *entry; ++entry) {
        if ((*entry)->GetClan() == clan) return true;
    }
    return false;
}

bool CDemesne::IsRealmNeighbourLeader(const CCharacter* character) const {
    return ArrayContains(m_realmNeighbourLeaders, character);
}
