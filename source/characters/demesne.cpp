// CDemesne: a character's realm: its save block, armies, titles in rank order, court lists, provinces with
// the seat first, and the hand-over on death.
#include "source/characters/demesne.h"

#include <algorithm>
#include <set>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/unit.h"
#include "source/military/unitagentevents.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// The array every demesne's neighbours start on: permanently empty, never written.
CCharacter* g_emptyNeighbours[1] = {nullptr};

template <typename T>
void AddOnce(CList<T*>& list, T* entry) {
    if (entry && !list.Contains(entry)) list.AddTail(entry);
}

// The key of the titles' changed mark (a word that is no keyword).
const char* const TITLES_DIRTY_KEY = "titles_dirty";
// The three neighbour arrays, as lists of character ids (words that are no keywords).
const char* const NEIGHBOUR_KEYS[3] = {"neighbours", "bordering_clan_holders", "realm_neighbour_leaders"};
// The order of the held titles, as indexes of the landed titles.
const char* const TITLE_ORDER_KEY = "title_order";
const char* const NEIGHBOUR_WHATS[3] = {"neighbour", "bordering clan holder", "realm neighbour leader"};

// The characters of the manager's world that the pending ids name, appended to the list; ids that name
// none are logged and dropped.
void ResolvePending(std::vector<SReadId>& pending, CList<CCharacter*>& list, const CCharacter* owner,
                    const char* what, const CCharacterManager& characters) {
    for (const SReadId& reference : pending) {
        CCharacter* character = characters.FindHeld(reference.m_id);
        if (character) {
            list.AddTail(character);
        } else {
            characters.LogDroppedReference(what,
                                           "the court of character " + std::to_string(owner->GetId().GetId()),
                                           reference.m_id, reference.m_line);
        }
    }
    pending.clear();
}

}  // namespace

CDemesne::CDemesne(CCharacter* owner)
    : m_owner(owner),
      m_neighbours(g_emptyNeighbours),
      m_borderingClanHolders(g_emptyNeighbours),
      m_realmNeighbourLeaders(g_emptyNeighbours) {}

CDemesne::~CDemesne() {
    Clear();
    // The three arrays share one block, which starts with the first.
    if (m_neighbourCapacity > 0) delete[] m_neighbours;
}

// ---------------------------------------------------------------------------------------------------------
// Save block

namespace {

const CDemesne& Self(const CPersistent& record) { return static_cast<const CDemesne&>(record); }

const CRecordRegistration DEMESNE_RECORD({"demesne", &CDemesne::Table, []() -> std::unique_ptr<CPersistent> {
                                              return std::make_unique<CDemesne>(nullptr);
                                          }});

}  // namespace

// One neighbour array (0 the neighbours, 1 the bordering clan holders, 2 the realm neighbour leaders) as a
// list of character ids, written when it lists anyone; read into ids that wait for ResolveReferences.
template <int WHICH>
SRecordField CDemesne::NeighbourField() {
    struct SNeighbourField {
        static void Read(CParser& p, CDemesne& r) {
            const int32_t line = p.GetLineNumber();
            std::vector<int> ids;
            if (!p.ReadIntList(ids)) return;
            std::vector<SReadId>& pending = r.m_pendingNeighbours[WHICH];
            pending.clear();
            for (int id : ids) {
                SReadId reference;
                reference.m_id = CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(id));
                reference.m_line = line;
                pending.push_back(reference);
            }
        }
        static void Write(CWriter& w, int key, const CDemesne& r) {
            const CDemesne& demesne = r;
            const CCharacter* const* array = WHICH == 0   ? demesne.m_neighbours
                                             : WHICH == 1 ? demesne.m_borderingClanHolders
                                                          : demesne.m_realmNeighbourLeaders;
            std::vector<int> ids;
            for (const CCharacter* const* at = array; *at; ++at)
                ids.push_back(static_cast<int>((*at)->GetId().GetId()));
            w.WriteIntList(key, ids);
        }
    };
    return RecordCustom<SNeighbourField>(GetTokenId(NEIGHBOUR_KEYS[WHICH]), RECORD_FORM_BLOCK,
                                         [](const CPersistent& r) {
                                             const CDemesne& demesne = Self(r);
                                             return (WHICH == 0   ? demesne.m_neighbourCount
                                                     : WHICH == 1 ? demesne.m_borderingClanHolderCount
                                                                  : demesne.m_realmNeighbourLeaderCount) > 0;
                                         });
}

