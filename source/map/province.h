// CProvince: a province of the world, reached by id through the map.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/script/persistent.h"

class CContinent;
class CDate;
class CProvinceTemplate;
class CRegion;

// A province: its id and its template (the static geography), the continent and the regions it
// belongs to. Saved and read through the CPersistent interface.
class CProvince : public CPersistent {
public:
    // The province of the id; takes its template from the current map (null when none has the id).
    explicit CProvince(int32_t id);
    CProvince(const CProvince&) = delete;
    CProvince& operator=(const CProvince&) = delete;
    ~CProvince() override;

    // The province id.
    int32_t GetId() const { return m_id; }
    // The template of the same id, or null.
    CProvinceTemplate* GetTemplate() const { return m_template; }
    // False for province 0, the null province that bad lookups answer.
    bool IsValid() const { return m_id != 0; }

    // The continent, or null.
    CContinent* GetContinent() const { return m_continent; }
    void SetContinent(CContinent* continent) { m_continent = continent; }
    // Appends a region (a region listing the province twice is appended twice).
    void AddRegion(CRegion* region) { m_regions.push_back(region); }
    const std::vector<CRegion*>& GetRegions() const { return m_regions; }

    // The province's step of a game day, run by the game state's daily update in table order.
    void DailyUpdate(const CDate& date);
    // The province's step at the turn of a month.
    void MonthlyUpdate();

private:
    int32_t m_id;
    CProvinceTemplate* m_template = nullptr;
    CContinent* m_continent = nullptr;
    std::vector<CRegion*> m_regions;
};
