// Tests of the terrain, topology, river and climate maps: heights, rivers, terrain lookups, terrain
// counts per province, the climate file and bad data.
#include "source/map/terrainmaps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/file.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/core/tarnbitmap.h"
#include "brennagardlib/script/parser.h"
#include "source/map/modifiertype.h"
#include "source/map/provincetemplate.h"
#include "source/map/terrain.h"
#include "source/map/terraindefinition.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

namespace {

// The text of a log line without the line end that std::endl leaves on it.
std::string StripNewline(const std::string& text) {
    // Removes one line end at most. The empty check has to come first, because back() on an empty
    // string is undefined.
    return !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
}

// Ends in a slash, so the tests append a bare file name. BRENNAGARD_SOURCE_DIR has to come from
// the build as something a std::string can be made of.
const std::string FIXTURES = std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/map/terrain/";

// Appends the low `size` bytes of value, lowest first: 1078 (0x436) with size 4 becomes 36 04 00
// 00. The size must not exceed 4, since shifting a 32-bit value by 32 or more is undefined.
void PutLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// An 8-bit BMP whose file row y holds rows[y] (so pixel (x, y) of the loaded bitmap is rows[y][x]).
std::unique_ptr<CTarnBitmap> Bitmap8(const std::vector<std::vector<uint8_t>>& rows) {
    // The first row sets the width for the whole image, so the rows passed in must have equal
    // lengths. An empty list gives a 0 x 0 image.
    const uint32_t width = rows.empty() ? 0 : static_cast<uint32_t>(rows[0].size());
    const uint32_t height = static_cast<uint32_t>(rows.size());
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives (5 + 3) / 4 * 4 = 8, a
    // width of 4 stays 4.
    const uint32_t rowSize = (width + 3) / 4 * 4;
    // Pixels start after the 14-byte file header, the 40-byte info header and 256 palette entries
    // of 4 bytes: 1078. The fields below must be written in exactly this order and size, or the
    // offset no longer points at the first row.
    const uint32_t offset = 14 + 40 + 256 * 4;
    std::vector<uint8_t> bytes = {'B', 'M'};
    PutLittleEndian(bytes, offset + rowSize * height, 4);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, offset, 4);
    PutLittleEndian(bytes, 40, 4);
    PutLittleEndian(bytes, width, 4);
    PutLittleEndian(bytes, height, 4);
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, 8, 2);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, rowSize * height, 4);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, 256, 4);
    PutLittleEndian(bytes, 0, 4);
    // A grey ramp: the multiplication copies i into the three colour bytes and leaves the fourth
    // 0, so entry 2 is 02 02 02 00. The tests compare palette indices, not these colours.
    for (int i = 0; i < 256; ++i) PutLittleEndian(bytes, static_cast<uint32_t>(i) * 0x010101u, 4);
    for (const std::vector<uint8_t>& row : rows) {
        bytes.insert(bytes.end(), row.begin(), row.end());
        // Fills the row up to rowSize with zeros; five pixels get three padding bytes. Without
        // this the next row would start too early.
        bytes.resize(bytes.size() + (rowSize - width), 0);
    }
    // Buffer and file are locals that end with this function, while the tests go on using the
    // bitmap. They rely on the constructor having read its pixels before it returns.
    CByteBuffer buffer;
    buffer.Append(bytes.data(), bytes.size());
    CMemoryFile file(&buffer, false, CFile::MODE_BINARY, false);
    return std::make_unique<CTarnBitmap>(file);
}

// Captures the log of one test in m_lines, so that tests can check messages as well as results.
class TerrainMapsTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    // The sink holds a pointer to m_lines, so it must be taken out before the fixture and its
    // vector are destroyed.
    void TearDown() override { SetLogSink(nullptr); }
    // Keeps lines whose category is exactly LOGCAT_ERROR, in the order logged and without their
    // line end, so that a test can compare whole messages.
    std::vector<std::string> Errors() const {
        std::vector<std::string> texts;
        for (const SLogLine& line : m_lines) {
            if (line.m_category == LOGCAT_ERROR) texts.push_back(StripNewline(line.m_text));
        }
        return texts;
    }

    std::vector<SLogLine> m_lines;
};

// ---- Heights ----

