// CProvince: a province of the world, reached by id through the map.
#include "source/map/province.h"

#include "source/map/map.h"

CProvince::CProvince(int32_t id) : m_id(id) {
    if (CMap* map = CMap::GetCurrent()) m_template = map->GetProvinceTemplate(id);
}

CProvince::~CProvince() = default;
