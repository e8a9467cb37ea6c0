// CCharacterAIData: the record's lists, the rebuild, the personality, the trait sums and the save form.
#include "source/characters/characteraidata.h"

#include <algorithm>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/aimemoryrecords.h"
#include "source/characters/airebuildtables.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/trait.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// The key of the rebuild mark, a word of this record's own (no keyword).
const char* const DIRTY_KEY = "dirty";

// The id is asked for on the first call and kept, not while the program's globals are being set
// up, so the order in which source files are initialised does not matter.
int DirtyKey() {
    static const int id = GetTokenId(DIRTY_KEY);
    return id;
}

// The clan threats (vassals who threaten their liege) under a key of their own: read back as "threat",
// they would be split by the liege of the day they are read, not of the day they were found.
const char* const CLAN_THREAT_KEY = "clan_threat";

int ClanThreatKey() {
    static const int id = GetTokenId(CLAN_THREAT_KEY);
    return id;
}

// Friends and rivals, words of this record's own: the answers to offers read them between rebuilds, so a
// loaded game needs them as the unbroken game holds them.
int FriendKey() {
    static const int id = GetTokenId("friend");
    return id;
}

int RivalKey() {
    static const int id = GetTokenId("rival");
    return id;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The sorted lists

namespace {

// The tie-breaker for entries of equal value. It rests on the id or index and not on the pointer,
// since addresses differ from run to run and would make the order of the lists differ with them.
uint32_t KeyRank(const CCharacter* character) { return character->GetId().GetId(); }
uint32_t KeyRank(const CLandedTitle* title) { return static_cast<uint32_t>(title->GetIndex()); }

}  // namespace

// Larger values come first; among equal values the lower rank does. Insert, AddDistinct and
// Normalise all sort by this one rule, and the binary searches depend on it.
template <typename Key>
bool CAIValueList<Key>::ComesBefore(const SEntry& a, const SEntry& b) {
    if (a.m_value != b.m_value) return a.m_value > b.m_value;
    return KeyRank(a.m_key) < KeyRank(b.m_key);
}

template <typename Key>
void CAIValueList<Key>::Insert(const SEntry& entry) {
    m_entries.insert(std::upper_bound(m_entries.begin(), m_entries.end(), entry, &ComesBefore), entry);
}

// Gives the position of the entry, or the size of the list if there is none. The value must be the
// one the entry holds now, as m_values has it: the binary search jumps to the first entry not
// above that value, and only the run of equal values is then searched for the key.
template <typename Key>
size_t CAIValueList<Key>::Find(Key key, int32_t value) const {
    auto first = std::lower_bound(m_entries.begin(), m_entries.end(), value,
                                  [](const SEntry& e, int32_t v) { return e.m_value > v; });
    for (auto it = first; it != m_entries.end() && it->m_value == value; ++it) {
        if (it->m_key == key) return static_cast<size_t>(it - m_entries.begin());
    }
    return m_entries.size();
}

// Changes a key's value by the amount while keeping m_values and the sorted m_entries in step.
// Values in the list stay at 1 or more: a key not listed is taken up only by a positive amount,
// and one that falls to 0 or below leaves both containers. So 30 changed by -30 is gone, and a
// further -5 leaves no debt behind.
template <typename Key>
void CAIValueList<Key>::Add(Key key, int32_t amount) {
    if (amount == 0) return;
    auto found = m_values.find(key);
    if (found == m_values.end()) {
        if (amount < 1) return;
        m_values.emplace(key, amount);
        Insert({key, amount});
        return;
    }
    // The old entry is found by its old value, so it has to be taken out before found->second is
    // overwritten. Changing the value in place would break the sort order.
    const size_t at = Find(key, found->second);
    if (at < m_entries.size()) m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
    const int32_t value = static_cast<int32_t>(static_cast<int64_t>(found->second) + amount);
    if (value <= 0) {
        m_values.erase(found);
        return;
    }
    found->second = value;
    Insert({key, value});
}

// Gives the same list as calling Add for each entry, but sorts the new ones once instead of
// shifting the vector for each. No key may occur twice in the additions: a new key given twice
// would get two entries but one value in m_values.
template <typename Key>
void CAIValueList<Key>::AddDistinct(const std::vector<SEntry>& additions) {
    // Keys already listed change in place; a new key's entry depends on nothing but its own amount, so
    // the new entries can be made apart and merged: the order of the list is a total order of entries.
    std::vector<SEntry> fresh;
    fresh.reserve(additions.size());
    for (const SEntry& entry : additions) {
        if (m_values.count(entry.m_key) != 0) {
            Add(entry.m_key, entry.m_value);
        } else if (entry.m_value >= 1) {
            fresh.push_back(entry);
        }
    }
    if (fresh.empty()) return;
    m_values.reserve(m_values.size() + fresh.size());
    for (const SEntry& entry : fresh) m_values.emplace(entry.m_key, entry.m_value);
    std::sort(fresh.begin(), fresh.end(), &ComesBefore);
    // The old length marks the seam between two sorted runs, as inplace_merge needs; it must be
    // taken before the new entries are appended.
    const std::ptrdiff_t listed = static_cast<std::ptrdiff_t>(m_entries.size());
    m_entries.insert(m_entries.end(), fresh.begin(), fresh.end());
    std::inplace_merge(m_entries.begin(), m_entries.begin() + listed, m_entries.end(), &ComesBefore);
}

template <typename Key>
void CAIValueList<Key>::Remove(Key key) {
    auto found = m_values.find(key);
    if (found == m_values.end()) return;
    const size_t at = Find(key, found->second);
    if (at < m_entries.size()) m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
    m_values.erase(found);
}

// Scales the list down so that its largest value becomes the ceiling and the others keep their
// proportion to it. A list already within the ceiling, an empty one or a ceiling of 0 or less is
// left alone.
template <typename Key>
void CAIValueList<Key>::Normalise(int32_t ceiling) {
    if (m_entries.empty() || ceiling <= 0 || m_entries.front().m_value <= ceiling) return;
    // The factor is the ratio in thousandths. With a top value of 200 and a ceiling of 100 it is
    // 2000; an entry of 50 then gives 50 * 1000000 / 2000 = 25000 raw, which is 25. The product is
    // made in 64 bits, since 32 would overflow for values above 2147.
    const int64_t factor = static_cast<int64_t>(m_entries.front().m_value) * 1000 / ceiling;
    m_entries.front().m_value = ceiling;
    m_values[m_entries.front().m_key] = ceiling;
    for (size_t i = 1; i < m_entries.size(); ++i) {
        SEntry& entry = m_entries[i];
        const int64_t raw = static_cast<int64_t>(entry.m_value) * 1000000 / factor;
        entry.m_value = CFixedPoint::FromRaw(static_cast<int32_t>(raw)).ToIntRounded();
        m_values[entry.m_key] = entry.m_value;
    }
    // Values that round alike fall back to the order of their keys; what comes out at 0 goes.
    std::sort(m_entries.begin(), m_entries.end(), &ComesBefore);
    // The list is sorted again by now, so the entries that rounded to 0 stand together at the end
    // and can be taken off from there.
    while (!m_entries.empty() && m_entries.back().m_value <= 0) {
        m_values.erase(m_entries.back().m_key);
        m_entries.pop_back();
    }
}

// The member templates are defined in this source file, so other files can link only against the
// key types instantiated here. A list with a new kind of key needs its own line and a KeyRank
// overload.
template class CAIValueList<CCharacter*>;
template class CAIValueList<CLandedTitle*>;

bool IsShownInAIRecord(const CCharacter* character, CDate today) { return character->IsLivingOn(today); }

// A view, not a copy: the two pointers lead into the list's own entries, so adding to or removing
// from the list while the view is in use would leave them dangling. The world's date is read once,
// here, and holds for the whole walk.
CAILivingEntries::CAILivingEntries(const CAICharacterList& list)
    : m_begin(list.GetEntries().data()),
      m_end(list.GetEntries().data() + list.GetEntries().size()),
      m_today(GetWorldDate()) {}

// ---------------------------------------------------------------------------------------------------------
// The record

CCharacterAIData::CCharacterAIData(CCharacter* character) : CAIWishes(character), m_character(character) {}

CCharacterAIData::~CCharacterAIData() = default;

// The dead are not taken out of a list when they die; they read as 0 from here. The value is
// looked up first, so that a character who is not listed costs no test of whether he lives.
int32_t CCharacterAIData::LivingValue(const CAICharacterList& list, const CCharacter* c) {
    const int32_t value = list.Get(Key(c));
    return value != 0 && IsShownInAIRecord(c, GetWorldDate()) ? value : 0;
}

// The conquest values are zeroed but the vector keeps its size, so the next AddConquerValue need
// not ask the world for the province count again.
void CCharacterAIData::ClearFindings() {
    std::fill(m_conquest.begin(), m_conquest.end(), 0);
    for (CAICharacterList* list : {&m_allies, &m_friends, &m_enemies, &m_rivals, &m_threats, &m_clanThreats})
        list->Clear();
    m_wantedTitles.Clear();
    m_warTargets.Clear();
    m_buildingWishes.clear();
}

void CCharacterAIData::Reset() {
    ClearFindings();
    m_ambition = m_rationality = m_honor = m_innovation = 0;
    // Without this mark SumTraitWeights could take the zeros just written for sums that still
    // stand, and return early.
    m_traitSumsStale = true;
    m_personality = NO_PERSONALITY;
    std::fill(std::begin(m_flags), std::end(m_flags), 0);
}

// Brings the record to the state of one that was neither rebuilt nor read. The entries still
// waiting for ResolveReadEntries go too, and with m_readBlock false that method leaves the rebuild
// mark as it finds it.
void CCharacterAIData::Clear() {
    Reset();
    m_date = CDate();
    m_initialized = false;
    m_dirty = true;
    m_static = false;
    m_consolidate = true;
    m_readEntries.clear();
    m_readBlock = false;
}

void CCharacterAIData::Rebuild(CDate today, const std::vector<CCharacter*>* rulers) {
    RebuildWith(today, rulers, nullptr);
}

void CCharacterAIData::Rebuild(CDate today, const CAIRebuildTables& tables) {
    RebuildWith(today, &tables.GetRulers(), &tables);
}

// The common body of both Rebuild forms; the tables are null when the caller has none. For a
// character who is not valid it returns before a mark is changed, so the record stays as dirty as
// it was.
void CCharacterAIData::RebuildWith(CDate today, const std::vector<CCharacter*>* rulers,
                                   const CAIRebuildTables* tables) {
    if (!IsValidCharacter(m_character)) return;
    // What the last evaluation found is forgotten. The personality stays, so that it keeps its bonus in
    // the choice; the flags stay, since only the plans' commands set them; the trait sums stay, since
    // they come from the traits, not from the evaluation.
    ClearFindings();
    // A character without titles gets no evaluation: his lists stay empty, and his date and
    // personality stand as before. He still counts as rebuilt below, or his record would remain
    // marked as due.
    if (m_character->GetDemesne().HasTitles()) {
        m_date = today;
        Evaluate(today, rulers, tables);
        ChoosePersonality();
    }
    m_initialized = true;
    m_dirty = false;
}

// Scores four personalities from the character's own attributes and trait sums and takes the
// highest positive one. With diplomacy 5, martial 10, intrigue 3, ambition 20 and the other sums 0
// the scores are 130, 20, 120 and 40, so number 0 wins. On a tie the lower number wins, and if no
// score is above 0 the earlier personality stays.
void CCharacterAIData::ChoosePersonality() {
    const int32_t d = m_character->GetOwnAttribute(CAttributes::DIPLOMACY);
    const int32_t m = m_character->GetOwnAttribute(CAttributes::MARTIAL);
    const int32_t i = m_character->GetOwnAttribute(CAttributes::INTRIGUE);
    const int32_t a = m_ambition, r = m_rationality, h = m_honor;
    int32_t scores[4] = {
        (3 * m - i - d) * 5 + a - r,
        (3 * d + i - m) * 5 + r + h - a,
        h + (i + 2 * m + d) * 5 - a,
        (3 * i + d - m) * 5 + a - h,
    };
    // The bonus keeps a personality from flipping on small changes: had number 2 been held in the
    // example, its 120 would become 170 and beat the 130. It must be given before m_personality is
    // overwritten below.
    if (m_personality >= 0 && m_personality < NO_PERSONALITY) scores[m_personality] += 50;
    int32_t best = 0;
    if (scores[0] > 0) {
        best = scores[0];
        m_personality = 0;
    }
    for (int32_t k = 1; k < 4; ++k) {
        if (scores[k] > best) {
            best = scores[k];
            m_personality = k;
        }
    }
}

// Takes the four trait sums from the character, or from his regent while he has a valid one, and
// limits each to the range from -100 to 100. The result is kept until a mark asks for it anew.
void CCharacterAIData::SumTraitWeights(const CCharacter& character) {
    const CCharacter* regent = character.GetRegent();
    const bool ward = IsValidCharacter(regent);
    // Pass A asks this of everyone every day, and the sums nearly always stand: the test reads the
    // record's line of marks alone, not the traits' nor the sums' lines.
    if (!ward && !m_traitSumsStale && !m_consolidate) return;
    // Under a regent the mark stays set, so the regent's traits are read at each call. When the
    // regency ends it is still set, which makes the next call sum the character's own traits once
    // before the mark is cleared.
    if (m_traitSumsStale != ward) m_traitSumsStale = ward;
    const CCharacter* source = ward ? regent : &character;
    const int32_t a = source->GetTraitWeightSum(CCharacter::TRAIT_WEIGHT_AMBITION);
    const int32_t h = source->GetTraitWeightSum(CCharacter::TRAIT_WEIGHT_HONOR);
    const int32_t r = source->GetTraitWeightSum(CCharacter::TRAIT_WEIGHT_RATIONALITY);
    const int32_t n = source->GetTraitWeightSum(CCharacter::TRAIT_WEIGHT_INNOVATION);
    // The stored sums are limited ones, so the comparison below has to limit the new ones as well:
    // a raw 130 against a stored 100 would look like a change at every call.
    auto clamp = [](int32_t v) { return std::max(-100, std::min(100, v)); };
    // Summed by pass A for everyone every day and nearly always as they were: stored only when one
    // changed, so that the record's line stays shared in the other cores' caches.
    if (m_ambition == clamp(a) && m_honor == clamp(h) && m_rationality == clamp(r) &&
        m_innovation == clamp(n) && !m_consolidate)
        return;
    m_ambition = clamp(a);
    m_honor = clamp(h);
    m_rationality = clamp(r);
    m_innovation = clamp(n);
    m_consolidate = false;
}

// Stores the sums as given, without limiting them. They last until the next SumTraitWeights, which
// the mark makes sum the traits again.
void CCharacterAIData::SetTraitSums(int32_t ambition, int32_t rationality, int32_t honor,
                                    int32_t innovation) {
    m_traitSumsStale = true;
    m_ambition = ambition;
    m_rationality = rationality;
    m_honor = honor;
    m_innovation = innovation;
}

int32_t CCharacterAIData::GetPersonalityValue(int32_t index) const {
    switch (index) {
        case 0:
            return m_ambition;
        case 1:
            return m_rationality;
        case 2:
            return m_honor;
        case 3:
            return m_innovation;
        default:
            return 0;
    }
}

// Scales by 10 to a raw fixed-point number, in which 1000 is 1: a rationality of 40 gives 0.4 and
// 100 gives 1. At 0 or below the result is 0.
CFixedPoint CCharacterAIData::GetPositiveRationality() const {
    return m_rationality > 0 ? CFixedPoint::FromRaw(m_rationality * 10) : CFixedPoint();
}

// The counterpart of GetPositiveRationality, giving the size without the sign: -40 gives 0.4. At
// most one of the two differs from 0.
CFixedPoint CCharacterAIData::GetNegativeRationality() const {
    return m_rationality < 0 ? CFixedPoint::FromRaw(-m_rationality * 10) : CFixedPoint();
}

int32_t CCharacterAIData::GetAIFlag(int32_t index) const {
    return index >= 0 && index < AI_FLAG_COUNT ? m_flags[index] : 0;
}

void CCharacterAIData::SetAIFlag(int32_t index, int32_t value) {
    if (index >= 0 && index < AI_FLAG_COUNT) m_flags[index] = value;
}

// Adds to the province's value, which does not fall below 0: 10 changed by -25 gives 0, and a
// later 5 then gives 5. The vector is made at the first use, so a record without such wishes takes
// no room for one.
void CCharacterAIData::AddConquerValue(int32_t province, int32_t amount) {
    if (amount == 0 || province < 0) return;
    if (m_conquest.empty()) {
        const CWorldLists* lists = GetWorldLists();
        // Sized for all the world's provinces at once if the lists exist, so that later calls need
        // not grow it; province + 1 covers the case without lists and a number beyond the count.
        const int32_t count = lists ? lists->GetProvinceSlotCount() : 0;
        m_conquest.assign(static_cast<size_t>(std::max(count, province + 1)), 0);
    }
    if (static_cast<size_t>(province) >= m_conquest.size())
        m_conquest.resize(static_cast<size_t>(province) + 1, 0);
    int32_t& value = m_conquest[static_cast<size_t>(province)];
    value = static_cast<int32_t>(std::max<int64_t>(0, static_cast<int64_t>(value) + amount));
}

int32_t CCharacterAIData::GetConquerValue(int32_t province) const {
    return province >= 0 && static_cast<size_t>(province) < m_conquest.size()
               ? m_conquest[static_cast<size_t>(province)]
               : 0;
}

// Adds the weight to the wish for this building in this province, or makes one. The wishes are
// sorted by value, largest first, so a changed wish is taken out and put in again at its new
// place; one that comes to 0 or less is dropped.
void CCharacterAIData::AddBuildingWish(const std::string& building, int32_t province, int32_t weight) {
    if (weight == 0) return;
    SBuildingWish wish{building, province, weight};
    for (auto it = m_buildingWishes.begin(); it != m_buildingWishes.end(); ++it) {
        if (it->m_province == province && it->m_building == building) {
            wish.m_value = static_cast<int32_t>(static_cast<int64_t>(it->m_value) + weight);
            m_buildingWishes.erase(it);
            break;
        }
    }
    if (wish.m_value <= 0) return;
    // Finds the first wish of smaller value, so a wish goes behind those of equal value. Entries
    // written in list order and read back one by one therefore come out in the same order.
    auto at = std::upper_bound(m_buildingWishes.begin(), m_buildingWishes.end(), wish.m_value,
                               [](int32_t value, const SBuildingWish& e) { return value > e.m_value; });
    m_buildingWishes.insert(at, wish);
}

// AddBuildingWish merges wishes for the same building and province, so the first match is the only
// one.
int32_t CCharacterAIData::GetBuildingWishValue(const std::string& building, int32_t province) const {
    for (const SBuildingWish& wish : m_buildingWishes) {
        if (wish.m_province == province && wish.m_building == building) return wish.m_value;
    }
    return 0;
}

void CCharacterAIData::AddWantedTitle(CLandedTitle* title, int32_t weight) {
    if (title && title->IsValid()) m_wantedTitles.Add(title, weight);
}

// ---------------------------------------------------------------------------------------------------------
// The save form

bool CCharacterAIData::IsRebuildDue(CDate today) const {
    if (IsRebuildDue()) return true;
    if (m_static || !m_character) return false;
    const int64_t day = static_cast<int64_t>(today.GetDayNumber()) + m_character->GetId().GetId();
    return day % REFRESH_DAYS == 0;
}

// Writes the record in the form ReadField takes back. Characters and provinces go out by number
// and titles by tag, since pointers mean nothing in a file; ResolveReadEntries turns them back.
void CCharacterAIData::WriteFields(CWriter& writer) const {
    writer.WriteBool(TOKEN_INITIALIZED, m_initialized);
    writer.WriteBool(TOKEN_CONSOLIDATE, m_consolidate);
    writer.WriteString(TOKEN_DATE, m_date.ToString());
    writer.WriteBool(TOKEN_STATIC, m_static);
    for (size_t p = 0; p < m_conquest.size(); ++p) {
        if (m_conquest[p] != 0)
            writer.WriteObject(TOKEN_CONQUER_PROV, CAIIdValue(static_cast<int32_t>(p), m_conquest[p]));
    }
    auto writeTitles = [&writer](int key, const CAITitleList& list) {
        for (const auto& entry : list.GetEntries())
            writer.WriteObject(key, CAITitleValue(entry.m_key->GetTag(), entry.m_value));
    };
    auto writeCharacters = [&writer](int key, const CAICharacterList& list) {
        for (const auto& entry : list.GetEntries()) {
            writer.WriteObject(key,
                               CAIIdValue(static_cast<int32_t>(entry.m_key->GetId().GetId()), entry.m_value));
        }
    };
    writeTitles(TOKEN_WAR, m_warTargets);
    for (const SBuildingWish& wish : m_buildingWishes)
        writer.WriteObject(TOKEN_BUILDING_PROV,
                           CAIKeyedValue(wish.m_province, wish.m_building, wish.m_value));
    writeTitles(TOKEN_WANTED_TITLE, m_wantedTitles);
    writeCharacters(TOKEN_ALLY, m_allies);
    writeCharacters(TOKEN_ENEMY, m_enemies);
    writeCharacters(TOKEN_THREAT, m_threats);
    writeCharacters(ClanThreatKey(), m_clanThreats);
    writeCharacters(FriendKey(), m_friends);
    writeCharacters(RivalKey(), m_rivals);
    // The full array is written, zeros included, because ReadField accepts a list of exactly
    // AI_FLAG_COUNT values.
    writer.WriteIntList(TOKEN_FLAGS, std::vector<int>(std::begin(m_flags), std::end(m_flags)));
    writer.WriteInt(TOKEN_CHARACTER, m_personality);
    // Not a field of the record's older form: a loaded game must rebuild the same records as the
    // unbroken one, so the mark is kept while it is set.
    if (m_dirty) writer.WriteBool(DirtyKey(), true);
}

void CCharacterAIData::Read(CParser& parser) {
    // WriteFields puts the mark in the file only while it is set, so a block without it means a
    // clean record; the mark must be cleared before the fields are read.
    m_dirty = false;
    CPersistent::Read(parser);
    m_readBlock = true;
    // Kept apart because m_dirty may be set again while the rest of the game is read.
    // ResolveReadEntries puts this copy back.
    m_dirtyRead = m_dirty;
}

// Reads one entry into m_readEntries without looking up what it names, so a block may name a
// character who is read after it. ResolveReadEntries does the lookups later.
void CCharacterAIData::ReadEntry(CParser& parser, int keyId) {
    // Taken before the block is read, since the parser moves on; a message from ResolveReadEntries
    // can then still give the line where the entry began.
    const int32_t line = parser.GetLineNumber();
    if (!parser.IsValueBlock()) {
        parser.ReportUnexpected();
        return;
    }
    SReadEntry entry{keyId, 0, std::string(), 0, line};
    if (keyId == TOKEN_WAR || keyId == TOKEN_WANTED_TITLE) {
        CAITitleValue record;
        parser.ReadObject(record);
        entry.m_text = record.m_key;
        entry.m_value = record.m_value;
    } else if (keyId == TOKEN_BUILDING_PROV) {
        CAIKeyedValue record;
        parser.ReadObject(record);
        entry.m_id = record.m_id;
        entry.m_text = record.m_key;
        entry.m_value = record.m_value;
    } else {
        CAIIdValue record;
        parser.ReadObject(record);
        entry.m_id = record.m_id;
        entry.m_value = record.m_value;
    }
    m_readEntries.push_back(std::move(entry));
}

void CCharacterAIData::ReadField(CParser& parser, int keyId) {
    if (keyId == DirtyKey()) {
        parser.ReadBool(m_dirty);
        return;
    }
    // These keys get their ids at run time, so they cannot be case labels and are tested before
    // the switch.
    if (keyId == ClanThreatKey() || keyId == FriendKey() || keyId == RivalKey()) {
        ReadEntry(parser, keyId);
        return;
    }
    switch (keyId) {
        case TOKEN_INITIALIZED:
            parser.ReadBool(m_initialized);
            break;
        case TOKEN_CONSOLIDATE:
            parser.ReadBool(m_consolidate);
            break;
        case TOKEN_DATE:
            parser.ReadDate(m_date);
            break;
        case TOKEN_STATIC:
            parser.ReadBool(m_static);
            break;
        case TOKEN_CONQUER_PROV:
        case TOKEN_WAR:
        case TOKEN_BUILDING_PROV:
        case TOKEN_WANTED_TITLE:
        case TOKEN_ALLY:
        case TOKEN_ENEMY:
        case TOKEN_THREAT:
            ReadEntry(parser, keyId);
            break;
        case TOKEN_FLAGS: {
            const int32_t line = parser.GetLineNumber();
            std::vector<int> flags;
            if (!parser.ReadIntList(flags)) return;
            // The copy below goes into an array of fixed size: a longer list would write past its
            // end, a shorter one would leave a mix of old and new flags.
            if (flags.size() != static_cast<size_t>(AI_FLAG_COUNT)) {
                Log("characteraidata", __LINE__, LOGCAT_ERROR)
                    << "AI flags of character " << m_character->GetId().GetId() << " give " << flags.size()
                    << " values instead of " << AI_FLAG_COUNT << ", skipped, in file " << parser.GetFileName()
                    << " : " << line << std::endl;
                return;
            }
            std::copy(flags.begin(), flags.end(), std::begin(m_flags));
            break;
        }
        case TOKEN_CHARACTER: {
            const int32_t line = parser.GetLineNumber();
            int32_t personality = NO_PERSONALITY;
            if (!parser.ReadInt(personality)) return;
            // NO_PERSONALITY itself is accepted, as WriteFields writes it for a character who has
            // none yet.
            if (personality < 0 || personality > NO_PERSONALITY) {
                Log("characteraidata", __LINE__, LOGCAT_ERROR)
                    << "AI personality " << personality << " of character " << m_character->GetId().GetId()
                    << " is none of 0 to " << NO_PERSONALITY << ", skipped, in file " << parser.GetFileName()
                    << " : " << line << std::endl;
                return;
            }
            m_personality = personality;
            break;
        }
        default:
            CPersistent::ReadField(parser, keyId);
    }
}

// The second half of reading: turns the kept entries into provinces, titles and characters and
// fills the lists. It has to run once all of these exist. An entry that names something unknown is
// logged and skipped, and the rest are still taken.
void CCharacterAIData::ResolveReadEntries(const std::string& fileName) {
    // A character whose save had no such block keeps the mark he has; m_dirtyRead would mean
    // nothing for him.
    if (m_readBlock) m_dirty = m_dirtyRead;
    m_readBlock = false;
    std::vector<SReadEntry> entries;
    // The swap empties the member, so a second call finds no entries and cannot add the values
    // twice.
    entries.swap(m_readEntries);
    const uint32_t own = m_character->GetId().GetId();
    auto skip = [&](const SReadEntry& entry, const std::string& what) {
        Log("characteraidata", __LINE__, LOGCAT_ERROR)
            << "AI entry \"" << CTokenRegistry::GetTokenTextRef(entry.m_key) << "\" of character " << own
            << " names " << what << ", skipped, in file " << fileName << " : " << entry.m_line << std::endl;
    };
    const CWorldLists* lists = GetWorldLists();
    for (const SReadEntry& entry : entries) {
        switch (entry.m_key) {
            case TOKEN_CONQUER_PROV: {
                const CProvince* province = lists ? lists->FindProvince(entry.m_id) : nullptr;
                if (!province) {
                    skip(entry, "no province " + std::to_string(entry.m_id));
                    break;
                }
                // Read as written, his own province too (one won since the last rebuild, which the next
                // rebuild forgets): a loaded game must hold the record the unbroken one holds.
                AddConquerValue(entry.m_id, entry.m_value);
                break;
            }
            case TOKEN_BUILDING_PROV:
                if (!lists || !lists->FindProvince(entry.m_id)) {
                    skip(entry, "no province " + std::to_string(entry.m_id));
                    break;
                }
                AddBuildingWish(entry.m_text, entry.m_id, entry.m_value);
                break;
            case TOKEN_WAR:
            case TOKEN_WANTED_TITLE: {
                CLandedTitle* title = GetTitleDatabase()->GetLandedTitle(entry.m_text);
                if (!title || !title->IsValid()) {
                    skip(entry, "no landed title \"" + entry.m_text + "\"");
                    break;
                }
                (entry.m_key == TOKEN_WAR ? m_warTargets : m_wantedTitles).Add(title, entry.m_value);
                break;
            }
            default: {
                // The number is tested before the cast, as a negative one would turn into a large
                // unsigned id and be looked up as such.
                CCharacter* other =
                    entry.m_id > 0
                        ? GetCharacterById(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(entry.m_id)))
                        : nullptr;
                if (!IsValidCharacter(other)) {
                    skip(entry, "no character " + std::to_string(entry.m_id));
                    break;
                }
                if (entry.m_key == TOKEN_ALLY) {
                    m_allies.Add(other, entry.m_value);
                } else if (entry.m_key == FriendKey()) {
                    m_friends.Add(other, entry.m_value);
                } else if (entry.m_key == RivalKey()) {
                    m_rivals.Add(other, entry.m_value);
                } else if (entry.m_key == TOKEN_ENEMY) {
                    m_enemies.Add(other, entry.m_value);
                } else if (entry.m_key == ClanThreatKey()) {
                    // Read into the list it was written from: a threat who has become his vassal since
                    // the last rebuild (subjugated in a peace) stays a threat until the next rebuild, as
                    // in the unbroken game.
                    m_clanThreats.Add(other, entry.m_value);
                } else {
                    // TOKEN_THREAT is the one key left here, since ReadField hands ReadEntry no
                    // others than those treated above.
                    m_threats.Add(other, entry.m_value);
                }
            }
        }
    }
    // The sums are not saved: they are those of the traits the character has now.
    const bool consolidate = m_consolidate;
    SumTraitWeights();
    // SumTraitWeights clears this mark when it stores the sums. The value from the file is put
    // back, so that the loaded record holds the same mark as the one that was saved.
    m_consolidate = consolidate;
}