SRecordTable CDemesne::Table() {
    typedef CDemesne D;
    // The courtiers or those abroad, under the list's key: an id each, read as ids that wait for the
    // link pass (a filled record names none).
    struct SPeopleHandlers {
        static void Read(CParser& p, CDemesne& r) {
            D& demesne = r;
            const bool courtier = p.GetKeyId() == TOKEN_COURTIER;
            SReadId reference;
            if (p.ReadId(reference))
                (courtier ? demesne.m_pendingCourtiers : demesne.m_pendingAbroad).push_back(reference);
        }
        static void Write(CWriter& w, int key, const CDemesne& r) {
            const D& demesne = r;
            for (CCharacter* character : key == TOKEN_COURTIER ? demesne.m_courtiers : demesne.m_abroad)
                w.WriteId(key, character->GetId());
        }
    };
    static constexpr SRecordHandlers PEOPLE = RecordHandlers<SPeopleHandlers>();
    struct SArmyField {
        static void Read(CParser& p, CDemesne& r) {
            if (CArmy* army = CArmy::ReadSaved(p)) r.AddUnit(army);
        }
        static void Write(CWriter& w, int key, const CDemesne& r) {
            for (CUnit* unit : r.m_army) {
                if (unit->IsSavedWithOwner()) w.WriteObject(key, *unit);
            }
        }
    };
    struct SCapitalField {
        static void Read(CParser& p, CDemesne& r) {
            int32_t index = 0;
            if (!p.ReadInt(index)) return;
            D& demesne = r;
            CLandedTitle* capital = GetTitleDatabase()->GetLandedTitleByIndex(index);
            if (capital->IsValid()) {
                demesne.m_capital = capital;
            } else {
                demesne.LogUnknownTitle(p, "capital", std::to_string(index));
            }
        }
        static void Write(CWriter& w, int key, const CDemesne& r) {
            w.WriteInt(key, r.GetSeatTitle()->GetIndex());
        }
    };
    struct SOldHoldingField {
        static void Read(CParser& p, CDemesne& r) {
            std::string key;
            if (!p.ReadString(key)) return;
            D& demesne = r;
            CLandedTitle* title = GetTitleDatabase()->GetLandedTitle(key);
            if (title->IsValid()) {
                demesne.m_oldHoldings.AddTail(title);
                demesne.CountTitles();
            } else {
                demesne.LogUnknownTitle(p, "old holding", key);
            }
        }
        static void Write(CWriter& w, int key, const CDemesne& r) {
            for (CLandedTitle* title : r.m_oldHoldings) w.WriteString(key, title->GetTag());
        }
        static void Fill(CDemesne& r, const CId& reference) {
            D& demesne = r;
            demesne.m_oldHoldings.AddTail(GetCharacterById(reference)->GetClan());
            demesne.CountTitles();
        }
    };
    struct STitleOrderField {
        static void Read(CParser& p, CDemesne& r) { p.ReadIntList(r.m_readTitleOrder); }
        static void Write(CWriter& w, int key, const CDemesne& r) {
            std::vector<int> order;
            for (const CLandedTitle* title : r.m_titles) order.push_back(title->GetIndex());
            w.WriteIntList(key, order);
        }
    };
    struct STitlesDirtyField {
        static void Read(CParser& p, CDemesne& r) { p.ReadBool(r.m_titlesDirtyRead); }
        static void Write(CWriter& w, int key, const CPersistent&) { w.WriteBool(key, true); }
    };
    static const SRecordField FIELDS[] = {
        RecordField<&D::m_warExhaustion>(TOKEN_WAR_EXHAUSTION, &WhenSet<&D::m_warExhaustion>),
        RecordCustom(TOKEN_COURTIER, RECORD_FORM_ANY, PEOPLE),
        RecordCustom(TOKEN_ABROAD, RECORD_FORM_ANY, PEOPLE),
        // The armies saved with their owner, a block each.
        RecordCustom<SArmyField>(TOKEN_ARMY, RECORD_FORM_BLOCK),
        // The seat by its index in the landed titles; an index of no title is logged and dropped.
        RecordCustom<SCapitalField>(TOKEN_CAPITAL, RECORD_FORM_VALUE,
                                    [](const CPersistent& r) { return Self(r).GetSeatTitle()->IsValid(); }),
        // Mended: a key that names no title was kept as the null title and written back as its key.
        RecordCustom<SOldHoldingField>(TOKEN_OLD_HOLDING, RECORD_FORM_VALUE),
        // Titles changed since their lines of succession were last drawn up: the next day draws them anew.
        // A word that is no keyword, read into the mark that takes effect when the load is done.
        NeighbourField<0>(),
        NeighbourField<1>(),
        NeighbourField<2>(),
        RecordCustom<STitleOrderField>(GetTokenId(TITLE_ORDER_KEY), RECORD_FORM_BLOCK,
                                       [](const CPersistent& r) { return !Self(r).HasLinkedTitleOrder(); }),
        RecordCustom<STitlesDirtyField>(GetTokenId(TITLES_DIRTY_KEY), RECORD_FORM_ANY,
                                        &WhenSet<&D::m_titlesDirty>),
    };
    return RecordTable(FIELDS);
}

