// CMap: "default.map", the colour table and grid, lookups, distances, bounding boxes and picking.
#include "source/map/map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "brennagardlib/core/exception.h"
#include "source/map/continent.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/region.h"
#include "tests/map/mapfolder.h"

using maptest::CMapFolder;

namespace {

// Three provinces in a 6 x 3 bitmap: 1 on the left, 2 in the middle, 3 on the right.
const std::vector<std::string> kThreeColumns = {"112233", "112233", "112233"};

int32_t Colour(int32_t id) {
    int32_t r, g, b;
    maptest::ProvinceColour(id, r, g, b);
    return r * 65536 + g * 256 + b;
}

}  // namespace

TEST(MapTest, DefaultMapWithThreeProvincesMakesProvincesAndTemplatesZeroToTwo) {
    CMapFolder folder("three");
    folder.SetCounts(3, 3);
    folder.DrawProvinces({"1122", "1122"}, 3);
    std::unique_ptr<CMap> map(folder.Load());
    EXPECT_EQ(CMap::GetCurrent(), map.get());
    ASSERT_EQ(map->GetProvinceCount(), 3);
    ASSERT_EQ(map->GetTemplateCount(), 3);
    EXPECT_EQ(map->GetMaxProvinces(), 3);
    for (int32_t id = 0; id < 3; ++id) {
        EXPECT_EQ(map->GetProvince(id)->GetId(), id);
        EXPECT_EQ(map->GetProvinceTemplate(id)->GetId(), id);
        EXPECT_EQ(map->GetProvince(id)->GetTemplate(), map->GetProvinceTemplate(id));
        EXPECT_EQ(map->GetProvinceTemplate(id)->GetProvince(), map->GetProvince(id));
    }
    map.reset();
    EXPECT_EQ(CMap::GetCurrent(), nullptr);
}

TEST(MapTest, UnknownKeyIsLoggedAndTheRestOfTheFileIsRead) {
    CMapFolder folder("unknownkey");
    folder.DrawProvinces(kThreeColumns, 4);
    folder.Write("default.map",
                 "foo = bar\nmax_provinces = 4\nsea_starts = 3\ndefinitions = \"definition.csv\"\n"
                 "provinces = \"provinces.bmp\"\nterrain = \"terrain.bmp\"\nrivers = \"rivers.bmp\"\n"
                 "terrain_topology = \"topology.bmp\"\nterrain_definition = \"terrain.txt\"\n"
                 "continent = \"continent.txt\"\nregion = \"region.txt\"\n"
                 "adjacencies = \"adjacencies.csv\"\nclimate = \"climate.txt\"\n");
    std::unique_ptr<CMap> map(folder.Load());
    EXPECT_EQ(folder.LinesWith("Unknown field 'foo' in mapfile").size(), 1u);
    EXPECT_EQ(map->GetProvinceCount(), 4);
    EXPECT_EQ(map->GetSeaStart(), 3);
    EXPECT_TRUE(map->GetProvinceTemplate(2)->IsLand());
    EXPECT_FALSE(map->GetProvinceTemplate(3)->IsLand());
}

TEST(MapTest, MissingSeaStartsMakesEveryTemplateSea) {
    CMapFolder folder("nosea");
    folder.DrawProvinces(kThreeColumns, 4);
    folder.Write("default.map",
                 "max_provinces = 4\ndefinitions = \"definition.csv\"\nprovinces = \"provinces.bmp\"\n"
                 "terrain = \"terrain.bmp\"\nrivers = \"rivers.bmp\"\n"
                 "terrain_topology = \"topology.bmp\"\nterrain_definition = \"terrain.txt\"\n"
                 "continent = \"continent.txt\"\nregion = \"region.txt\"\n"
                 "adjacencies = \"adjacencies.csv\"\nclimate = \"climate.txt\"\n");
    std::unique_ptr<CMap> map(folder.Load());
    EXPECT_EQ(map->GetSeaStart(), 0);
    for (int32_t id = 0; id < 4; ++id) EXPECT_FALSE(map->GetProvinceTemplate(id)->IsLand()) << id;
}

TEST(MapTest, MissingMapFileRaisesTheFileException) {
    CMapFolder folder("missingfile");
    folder.DrawProvinces(kThreeColumns, 4);
    folder.Remove("provinces.bmp");
    EXPECT_THROW(folder.Load(), CFileException);
    delete CMap::GetCurrent();
}

