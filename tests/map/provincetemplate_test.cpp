// CProvinceTemplate: land and sea, names, adjacency lists, centre, paths with costs, coasts and lakes.
#include "source/map/provincetemplate.h"

#include <gtest/gtest.h>

#include <memory>

#include "brennagardlib/script/internationalizedtext.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "tests/map/mapfolder.h"

using maptest::CMapFolder;

namespace {

// Paths sit at the same index as the adjacency record they belong to, so one neighbour index
// serves both lists. An unlinked pair gives an empty list, which fails the comparison in the test
// instead of indexing with -1.
std::vector<CPoint> PathPoints(const CMap& map, int32_t from, int32_t to) {
    const CProvinceTemplate* t = map.GetProvinceTemplate(from);
    const int32_t index = t->GetNeighbourIndex(to);
    if (index < 0) return {};
    return t->GetPaths()[index].m_points;
}

// Unlike PathPoints this does not check for -1, so ask only for pairs that the map links.
const CAdjacency& Link(const CMap& map, int32_t from, int32_t to) {
    const CProvinceTemplate* t = map.GetProvinceTemplate(from);
    return t->GetAdjacency(t->GetNeighbourIndex(to));
}

}  // namespace

TEST(ProvinceTemplateTest, NamesFollowLandAndSea) {
    CMapFolder folder("names");
    folder.DrawProvinces({"12", "12"}, 8);
    // The second number is the first sea id: 1 to 4 are land, 5 to 7 are sea.
    folder.SetCounts(8, 5);
    std::unique_ptr<CMap> map(folder.Load());
    // These two are built directly, not taken from the map, yet the loaded map decides what they
    // are. Id 5 is sea here and land once the map is gone, so the load has to come first.
    const CProvinceTemplate land(4, 0);
    const CProvinceTemplate sea(5, 0);
    EXPECT_TRUE(land.IsLand());
    EXPECT_FALSE(sea.IsLand());
    EXPECT_EQ(land.GetName(), LocalizeKey("PROV4"));
    EXPECT_EQ(sea.GetName(), LocalizeKey("SEA"));
    // Province 7 is not drawn in the picture but still has a template and a sea name.
    EXPECT_EQ(map->GetProvinceTemplate(7)->GetName(), LocalizeKey("SEA"));
    // Without a map every template is land, and none is a lake.
    map.reset();
    const CProvinceTemplate noMap(5, 0);
    EXPECT_TRUE(noMap.IsLand());
    EXPECT_FALSE(noMap.IsLake());
}

TEST(ProvinceTemplateTest, AdjacencyListKeepsOneRecordPerNeighbour) {
    CProvinceTemplate t(1, 0);
    t.AddAdjacency(CAdjacency(CAdjacency::TYPE_LAND, 2, 0));
    // The second record for neighbour 2 is dropped whole: the type stays land, and neighbour 3
    // gets index 1, not 2.
    t.AddAdjacency(CAdjacency(CAdjacency::TYPE_SEA, 2, 9, CPoint(4, 4)));
    t.AddAdjacency(CAdjacency(CAdjacency::TYPE_LAND, 3, 0));
    ASSERT_EQ(t.GetAdjacencyCount(), 2);
    EXPECT_EQ(t.GetAdjacency(0).m_type, CAdjacency::TYPE_LAND);
    EXPECT_EQ(t.GetNeighbourIndex(3), 1);
    EXPECT_EQ(t.GetNeighbourIndex(4), -1);
    EXPECT_TRUE(t.HasNeighbour(2));
    EXPECT_FALSE(t.HasNeighbour(4));
    EXPECT_EQ(t.GetNeighbour(1), 3);
    // Valid indices are 0 and 1. One step outside on either side gives province 0.
    EXPECT_EQ(t.GetNeighbour(-1), 0);
    EXPECT_EQ(t.GetNeighbour(2), 0);
    t.SetAdjacencyTypeAndThrough(1, CAdjacency::TYPE_IMPASSABLE, 7);
    // Index 5 is past the end, so this call must change nothing; record 1 keeps the type set just
    // before.
    t.SetAdjacencyTypeAndThrough(5, CAdjacency::TYPE_SEA, 7);
    EXPECT_EQ(t.GetAdjacency(1).m_type, CAdjacency::TYPE_IMPASSABLE);
    EXPECT_EQ(t.GetAdjacency(1).m_through, 7);
    EXPECT_EQ(t.GetCost(9).GetRaw(), 0);
}

