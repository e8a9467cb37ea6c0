// CProvince: the map's province objects and their templates.
#include "source/map/province.h"

#include <gtest/gtest.h>

#include <memory>

#include "source/map/map.h"
#include "source/map/provincetemplate.h"
#include "tests/map/mapfolder.h"

using maptest::CMapFolder;

// A province built on its own finds its template by id in the loaded map, and an id beyond the map
// gets none.
TEST(ProvinceTest, ProvinceTakesTheTemplateOfItsId) {
    CMapFolder folder("province");
    folder.DrawProvinces({"12", "12"}, 4);
    std::unique_ptr<CMap> map(folder.Load());
    // The constructor is handed no map, so the load must come first.
    const CProvince province(2);
    EXPECT_EQ(province.GetId(), 2);
    EXPECT_EQ(province.GetTemplate(), map->GetProvinceTemplate(2));
    EXPECT_TRUE(province.IsValid());
    EXPECT_FALSE(map->GetProvince(0)->IsValid());
    const CProvince outside(99);
    EXPECT_EQ(outside.GetTemplate(), nullptr);
}