void CDemesne::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CDemesne::ReadField(CParser& parser, int keyId) {
    // Keys the record does not know are passed over without a message.
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CDemesne>())) parser.SkipValue();
}

void CDemesne::ResolveReferences(const CCharacterManager& characters) {
    ResolvePending(m_pendingCourtiers, m_courtiers, m_owner, "courtier", characters);
    SyncCourtierArray();
    ResolvePending(m_pendingAbroad, m_abroad, m_owner, "character abroad", characters);
    ResolveNeighbours(characters);
}

void CDemesne::ResolveNeighbours(const CCharacterManager& characters) {
    size_t most = 0;
    for (const std::vector<SReadId>& pending : m_pendingNeighbours) most = std::max(most, pending.size());
    if (most == 0) return;
    // Room for the longest list read and its terminator (UpdateNeighbours grows it when a list outgrows it).
    ReserveNeighbourArrays(static_cast<int32_t>(most) + 1);
    m_neighbourGeneration = 0;
    CCharacter** arrays[3] = {m_neighbours, m_borderingClanHolders, m_realmNeighbourLeaders};
    int32_t* counts[3] = {&m_neighbourCount, &m_borderingClanHolderCount, &m_realmNeighbourLeaderCount};
    for (int i = 0; i < 3; ++i) {
        int32_t count = 0;
        for (const SReadId& reference : m_pendingNeighbours[i]) {
            // The scans may list the null character (a neighbour without a clan leader): it is saved as -1.
            CCharacter* character = reference.m_id.GetId() == GetNullCharacter()->GetId().GetId()
                                        ? GetNullCharacter()
                                        : characters.FindHeld(reference.m_id);
            if (character) {
                arrays[i][count++] = character;
            } else {
                characters.LogDroppedReference(
                    NEIGHBOUR_WHATS[i],
                    "the neighbours of character " + std::to_string(m_owner->GetId().GetId()), reference.m_id,
                    reference.m_line);
            }
        }
        arrays[i][count] = nullptr;
        *counts[i] = count;
        m_pendingNeighbours[i].clear();
    }
}

void CDemesne::LogUnknownTitle(const CParser& parser, const char* what, const std::string& value) const {
    Log("demesne", __LINE__, LOGCAT_ERROR)
        << "The " << what << " " << value << " of character " << m_owner->GetId().GetId()
        << " names no landed title, dropped, in file " << parser.GetFileName() << " : "
        << parser.GetLineNumber() << std::endl;
}

// ---------------------------------------------------------------------------------------------------------
// Units

void CDemesne::TakeFromOwner(CUnit* unit) {
    CCharacter* owner = unit->GetOwner();
    if (owner->IsValid() && owner->GetDemesne().m_army.Remove(unit)) NotifyUnitReleased(unit);
}

