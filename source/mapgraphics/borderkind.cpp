// The border source of a map, and ClassifyBorder: land flags, then the owners' clan leaders and clans.
#include "source/mapgraphics/borderkind.h"

#include "source/characters/character.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/mapgraphics/bordergeometry.h"

namespace {

const CProvince* Find(const CMap& map, int32_t id) {
    // GetProvince answers province 0 for an unknown id: look only within range.
    return id >= 0 && id < map.GetProvinceCount() ? map.GetProvince(id) : nullptr;
}

}  // namespace

SBorderSource MakeBorderSource(const CMap& map) {
    const CMap* source = &map;
    SBorderSource border;
    border.width = map.GetBitmapWidth();
    border.height = map.GetBitmapHeight();
    border.colourAt = [source](int32_t x, int32_t y) { return source->GetProvinceColourAt(x, y); };
    border.idAt = [source](int32_t x, int32_t y) { return source->GetProvinceIdAt(x, y); };
    border.noneId = map.GetMaxProvinces();
    border.isSea = [source](int32_t id) {
        const CProvinceTemplate* province = source->GetProvinceTemplate(id);
        return province && !province->IsLand();
    };
    border.heightAt = [source](float x, float z) { return source->GetInterpolatedHeight(x, z); };
    return border;
}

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