TEST(MapTest, BadProvinceIdsAreLoggedAndAnswerProvinceZero) {
    CMapFolder folder("badid");
    folder.DrawProvinces(kThreeColumns, 8);
    std::unique_ptr<CMap> map(folder.Load());
    for (int32_t id : {-1, 8, 40000}) {
        folder.GetLines().clear();
        EXPECT_EQ(map->GetProvince(id), map->GetProvince(0));
        EXPECT_EQ(
            folder.LinesWith("Province " + std::to_string(id) + " referenced but does nor exist").size(), 1u);
    }
    EXPECT_EQ(map->GetProvinceTemplate(8), nullptr);
    EXPECT_EQ(map->GetProvinceTemplate(-1), nullptr);
}

TEST(MapTest, HugeMaxProvincesIsClampedToSixteenBitIds) {
    CMapFolder folder("hugemax");
    folder.DrawProvinces(kThreeColumns, 4);
    folder.SetCounts(2000000000, 3);
    std::unique_ptr<CMap> map(folder.Load());
    EXPECT_EQ(map->GetMaxProvinces(), 32768);
    EXPECT_FALSE(folder.LinesWith("max_provinces 2000000000").empty());
    EXPECT_EQ(map->GetProvinceIdAt(0, 0), 1);
    // The table has 4 lines for 32768 records: its shortness is reported.
    EXPECT_FALSE(folder.LinesWith("ends after").empty());
}

TEST(MapTest, DistanceWrapsEastToWest) {
    CMapFolder folder("distance");
    // 100 pixels wide; province 1 at x 2, 2 at x 97, 3 at x 10, 4 at x 60, all on row 1.
    std::vector<std::string> rows(3, std::string(100, '#'));
    rows[1][2] = '1';
    rows[1][97] = '2';
    rows[1][10] = '3';
    rows[1][60] = '4';
    folder.DrawProvinces(rows, 8);
    std::unique_ptr<CMap> map(folder.Load());
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetUnitPoint(), CPoint(2, 1));
    EXPECT_EQ(map->GetDistance(1, 2), CFixedPoint(5));
    EXPECT_EQ(map->GetDistance(2, 1), CFixedPoint(5));
    EXPECT_EQ(map->GetDistance(3, 4), CFixedPoint(50));
    EXPECT_EQ(map->GetDistance(1, 3), CFixedPoint(8));
    EXPECT_EQ(map->GetDistance(1, 99), CFixedPoint());
    // A province measures through the map, by object or by id.
    EXPECT_EQ(map->GetProvince(3)->GetDistanceTo(*map->GetProvince(4)), CFixedPoint(50));
    EXPECT_EQ(map->GetProvince(2)->GetDistanceTo(1), CFixedPoint(5));
}

TEST(MapTest, ColourTableHeadingCountsAsARecord) {
    CMapFolder folder("heading");
    folder.DrawProvinces({"11", "11"}, 2);
    folder.SetCounts(2, 2);
    folder.Write("definition.csv", "province;red;green;blue\n1;128;0;0;Red land\n");
    std::unique_ptr<CMap> map(folder.Load());
    EXPECT_EQ(map->GetProvinceColour(0), 0);
    EXPECT_EQ(map->GetProvinceColour(1), 8388608);
    ASSERT_EQ(map->GetColourBucket(128).GetCount(), 1);
    EXPECT_EQ(map->GetColourBucket(128).GetHead()->GetValue(), 1);
}

TEST(MapTest, ColourTableRecordsWithoutNameOrWithBadValuesAreHandled) {
    CMapFolder folder("badtable");
    folder.DrawProvinces({"1234", "1234"}, 8);
    int32_t r, g, b;
    maptest::ProvinceColour(3, r, g, b);
    // Windows line ends, a record without a name column, ids past the table, a component above 255,
    // and a final record without a line end.
    folder.Write("definition.csv",
                 "province;red;green;blue\r\n1;1;1;1\r\n9;5;5;5;past the table\r\n-4;6;6;6\r\n"
                 "2;300;0;0;too red\r\n3;" +
                     std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b));
    std::unique_ptr<CMap> map(folder.Load());
    EXPECT_EQ(map->GetProvinceColour(1), 65793);
    EXPECT_EQ(map->GetProvinceColour(2), 0);
    EXPECT_EQ(map->GetProvinceColour(3), Colour(3));
    EXPECT_FALSE(folder.LinesWith("colour component outside 0..255").empty());
    EXPECT_EQ(map->GetProvinceIdAt(2, 0), 3);
    // Province 2's pixels have a colour no record gives: province 0.
    EXPECT_EQ(map->GetProvinceIdAt(1, 0), 0);
}

