// ClassifyBorder: land flags, then the owners' clan leaders and clans.
#include "source/mapgraphics/borderkind.h"

#include "source/characters/character.h"
#include "source/map/map.h"
#include "source/map/province.h"

namespace {

const CProvince* Find(const CMap& map, int32_t id) {
    // GetProvince answers province 0 for an unknown id: look only within range.
    return id >= 0 && id < map.GetProvinceCount() ? map.GetProvince(id) : nullptr;
}

}  // namespace

int32_t ClassifyBorder(const CMap& map, int32_t provinceA, int32_t provinceB) {
    const CProvince* a = Find(map, provinceA);
    const CProvince* b = Find(map, provinceB);
    if (!(a && a->IsLand()) && !(b && b->IsLand())) return 0;
    const CCharacter* ownerA = a ? a->GetOwner() : nullptr;
    const CCharacter* ownerB = b ? b->GetOwner() : nullptr;
    if (!ownerA || !ownerB) return ownerA == ownerB ? 1 : 2;
    if (ownerA->GetClanLeader() != ownerB->GetClanLeader()) return 2;
    return ownerA->GetClan() == ownerB->GetClan() ? 1 : 3;
}