void CDemesne::AddUnit(CUnit* unit) {
    if (!unit) return;
    TakeFromOwner(unit);
    AddOnce(m_army, unit);
    unit->SetOwner(m_owner);
}

void CDemesne::RemoveUnit(CUnit* unit) {
    m_army.Remove(unit);
    // The agent that commanded the army lets go of it.
    NotifyUnitReleased(unit);
}

// ---------------------------------------------------------------------------------------------------------
// Titles

int32_t CDemesne::GetRankValue(const CLandedTitle* title) {
    return title->GetTier() * 1000 + title->GetDignity();
}

void CDemesne::InsertTitleByRank(CList<CLandedTitle*>& list, CLandedTitle* title) {
    const int32_t rank = GetRankValue(title);
    CListNode<CLandedTitle*>* behind = list.GetTail();
    while (behind && (behind->IsRemoved() || GetRankValue(behind->GetValue()) < rank)) {
        behind = behind->GetPrevious();
    }
    if (!behind) {
        list.AddHead(title);
        return;
    }
    // The list has no insertion in the middle: the part behind the place is appended again.
    std::vector<CLandedTitle*> tail;
    for (CListNode<CLandedTitle*>* node = behind->GetNext(); node; node = node->GetNext()) {
        if (!node->IsRemoved()) tail.push_back(node->GetValue());
    }
    for (CLandedTitle* moved : tail) list.Remove(moved);
    list.AddTail(title);
    for (CLandedTitle* moved : tail) list.AddTail(moved);
}

void CDemesne::AddTitle(CLandedTitle* title) {
    if (!title || !title->IsValid() || m_titles.Contains(title)) return;
    InsertTitleByRank(m_titles, title);
    CountTitles();
    RebuildProvinces();
    // A holder of a landed title is playable; this also holds for titles read from a save.
    if (m_owner) m_owner->SetPlayable(true);
    // His AI weighs his world anew with the next daily update; his modifier totals (which his titles, the
    // provinces and the primary title feed) are built anew before it, as a game loaded today has them.
    if (m_owner) {
        m_owner->GetAIData().SetDirty();
        m_owner->MarkModifiersDirty();
    }
}

void CDemesne::RemoveTitle(CLandedTitle* title) {
    if (!m_titles.Remove(title)) return;
    CountTitles();
    RebuildProvinces();
    // Vassals are held through titles: with the last one they go at once (a loaded game lists none for
    // him), not at the next rebuild of a realm that may never reach him.
    if (!HasTitles()) {
        m_vassals.clear();
        m_realmVassals.clear();
    }
    if (m_owner && !HasTitles()) m_owner->SetPlayable(false);
    if (m_owner) {
        m_owner->GetAIData().SetDirty();
        m_owner->MarkModifiersDirty();
    }
}

void CDemesne::AddOldHolding(CLandedTitle* title) {
    if (!title || !title->IsValid() || m_oldHoldings.Contains(title)) return;
    InsertTitleByRank(m_oldHoldings, title);
    CountTitles();
    // Without held titles the provinces are those of the old holdings: they are listed now, as a load's
    // rebuild would list them, and not only at the next change of titles.
    if (!HasTitles()) RebuildProvinces();
}

CLandedTitle* CDemesne::GetFirstOldHolding() const {
    for (CLandedTitle* title : m_oldHoldings) return title;
    return GetNullLandedTitle();
}

bool CDemesne::HoldsTitle(const CLandedTitle* title) const {
    return m_titles.Contains(const_cast<CLandedTitle*>(title));
}

int32_t CDemesne::GetTitleWeight() const {
    int32_t weight = 0;
    for (const CLandedTitle* title : m_titles) {
        weight += title->GetTier();
        for (const CLandedTitle* vassal : title->GetDeFactoVassals()) weight += vassal->GetTier();
    }
    return weight;
}

void CDemesne::MoveTitlesToOldHoldings() {
    if (!HasTitles()) return;
    m_oldHoldings = std::move(m_titles);
    m_titles.Clear();
    CountTitles();
}

