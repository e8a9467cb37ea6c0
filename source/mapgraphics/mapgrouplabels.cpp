// The political groups of the label map modes: keys, connected provinces and label entries.
#include "source/mapgraphics/mapgrouplabels.h"

#include "source/characters/character.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldplayers.h"

namespace {

// Groups provinces into connected areas that share one label. CollectMapGroupLabels walks the
// provinces in list order, takes each one not yet grouped as a seed, works out its text and lets
// CollectConnectedProvinces spread from it with the key function of the mode. A key of -1 means no
// group and stops the spread. Entries point into the deque of texts, so that deque must outlive
// them and must not be cleared while they are in use.
int32_t IdOf(const CCharacter* character) { return static_cast<int32_t>(character->GetId().GetId()); }

// A non-null answer has passed IsValidCharacter, so callers test for null alone. Provinces
// numbered 0 or below count as unowned.
const CCharacter* ValidOwner(const CProvince* province) {
    if (!province || province->GetId() <= 0) return nullptr;
    const CCharacter* owner = province->GetOwner();
    return IsValidCharacter(owner) ? owner : nullptr;
}

// Goes by the clan leader, not the owner: a vassal of another dynasty still counts towards his
// leader's. The owner must be valid, as he is dereferenced untested.
const CDynasty* OwnerDynasty(const CCharacter* owner) {
    const CCharacter* leader = owner->GetClanLeader();
    return IsValidCharacter(leader) ? leader->GetDynasty() : nullptr;
}

const CLandedTitle* DeJureLiege(const CProvince* province) {
    const CLandedTitle* county = province->GetCountyTitle();
    if (!county || !county->IsValid()) return nullptr;
    return county->GetDeJureLiege();
}

// Mode 3's seed: an owner who is human-controlled and held by a player record (whose name labels it).
bool FindPlayerOf(const CCharacter* owner, std::string& name) {
    if (!owner->IsHuman()) return false;
    const CWorldPlayers* players = GetWorldPlayers();
    return players && players->FindPlayerName(owner, name);
}

}  // namespace

int32_t GetClanKey(const CProvince* province) {
    const CCharacter* owner = ValidOwner(province);
    if (!owner) return -1;
    const CCharacter* leader = owner->GetClanLeader();
    return IsValidCharacter(leader) ? IdOf(leader) : -1;
}

// Unlike the other keys this one needs no owner. An unowned province can therefore join a de jure
// group, though it cannot start one, because CollectMapGroupLabels takes only owned provinces as
// seeds.
int32_t GetDeJureLiegeKey(const CProvince* province) {
    if (!province || province->GetId() <= 0) return -1;
    const CLandedTitle* liege = DeJureLiege(province);
    return liege ? liege->GetIndex() : -1;
}

int32_t GetDynastyKey(const CProvince* province) {
    const CCharacter* owner = ValidOwner(province);
    if (!owner) return -1;
    const CDynasty* dynasty = OwnerDynasty(owner);
    return dynasty ? static_cast<int32_t>(dynasty->GetId().GetId()) : -1;
}

int32_t GetPlayerRealmKey(const CProvince* province) {
    const CCharacter* character = ValidOwner(province);
    if (!character) return -1;
    // Up the liege chain to the first human-controlled character or the top of the realm.
    while (!character->IsHuman()) {
        const CCharacter* liege = character->GetLiege();
        // A missing liege, or a character who is his own liege, ends the climb with the last valid
        // character kept. With owner 12 under 7 under 3, the key is 7 when 7 is the first human,
        // and 3 when none of them is.
        if (!IsValidCharacter(liege) || liege == character) break;
        character = liege;
    }
    return IdOf(character);
}

