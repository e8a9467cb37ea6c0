// CBorderingClanCache: the holders of the clans bordering each clan, listed once a day for the first
// parallel pass.
#include "source/characters/borderingclancache.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "brennagardlib/core/random.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// The lists of the caches gone, kept with their room for the next: a cache is built every day, and the
// province and holder lists of each clan made and freed with it were hundreds of allocations a day.
struct SListRoom {
    std::vector<std::vector<int32_t>> provinces;
    std::vector<std::vector<CCharacter*>> holders;
    // The clan of each province's owner, by slot (null for an empty slot), from the one walk over the
    // table.
    std::vector<const CLandedTitle*> owners;
    // The slots of the cache gone.
    std::vector<CBorderingClanCache::SSlot> slots;
    // What the owner's titles say of each slot with an owner, taken in the same walk: the first province
    // they name (-1: none), how many they name (-1: the slot's own is not among them; -2: the first slot
    // names one twice or out of the table).
    std::vector<int32_t> firstTitleIds;
    std::vector<int32_t> titleIdCounts;
    // The union of the patches, by slot.
    std::vector<int32_t> parents;
    // The records of the build under way (see CBorderingClanCache::m_runRecords), by run whether the
    // record is the last build's, and the build's clans.
    std::vector<std::vector<uintptr_t>> records;
    std::vector<uint8_t> sameRuns;
    std::vector<uintptr_t> otherRecord;
    std::vector<const CLandedTitle*> clans;
};

// What the titles of the owner of slot i say of it, into the room's tables: the first province they name
// and how many; -1 when they do not name the slot, -2 (for the owner's first named slot) when they name a
// province twice or one outside the n slots.
void NoteTitleIds(SListRoom& room, const CCharacter* owner, int32_t i, int32_t n) {
    const SProvinceIdRange ids = owner->GetDemesne().GetTitleProvinceIds();
    const int32_t count = static_cast<int32_t>(ids.size());
    room.firstTitleIds[static_cast<size_t>(i)] = count > 0 ? ids.first[0] : -1;
    int32_t& noted = room.titleIdCounts[static_cast<size_t>(i)];
    noted = std::find(ids.begin(), ids.end(), i) != ids.end() ? count : -1;
    if (noted < 0 || ids.first[0] != i) return;
    for (int32_t a = 0; a < count; ++a) {
        if (ids.first[a] < 0 || ids.first[a] >= n ||
            std::find(ids.first + a + 1, ids.last, ids.first[a]) != ids.last)
            noted = -2;
    }
}

SListRoom& ListRoom() {
    thread_local SListRoom room;
    return room;
}

// The province slots of a step of the walk that takes the owners' clans, through a runner and without
// one. A slot's step costs tens of nanoseconds. Through the daily update's runner, which shares out from a
// few dozen steps on, runs of 16 share a map of a thousand provinces out among threads (the walk took
// about a fifth less on 8 threads than in runs of 64, which it left to the calling thread alone); on one
// thread, with no runner, runs of 64 cost less than runs of 16, each with its record and comparison
// (bench/daily_bench.cpp, sections timed in one run).
constexpr size_t SHARED_OWNER_RUN = 16;
constexpr size_t OWNER_RUN = 64;

}  // namespace

CBorderingClanCache::CBorderingClanCache(const IndexRunner& runner) { Build(nullptr, runner); }

CBorderingClanCache::CBorderingClanCache(const std::vector<CCharacter*>& characters,
                                         const IndexRunner& runner) {
    Build(&characters, runner);
}

void CBorderingClanCache::Refresh(const IndexRunner& runner) { Build(nullptr, runner); }