TEST(ProvinceTemplateTest, CentreCornerAndInnerPoint) {
    CProvinceTemplate t(1, 0);
    t.AddPixel(CPoint(3, 2), true);
    t.AddPixel(CPoint(4, 2), false);
    t.AddPixel(CPoint(5, 3), false);
    EXPECT_EQ(t.GetBoxX(), 3);
    // Both ends count: x runs from 3 to 5, so the width is 5 - 3 + 1 = 3, and y from 2 to 3 gives
    // a height of 2.
    EXPECT_EQ(t.GetBoxWidth(), 3);
    EXPECT_EQ(t.GetBoxHeight(), 2);
    t.ComputeCentre();
    // This agrees with the mean of the pixels: x is 12 / 3 = 4, y is 7 / 3 with the fraction
    // dropped.
    EXPECT_EQ(t.GetUnitPoint(), CPoint(4, 2));
    EXPECT_EQ(t.GetCorner(), CPoint(3, 2));
    EXPECT_EQ(t.GetInnerPoint(), CPoint(4, 2));
    // Pixels are stored relative to the corner: (5, 3) less (3, 2) is (2, 1).
    EXPECT_EQ(t.GetPixels()[2], CPoint(2, 1));
    t.ReleasePixels();
    EXPECT_TRUE(t.GetPixels().empty());

    // No pixel, or a centre on row 0: (1, 1).
    CProvinceTemplate empty(2, 0);
    empty.ComputeCentre();
    EXPECT_EQ(empty.GetUnitPoint(), CPoint(1, 1));
    EXPECT_EQ(empty.GetInnerPoint(), CPoint(1, 1));
    CProvinceTemplate bottom(3, 0);
    bottom.AddPixel(CPoint(7, 0), true);
    bottom.ComputeCentre();
    // Both coordinates are replaced, not just the row: x does not stay 7.
    EXPECT_EQ(bottom.GetUnitPoint(), CPoint(1, 1));
}

TEST(ProvinceTemplateTest, PathStepsDiagonallyAndCostsEveryPixelButTheLast) {
    CMapFolder folder("path");
    // Province 1 is the one pixel (10, 10), province 2 the one pixel (13, 11); the table links them.
    std::vector<std::string> rows(16, std::string(20, '#'));
    rows[10][10] = '1';
    // Rows are indexed by y first, so this is the point (13, 11).
    rows[11][13] = '2';
    // Terrain: hills (1.5) at (10, 10) and (13, 11), forest (0.25) at (11, 11), plains (1.0) elsewhere.
    folder.Write8Bit("terrain.bmp", 20, 16, [](int32_t x, int32_t y) -> uint8_t {
        if ((x == 10 && y == 10) || (x == 13 && y == 11)) return 1;
        if (x == 11 && y == 11) return 2;
        return 0;
    });
    // A river pixel at (12, 11), which only the path from 1 to 2 crosses.
    folder.Write8Bit("rivers.bmp", 20, 16,
                     [](int32_t x, int32_t y) -> uint8_t { return x == 12 && y == 11 ? 253 : 254; });
    folder.DrawProvinces(rows, 8);
    folder.Write("adjacencies.csv", "h\n1;2;land;0;0;0;0;0\n-1\n");
    std::unique_ptr<CMap> map(folder.Load());
    // The target is 3 columns and 1 row away. The diagonal step comes first, then the path runs
    // straight along row 11.
    EXPECT_EQ(PathPoints(*map, 1, 2), std::vector<CPoint>({{10, 10}, {11, 11}, {12, 11}, {13, 11}}));
    // Raw costs are in thousandths: hills 1.5 + forest 0.25 + plains 1.0 = 2.75. The hills of the
    // target pixel are left out.
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetCost(0).GetRaw(), 2750);
    // The table says land; crossing the river pixel (12, 11) turns the link into a river link.
    EXPECT_EQ(Link(*map, 1, 2).m_type, CAdjacency::TYPE_RIVER);
    // The way back also takes its diagonal first, so it runs along row 10 and misses both the
    // forest and the river.
    EXPECT_EQ(PathPoints(*map, 2, 1), std::vector<CPoint>({{13, 11}, {12, 10}, {11, 10}, {10, 10}}));
    // Hills 1.5 at (13, 11) plus two plains pixels make 3.5.
    EXPECT_EQ(map->GetProvinceTemplate(2)->GetCost(0).GetRaw(), 3500);
    // Each direction has its own record, so the river on the way out does not change this one.
    EXPECT_EQ(Link(*map, 2, 1).m_type, CAdjacency::TYPE_LAND);
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetProvince(), map->GetProvince(1));
}

TEST(ProvinceTemplateTest, SeaCrossingOverARiverStaysASeaCrossing) {
    CMapFolder folder("seapath");
    std::vector<std::string> rows(4, std::string(8, '#'));
    rows[1][1] = '1';
    rows[1][5] = '2';
    // Every pixel has the same value, so the result does not depend on which way the path runs.
    folder.Write8Bit("rivers.bmp", 8, 4, [](int32_t, int32_t) -> uint8_t { return 0; });
    folder.DrawProvinces(rows, 8);
    folder.Write("adjacencies.csv", "h\n1;2;sea;6;0;0;0;0\n-1\n");
    std::unique_ptr<CMap> map(folder.Load());
    EXPECT_EQ(Link(*map, 1, 2).m_type, CAdjacency::TYPE_SEA);
    EXPECT_EQ(Link(*map, 2, 1).m_type, CAdjacency::TYPE_SEA);
}