TEST_F(TerrainMapsTest, HeightIsTheTopologyValueTimesOneFifthClampedIntoTheBitmap) {
    // Columns 0..4; row y holds values that tell the row apart.
    const std::unique_ptr<CTarnBitmap> topology =
        Bitmap8({{0, 1, 2, 3, 4}, {10, 11, 12, 13, 14}, {20, 21, 22, 23, 24}, {100, 31, 32, 33, 255}});
    // The first four cases lie inside: (4, 2) holds 24, and 24 * 0.2 = 4.8. The other four leave
    // the bitmap on one side each: (-5, 3) reads column 0, (12, 3) column 4, (2, -9) row 0 with
    // value 2, and (2, 99) row 3 with value 32, giving 6.4.
    struct SCase {
        int32_t x, y;
        float height;
    } cases[] = {{0, 0, 0.0f},   {4, 2, 4.8f},   {0, 3, 20.0f}, {4, 3, 51.0f},
                 {-5, 3, 20.0f}, {12, 3, 51.0f}, {2, -9, 0.4f}, {2, 99, 6.4f}};
    for (const SCase& c : cases) {
        EXPECT_FLOAT_EQ(GetHeightAt(topology.get(), c.x, c.y), c.height) << c.x << ", " << c.y;
    }
    EXPECT_FLOAT_EQ(GetHeightAt(nullptr, 1, 1), 0.0f);
}

TEST_F(TerrainMapsTest, HeightAtPositionTruncatesAfterAddingAHalfAndRaisesToSeaLevel) {
    const std::unique_ptr<CTarnBitmap> topology = Bitmap8({{100, 50}, {200, 50}});
    // 0.4 + 0.5 truncates to column 0 and row 0, value 100, height 20. That is already above the
    // sea level of 19, so the flag changes nothing.
    EXPECT_FLOAT_EQ(GetHeightAtPosition(topology.get(), 0.4f, 0.4f, true), 20.0f);
    // 0.6 + 0.5 = 1.1 selects column 1, value 50, height 10. The flag lifts it to 19; the next
    // call, without the flag, shows the raw 10.
    EXPECT_FLOAT_EQ(GetHeightAtPosition(topology.get(), 0.6f, 0.0f, true), 19.0f);
    EXPECT_FLOAT_EQ(GetHeightAtPosition(topology.get(), 0.6f, 0.0f, false), 10.0f);
    EXPECT_FLOAT_EQ(GetHeightAtPosition(topology.get(), 0.0f, 0.7f, false), 40.0f);
    // -0.9 + 0.5 truncates toward zero to column 0; far outside clamps to the edge.
    EXPECT_FLOAT_EQ(GetHeightAtPosition(topology.get(), -0.9f, -0.9f, false), 20.0f);
    // 1.0e20 does not fit into a 32-bit integer, and converting it directly would be undefined.
    // The expected 10 is column 1 of row 0, the nearest edge pixel.
    EXPECT_FLOAT_EQ(GetHeightAtPosition(topology.get(), 1.0e20f, -1.0e20f, false), 10.0f);
    // Without a bitmap the height is 0, which the flag still raises to sea level.
    EXPECT_FLOAT_EQ(GetHeightAtPosition(nullptr, 3.0f, 3.0f, true), 19.0f);
}

TEST_F(TerrainMapsTest, InterpolatedHeightWeighsFromTheSampleCoordinates) {
    std::vector<std::vector<uint8_t>> rows(12, std::vector<uint8_t>(12, 0));
    for (int y = 0; y < 12; ++y) {
        // The values rise by 10 per column and 1 per row, so each sample tells its position and
        // linear weights give results that are easy to work out. The largest, 11 * 10 + 11 = 121,
        // fits into a byte.
        for (int x = 0; x < 12; ++x) rows[y][x] = static_cast<uint8_t>(x * 10 + y);
    }
    const std::unique_ptr<CTarnBitmap> topology = Bitmap8(rows);
    // At x = 10.0: x0 = 9 and fx = 1.0, so the column-10 value along x; same along z.
    EXPECT_FLOAT_EQ(GetInterpolatedHeight(topology.get(), 10.0f, 4.0f), (100.0f + 4.0f) * 0.2f);
    // x = 3.25: x0 = 2, fx = 1.25, which extrapolates past column 3 (the weights lie in [0.5, 1.5));
    // z = 6.0: z0 = 5, fz = 1.0, the row-6 value.
    const float expected = 20.0f + (30.0f - 20.0f) * 1.25f + 6.0f;
    // The column part is 20 + 10 * 1.25 = 32.5 and the row part 6, so the height is 38.5 * 0.2 =
    // 7.7.
    EXPECT_FLOAT_EQ(GetInterpolatedHeight(topology.get(), 3.25f, 6.0f), expected * 0.2f);
    // Beyond the edges the samples are clamped.
    EXPECT_FLOAT_EQ(GetInterpolatedHeight(topology.get(), -40.0f, -40.0f), 0.0f);
    EXPECT_FLOAT_EQ(GetInterpolatedHeight(topology.get(), 500.0f, 500.0f), (110.0f + 11.0f) * 0.2f);
}