namespace {

// The generations given out (CBorderingClanCache::GetGeneration), and the marks of records that must
// never compare equal to another (see NoteLieges).
std::atomic<uint64_t> g_generations{0};

uintptr_t Word(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

uintptr_t Word(int64_t value) { return static_cast<uintptr_t>(value); }

// The lieges of a chain noted: enough for the walk of CCharacter::IsVassalOf on any sane realm. A longer
// chain (a loop of bad data) is noted with a mark of its own, so that the lists are made again each day.
constexpr int32_t NOTED_LIEGES = 64;

// Notes the owner's titles' provinces and his chain of lieges, as CCharacter::IsVassalOf walks it (to his
// own liege, or a loop), into the record.
void NoteOwner(std::vector<uintptr_t>& record, const CCharacter* owner) {
    const SProvinceIdRange ids = owner->GetDemesne().GetTitleProvinceIds();
    record.push_back(Word(static_cast<int64_t>(ids.size())));
    for (const int32_t id : ids) record.push_back(Word(static_cast<int64_t>(id)));
    const CCharacter* up = owner->GetLiege();
    record.push_back(Word(up));
    for (int32_t steps = 0;; ++steps) {
        const CCharacter* next = up->GetLiege();
        record.push_back(Word(next));
        if (next == up) break;
        if (steps >= NOTED_LIEGES) {
            record.push_back(Word(static_cast<int64_t>(++g_generations)));
            break;
        }
        up = next;
    }
}

}  // namespace

void CBorderingClanCache::Build(const std::vector<CCharacter*>* characters, const IndexRunner& runner) {
    CheckNotInParallelPass("the bordering clans' cache");
    m_everyOwner = characters == nullptr;
    // The clans (of the characters with provinces, or of every province's owner), each with the
    // positions of its provinces from one walk over the province table (instead of one walk per clan).
    // The clans stand in the order of their addresses only to be found again: each clan's list depends on
    // its provinces alone, so the order in which the lists are made does not matter.
    SListRoom& room = ListRoom();
    const CWorldLists* lists = GetWorldLists();
    const int32_t n = lists ? lists->GetProvinceSlotCount() : 0;
    room.owners.assign(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    std::swap(m_slots, room.slots);
    m_slots.assign(room.owners.size(), SSlot{nullptr, nullptr, nullptr, 0});
    room.firstTitleIds.assign(room.owners.size(), -1);
    room.titleIdCounts.assign(room.owners.size(), -1);
    // The owners and their clans, through the runner in runs of SHARED_OWNER_RUN slots (without one, of
    // OWNER_RUN): each reads a province and its owner's record, which other threads' passes touched last.
    // Each run notes what it read in its record, kept apart from the last build's for the comparison (a
    // build in runs of another length finds them changed).
    std::vector<const CLandedTitle*>& owners = room.owners;
    const size_t slots = owners.size();
    const size_t run = runner ? SHARED_OWNER_RUN : OWNER_RUN;
    const size_t runs = (slots + run - 1) / run;
    std::vector<std::vector<uintptr_t>>& records = room.records;
    records.resize(runs);
    room.sameRuns.assign(runs, 0);
    const std::function<void(size_t)> takeOwners = [this, lists, &owners, slots, run, &room, &records,
                                                    n](size_t at) {
        std::vector<uintptr_t>& record = records[at];
        record.clear();
        const size_t end = std::min(slots, (at + 1) * run);
        for (size_t i = at * run; i < end; ++i) {
            const CProvince* province = lists->GetProvinceSlot(static_cast<int32_t>(i));
            record.push_back(Word(province));
            if (!province) continue;
            CCharacter* owner = province->GetOwner();
            owners[i] = owner->GetClan();
            SSlot& slot = m_slots[i];
            if (owner->IsValid()) {
                slot.owner = owner;
                slot.clanLeader = owner->GetClanLeader();
                NoteTitleIds(room, owner, static_cast<int32_t>(i), n);
            }
            if (const CProvinceTemplate* shape = province->GetTemplate()) {
                slot.adjacencies = shape->GetAdjacencies().data();
                slot.adjacencyCount = shape->GetAdjacencyCount();
            }
            record.insert(record.end(),
                          {Word(owner), Word(owners[i]), Word(slot.owner), Word(slot.clanLeader),
                           Word(slot.adjacencies), Word(static_cast<int64_t>(slot.adjacencyCount)),
                           Word(static_cast<int64_t>(room.firstTitleIds[i])),
                           Word(static_cast<int64_t>(room.titleIdCounts[i]))});
            if (slot.owner) {
                record.push_back(Word(static_cast<int64_t>(owner->GetId().GetId())));
                record.push_back(
                    slot.clanLeader ? Word(static_cast<int64_t>(slot.clanLeader->GetId().GetId())) : 0);
                if (room.firstTitleIds[i] == static_cast<int32_t>(i)) NoteOwner(record, owner);
            }
        }
        // Compared here, in the run's own task: read on the calling thread, the records that the other
        // threads wrote cost it more than the comparison itself.
        room.sameRuns[at] = at < m_runRecords.size() && record == m_runRecords[at];
    };
    // A province without a county title or holder gives the shared null records: made here, on this
    // thread, if nothing made them before.
    GetNullCharacter();
    GetNullLandedTitle();
    if (runner) {
        runner(runs, takeOwners);
    } else {
        for (size_t at = 0; at < runs; ++at) takeOwners(at);
    }
    std::vector<const CLandedTitle*>& clans = room.clans;
    clans.clear();
    for (size_t i = 0; !characters && i < slots; ++i) {
        const CLandedTitle* clan = owners[i];
        // Neighbouring slots are mostly of one clan: a repeat is not listed again before the sort.
        if (clan && (clans.empty() || clans.back() != clan)) clans.push_back(clan);
    }
    for (size_t i = 0; characters && i < characters->size(); ++i) {
        const CCharacter* character = (*characters)[i];
        if (character && !character->GetDemesne().GetProvinces().empty())
            clans.push_back(character->GetClan());
    }
    const std::less<const CLandedTitle*> before;
    std::sort(clans.begin(), clans.end(), before);
    clans.erase(std::unique(clans.begin(), clans.end()), clans.end());
    // The rest of the record: the owners whose titles name first a province that is not theirs (their
    // titles and lieges were noted nowhere), and the holder of each clan that the lists may name.
    std::vector<uintptr_t>& other = room.otherRecord;
    other.clear();
    for (size_t i = 0; i < slots; ++i) {
        const CCharacter* owner = m_slots[i].owner;
        const int32_t first = room.firstTitleIds[i];
        if (owner && first != static_cast<int32_t>(i) &&
            (first < 0 || first >= n || m_slots[static_cast<size_t>(first)].owner != owner)) {
            other.push_back(Word(static_cast<int64_t>(i)));
            NoteOwner(other, owner);
        }
    }
    for (const CLandedTitle* clan : clans) {
        const CCharacter* holder = clan->IsValid() ? clan->GetHolder() : nullptr;
        const bool valid = holder && holder->IsValid();
        other.insert(other.end(), {Word(clan), Word(valid ? holder : nullptr),
                                   Word(static_cast<int64_t>(valid ? holder->GetId().GetId() : 0))});
    }
    // Nothing read changed since the lists were made: they stand (a cache of some characters' clans is
    // made anew each time).
    const bool same = m_generation != 0 && m_everyOwner && clans == m_clans && run == m_ownerRun &&
                      records.size() == m_runRecords.size() &&
                      std::find(room.sameRuns.begin(), room.sameRuns.end(), 0) == room.sameRuns.end() &&
                      other == m_otherRecords;
    std::swap(records, m_runRecords);
    std::swap(other, m_otherRecords);
    m_ownerRun = run;
    if (same) return;
    m_generation = ++g_generations;
    std::swap(clans, m_clans);
    const size_t count = m_clans.size();
    if (room.provinces.size() < count) room.provinces.resize(count);
    for (size_t i = 0; i < count; ++i) room.provinces[i].clear();
    m_lists.reserve(count);
    while (m_lists.size() > count) {
        room.holders.push_back(std::move(m_lists.back()));
        m_lists.pop_back();
    }
    while (m_lists.size() < count) {
        if (room.holders.empty()) {
            m_lists.emplace_back();
        } else {
            m_lists.push_back(std::move(room.holders.back()));
            room.holders.pop_back();
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        const CLandedTitle* clan = room.owners[static_cast<size_t>(i)];
        if (!clan) continue;
        const auto it = std::lower_bound(m_clans.begin(), m_clans.end(), clan, before);
        if (it != m_clans.end() && *it == clan)
            room.provinces[static_cast<size_t>(it - m_clans.begin())].push_back(i);
    }
    const std::vector<std::vector<int32_t>>& provinces = room.provinces;
    const std::function<void(size_t)> step = [this, &provinces](size_t i) {
        CDemesne::CollectBorderingClanHolders(m_clans[i], provinces[i], m_lists[i]);
    };
    if (runner) {
        runner(count, step);
    } else {
        for (size_t i = 0; i < count; ++i) step(i);
    }
    BuildPatches();
}

bool CBorderingClanCache::CoversOwner(const CCharacter* owner, const int32_t* firstId,
                                      const int32_t* lastId) const {
    if (!m_everyOwner || firstId == lastId) return false;
    const int32_t id = *firstId;
    return id >= 0 && static_cast<size_t>(id) < m_slots.size() &&
           m_slots[static_cast<size_t>(id)].owner == owner;
}

namespace {

// The root of the slot's set, halving the path on the way.
int32_t PatchRoot(std::vector<int32_t>& parent, int32_t i) {
    while (parent[static_cast<size_t>(i)] != i) {
        parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
        i = parent[static_cast<size_t>(i)];
    }
    return i;
}

// One set of the two slots' sets, rooted at the lower slot.
void JoinPatches(std::vector<int32_t>& parent, int32_t a, int32_t b) {
    a = PatchRoot(parent, a);
    b = PatchRoot(parent, b);
    if (a != b) parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
}

}  // namespace

void CBorderingClanCache::BuildPatches() {
    m_patchesMade = false;
    const int32_t n = static_cast<int32_t>(m_slots.size());
    SListRoom& room = ListRoom();
    std::vector<int32_t>& parent = room.parents;
    parent.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) parent[static_cast<size_t>(i)] = i;
    // A slot joins the other provinces of its owner, which his titles must name exactly, and the bordering
    // provinces whose owners have the same clan leader. Each owner's titles were read in the walk that
    // took the slots (NoteTitleIds): they name exactly his provinces when they name each of them and
    // as many distinct ones; the first they name stands for them all.
    thread_local std::vector<int32_t> slotsOfFirst;
    slotsOfFirst.assign(static_cast<size_t>(n), 0);
    for (int32_t i = 0; i < n; ++i) {
        const SSlot& slot = m_slots[static_cast<size_t>(i)];
        if (!slot.owner) continue;
        const int32_t first = room.firstTitleIds[static_cast<size_t>(i)];
        if (room.titleIdCounts[static_cast<size_t>(i)] < 0 || first < 0 || first >= n ||
            m_slots[static_cast<size_t>(first)].owner != slot.owner)
            return;
        ++slotsOfFirst[static_cast<size_t>(first)];
        JoinPatches(parent, i, first);
        for (int32_t j = 0; j < slot.adjacencyCount; ++j) {
            const int32_t id = slot.adjacencies[j].m_neighbour;
            if (id < 0 || id >= n) continue;
            const SSlot& other = m_slots[static_cast<size_t>(id)];
            if (other.owner && other.clanLeader == slot.clanLeader) JoinPatches(parent, i, id);
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        if (m_slots[static_cast<size_t>(i)].owner && room.firstTitleIds[static_cast<size_t>(i)] == i &&
            slotsOfFirst[static_cast<size_t>(i)] != room.titleIdCounts[static_cast<size_t>(i)])
            return;
    }
    // The patches numbered in the order of their first slots; each lists the owners of the bordering
    // provinces of other clan leaders.
    m_patchOfSlot.assign(static_cast<size_t>(n), -1);
    m_patchSizes.clear();
    m_patchNeighbours.clear();
    for (int32_t i = 0; i < n; ++i) {
        const SSlot& slot = m_slots[static_cast<size_t>(i)];
        if (!slot.owner) continue;
        const int32_t root = PatchRoot(parent, i);
        int32_t& patch = m_patchOfSlot[static_cast<size_t>(i)];
        if (root == i) {
            patch = static_cast<int32_t>(m_patchSizes.size());
            m_patchSizes.push_back(0);
            m_patchNeighbours.emplace_back();
        } else {
            // The root is the lowest slot of the set: numbered already.
            patch = m_patchOfSlot[static_cast<size_t>(root)];
        }
        ++m_patchSizes[static_cast<size_t>(patch)];
        std::vector<CCharacter*>& neighbours = m_patchNeighbours[static_cast<size_t>(patch)];
        for (int32_t j = 0; j < slot.adjacencyCount; ++j) {
            const int32_t id = slot.adjacencies[j].m_neighbour;
            if (id < 0 || id >= n) continue;
            const SSlot& other = m_slots[static_cast<size_t>(id)];
            if (other.owner && other.clanLeader != slot.clanLeader) neighbours.push_back(other.owner);
        }
    }
    const auto byId = [](const CCharacter* a, const CCharacter* b) {
        return a->GetId().GetId() < b->GetId().GetId();
    };
    for (std::vector<CCharacter*>& neighbours : m_patchNeighbours) {
        std::sort(neighbours.begin(), neighbours.end(), byId);
        neighbours.erase(std::unique(neighbours.begin(), neighbours.end()), neighbours.end());
    }
    m_patchesMade = true;
}

const std::vector<CCharacter*>* CBorderingClanCache::FindPatchNeighbours(const CCharacter* owner,
                                                                         const int32_t* firstId,
                                                                         const int32_t* lastId,
                                                                         int32_t maxSize) const {
    if (!m_patchesMade || firstId == lastId) return nullptr;
    const int32_t id = *firstId;
    if (id < 0 || static_cast<size_t>(id) >= m_slots.size() ||
        m_slots[static_cast<size_t>(id)].owner != owner)
        return nullptr;
    const int32_t patch = m_patchOfSlot[static_cast<size_t>(id)];
    if (patch < 0 || m_patchSizes[static_cast<size_t>(patch)] > maxSize) return nullptr;
    return &m_patchNeighbours[static_cast<size_t>(patch)];
}

CBorderingClanCache::~CBorderingClanCache() {
    SListRoom& room = ListRoom();
    for (std::vector<CCharacter*>& list : m_lists) room.holders.push_back(std::move(list));
    room.slots = std::move(m_slots);
}

const std::vector<CCharacter*>* CBorderingClanCache::Find(const CLandedTitle* clan) const {
    const auto it = std::lower_bound(m_clans.begin(), m_clans.end(), clan, std::less<const CLandedTitle*>());
    if (it == m_clans.end() || *it != clan) {
        static const std::vector<CCharacter*> none;
        return m_everyOwner ? &none : nullptr;
    }
    return &m_lists[static_cast<size_t>(it - m_clans.begin())];
}