void CDemesne::CountTitles() {
    m_titleCount = m_titles.GetLiveCount();
    int32_t named = 0;
    for (const CLandedTitle* title : m_titles) named += title->GetProvince() != 0 ? 1 : 0;
    m_titleProvinceIds.reset(named > 0 ? new int32_t[static_cast<size_t>(named)] : nullptr);
    m_titleProvinceIdCount = 0;
    for (const CLandedTitle* title : m_titles) {
        if (title->GetProvince() != 0) m_titleProvinceIds[m_titleProvinceIdCount++] = title->GetProvince();
    }
    m_primaryTitle = nullptr;
    for (CLandedTitle* title : m_titles) {
        m_primaryTitle = title;
        break;
    }
    if (!m_primaryTitle) {
        for (CLandedTitle* title : m_oldHoldings) {
            m_primaryTitle = title;
            break;
        }
    }
    m_primaryEmperorTier = m_primaryTitle && m_primaryTitle->IsEmperorTier() && m_primaryTitle->IsValid();
}

bool CDemesne::HasLinkedTitleOrder() const {
    // The order linking gives: the titles taken by rank in the order of the title table.
    std::vector<CLandedTitle*> byIndex;
    for (CLandedTitle* title : m_titles) byIndex.push_back(title);
    if (byIndex.size() < 2) return true;
    std::sort(byIndex.begin(), byIndex.end(),
              [](const CLandedTitle* a, const CLandedTitle* b) { return a->GetIndex() < b->GetIndex(); });
    CList<CLandedTitle*> linked;
    for (CLandedTitle* title : byIndex) InsertTitleByRank(linked, title);
    auto held = m_titles.begin();
    for (CLandedTitle* title : linked) {
        if (held == m_titles.end() || *held != title) return false;
        ++held;
    }
    return held == m_titles.end();
}

void CDemesne::ApplyReadTitleOrder() {
    if (m_readTitleOrder.empty()) return;
    // The titles the order names first, in its order; any other held title (a save edited by hand)
    // joins them by rank. An index of a title he does not hold names nothing to move.
    std::vector<CLandedTitle*> held;
    for (CLandedTitle* title : m_titles) held.push_back(title);
    CList<CLandedTitle*> ordered;
    for (const int index : m_readTitleOrder) {
        CLandedTitle* title = GetTitleDatabase()->GetLandedTitleByIndex(index);
        if (title->IsValid() && std::find(held.begin(), held.end(), title) != held.end() &&
            !ordered.Contains(title))
            ordered.AddTail(title);
    }
    for (CLandedTitle* title : held) {
        if (!ordered.Contains(title)) InsertTitleByRank(ordered, title);
    }
    m_readTitleOrder.clear();
    m_titles = std::move(ordered);
    CountTitles();
    RebuildProvinces();
}

// ---------------------------------------------------------------------------------------------------------
// Provinces and seat

void CDemesne::AddProvince(CProvince* province) {
    if (province && std::find(m_provinces.begin(), m_provinces.end(), province) == m_provinces.end()) {
        m_provinces.push_back(province);
        NoteSeat();
    }
}

void CDemesne::RemoveProvince(CProvince* province) {
    m_provinces.erase(std::remove(m_provinces.begin(), m_provinces.end(), province), m_provinces.end());
    NoteSeat();
}

void CDemesne::NoteSeat() { m_seatProvinceId = m_provinces.empty() ? 0 : m_provinces.front()->GetId(); }

CLandedTitle* CDemesne::GetSeatTitle() const {
    if (HasTitles()) {
        return m_provinces.empty() ? GetNullLandedTitle() : m_provinces.front()->GetCountyTitle();
    }
    for (CLandedTitle* title : m_oldHoldings) {
        if (title->GetProvince() > 0) return title;
    }
    return GetNullLandedTitle();
}