int32_t CollectConnectedProvinces(const CProvince* seed, const CMap& map, MapGroupKeyFunction key,
                                  std::vector<const CProvince*>& out) {
    out.clear();
    if (!seed) return 0;
    const int32_t k = key(seed);
    if (k == -1) return 0;
    const std::vector<CProvince*>& provinces = map.GetProvinces();
    const int32_t n = static_cast<int32_t>(provinces.size());
    std::vector<uint8_t> visited(static_cast<size_t>(n), 0);
    // Marks the seed so that a neighbour leading back to it cannot add it twice. The province id
    // serves as the index into both the marks and the map's list.
    if (seed->GetId() >= 0 && seed->GetId() < n) visited[static_cast<size_t>(seed->GetId())] = 1;
    out.push_back(seed);
    // The output list is also the queue: provinces appended below are visited by later passes. It
    // is walked by index because push_back may move the elements.
    for (size_t i = 0; i < out.size(); ++i) {
        const CProvinceTemplate* province = out[i]->GetTemplate();
        if (!province) continue;
        for (int32_t j = 0; j < province->GetAdjacencyCount(); ++j) {
            const int32_t id = province->GetNeighbour(j);
            if (id < 0 || id >= n || visited[static_cast<size_t>(id)]) continue;
            // Marked before the key is compared, so a province of another group has its key worked
            // out just once, however many members border it.
            visited[static_cast<size_t>(id)] = 1;
            const CProvince* neighbour = provinces[static_cast<size_t>(id)];
            if (!neighbour) continue;
            const int32_t neighbourKey = key(neighbour);
            if (neighbourKey != -1 && neighbourKey == k) out.push_back(neighbour);
        }
    }
    return static_cast<int32_t>(out.size());
}

void CollectMapGroupLabels(const CMap& map, int32_t mode, std::vector<CMapNameEntry>& entries,
                           std::deque<std::string>& texts) {
    entries.clear();
    texts.clear();
    // Also keeps the mode within the four entries of KEYS, which are in the order of the enum.
    if (mode < MAP_LABEL_CLAN || mode > MAP_LABEL_PLAYER_REALM) return;
    static const MapGroupKeyFunction KEYS[4] = {GetClanKey, GetDeJureLiegeKey, GetDynastyKey,
                                                GetPlayerRealmKey};
    const std::vector<CProvince*>& provinces = map.GetProvinces();
    std::vector<uint8_t> grouped(provinces.size(), 0);
    std::vector<const CProvince*> members;
    int32_t group = 1;
    for (size_t i = 0; i < provinces.size(); ++i) {
        const CProvince* province = provinces[i];
        if (grouped[i]) continue;
        const CCharacter* owner = ValidOwner(province);
        if (!owner) continue;
        std::string text;
        if (mode == MAP_LABEL_CLAN) {
            text = owner->GetClan()->GetName();
        } else if (mode == MAP_LABEL_DE_JURE_LIEGE) {
            const CLandedTitle* liege = DeJureLiege(province);
            // The empty text of a missing liege gets no further: the key is then -1 and the group
            // is dropped below. A missing dynasty goes the same way.
            text = liege ? liege->GetName() : std::string();
        } else if (mode == MAP_LABEL_DYNASTY) {
            const CDynasty* dynasty = OwnerDynasty(owner);
            text = dynasty ? dynasty->GetDisplayName() : std::string();
        } else if (!FindPlayerOf(owner, text)) {
            // A vassal's province starts no group here, but stays unmarked and can still be
            // reached from the player's own land. If province 4 is such a vassal's and its
            // neighbour 9 the player's, 4 is passed over and 9 then gathers both.
            continue;
        }
        if (CollectConnectedProvinces(province, map, KEYS[mode], members) < 1) continue;
        // Appending to a deque leaves the addresses of its earlier elements valid, which the
        // entries' text pointers rely on.
        texts.push_back(text);
        for (const CProvince* member : members) {
            const int32_t id = member->GetId();
            if (id >= 0 && id < static_cast<int32_t>(grouped.size())) grouped[static_cast<size_t>(id)] = 1;
            CMapNameEntry entry;
            entry.m_province = const_cast<CProvince*>(member);
            // The running number, not the key, tells groups apart: two separate areas that share
            // the key 57 become, say, groups 1 and 2, each with its own label.
            entry.m_key = group;
            entry.m_text = &texts.back();
            entry.m_allowWater = 1;
            entry.m_allowNonLand = 0;
            entries.push_back(entry);
        }
        ++group;
    }
}
