// CBorderingClanCache: the holders of the clans bordering each clan, listed once a day for the first
// parallel pass.
#include "source/characters/borderingclancache.h"

#include "brennagardlib/core/random.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/titles/landedtitle.h"

namespace {

const CBorderingClanCache* g_active = nullptr;

}  // namespace

CBorderingClanCache::CBorderingClanCache(const std::vector<CCharacter*>& characters) : m_previous(g_active) {
    CheckNotInParallelPass("the bordering clans' cache");
    for (const CCharacter* character : characters) {
        if (!character || character->GetDemesne().GetProvinces().empty()) continue;
        const CLandedTitle* clan = character->GetClan();
        if (m_lists.count(clan) != 0) continue;
        CDemesne::CollectBorderingClanHolders(clan, m_lists[clan]);
    }
    g_active = this;
}

CBorderingClanCache::~CBorderingClanCache() { g_active = m_previous; }

const std::vector<CCharacter*>* CBorderingClanCache::Find(const CLandedTitle* clan) const {
    const auto it = m_lists.find(clan);
    return it == m_lists.end() ? nullptr : &it->second;
}

const CBorderingClanCache* CBorderingClanCache::GetActive() { return g_active; }
