// The sample world's map (data/map) loads whole, with its known provinces, borders and crossings.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "brennagardlib/core/log.h"
#include "source/map/adjacency.h"
#include "source/map/continent.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/region.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/sampleworld.h"

namespace {

// A copy of data/map in a fresh folder that is the working directory while the object lives.
class CSampleMapCopy {
public:
    explicit CSampleMapCopy(const std::string& name) : m_folder(name) { SetLogSink(new CLineSink(&m_lines)); }
    ~CSampleMapCopy() { SetLogSink(nullptr); }
    // Makes the cache fresh (true) or removes "cache/time" so that it is stale (false).
    void SetCacheFresh(bool fresh) const {
        const std::filesystem::path time = m_folder.GetRoot() / "map" / "cache" / "time";
        if (fresh) {
            std::filesystem::last_write_time(
                time, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(60));
        } else {
            std::filesystem::remove(time);
        }
    }
    size_t CountLines(const std::string& fragment, uint32_t category) const {
        size_t count = 0;
        for (const SLogLine& line : m_lines) {
            if (line.m_category == category && line.m_text.find(fragment) != std::string::npos) ++count;
        }
        return count;
    }

private:
    CSampleMapFolder m_folder;
    std::vector<SLogLine> m_lines;
};

const CAdjacency* Find(const CMap& map, int32_t from, int32_t to) {
    const CProvinceTemplate* t = map.GetProvinceTemplate(from);
    const int32_t index = t->GetNeighbourIndex(to);
    return index < 0 ? nullptr : &t->GetAdjacency(index);
}

std::vector<std::vector<CAdjacency>> AllAdjacencies(const CMap& map) {
    std::vector<std::vector<CAdjacency>> all;
    for (const CProvinceTemplate* t : map.GetTemplates()) all.push_back(t->GetAdjacencies());
    return all;
}

}  // namespace

