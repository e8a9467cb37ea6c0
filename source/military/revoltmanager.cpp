// CRevoltManager: rebel counts, the revolt roll and the spawning of rebels.
#include "source/military/revoltmanager.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/military/rebelfaction.h"
#include "source/military/rebeltype.h"
#include "source/military/rebeltypedatabase.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldlists.h"
#include "source/world/worldplayers.h"

namespace {

// The tags of the revolt roll's draws.
constexpr int32_t REVOLT_DRAW_SITE = 27;

// BASE_REBEL_FACTOR as a divisor: a define of 0 or less would divide by zero or turn the count negative,
// so it counts as 1.
int32_t RebelFactor() {
    const int32_t factor = NDefines::NProvince::BASE_REBEL_FACTOR;
    if (factor > 0) return factor;
    static bool logged = false;
    if (!logged) {
        logged = true;
        Log("revoltmanager", __LINE__, LOGCAT_ERROR)
            << "BASE_REBEL_FACTOR " << factor << " is not above 0; rebel counts take 1" << std::endl;
    }
    return 1;
}

}  // namespace

CRevoltManager* CRevoltManager::GetInstance() {
    static CRevoltManager instance;
    return &instance;
}

int32_t CRevoltManager::GetRebelCount(const CProvince& province, CFixedPoint factor,
                                      const CRebelType* type) const {
    const int32_t n = province.GetTaxIncome().ToInt() / RebelFactor();
    const CFixedPoint size = type ? type->GetSize(&province) : CFixedPoint(1);
    return std::max((CFixedPoint(n) * factor * size).ToIntRounded(), 1);
}

CRebelFaction* CRevoltManager::SpawnRebels(CProvince* province, int32_t size) {
    const CRebelType* type = CRebelTypeDatabase::GetInstance()->ChooseForProvince(province);
    if (size >= 0 && province) size = GetRebelCount(*province, CFixedPoint(1), type);
    return SpawnRebelsOfType(province, type, size);
}

CRebelFaction* CRevoltManager::SpawnRebelsOfType(CProvince* province, const CRebelType* type, int32_t size) {
    CWorldLists* context = GetWorldLists();
    if (!type || !context) return nullptr;
    size = std::max(size, 1);
    CRebelFaction* faction = context->FindRebelFaction(type);
    if (!faction) return context->CreateRebelFaction(type);
    if (!faction->GetLeader()->IsValid()) faction->CreateLeader(province);
    faction->SpawnArmy(province, size);
    return faction;
}

bool CRevoltManager::CheckCharacter(CCharacter* character) {
    if (!character || character->IsRebel()) return false;
    // The dead are out (the living test compares the death date's raw value, with no decomposition).
    if (!character->IsLiving()) return false;
    if (character->GetDemesne().GetTitles().GetLiveCount() == 0) return false;
    return CheckProvinces(character, 0);
}

bool CRevoltManager::CheckProvinces(CCharacter* character, int32_t bonus) {
    if (!character) return false;
    bool revolted = false;
    const CWorldPlayers* context = GetWorldPlayers();
    const int32_t d = context && context->IsAIControlled(character) ? 1500 : 1000;
    // Spawning may change the demesne's lists; the roll walks the provinces as they were.
    const std::vector<CProvince*> provinces = character->GetDemesne().GetProvinces();
    for (CProvince* province : provinces) {
        const int32_t h = ((CFixedPoint(bonus) + province->GetRevoltRisk()) * CFixedPoint(10)).ToIntRounded();
        if (GetGameRandom(REVOLT_DRAW_SITE, 0) % d >= h) continue;
        if (GetGameRandom(REVOLT_DRAW_SITE, 0) % 12 != 0) continue;
        const CRebelType* type = CRebelTypeDatabase::GetInstance()->ChooseForProvince(province);
        SpawnRebelsOfType(province, type, GetRebelCount(*province, CFixedPoint(1), type));
        revolted = true;
    }
    return revolted;
}

bool CRevoltManager::IsCountyRevoltDue(const CProvince& province, const CLandedTitle& county) {
    if (!province.IsLand() || !county.IsValid()) return false;
    const CCharacter* holder = county.GetHolder();
    const bool dead = holder->GetDeathDate().GetYear() > 1 && !holder->IsAlive();
    return !holder->GetClan()->IsEmperorTier() || dead;
}

bool CRevoltManager::CheckCountyRevolt(CProvince& province, CLandedTitle& county) {
    if (!IsCountyRevoltDue(province, county)) return false;
    CRebelFaction* faction = SpawnRebels(&province, -1);
    // The county passes to the rebels' leader. From a living holder it is taken, not inherited, so that
    // when it was his last province his loss of realm follows (his court scattered, he taken in or dead);
    // handed over as an inheritance, it left him a court in no province whose every member died the next
    // day as found nowhere. A dead holder's county passes as his inheritance.
    if (faction && faction->GetLeader()->IsValid()) {
        const CCharacter* holder = county.GetHolder();
        const bool dead = holder->GetDeathDate().GetYear() > 1 && !holder->IsAlive();
        county.SetHolder(faction->GetLeader(), false, dead, false);
    }
    return true;
}