TEST(MapTest, GridLookupFollowsTheColourTable) {
    CMapFolder folder("grid");
    folder.DrawProvinces({"12#_", "12?3"}, 8);
    // Province 4 repeats province 1's colour and comes later: pixels of that colour stay 1.
    // Provinces 5 and 6 have colours with the same sum (one bucket) and are told apart.
    int32_t r, g, b;
    maptest::ProvinceColour(1, r, g, b);
    std::string table = "province;red;green;blue\n";
    for (int32_t id = 1; id <= 3; ++id) {
        maptest::ProvinceColour(id, r, g, b);
        table += std::to_string(id) + ";" + std::to_string(r) + ";" + std::to_string(g) + ";" +
                 std::to_string(b) + "\n";
    }
    maptest::ProvinceColour(1, r, g, b);
    table += "4;" + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) + "\n";
    table += "5;100;50;0\n6;50;100;0\n7;255;255;254\n";
    folder.Write("definition.csv", table);
    int32_t colours[7][3] = {{100, 50, 0},    {50, 100, 0},    {0, 0, 0},
                             {255, 255, 255}, {255, 255, 254}, {1, 2, 3}};
    maptest::ProvinceColour(1, colours[6][0], colours[6][1], colours[6][2]);
    folder.Write("provinces.bmp", maptest::BmpBytes(7, 1, 24, [&colours](int32_t x, int32_t, uint8_t* p) {
                     p[0] = static_cast<uint8_t>(colours[x][2]);
                     p[1] = static_cast<uint8_t>(colours[x][1]);
                     p[2] = static_cast<uint8_t>(colours[x][0]);
                 }));
    folder.WriteFlat("terrain.bmp", 7, 1, 0);
    folder.WriteFlat("rivers.bmp", 7, 1, 255);
    folder.WriteFlat("topology.bmp", 7, 1, 100);
    std::unique_ptr<CMap> map(folder.Load());
    EXPECT_EQ(map->GetColourBucket(150).GetCount(), 2);
    const int32_t expected[7] = {5, 6, -1, -1, 7, 0, 1};
    for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(map->GetProvinceIdAt(x, 0), expected[x]) << x;
    EXPECT_EQ(map->GetProvinceColourAt(0, 0), 100 * 65536 + 50 * 256);
    EXPECT_EQ(map->GetProvinceColourAt(2, 0), -1);
    EXPECT_EQ(map->GetProvinceColourAt(3, 0), -1);
    EXPECT_EQ(map->GetProvinceColourAt(4, 0), 0xFFFFFE);
    EXPECT_EQ(map->GetProvinceColourAt(7, 0), -1);
    EXPECT_EQ(map->GetProvinceIdAt(7, 0), -1);
    EXPECT_EQ(map->GetProvinceIdAt(0, -1), -1);
    EXPECT_EQ(map->GetProvinceIdAt(0, 1), -1);
    EXPECT_EQ(map->GetProvinceTemplateAt(CPoint(7, 0)), nullptr);
    EXPECT_EQ(map->GetProvinceTemplateAt(CPoint(2, 0)), nullptr);
    EXPECT_EQ(map->GetProvinceTemplateAt(CPoint(0, 0)), map->GetProvinceTemplate(5));
}

TEST(MapTest, UnknownColourPixelIsLoggedWithFlippedRowAndCountsForProvinceZero) {
    CMapFolder folder("unknowncolour");
    std::vector<std::string> rows(100, std::string(8, '1'));
    rows[3][5] = '?';
    folder.DrawProvinces(rows, 4);
    std::unique_ptr<CMap> map(folder.Load());
    const auto lines = folder.LinesWith("has no province assigned.");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "pixel: 5, 3 ( flipped y: 97 )  has no province assigned.\n");
    EXPECT_EQ(map->GetProvinceIdAt(5, 3), 0);
    EXPECT_EQ(map->GetProvinceTemplateAt(CPoint(5, 3)), map->GetProvinceTemplate(0));
    EXPECT_EQ(map->GetProvinceTemplate(0)->GetBoxWidth(), 1);
}

