// CProvince: a province of the world, reached by id through the map.
#include "source/map/province.h"

#include "source/map/map.h"

CProvince::CProvince(int32_t id) : m_id(id) {
    if (CMap* map = CMap::GetCurrent()) m_template = map->GetProvinceTemplate(id);
}

CProvince::~CProvince() = default;

void CProvince::DailyUpdate(const CDate& /*date*/) {
    // The revolt check, construction, units, flags, pending events, revolt risk and modifier sum of the
    // day come with the province's own data.
}

void CProvince::MonthlyUpdate() {
    // The modifier sum, garrison, units, levies and revolt risk of the month come with the province's data.
}
