// CBorderingClanCache: the holders of the clans bordering each clan, listed once a day for the first
// parallel pass.
#include "source/characters/borderingclancache.h"

#include <cstdint>
#include <utility>

#include "brennagardlib/core/random.h"
#include "brennagardlib/session/worldcontext.h"
#include "brennagardlib/session/worldlists.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/map/province.h"
#include "source/titles/landedtitle.h"

CBorderingClanCache::CBorderingClanCache(const std::vector<CCharacter*>& characters,
                                         const IndexRunner& runner) {
    CheckNotInParallelPass("the bordering clans' cache");
    // The clans of the characters with provinces, each with the positions of its provinces from one walk
    // over the province table (instead of one walk per clan).
    std::unordered_map<const CLandedTitle*, std::vector<int32_t>> provinces;
    for (const CCharacter* character : characters) {
        if (character && !character->GetDemesne().GetProvinces().empty())
            provinces.emplace(character->GetClan(), std::vector<int32_t>());
    }
    const CWorldLists* lists = GetWorldLists();
    const int32_t n = lists ? lists->GetProvinceSlotCount() : 0;
    for (int32_t i = 0; i < n; ++i) {
        const CProvince* province = lists->GetProvinceSlot(i);
        if (!province) continue;
        const auto it = provinces.find(province->GetOwner()->GetClan());
        if (it != provinces.end()) it->second.push_back(i);
    }
    // Each clan's list depends on its provinces alone, so the order of the clans does not matter: the
    // entries are made here, and each step fills its own.
    std::vector<std::pair<const CLandedTitle*, const std::vector<int32_t>*>> clans;
    std::vector<std::vector<CCharacter*>*> holders;
    clans.reserve(provinces.size());
    holders.reserve(provinces.size());
    for (const auto& entry : provinces) {
        clans.emplace_back(entry.first, &entry.second);
        holders.push_back(&m_lists[entry.first]);
    }
    const std::function<void(size_t)> step = [&clans, &holders](size_t i) {
        CDemesne::CollectBorderingClanHolders(clans[i].first, *clans[i].second, *holders[i]);
    };
    if (runner) {
        runner(clans.size(), step);
    } else {
        for (size_t i = 0; i < clans.size(); ++i) step(i);
    }
}

const std::vector<CCharacter*>* CBorderingClanCache::Find(const CLandedTitle* clan) const {
    const auto it = m_lists.find(clan);
    return it == m_lists.end() ? nullptr : &it->second;
}