TEST(SampleDataTest, SampleMapLoadsWithItsProvincesAndBorders) {
    CSampleMapCopy copy("load");
    copy.SetCacheFresh(false);
    std::unique_ptr<CMap> map(CMap::GetInstance(nullptr));
    ASSERT_EQ(map->GetProvinceCount(), 19);
    EXPECT_EQ(map->GetSeaStart(), 14);
    EXPECT_EQ(map->GetBitmapWidth(), 512);
    EXPECT_EQ(map->GetBitmapHeight(), 256);
    // Every pixel belongs to a province: no "no province assigned" line; and no error (province 0, land
    // without pixels, is no place on the map: its fallback unit point in the sea is not checked).
    EXPECT_EQ(copy.CountLines("no province assigned", LOGCAT_SETUP), 0u);
    EXPECT_EQ(copy.CountLines("", LOGCAT_ERROR), 0u);
    for (int32_t id = 1; id < 19; ++id) {
        EXPECT_GT(map->GetProvinceTemplate(id)->GetPixels().size(), 50u) << id;
        EXPECT_EQ(map->GetProvinceTemplate(id)->IsLand(), id < 14) << id;
    }

    // Land borders from the bitmap.
    ASSERT_NE(Find(*map, 1, 2), nullptr);
    EXPECT_EQ(Find(*map, 1, 2)->m_type, CAdjacency::TYPE_LAND);
    EXPECT_NE(Find(*map, 6, 8), nullptr);
    EXPECT_EQ(Find(*map, 1, 8), nullptr);
    // The Minase crossing through the strait (14): the islands do not touch on the bitmap.
    const CAdjacency* crossing = Find(*map, 9, 1);
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->m_type, CAdjacency::TYPE_SEA);
    EXPECT_EQ(crossing->m_through, 14);
    EXPECT_EQ(map->GetProvinceIdAt(crossing->m_crossing.m_x, crossing->m_crossing.m_y), 9);
    EXPECT_EQ(map->GetProvinceIdAt(Find(*map, 1, 9)->m_crossing.m_x, Find(*map, 1, 9)->m_crossing.m_y), 1);
    EXPECT_NE(Find(*map, 14, 1), nullptr);
    EXPECT_NE(Find(*map, 14, 9), nullptr);
    // The Kurogane peaks are impassable from every side.
    for (int32_t n : {2, 3, 4}) {
        ASSERT_NE(Find(*map, 13, n), nullptr) << n;
        EXPECT_EQ(Find(*map, 13, n)->m_type, CAdjacency::TYPE_IMPASSABLE) << n;
        EXPECT_EQ(Find(*map, n, 13)->m_type, CAdjacency::TYPE_IMPASSABLE) << n;
    }
    // The Hino river from the table; the river bitmap makes the border of Takase and Sakaori a river.
    EXPECT_EQ(Find(*map, 5, 7)->m_type, CAdjacency::TYPE_RIVER);
    EXPECT_EQ(Find(*map, 4, 6)->m_type, CAdjacency::TYPE_RIVER);
    EXPECT_EQ(Find(*map, 2, 4)->m_type, CAdjacency::TYPE_LAND);

    // Paths are costed: plains cost 1 a pixel, so a path costs at least its length.
    const CProvinceTemplate* one = map->GetProvinceTemplate(1);
    const int32_t toTwo = one->GetNeighbourIndex(2);
    EXPECT_GE(one->GetCost(toTwo).GetRaw(),
              static_cast<int32_t>(one->GetPaths()[toTwo].m_points.size() - 1) * 1000);

    // Coasts and the lake.
    EXPECT_TRUE(map->GetProvinceTemplate(18)->IsLake());
    EXPECT_FALSE(map->GetProvinceTemplate(18)->IsCoastalSea());
    EXPECT_TRUE(map->GetProvinceTemplate(12)->IsCoastal());
    EXPECT_TRUE(map->GetProvinceTemplate(16)->IsCoastalSea());
    EXPECT_FALSE(map->GetProvinceTemplate(13)->IsCoastal());

    // Groups and climate.
    EXPECT_EQ(map->GetProvince(9)->GetContinent(), map->FindContinent("minase"));
    EXPECT_EQ(map->GetProvince(12)->GetContinent(), map->FindContinent("akitsu"));
    EXPECT_EQ(map->GetProvince(4)->GetRegions().size(), 2u);
    EXPECT_EQ(map->GetProvinceTemplate(12)->GetWinter(), 3);
    EXPECT_TRUE(map->GetProvinceTemplate(5)->IsTropical());
    EXPECT_EQ(map->GetTerrainDefinitionAt(map->GetProvinceTemplate(13)->GetUnitPoint()),
              map->FindTerrainDefinition("peaks"));
}

TEST(SampleDataTest, GeneratedCacheMatchesTheBitmapRule) {
    std::vector<std::vector<CAdjacency>> fromBitmap;
    {
        CSampleMapCopy copy("stale");
        copy.SetCacheFresh(false);
        std::unique_ptr<CMap> map(CMap::GetInstance(nullptr));
        EXPECT_TRUE(map->IsCacheStaleFlagSet());
        EXPECT_EQ(copy.CountLines("Adjacencies for", LOGCAT_SETUP), 19u);
        fromBitmap = AllAdjacencies(*map);
    }
    CSampleMapCopy copy("fresh");
    copy.SetCacheFresh(true);
    std::unique_ptr<CMap> map(CMap::GetInstance(nullptr));
    EXPECT_FALSE(map->IsCacheStaleFlagSet());
    EXPECT_EQ(copy.CountLines("Adjacencies for", LOGCAT_SETUP), 0u);
    EXPECT_EQ(copy.CountLines("File exception", LOGCAT_ERROR), 0u);
    const auto fromCache = AllAdjacencies(*map);
    ASSERT_EQ(fromCache.size(), fromBitmap.size());
    for (size_t id = 0; id < fromCache.size(); ++id) {
        ASSERT_EQ(fromCache[id].size(), fromBitmap[id].size()) << id;
        for (size_t j = 0; j < fromCache[id].size(); ++j) {
            EXPECT_EQ(fromCache[id][j].m_neighbour, fromBitmap[id][j].m_neighbour) << id;
            EXPECT_EQ(fromCache[id][j].m_type, fromBitmap[id][j].m_type) << id;
            EXPECT_EQ(fromCache[id][j].m_cost, fromBitmap[id][j].m_cost) << id;
        }
    }
}
