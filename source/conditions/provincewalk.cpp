// The province sets of the script's province iterators.
#include "source/conditions/provincewalk.h"

#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldlists.h"

// Answers lookups around one province id: its kuni, its neighbours and the provinces that share
// its kuni. Each lookup begins with the world's province of that id, and an unknown id gives null
// or an empty list, so a caller can loop over the lists without a test of its own.
CLandedTitle* FindKuniOf(int32_t provinceId) {
    const CProvince* province = FindWorldProvince(provinceId);
    if (!province) return nullptr;
    CLandedTitle* liege = province->GetCountyTitle()->GetDeJureLiege();
    return liege && liege->IsValid() ? liege : nullptr;
}

std::vector<int32_t> NeighbourProvincesOf(int32_t provinceId) {
    std::vector<int32_t> ids;
    const CProvince* province = FindWorldProvince(provinceId);
    const CProvinceTemplate* shape = province ? province->GetTemplate() : nullptr;
    if (!shape) return ids;
    ids.reserve(static_cast<size_t>(shape->GetAdjacencyCount()));
    for (int32_t i = 0; i < shape->GetAdjacencyCount(); ++i) ids.push_back(shape->GetNeighbour(i));
    return ids;
}

std::vector<int32_t> KoriInKuniOf(int32_t provinceId) {
    std::vector<int32_t> ids;
    if (const CLandedTitle* kuni = FindKuniOf(provinceId)) {
        // One id per de jure vassal, with no filter: three vassals give three ids.
        for (const CLandedTitle* county : kuni->GetDeJureVassals()) ids.push_back(county->GetProvince());
    }
    return ids;
}