TEST(MapTest, BoundingBoxesAreLoggedAndEmptyProvincesKeepZeroBoxes) {
    CMapFolder folder("boxes");
    folder.DrawProvinces({"##1###", "#11###", "###1##", "######"}, 4);
    std::unique_ptr<CMap> map(folder.Load());
    const CProvinceTemplate* one = map->GetProvinceTemplate(1);
    EXPECT_EQ(one->GetBoxX(), 1);
    EXPECT_EQ(one->GetBoxY(), 0);
    EXPECT_EQ(one->GetBoxWidth(), 3);
    EXPECT_EQ(one->GetBoxHeight(), 3);
    EXPECT_EQ(folder.LinesWith("Bounding Box of 1 => (1,0) - (4,3)").size(), 1u);
    EXPECT_EQ(folder.LinesWith("Bounding Box of 2 => (0,0) - (0,0)").size(), 1u);
    // Province 2 has no pixel: unit point (1, 1).
    EXPECT_EQ(map->GetProvinceTemplate(2)->GetUnitPoint(), CPoint(1, 1));
}

TEST(MapTest, ContinentsRegionsAndClimateReachTheProvinces) {
    CMapFolder folder("groups");
    folder.DrawProvinces({"12345", "12345"}, 8);
    std::unique_ptr<CMap> map(folder.Load());
    ASSERT_NE(map->FindContinent("isle"), nullptr);
    EXPECT_EQ(map->FindContinent("nowhere"), nullptr);
    EXPECT_EQ(map->GetProvince(2)->GetContinent(), map->FindContinent("isle"));
    EXPECT_EQ(map->GetProvince(4)->GetContinent(), map->FindContinent("mainland"));
    EXPECT_EQ(map->GetProvince(6)->GetContinent(), nullptr);
    ASSERT_EQ(map->GetProvince(1)->GetRegions().size(), 1u);
    EXPECT_EQ(map->GetProvince(1)->GetRegions()[0], map->FindRegion("north"));
    EXPECT_EQ(map->GetProvinceTemplate(1)->GetWinter(), 1);
    EXPECT_EQ(map->GetProvinceTemplate(4)->GetWinter(), 3);
    EXPECT_EQ(map->GetProvinceTemplate(3)->GetWinter(), 0);
    ASSERT_NE(map->FindTerrainType("hills"), nullptr);
    ASSERT_NE(map->FindTerrainDefinition("upland"), nullptr);
    EXPECT_EQ(map->FindTerrainDefinition("upland"), map->GetTerrainByPaletteIndex(1));
    EXPECT_EQ(map->GetTerrainCount(), 4);
}

// --- Picking ---

namespace {

// A camera at `eye` whose axes (rows of the inverted view matrix) are right, up and forward; the
// view matrix is the inverse of that rigid transform (row-vector convention).
SMapCamera MakeCamera(const float (&right)[3], const float (&up)[3], const float (&forward)[3],
                      const float (&eye)[3]) {
    SMapCamera camera;
    camera.m_viewportWidth = 200;
    camera.m_viewportHeight = 100;
    const float* axes[3] = {right, up, forward};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) camera.m_view[r][c] = axes[c][r];
        camera.m_view[r][3] = 0.0f;
    }
    for (int c = 0; c < 3; ++c) {
        camera.m_view[3][c] = -(eye[0] * axes[c][0] + eye[1] * axes[c][1] + eye[2] * axes[c][2]);
    }
    camera.m_view[3][3] = 1.0f;
    return camera;
}

}  // namespace