TEST(ProvinceTemplateTest, PathWrapsAcrossTheEastWestEdge) {
    CMapFolder folder("wrappath");
    std::vector<std::string> rows(3, std::string(100, '#'));
    rows[1][2] = '1';
    rows[1][97] = '2';
    folder.DrawProvinces(rows, 8);
    folder.Write("adjacencies.csv", "h\n1;2;sea;0;0;0;0;0\n-1\n");
    std::unique_ptr<CMap> map(folder.Load());
    std::vector<int32_t> xs;
    for (const CPoint& p : PathPoints(*map, 1, 2)) xs.push_back(p.m_x);
    // Going west over the edge takes 5 steps, against 95 straight across the map; x goes from 0 to
    // 99.
    EXPECT_EQ(xs, std::vector<int32_t>({2, 1, 0, 99, 98, 97}));
    xs.clear();
    for (const CPoint& p : PathPoints(*map, 2, 1)) xs.push_back(p.m_x);
    EXPECT_EQ(xs, std::vector<int32_t>({97, 98, 99, 0, 1, 2}));
    // Six points, the last one free, at 1.0 each: 5.0.
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetCost(0).GetRaw(), 5000);
}

TEST(ProvinceTemplateTest, UnitPointInAnotherProvinceIsLogged) {
    CMapFolder folder("unitpoint");
    // Province 1 is a ring around province 2: its centre lies in 2.
    folder.DrawProvinces({"#####", "#111#", "#121#", "#111#", "#####"}, 8);
    std::unique_ptr<CMap> map(folder.Load());
    // The ring spans 1 to 3 on both axes, so its middle is (2, 2), the pixel of province 2. The
    // point is reported but not moved.
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetUnitPoint(), CPoint(2, 2));
    // Once for 1 itself, once for the adjacency of 2 that leads to 1.
    EXPECT_EQ(folder.LinesWith("ERROR: unit point: 2 2 of province 1 lies in 2\n").size(), 2u);
}

TEST(ProvinceTemplateTest, CoastsAndLakes) {
    CMapFolder folder("coasts");
    // Land 1 to 3, sea from 4: 4 has no pixel, 5 is a lake inside 1, 6 borders land 2 and sea 7.
    folder.DrawProvinces({"111#2267", "151#2267", "111#2267"}, 8);
    folder.SetCounts(8, 4);
    std::unique_ptr<CMap> map(folder.Load());
    auto t = [&map](int32_t id) { return map->GetProvinceTemplate(id); };
    EXPECT_FALSE(t(1)->IsLake());
    // A sea province without a sea neighbour counts as a lake, and 4, having no pixels, has no
    // neighbours at all.
    EXPECT_TRUE(t(4)->IsLake());
    EXPECT_TRUE(t(5)->IsLake());
    EXPECT_FALSE(t(6)->IsLake());
    EXPECT_FALSE(t(7)->IsLake());
    // The only water that 1 touches is lake 5, and a lake makes no coast. The same rule keeps 5
    // from being a coastal sea, though it borders land.
    EXPECT_FALSE(t(1)->IsCoastal());
    EXPECT_FALSE(t(5)->IsCoastalSea());
    EXPECT_TRUE(t(2)->IsCoastal());
    EXPECT_TRUE(t(6)->IsCoastalSea());
    EXPECT_FALSE(t(7)->IsCoastalSea());
    EXPECT_FALSE(t(3)->IsCoastal());
}

TEST(ProvinceTemplateTest, CoastalProvincesTakeTheSeaOfTheLowestIdAsTheirSeaZone) {
    {
        // The inner block destroys this map before the second one is loaded, because templates
        // depend on the map that is loaded.
        CMapFolder folder("seazones");
        // Land 1 to 4, sea from 5: 5 is a lake between 4 and 1; the open seas 6 (west of 1 and 2) and 7 (east
        // of 3) meet sea 8 along the top, which borders 1 and 3 as well; 4 borders land and the lake only.
        folder.DrawProvinces({"8888888", "6111137", "6145137", "6222237"}, 9);
        folder.SetCounts(9, 5);
        std::unique_ptr<CMap> map(folder.Load());
        // Zone 0 means none, as for sea provinces and for 4, whose only water is a lake. Provinces
        // 1 and 2 both touch lake 5, the lowest sea id, yet take 6, so lakes are passed over
        // before the ids are compared.
        const struct {
            int32_t id;
            int32_t seaZone;
        } cases[] = {{1, 6}, {2, 6}, {3, 7}, {4, 0}, {5, 0}, {6, 0}, {8, 0}};
        for (const auto& c : cases) {
            EXPECT_EQ(map->GetProvinceTemplate(c.id)->GetSeaZone(), c.seaZone) << c.id;
            // The province must report the same zone as its template.
            EXPECT_EQ(map->GetProvince(c.id)->GetSeaZone(), c.seaZone) << c.id;
        }
        EXPECT_TRUE(map->GetProvinceTemplate(5)->IsLake());
        EXPECT_FALSE(map->GetProvinceTemplate(4)->IsCoastal());
    }
    // A province between two open seas takes the one of the lower id, though it meets the other first.
    CMapFolder folder("seazones_both");
    folder.DrawProvinces({"7777", "7116", "6666"}, 8);
    folder.SetCounts(8, 5);
    std::unique_ptr<CMap> map(folder.Load());
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetSeaZone(), 6);
}