void CDemesne::RebuildProvinces() {
    // Without a province table (a world without provinces) there is nothing to look the titles up in.
    const CWorldLists* lists = GetWorldLists();
    if (!lists || lists->GetProvinceSlotCount() == 0) return;
    const CLandedTitle* seat = GetSeatTitle();
    m_provinces.clear();
    const CList<CLandedTitle*>& titles = HasTitles() ? m_titles : m_oldHoldings;
    for (const CLandedTitle* title : titles) {
        if (title->GetProvince() <= 0) continue;
        CProvince* province = lists->FindProvince(title->GetProvince());
        if (!province) continue;
        if (title == seat) {
            m_provinces.insert(m_provinces.begin(), province);
        } else {
            m_provinces.push_back(province);
        }
    }
    NoteSeat();
}

void CDemesne::MoveProvinceToFront(const CLandedTitle* title) {
    if (!title || title->GetProvince() <= 0) return;
    CProvince* province = FindWorldProvince(title->GetProvince());
    if (!province || province->GetId() <= 0) return;
    const auto found = std::find(m_provinces.begin(), m_provinces.end(), province);
    if (found != m_provinces.end()) m_provinces.erase(found);
    m_provinces.insert(m_provinces.begin(), province);
    NoteSeat();
}

void CDemesne::ApplyCapital() {
    if (m_capital && m_capital != GetSeatTitle()) MoveProvinceToFront(m_capital);
    m_capital = nullptr;
}

int32_t CDemesne::CountProvinces(bool withVassals) const {
    int32_t count = GetProvinceCount();
    if (!withVassals || m_vassals.empty()) return count;
    // Breadth first over the realm, in a thread's lists kept from call to call: the count is asked for
    // many realms a day, and a set and a queue made for each call were most of the day's allocations.
    // Past a realm of kMostWalked the walk, or when a vassal comes twice (bad data: a vassal loop, or one
    // listed by two lieges), the walk that keeps a visited set gives the count.
    constexpr size_t kMostWalked = size_t{1} << 16;
    thread_local std::vector<const CCharacter*> queue;
    thread_local std::vector<const CCharacter*> met;
    queue.assign(m_vassals.begin(), m_vassals.end());
    for (size_t i = 0; i < queue.size(); ++i) {
        if (queue.size() > kMostWalked) return CountProvincesVisited();
        const CCharacter* vassal = queue[i];
        if (!vassal) continue;
        const CDemesne& demesne = vassal->GetDemesne();
        count += demesne.GetProvinceCount();
        queue.insert(queue.end(), demesne.m_vassals.begin(), demesne.m_vassals.end());
    }
    met.assign(queue.begin(), queue.end());
    met.push_back(m_owner);
    met.erase(std::remove(met.begin(), met.end(), nullptr), met.end());
    std::sort(met.begin(), met.end());
    if (std::adjacent_find(met.begin(), met.end()) != met.end()) return CountProvincesVisited();
    return count;
}

int32_t CDemesne::CountProvincesVisited() const {
    int32_t count = GetProvinceCount();
    // The visited set keeps a vassal loop from counting for ever, and a vassal met twice from counting twice.
    std::set<const CCharacter*> visited{m_owner};
    std::vector<const CCharacter*> queue(m_vassals.begin(), m_vassals.end());
    for (size_t i = 0; i < queue.size(); ++i) {
        const CCharacter* vassal = queue[i];
        if (!vassal || !visited.insert(vassal).second) continue;
        const CDemesne& demesne = vassal->GetDemesne();
        count += demesne.GetProvinceCount();
        queue.insert(queue.end(), demesne.m_vassals.begin(), demesne.m_vassals.end());
    }
    return count;
}

// ---------------------------------------------------------------------------------------------------------
// Court