TEST_F(TerrainMapsTest, LoadsAMapBitmapFromDiscAndReplacesTheOldOne) {
    // Must start as null, since LoadMapBitmap takes the pointer by reference and replaces what it
    // holds.
    CTarnBitmap* field = nullptr;
    LoadMapBitmap(FIXTURES + "topology.bmp", field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetWidth(), 4);
    EXPECT_EQ(field->GetHeight(), 3);
    EXPECT_TRUE(CheckMapBitmap(field, "topology.bmp", 4, 3));
    EXPECT_FLOAT_EQ(GetHeightAt(field, 1, 2), 20.0f);
    EXPECT_FLOAT_EQ(GetHeightAt(field, 3, 2), 50.0f);
    LoadMapBitmap(FIXTURES + "topology.bmp", field);
    EXPECT_EQ(field->GetWidth(), 4);
    // A failed load throws and leaves the pointer null, not pointing at the previous bitmap. This
    // is also why the test has nothing to delete at its end.
    EXPECT_THROW(LoadMapBitmap(FIXTURES + "no_such.bmp", field), CFileException);
    EXPECT_EQ(field, nullptr);
}

TEST_F(TerrainMapsTest, CheckMapBitmapReportsSizeMismatchAndMissingPixels) {
    const std::unique_ptr<CTarnBitmap> bitmap = Bitmap8({{1, 2, 3}});
    EXPECT_FALSE(CheckMapBitmap(bitmap.get(), "rivers.bmp", 4, 1));
    EXPECT_FALSE(CheckMapBitmap(nullptr, "terrain.bmp", 4, 1));
    // One message for the wrong size and one for the missing bitmap. The count is asserted first
    // because the next line indexes the vector.
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_EQ(Errors()[0], "Map bitmap rivers.bmp is 3 x 1 pixels, the province bitmap 4 x 1.");
}

// ---- Rivers ----

TEST_F(TerrainMapsTest, RiverValuesBelow254AreRivers) {
    // Both sides of the limit: 253 is the highest river value, 254 and 255 are none, and 0 counts
    // as a river.
    const std::unique_ptr<CTarnBitmap> rivers = Bitmap8({{253, 254, 255, 0}});
    EXPECT_EQ(GetRiverValueAt(rivers.get(), 0, 0), 253);
    EXPECT_TRUE(IsRiverValue(GetRiverValueAt(rivers.get(), 0, 0)));
    EXPECT_FALSE(IsRiverValue(GetRiverValueAt(rivers.get(), 1, 0)));
    EXPECT_FALSE(IsRiverValue(GetRiverValueAt(rivers.get(), 2, 0)));
    EXPECT_TRUE(IsRiverValue(GetRiverValueAt(rivers.get(), 3, 0)));
    // Outside the bitmap there is no river.
    EXPECT_EQ(GetRiverValueAt(rivers.get(), 4, 0), 255);
    EXPECT_EQ(GetRiverValueAt(rivers.get(), 0, -1), 255);
    EXPECT_EQ(GetRiverValueAt(nullptr, 0, 0), 255);
}

// ---- Terrain ----

class TerrainPaletteTest : public TerrainMapsTest {
protected:
    // The log sink goes in first and the modifier types are created before the terrain text is
    // read. Clearing m_lines last keeps messages of this preparation out of what Errors() returns.
    void SetUp() override {
        TerrainMapsTest::SetUp();
        CModifierType::CreateAll();
        // Types plains (0) and hills (1); grass claims 0 and 1, rocks 2, bare (no type) 3.
        const std::string text =
            "categories = { plains = { movement_cost = 1 } hills = { movement_cost = 2 } }\n"
            "grass = { type = plains color = { 0 1 } }\n"
            "rocks = { type = hills color = { 2 } }\n"
            "bare = { color = { 3 } }\n";
        CTerrainDefinition::ReadFile(*TextParser(text), m_terrainCount, m_types, m_definitions, m_byPalette);
        m_lines.clear();
    }
    void TearDown() override {
        // The fixture owns the types and definitions that ReadFile put into the two vectors. They
        // are deleted while the modifier types still exist, the reverse of the order in SetUp.
        for (CTerrain* type : m_types) delete type;
        for (CTerrainDefinition* definition : m_definitions) delete definition;
        CModifierType::DestroyAll();
        TerrainMapsTest::TearDown();
    }

