// CCharacter: the troops and strength of a realm, the AI's war prospect, and the names, titles and plots
// shown for a character.
#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "source/characters/character.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/military/settlementlevy.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/titles/dynasty.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/minortitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldcontext.h"

namespace {

// A realm whose vassal links loop (bad data) is walked this deep at most.
constexpr int32_t MAX_REALM_DEPTH = 64;

// Adds, over his held titles with a province the map has, what `levy` reads of the province's levy, and
// over his retinue what `regiment` reads of each regiment.
template <typename LevyValue, typename RegimentValue>
CFixedPoint SumDemesne(const CDemesne& demesne, LevyValue levy, RegimentValue regiment) {
    CFixedPoint sum;
    // Most characters hold no title: the map is not asked for then.
    const SProvinceIdRange ids = demesne.GetTitleProvinceIds();
    const CMap* map = ids.size() > 0 ? CMap::GetCurrent() : nullptr;
    if (map) {
        const int32_t provinces = map->GetProvinceCount();
        for (const int32_t id : ids) {
            if (id <= 0 || id >= provinces) continue;
            if (const CProvince* province = map->GetProvince(id))
                sum += levy(province->GetCastle().GetLevy());
        }
    }
    // The retinue: the regiments without a home province in his armies. His held-regiments vector
    // replaces this walk when the armies keep one.
    for (const CUnit* unit : demesne.GetUnits()) {
        for (const CSubUnit* subUnit : unit->GetRegiments()) {
            if (!subUnit->GetHome()) sum += regiment(*subUnit);
        }
    }
    return sum;
}

CFixedPoint RealmTroops(const CCharacter* character, int32_t depth) {
    CFixedPoint troops = character->CalcDemesneTroops();
    if (depth >= MAX_REALM_DEPTH) return troops;
    for (const CCharacter* vassal : character->GetDemesne().GetVassals())
        troops += RealmTroops(vassal, depth + 1);
    return troops;
}

// Every province of the realm, vassals included, each vassal once.
std::vector<const CProvince*> CollectRealmProvinces(const CCharacter* ruler) {
    std::vector<const CProvince*> provinces;
    std::set<const CCharacter*> visited;
    std::vector<const CCharacter*> queue{ruler};
    for (size_t i = 0; i < queue.size(); ++i) {
        if (!queue[i] || !visited.insert(queue[i]).second) continue;
        const CDemesne& demesne = queue[i]->GetDemesne();
        provinces.insert(provinces.end(), demesne.GetProvinces().begin(), demesne.GetProvinces().end());
        queue.insert(queue.end(), demesne.GetVassals().begin(), demesne.GetVassals().end());
    }
    return provinces;
}

int64_t EnemyStrengthSum(const std::vector<CLandedTitle*>& enemies, const CCharacter* leftOut) {
    int64_t sum = 0;
    for (const CLandedTitle* enemy : enemies) {
        const CCharacter* holder = enemy->GetHolder();
        if (holder != leftOut) sum += holder->GetRealmStrength().GetRaw();
    }
    return sum;
}

int32_t TierOrZero(const CLandedTitle* title) { return title->IsValid() ? title->GetTier() : 0; }

}  // namespace

CFixedPoint CCharacter::CalcDemesneTroops() const {
    return SumDemesne(
        m_demesne, [](const CSettlementLevy& levy) { return levy.GetLevyRegimentCount(); },
        [](const CSubUnit&) { return CFixedPoint(1); });
}

CFixedPoint CCharacter::CalcRealmTroops() const { return RealmTroops(this, 0); }

CFixedPoint CCharacter::CalcOwnStrength() const {
    return SumDemesne(
        m_demesne, [](const CSettlementLevy& levy) { return levy.GetLevyStrength(); },
        [](const CSubUnit& regiment) { return regiment.GetStrength(); });
}

CFixedPoint CCharacter::CalcRealmStrength() const {
    CFixedPoint strength = CalcOwnStrength();
    for (const CCharacter* vassal : m_demesne.GetVassals()) strength += vassal->GetRealmStrength();
    return strength;
}

int32_t CCharacter::GetRealmSharePercent() const {
    const CWorldContext* world = GetWorldContext();
    const int32_t all = world ? world->GetLandProvinceCount() : 0;
    // A map without land provinces gives no share, rather than a division by zero.
    if (all <= 0) return 0;
    const int64_t share = static_cast<int64_t>(m_demesne.CountProvinces(true)) * 100 / all;
    return share > 100 ? 100 : static_cast<int32_t>(share);
}