void CDemesne::AddCourtier(CCharacter* character) {
    AddOnce(m_courtiers, character);
    SyncCourtierArray();
    NoteCourtChange();
}
void CDemesne::RemoveCourtier(CCharacter* character) {
    m_courtiers.Remove(character);
    SyncCourtierArray();
    NoteCourtChange();
}
void CDemesne::SyncCourtierArray() {
    // Made whole each time rather than patched: a removal during a walk of the list only marks its node,
    // and an add finds the marked node and adds nothing; the array holds what a walk skipping marked nodes
    // meets. A court is small next to the walks of it.
    m_courtierArray.clear();
    for (const CListNode<CCharacter*>* node = m_courtiers.GetHead(); node; node = node->GetNext()) {
        if (!node->IsRemoved()) m_courtierArray.push_back(node->GetValue());
    }
}
void CDemesne::AddAbroad(CCharacter* character) { AddOnce(m_abroad, character); }
void CDemesne::RemoveAbroad(CCharacter* character) { m_abroad.Remove(character); }
// The office holders are kept in the order of their ids: the list is not saved but rebuilt from the
// characters' offices when a game is loaded, so any other order would differ between a running game and
// the same game loaded (the heir takes over the council in this order, for one).
void CDemesne::AddCouncillor(CCharacter* character) {
    if (!character || m_councillors.Contains(character)) return;
    std::vector<CCharacter*> council;
    for (CCharacter* councillor : m_councillors) council.push_back(councillor);
    const auto place = std::find_if(council.begin(), council.end(), [&](const CCharacter* other) {
        return character->GetId().GetId() < other->GetId().GetId();
    });
    council.insert(place, character);
    m_councillors.Clear();
    for (CCharacter* councillor : council) m_councillors.AddTail(councillor);
}
void CDemesne::RemoveCouncillor(CCharacter* character) { m_councillors.Remove(character); }

CCharacter* CDemesne::FindCourtierWithJobTitle(const CJobTitle* jobTitle) const {
    for (CCharacter* councillor : m_councillors) {
        if (councillor->GetJobTitle() == jobTitle) return councillor;
    }
    return GetNullCharacter();
}

void CDemesne::AddWarExhaustion(CFixedPoint value) {
    m_warExhaustion = m_warExhaustion + value;
    if (m_warExhaustion < CFixedPoint()) m_warExhaustion = CFixedPoint();
}

int32_t CDemesne::GetDemesneLimit() { return NDefines::NCharacter::MAX_DEMESNE_SIZE; }

// ---------------------------------------------------------------------------------------------------------
// Lifecycle

void CDemesne::InheritFrom(CDemesne& other, bool keepUnits) {
    if (&other == this) return;
    if (!keepUnits) {
        std::vector<CUnit*> units;
        for (CUnit* unit : other.m_army) units.push_back(unit);
        for (CUnit* unit : units) AddUnit(unit);
    }
    std::vector<CCharacter*> courtiers;
    for (CCharacter* courtier : other.m_courtiers) courtiers.push_back(courtier);
    for (CCharacter* courtier : courtiers) {
        // Losing the job title and the notifications come with the character's record changes.
        if (courtier->GetEmployer() == other.m_owner) courtier->SetEmployer(m_owner);
        other.RemoveCourtier(courtier);
        CCharacter* host = courtier == m_owner ? GetNullCharacter() : m_owner;
        courtier->SetHost(host);
        if (host->IsValid()) AddCourtier(courtier);
    }
    // The owner's triggered modifiers in force that this owner lacks move over.
    if (m_owner && other.m_owner) m_owner->TakeTriggeredModifiersFrom(*other.m_owner);
}

void CDemesne::Clear() {
    m_warExhaustion = CFixedPoint();
    // The world's owner deletes the units it keeps; the demesne only forgets them.
    m_army.Clear();
    m_courtiers.Clear();
    m_courtierArray.clear();
    NoteCourtChange();
    m_councillors.Clear();
    m_abroad.Clear();
    m_provinces.clear();
    NoteSeat();
    for (CCharacter** array : {m_neighbours, m_borderingClanHolders, m_realmNeighbourLeaders}) {
        if (m_neighbourCapacity > 0) array[0] = nullptr;
    }
    m_neighbourCount = m_borderingClanHolderCount = m_realmNeighbourLeaderCount = 0;
    m_neighbourGeneration = 0;
}

void CDemesne::ClearAll() {
    Clear();
    m_titles.Clear();
    m_oldHoldings.Clear();
    CountTitles();
    m_vassals.clear();
    m_realmVassals.clear();
    m_pendingCourtiers.clear();
    m_pendingAbroad.clear();
    m_capital = nullptr;
    m_titlesDirty = false;
    m_titlesDirtyRead = false;
}
