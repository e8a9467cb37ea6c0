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
    // The Akitsu isles: 64 land provinces on four islands (two of them impassable peaks), ten seas.
    ASSERT_EQ(map->GetProvinceCount(), 75);
    EXPECT_EQ(map->GetSeaStart(), 65);
    EXPECT_EQ(map->GetBitmapWidth(), 768);
    EXPECT_EQ(map->GetBitmapHeight(), 384);
    // Every pixel belongs to a province: no "no province assigned" line; and no error (province 0, land
    // without pixels, is no place on the map: its fallback unit point in the sea is not checked).
    EXPECT_EQ(copy.CountLines("no province assigned", LOGCAT_SETUP), 0u);
    EXPECT_EQ(copy.CountLines("", LOGCAT_ERROR), 0u);
    for (int32_t id = 1; id < 75; ++id) {
        EXPECT_GT(map->GetProvinceTemplate(id)->GetPixels().size(), 200u) << id;
        EXPECT_EQ(map->GetProvinceTemplate(id)->IsLand(), id < 65) << id;
    }

    // Land borders from the bitmap.
    ASSERT_NE(Find(*map, 1, 2), nullptr);
    EXPECT_EQ(Find(*map, 1, 2)->m_type, CAdjacency::TYPE_LAND);
    EXPECT_EQ(Find(*map, 1, 32), nullptr);
    // The Minase crossing through the strait (65): the islands do not touch on the bitmap.
    const CAdjacency* crossing = Find(*map, 9, 1);
    ASSERT_NE(crossing, nullptr);
    EXPECT_EQ(crossing->m_type, CAdjacency::TYPE_SEA);
    EXPECT_EQ(crossing->m_through, 65);
    EXPECT_EQ(map->GetProvinceIdAt(crossing->m_crossing.m_x, crossing->m_crossing.m_y), 9);
    EXPECT_EQ(map->GetProvinceIdAt(Find(*map, 1, 9)->m_crossing.m_x, Find(*map, 1, 9)->m_crossing.m_y), 1);
    EXPECT_NE(Find(*map, 65, 1), nullptr);
    EXPECT_NE(Find(*map, 65, 9), nullptr);
    // Tsukishima and Amagiri are reached over their own waters.
    EXPECT_EQ(Find(*map, 12, 4)->m_through, 71);
    EXPECT_EQ(Find(*map, 64, 30)->m_through, 72);
    // The Kurogane and Shirane peaks are impassable from every side.
    for (int32_t peaks : {13, 40}) {
        const CProvinceTemplate* t = map->GetProvinceTemplate(peaks);
        EXPECT_GE(t->GetAdjacencyCount(), 4) << peaks;
        for (const CAdjacency& record : t->GetAdjacencies()) {
            EXPECT_EQ(record.m_type, CAdjacency::TYPE_IMPASSABLE) << peaks << "-" << record.m_neighbour;
            EXPECT_EQ(Find(*map, record.m_neighbour, peaks)->m_type, CAdjacency::TYPE_IMPASSABLE) << peaks;
        }
    }
    // The Hino river from the table; the river bitmap makes the border of Asahara and Ishizue a river (the
    // Asa river runs between their centres).
    EXPECT_EQ(Find(*map, 5, 7)->m_type, CAdjacency::TYPE_RIVER);
    EXPECT_EQ(Find(*map, 1, 15)->m_type, CAdjacency::TYPE_RIVER);

    // Paths are costed: plains cost 1 a pixel, so a path costs at least its length.
    const CProvinceTemplate* one = map->GetProvinceTemplate(1);
    const int32_t toTwo = one->GetNeighbourIndex(2);
    EXPECT_GE(one->GetCost(toTwo).GetRaw(),
              static_cast<int32_t>(one->GetPaths()[toTwo].m_points.size() - 1) * 1000);

    // Coasts, sea zones and the lake: Asahara lies on the strait, Tsukishima on the sound (71) though it
    // borders the Northern Ocean (74) as well, Isonami by the lake is inland.
    EXPECT_TRUE(map->GetProvinceTemplate(69)->IsLake());
    EXPECT_FALSE(map->GetProvinceTemplate(69)->IsCoastalSea());
    EXPECT_TRUE(map->GetProvinceTemplate(12)->IsCoastal());
    EXPECT_TRUE(map->GetProvinceTemplate(67)->IsCoastalSea());
    EXPECT_FALSE(map->GetProvinceTemplate(13)->IsCoastal());
    EXPECT_EQ(map->GetProvince(1)->GetSeaZone(), 65);
    ASSERT_NE(Find(*map, 12, 74), nullptr);
    EXPECT_EQ(map->GetProvince(12)->GetSeaZone(), 71);
    ASSERT_NE(Find(*map, 7, 69), nullptr);
    EXPECT_EQ(map->GetProvince(7)->GetSeaZone(), 0);

    // Groups and climate.
    EXPECT_EQ(map->GetProvince(9)->GetContinent(), map->FindContinent("minase"));
    EXPECT_EQ(map->GetProvince(12)->GetContinent(), map->FindContinent("akitsu"));
    EXPECT_EQ(map->GetProvince(59)->GetContinent(), map->FindContinent("amagiri"));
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
        EXPECT_EQ(copy.CountLines("Adjacencies for", LOGCAT_SETUP), 75u);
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
