// Border lines traced from small province grids: pairs and counts, closed rings, lines against pixels
// without a province, one-pixel-wide provinces, smoothing, chunks, the index lists and bad ids.
#include "source/mapgraphics/bordergeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/log.h"
#include "tests/support/recordinglogsink.h"

namespace {

// A grid of rows; a digit is a province id (5 and up are sea), '.' a pixel without a province, 'x' a pixel
// of id 42 (out of range: the none id is 10).
class BorderGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    void TearDown() override { SetLogSink(nullptr); }

    int32_t Build(const std::vector<std::string>& rows) {
        m_rows = rows;
        SBorderSource source;
        source.width = static_cast<int32_t>(rows[0].size());
        source.height = static_cast<int32_t>(rows.size());
        source.colourAt = [this](int32_t x, int32_t y) {
            return m_rows[y][x] == '.' ? -1 : 1000 * m_rows[y][x];
        };
        source.idAt = [this](int32_t x, int32_t y) { return Id(m_rows[y][x]); };
        source.noneId = 10;
        source.isSea = [](int32_t id) { return id >= 5; };
        source.heightAt = [](float x, float z) { return 0.5f * x + z; };
        return m_geometry.Build(source);
    }
    static int32_t Id(char c) { return c == '.' ? -1 : c == 'x' ? 42 : c - '0'; }
    // Lines per province pair.
    std::map<std::pair<int32_t, int32_t>, int32_t> Pairs() const {
        std::map<std::pair<int32_t, int32_t>, int32_t> pairs;
        for (const CBorderLine& line : m_geometry.GetLines()) ++pairs[{line.provinceA, line.provinceB}];
        return pairs;
    }
    void ExpectSoundBlocks() const {
        const std::vector<SBorderVertex>& vertices = m_geometry.GetVertices();
        size_t total = 0;
        for (size_t i = 0; i < m_geometry.GetLines().size(); ++i) {
            const CBorderLine& line = m_geometry.GetLines()[i];
            const size_t n = m_geometry.GetLinePoints()[i].size();
            EXPECT_EQ(line.vertexCount, 4 * n + 4);
            EXPECT_EQ(line.tubePrimitives, 8 * n - 4);
            EXPECT_EQ(line.flatPrimitives, 2 * n - 2);
            EXPECT_EQ(line.startVertex, static_cast<int32_t>(total));
            total += line.vertexCount;
            for (int32_t k = 0; k < 4; ++k) {
                const SBorderVertex& copy = vertices[line.startVertex + k];
                const SBorderVertex& last = vertices[line.startVertex + 4 * n + k];
                EXPECT_EQ(copy.x, last.x);
                EXPECT_EQ(copy.z, last.z);
                EXPECT_EQ(copy.v, last.v);
            }
            for (int32_t k = 4; k < line.vertexCount; ++k) {
                const SBorderVertex& v = vertices[line.startVertex + k];
                ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << i << " " << k;
                EXPECT_EQ(v.u, k % 2);
                EXPECT_EQ(v.w, (k % 4) >= 2 ? 1.0f : 0.0f);
                EXPECT_EQ(v.v, (k - 4) / 4);
                EXPECT_FLOAT_EQ(v.y, 0.5f * v.x + v.z);
            }
        }
        EXPECT_EQ(vertices.size(), total);
    }

    std::vector<std::string> m_rows;
    std::vector<SLogLine> m_lines;
    CBorderGeometry m_geometry;
};

TEST_F(BorderGeometryTest, AnIslandInOneSeaIsOneClosedRingWithoutASeam) {
    const int32_t longest = Build({"555555", "555555", "552255", "552255", "555555", "555555"});
    ASSERT_EQ(m_geometry.GetLines().size(), 1u);
    const CBorderLine& line = m_geometry.GetLines()[0];
    EXPECT_EQ(line.provinceA, 2);
    EXPECT_EQ(line.provinceB, 5);
    const std::vector<CBorderGeometry::SPoint>& points = m_geometry.GetLinePoints()[0];
    // Eight edges of the 2 x 2 island, the first again at the end.
    ASSERT_EQ(points.size(), 9u);
    EXPECT_EQ(longest, 9);
    EXPECT_EQ(points.front().x, points.back().x);
    EXPECT_EQ(points.front().z, points.back().z);
    ExpectSoundBlocks();
    // Closed: the first point's sides come from the point before the end, so the ribbon has no seam.
    const std::vector<SBorderVertex>& v = m_geometry.GetVertices();
    const size_t n = points.size();
    EXPECT_FLOAT_EQ(v[4].x, v[4 * n].x);
    EXPECT_FLOAT_EQ(v[4].z, v[4 * n].z);
    EXPECT_FLOAT_EQ(v[5].x, v[4 * n + 1].x);
}

TEST_F(BorderGeometryTest, PairsOfProvincesAndPixelsWithoutOne) {
    struct SCase {
        const char* name;
        std::vector<std::string> rows;
        std::map<std::pair<int32_t, int32_t>, int32_t> pairs;
    };
    const SCase cases[] = {
        {"two halves", {"1122", "1122", "1122", "1122"}, {{{1, 2}, 1}}},
        {"no province beside", {"11..", "11..", "11..", "11.."}, {{{1, 10}, 1}}},
        {"three meet", {"1122", "1122", "3333", "3333"}, {{{1, 2}, 1}, {{1, 3}, 1}, {{2, 3}, 1}}},
        {"one province, no border", {"1111", "1111", "1111", "1111"}, {}},
        {"one pixel wide", {"11211", "11211", "11211"}, {{{1, 2}, 2}}},
        {"one pixel high", {"333", "777", "333"}, {{{3, 7}, 2}}},
        {"a single pixel", {"666", "616", "666"}, {{{1, 6}, 1}}},
    };
    for (const SCase& c : cases) {
        Build(c.rows);
        EXPECT_EQ(Pairs(), c.pairs) << c.name;
        ExpectSoundBlocks();
    }
}