CFixedPoint CCharacter::GetTroopRatioToClanLeader() const {
    const int64_t leaderTroops = GetClanLeader()->CalcRealmTroops().GetRaw();
    if (leaderTroops == 0) return CFixedPoint::FromRaw(-1);
    const int64_t ratio = static_cast<int64_t>(CalcRealmTroops().GetRaw()) * 1000 / leaderTroops;
    return CFixedPoint::FromRaw(static_cast<int32_t>(ratio));
}

int32_t CCharacter::CalcWarProspect() const {
    int64_t theirs = 0;
    int64_t allies = 0;
    for (const CLandedTitle* enemy : GetEnemyTitles()) {
        const CCharacter* holder = enemy->GetHolder();
        const int64_t strength = holder->GetRealmStrength().GetRaw();
        theirs += strength;
        // The enemy's own enemies (but him) fight the enemy too, as far as the enemy's strength goes.
        allies += std::min(strength, EnemyStrengthSum(holder->GetEnemyTitles(), this));
    }
    const int64_t own = allies + m_realmStrength.GetRaw();
    const int64_t divisor = std::max<int64_t>(theirs + 10000, 1);
    int64_t ratio = (own + 10000) * 1000 / divisor;
    if (ratio <= 330) {
        ratio = 340;
    } else if (ratio > 3000) {
        ratio = 3000;
    }
    // Above even odds the advantage counts half.
    if (ratio > 1000) ratio = 1000 + (ratio - 1000) * 1000 / 2000;
    int32_t score = CFixedPoint::FromRaw(static_cast<int32_t>(ratio * 100)).ToIntRounded();

    const std::vector<const CProvince*> provinces = CollectRealmProvinces(this);
    const int32_t sieges = static_cast<int32_t>(
        std::count_if(provinces.begin(), provinces.end(), [](const CProvince* p) { return p->HasSiege(); }));
    score -= sieges;
    if (static_cast<int32_t>(provinces.size()) - sieges < 2) score -= 15;
    return std::clamp(score, 0, 100);
}

int32_t CCharacter::GetWarFundingMonths() const {
    constexpr int32_t FLOOR = 120;
    CFixedPoint upkeep;
    CalcUpkeep(upkeep, nullptr);
    const int64_t deficit = static_cast<int64_t>(upkeep.GetRaw()) - GetEstimatedYearlyIncome().GetRaw();
    if (deficit <= 1000) return FLOOR;
    const int64_t wholeDeficit = deficit / 1000;
    const int64_t months = static_cast<int64_t>(m_wealth.ToInt()) * 12 / wholeDeficit;
    return months > FLOOR ? static_cast<int32_t>(std::min<int64_t>(months, INT32_MAX)) : FLOOR;
}

void CCharacter::CollectTitlesForDisplay(std::vector<CTitle*>& titles, int32_t n) const {
    const auto listed = [&titles](const CTitle* title) {
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    };
    const CList<CLandedTitle*>& landed = IsLiving() ? m_demesne.GetTitles() : m_demesne.GetOldHoldings();
    bool emperorMet = false;
    while (static_cast<int32_t>(titles.size()) < n) {
        CTitle* best = nullptr;
        int64_t bestWorth = -1;
        const auto offer = [&best, &bestWorth](CTitle* title, int64_t worth) {
            if (worth > bestWorth) {
                best = title;
                bestWorth = worth;
            }
        };
        for (CLandedTitle* title : landed) {
            if (title->GetTier() == CLandedTitle::TIER_EMPEROR) emperorMet = true;
            if (listed(title) || (emperorMet && title->GetTier() == CLandedTitle::TIER_KING)) continue;
            offer(title, title->GetTier());
        }
        CJobTitle* job = GetJobTitle();
        if (job->IsValid() && !listed(job) && m_host) {
            offer(job,
                  static_cast<int64_t>(TierOrZero(m_host->m_demesne.GetPrimaryTitle())) * job->GetDignity());
        }
        for (CMinorTitle* minor : m_minorTitles) {
            if (listed(minor)) continue;
            const CCharacter* context = minor->IsSpouseContext() ? GetCurrentSpouse() : this;
            const CCharacter* employer = context->GetEmployer() ? context->GetEmployer() : context;
            offer(minor, static_cast<int64_t>(TierOrZero(employer->m_demesne.GetPrimaryTitle())) *
                             minor->GetDignity());
        }
        if (!best) return;
        titles.push_back(best);
    }
}

void CCharacter::GetFullName(std::string& out) const {
    // A character whose dynasty reference resolves to nothing shows his display name alone.
    out = m_dynasty ? m_dynasty->GetNameText() + " " + GetDisplayName() : GetDisplayName();
}

std::string& GetCharacterFullName(const CCharacter* character, std::string& out) {
    character->GetFullName(out);
    return out;
}