    int32_t m_terrainCount = 0;
    std::vector<CTerrain*> m_types;
    std::vector<CTerrainDefinition*> m_definitions;
    // Indexed by palette index, null where no definition claims it. The entries point at the
    // objects in m_definitions, and grass appears twice, so they must not be deleted through this
    // array.
    CTerrainDefinition* m_byPalette[TERRAIN_PALETTE_SIZE] = {};
};

TEST_F(TerrainPaletteTest, PixelsNameTheDefinitionAndTypeOfTheirPaletteIndex) {
    const std::unique_ptr<CTarnBitmap> terrain = Bitmap8({{0, 1, 2, 3}, {9, 2, 2, 0}});
    EXPECT_EQ(GetTerrainDefinitionAt(terrain.get(), m_byPalette, 1, 0), m_definitions[0]);
    EXPECT_EQ(GetTerrainTypeAt(terrain.get(), m_byPalette, 1, 0), m_types[0]);
    EXPECT_EQ(GetTerrainTypeAt(terrain.get(), m_byPalette, 2, 0), m_types[1]);
    // A definition without a type, and an index nobody claims, give no type.
    EXPECT_EQ(GetTerrainDefinitionAt(terrain.get(), m_byPalette, 3, 0), m_definitions[2]);
    EXPECT_EQ(GetTerrainTypeAt(terrain.get(), m_byPalette, 3, 0), nullptr);
    EXPECT_EQ(GetTerrainDefinitionAt(terrain.get(), m_byPalette, 0, 1), nullptr);
    // Outside the bitmap the index is 0.
    EXPECT_EQ(GetTerrainIndexAt(terrain.get(), -1, 0), 0);
    EXPECT_EQ(GetTerrainDefinitionAt(terrain.get(), m_byPalette, 40, 40), m_definitions[0]);

    // The result counts the palette indices in use that lead to no terrain type: 3, whose
    // definition lacks one, and 9, which is unclaimed. Indices 0, 1 and 2 resolve and are not
    // logged.
    EXPECT_EQ(CheckTerrainPalette(terrain.get(), m_byPalette, "terrain.bmp"), 2);
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{
                  "Terrain <bare> of palette index (3) used by terrain bitmap terrain.bmp has no "
                  "terrain type.",
                  "Terrain bitmap terrain.bmp uses palette index (9) at pixel 0, 1, which no terrain "
                  "claims.",
              }));
}

TEST_F(TerrainPaletteTest, SetTerrainAtWritesTheLowByteOfTheIndexInsideTheBitmapOnly) {
    const std::unique_ptr<CTarnBitmap> terrain = Bitmap8({{0, 0}, {0, 0}});
    SetTerrainAt(terrain.get(), 1, 1, m_definitions[1]);
    // The stored byte is the definition's own index, 1 for the second definition of the file, and
    // not the palette index 2 that rocks claims.
    EXPECT_EQ(GetTerrainIndexAt(terrain.get(), 1, 1), 1);
    // 258 is 0x102, so its low byte is 2.
    CTerrainDefinition wide("wide", 258);
    SetTerrainAt(terrain.get(), 0, 1, &wide);
    EXPECT_EQ(GetTerrainIndexAt(terrain.get(), 0, 1), 2);
    // None of these four calls may write: two lie outside the bitmap, one has no definition and
    // one no bitmap. The reads below check that row 0 still holds its zeros.
    SetTerrainAt(terrain.get(), 2, 0, &wide);
    SetTerrainAt(terrain.get(), -1, 0, &wide);
    SetTerrainAt(terrain.get(), 0, 0, nullptr);
    SetTerrainAt(nullptr, 0, 0, &wide);
    EXPECT_EQ(GetTerrainIndexAt(terrain.get(), 0, 0), 0);
    EXPECT_EQ(GetTerrainIndexAt(terrain.get(), 1, 0), 0);
}