TEST(MapTest, PickingFollowsTheCameraRayToTheMapPlane) {
    CMapFolder folder("picking");
    // 100 x 60: province 1 left of x 50, 2 from x 50 on.
    std::vector<std::string> rows(60, std::string(50, '1') + std::string(50, '2'));
    folder.DrawProvinces(rows, 4);
    std::unique_ptr<CMap> map(folder.Load());

    const SMapCamera down = MakeCamera({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {40, 100, 30});
    SWorldPoint origin;
    SWorldPoint centre = map->ScreenToMap(CPoint(100, 50), &down, &origin, false);
    EXPECT_NEAR(centre.m_x, 40.0f, 1e-3);
    EXPECT_NEAR(centre.m_z, 30.0f, 1e-3);
    EXPECT_NEAR(origin.m_y, 100.0f, 1e-3);
    EXPECT_EQ(map->PickProvince(CPoint(100, 50), &down, false), 1);
    // The right edge of the viewport looks 100 units further east: x 140, which wraps to 40.
    const SWorldPoint east = map->ScreenToMap(CPoint(200, 50), &down, nullptr, false);
    EXPECT_NEAR(east.m_x, 140.0f, 1e-2);
    EXPECT_NEAR(map->ScreenToMap(CPoint(200, 50), &down, nullptr, true).m_x, 40.0f, 1e-2);
    EXPECT_EQ(map->PickProvince(CPoint(200, 50), &down, false), -1);
    EXPECT_EQ(map->ScreenToMapPixel(CPoint(200, 50), &down), CPoint(40, 30));
    EXPECT_EQ(map->PickProvince(CPoint(125, 50), &down, false), 2);

    // Looking along the plane: the point 6000 units along the ray.
    const SMapCamera level = MakeCamera({0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {10, 5, 20});
    const SWorldPoint far = map->ScreenToMap(CPoint(100, 50), &level, nullptr, false);
    EXPECT_NEAR(far.m_x, 6010.0f, 1e-1);
    EXPECT_NEAR(far.m_z, 20.0f, 1e-3);

    // No screen: nothing is picked.
    EXPECT_EQ(map->PickProvince(CPoint(100, 50), nullptr, false), -1);
    EXPECT_EQ(map->ScreenToMap(CPoint(100, 50), nullptr, nullptr, false).m_x, 0.0f);
    EXPECT_EQ(map->ScreenToMapPixel(CPoint(100, 50), nullptr), CPoint(0, 0));
    SMapCamera noViewport = down;
    noViewport.m_viewportWidth = 0;
    EXPECT_EQ(map->ScreenToMap(CPoint(100, 50), &noViewport, nullptr, false).m_x, 0.0f);
    // A degenerate projection gives no number: nothing is picked, nothing breaks.
    SMapCamera broken = down;
    broken.m_projection[0][0] = 0.0f;
    EXPECT_EQ(map->PickProvince(CPoint(150, 50), &broken, false), -1);
}

TEST(MapTest, PickingOnTheReliefStopsAtHighGround) {
    CMapFolder folder("relief");
    std::vector<std::string> rows(20, std::string(40, '1') + std::string(40, '2'));
    // A wall of height 50 (value 250) at x 20..22; elsewhere height 2 (value 10).
    folder.Write8Bit("topology.bmp", 80, 20,
                     [](int32_t x, int32_t) { return x >= 20 && x <= 22 ? 250 : 10; });
    folder.DrawProvinces(rows, 4);
    std::unique_ptr<CMap> map(folder.Load());
    // Eye at (0, 40, 10), looking east and down at 45 degrees: the plane is reached at x 40.
    const float s = std::sqrt(0.5f);
    const SMapCamera camera = MakeCamera({0, 0, -1}, {s, s, 0}, {s, -s, 0}, {0, 40, 10});
    EXPECT_NEAR(map->ScreenToMap(CPoint(100, 50), &camera, nullptr, false).m_x, 40.0f, 1e-2);
    EXPECT_EQ(map->PickProvince(CPoint(100, 50), &camera, false), 2);
    const SWorldPoint hit = map->ScreenToTerrain(CPoint(100, 50), &camera);
    EXPECT_EQ(hit.m_x, 20.0f);
    EXPECT_NEAR(hit.m_y, 50.0f, 1e-3);
    EXPECT_EQ(hit.m_z, 10.0f);
    EXPECT_EQ(map->PickProvince(CPoint(100, 50), &camera, true), 1);
    EXPECT_EQ(map->ScreenToTerrain(CPoint(100, 50), nullptr).m_x, 0.0f);
}

TEST(MapTest, SyntaxErrorInDefaultMapStillLoadsTheNamedFiles) {
    CMapFolder folder("syntax");
    folder.DrawProvinces(kThreeColumns, 4);
    folder.Write("default.map",
                 "max_provinces = 4\nsea_starts = 3\n} = 5\n= =\nmax_provinces = { 7 }\n"
                 "definitions = \"definition.csv\"\nprovinces = \"provinces.bmp\"\n"
                 "terrain = \"terrain.bmp\"\nrivers = \"rivers.bmp\"\n"
                 "terrain_topology = \"topology.bmp\"\nterrain_definition = \"terrain.txt\"\n"
                 "continent = \"continent.txt\"\nregion = \"region.txt\"\n"
                 "adjacencies = \"adjacencies.csv\"\nclimate = \"climate.txt\"\n");
    std::unique_ptr<CMap> map(folder.Load());
    EXPECT_EQ(map->GetProvinceCount(), 4);
    EXPECT_EQ(map->GetProvinceIdAt(3, 1), 2);
    EXPECT_FALSE(folder.LinesWith("has a block value").empty());
}