TEST_F(BorderGeometryTest, JunctionCornersEndTheLinesWhereThreeProvincesMeet) {
    Build({"1122", "1122", "3333", "3333"});
    bool cornerFound = false;
    for (const std::vector<CBorderGeometry::SPoint>& points : m_geometry.GetLinePoints()) {
        // The corner of pixels (1..2, 1..2): the end of every line touching it.
        for (const CBorderGeometry::SPoint& p : {points.front(), points.back()})
            cornerFound = cornerFound || (p.x == 1.5f && p.z == 1.5f);
    }
    EXPECT_TRUE(cornerFound);
}

TEST_F(BorderGeometryTest, SeaLinesAreSmoothedWithTheWideWindow) {
    // A jagged boundary between two seas, and the same between land and sea (traced from the same side).
    const int32_t widths[10] = {1, 3, 2, 4, 3, 6, 4, 7, 5, 8};
    std::vector<std::string> sea;
    for (const int32_t w : widths) sea.push_back(std::string(w, '6') + std::string(10 - w, '5'));
    std::vector<std::string> land = sea;
    for (std::string& row : land)
        for (char& c : row) c = c == '5' ? '1' : c;
    Build(sea);
    ASSERT_EQ(m_geometry.GetLinePoints().size(), 1u);
    const std::vector<CBorderGeometry::SPoint> wide = m_geometry.GetLinePoints()[0];
    Build(land);
    ASSERT_EQ(m_geometry.GetLinePoints().size(), 1u);
    const std::vector<CBorderGeometry::SPoint> narrow = m_geometry.GetLinePoints()[0];
    ASSERT_EQ(wide.size(), narrow.size());
    ASSERT_GT(wide.size(), 14u);
    // Ends never move; the sea line bends less.
    EXPECT_EQ(wide.front().x, narrow.front().x);
    EXPECT_EQ(wide.back().z, narrow.back().z);
    const auto roughness = [](const std::vector<CBorderGeometry::SPoint>& p) {
        float sum = 0.0f;
        for (size_t i = 1; i + 1 < p.size(); ++i) {
            const float bx = p[i - 1].x - 2 * p[i].x + p[i + 1].x, bz = p[i - 1].z - 2 * p[i].z + p[i + 1].z;
            sum += bx * bx + bz * bz;
        }
        return sum;
    };
    EXPECT_LT(roughness(wide), 0.5f * roughness(narrow));
}

TEST_F(BorderGeometryTest, ALineIsListedOncePerChunkItCrosses) {
    // 128 x 128: four chunks; the border between the halves runs down the left chunks.
    std::vector<std::string> rows(128, std::string(64, '1') + std::string(64, '2'));
    Build(rows);
    ASSERT_EQ(m_geometry.GetChunks().size(), 4u);
    ASSERT_EQ(m_geometry.GetLines().size(), 1u);
    int32_t listed = 0;
    for (const CBorderChunk& chunk : m_geometry.GetChunks()) {
        for (const uint16_t index : chunk.lines) EXPECT_EQ(index, 0);
        EXPECT_LE(chunk.lines.size(), 1u);
        listed += static_cast<int32_t>(chunk.lines.size());
        EXPECT_EQ(chunk.box[4], CBorderGeometry::CHUNK_HEIGHT);
    }
    // Points at x = 63.5 lie in the left chunks.
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(m_geometry.GetChunks()[2].box[2], 64.0f);
}

TEST_F(BorderGeometryTest, IndexListsCoverLinesOfTheirCapacity) {
    for (const int32_t a : {2, 9, 100}) {
        const std::vector<uint16_t> tube = CBorderGeometry::BuildLineIndices(a);
        const std::vector<uint16_t> flat = CBorderGeometry::BuildFlatIndices(a);
        ASSERT_EQ(tube.size(), static_cast<size_t>(24 * a - 12));
        ASSERT_EQ(flat.size(), static_cast<size_t>(6 * (a - 1)));
        // A line of a points draws 8a - 4 tube and 2a - 2 flat triangles within its 4a + 4 vertices.
        for (const uint16_t i : tube) EXPECT_LT(i, 4 * a + 4);
        for (const uint16_t i : flat) EXPECT_LT(i, 4 * a + 4);
        EXPECT_EQ(tube[12], 4);
        EXPECT_EQ(tube[13], 8);
        EXPECT_EQ(tube[14], 5);
        EXPECT_EQ(flat[flat.size() - 2], 4 * a + 1);
    }
}

TEST_F(BorderGeometryTest, IdsOutOfRangeAreLoggedAndSkipped) {
    Build({"11xx", "11xx", "1122", "1122"});
    EXPECT_EQ(Pairs(), (std::map<std::pair<int32_t, int32_t>, int32_t>{{{1, 2}, 1}}));
    ExpectSoundBlocks();
    bool logged = false;
    for (const SLogLine& line : m_lines) logged = logged || line.m_text.find("42") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