TEST_F(TerrainPaletteTest, CountsAProvincesPixelsPerTerrainTypeWithinItsBox) {
    // Province 1 holds the left three columns of the first two rows and pixel (0, 2), province 2 the
    // rest; -1 is no province.
    const std::unique_ptr<CTarnBitmap> terrain = Bitmap8({{0, 2, 2, 1}, {1, 3, 9, 2}, {2, 0, 0, 0}});
    const std::vector<int16_t> grid = {1, 1, 1, 2, 1, 1, 1, 2, 1, -1, 2, 2};
    // The box is given as a corner and a size, and the result has one slot per terrain type.
    // Indices 0 and 1 give two plains, the three pixels of index 2 give hills; the pixels holding
    // 3 and 9 have no type and count nowhere.
    EXPECT_EQ(CountTerrainPixels(grid, 4, 3, 1, 0, 0, 3, 3, terrain.get(), m_byPalette, 2),
              (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(CountTerrainPixels(grid, 4, 3, 2, 2, 0, 2, 3, terrain.get(), m_byPalette, 2),
              (std::vector<int32_t>{3, 1}));
    // A box reaching outside the grid is clipped; a grid too small for its size counts nothing.
    EXPECT_EQ(
        CountTerrainPixels(grid, 4, 3, 1, -100, -100, 2000000000, 2000000000, terrain.get(), m_byPalette, 2),
        (std::vector<int32_t>{2, 3}));
    // A 5 x 3 grid would need 15 cells and this one has 12.
    EXPECT_EQ(CountTerrainPixels(grid, 5, 3, 1, 0, 0, 5, 3, terrain.get(), m_byPalette, 2),
              (std::vector<int32_t>{0, 0}));
}

// ---- Climate ----

TEST_F(TerrainMapsTest, ClimateFileSetsWinterClassesAndTropicalFlags) {
    const std::vector<SProvinceClimate> climate = ReadClimate(FIXTURES + "climate.txt", 8);
    ASSERT_EQ(climate.size(), 8u);
    const int32_t winters[8] = {0, 1, 2, 3, 0, 3, 0, 0};
    const bool tropical[8] = {false, false, false, false, false, false, true, true};
    // The id is the position in the vector; streaming it names the failing province.
    for (int id = 0; id < 8; ++id) {
        EXPECT_EQ(climate[id].m_winter, winters[id]) << id;
        EXPECT_EQ(climate[id].m_tropical, tropical[id]) << id;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TerrainMapsTest, ClimateIdsOutsideTheProvincesAreLoggedAndIgnored) {
    // With three provinces the valid ids are 0 to 2, so -1 and 3 fall just outside on either side,
    // while the 2 in the same list still takes effect. `mild_winter = 5` is a value where a block
    // is needed.
    const std::vector<SProvinceClimate> climate =
        ReadClimate(*TextParser("severe_winter = { 2 -1 3 }\nmild_winter = 5\ntropical = { 0 }\n"), 3);
    ASSERT_EQ(climate.size(), 3u);
    EXPECT_EQ(climate[2].m_winter, WINTER_SEVERE);
    EXPECT_TRUE(climate[0].m_tropical);
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 3u);
    // Comparing the position with 0 tests for a prefix, which leaves the rest of the message open.
    EXPECT_EQ(errors[0].find("Province id -1 in 'severe_winter' is not a province in file"), 0u);
    EXPECT_EQ(errors[1].find("Province id 3 in 'severe_winter'"), 0u);
    EXPECT_NE(errors[2].find("Malformed"), std::string::npos);
}

TEST_F(TerrainMapsTest, ApplyClimateWritesIntoTheTemplatesOfTheIds) {
    std::vector<SProvinceClimate> climate(2);
    climate[1].m_winter = WINTER_NORMAL;
    climate[1].m_tropical = true;
    CProvinceTemplate first(0, 0);
    CProvinceTemplate second(1, 0);
    // The template list is longer than the climate list and ends in a null, and the call has to
    // cope with both. Entry 1 goes to the second template; the first keeps winter 0.
    ApplyClimate(climate, {&first, &second, nullptr});
    EXPECT_EQ(first.GetWinter(), 0);
    EXPECT_FALSE(first.IsTropical());
    EXPECT_EQ(second.GetWinter(), 2);
    EXPECT_TRUE(second.IsTropical());
}

}  // namespace
