// Rivers traced from small river bitmaps: sources and the blocks of their ribbons, junction markers and
// their layers, forks, rings, rivers at the bitmap's edge, smoothing and bad bitmaps.
#include "source/mapgraphics/rivergeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "tests/support/recordinglogsink.h"

namespace {

// A bitmap of rows: 'S' a source (0), 'a' and 'b' junction markers (1, 2), a digit 3..9 a river pixel of
// that width class, 'X' a value out of the classes (150), anything else no river (255).
class RiverGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    void TearDown() override { SetLogSink(nullptr); }

    SRiverSource Source(const std::vector<std::string>& rows) {
        m_rows = rows;
        SRiverSource source;
        source.file = "map/rivers.bmp";
        source.width = static_cast<int32_t>(rows[0].size());
        source.height = static_cast<int32_t>(rows.size());
        source.loaded = true;
        source.bitmapWidth = source.width;
        source.bitmapHeight = source.height;
        source.valueAt = [this](int32_t x, int32_t z) { return Value(m_rows[z][x]); };
        source.heightAt = [](float x, float z) { return 0.5f * x + z; };
        return source;
    }
    int32_t Build(const std::vector<std::string>& rows) { return m_geometry.Build(Source(rows)); }
    static int32_t Value(char c) {
        if (c == 'S') return 0;
        if (c == 'a') return 1;
        if (c == 'b') return 2;
        if (c == 'X') return 150;
        if (c >= '3' && c <= '9') return c - '0';
        return 255;
    }
    // The points of segment s, as "x,z" pairs of the unsmoothed trace (tests use rivers of four points
    // or fewer where they compare positions).
    std::vector<std::string> Points(size_t s) const {
        size_t first = 0;
        for (size_t i = 0; i < s; ++i) first += (m_geometry.GetSegments()[i].vertexCount - 4) / 4;
        const size_t n = (m_geometry.GetSegments()[s].vertexCount - 4) / 4;
        std::vector<std::string> out;
        for (size_t k = 0; k < n; ++k) {
            const CRiverPoint& p = m_geometry.GetPoints()[first + k];
            out.push_back(std::to_string(static_cast<int>(p.x)) + "," +
                          std::to_string(static_cast<int>(p.z)));
        }
        return out;
    }
    std::vector<int32_t> Layers() const {
        std::vector<int32_t> layers;
        for (const CRiverSegment& segment : m_geometry.GetSegments()) layers.push_back(segment.layer);
        return layers;
    }
    int32_t Logged(const std::string& text) const {
        int32_t count = 0;
        for (const SLogLine& line : m_lines) count += line.m_text.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    std::vector<std::string> m_rows;
    CRiverGeometry m_geometry;
    std::vector<SLogLine> m_lines;
};

TEST_F(RiverGeometryTest, ASourceRiverBecomesOneRibbonOfFourVertexBlocks) {
    EXPECT_EQ(Build({"......", ".S34..", "...5..", "......"}), 4);
    ASSERT_EQ(m_geometry.GetSegments().size(), 1u);
    const CRiverSegment& segment = m_geometry.GetSegments()[0];
    EXPECT_EQ(Points(0), (std::vector<std::string>{"1,1", "2,1", "3,1", "3,2"}));
    EXPECT_EQ(segment.startVertex, 0);
    EXPECT_EQ(segment.vertexCount, 20);
    EXPECT_EQ(segment.firstPassPrimitives, 28);
    EXPECT_EQ(segment.secondPassPrimitives, 6);
    EXPECT_EQ(segment.layer, 0);
    const float box[6] = {1, 0, 1, 3, 51, 2};
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(segment.box[i], box[i]) << i;

    const std::vector<SRiverVertex>& v = m_geometry.GetVertices();
    ASSERT_EQ(v.size(), 20u);
    // The leading block copies the last point's block.
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(v[k].x, v[16 + k].x);
        EXPECT_EQ(v[k].z, v[16 + k].z);
        EXPECT_EQ(v[k].index, 3.0f);
    }
    // Point 1 (class 3, half-width 0.35) runs along +x (from point 0 to point 2): banks at z -/+ 0.35.
    const SRiverVertex* block = &v[8];
    const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 0, 1}, zs[4] = {0.65f, 1.35f, 0.65f, 1.35f};
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(block[k].x, 2.0f);
        EXPECT_FLOAT_EQ(block[k].z, zs[k]) << k;
        EXPECT_FLOAT_EQ(block[k].y, 0.5f * 2.0f + zs[k]);
        EXPECT_EQ(block[k].u, us[k]);
        EXPECT_EQ(block[k].v, vs[k]);
        EXPECT_EQ(block[k].index, 1.0f);
        EXPECT_FLOAT_EQ(block[k].dirX, 1.0f);
        EXPECT_FLOAT_EQ(block[k].dirZ, 0.0f);
    }
    // The source (class 0) has the default half-width 0.1; the last point reuses the direction and
    // half-width of the point before it (class 4: 0.45, direction (1, 1) normalised).
    EXPECT_FLOAT_EQ(v[4].z, 0.9f);
    const float d = std::sqrt(0.5f);
    EXPECT_FLOAT_EQ(v[16].dirX, d);
    EXPECT_FLOAT_EQ(v[16].dirZ, d);
    EXPECT_FLOAT_EQ(v[16].x, 3.0f + d * 0.45f);
    EXPECT_FLOAT_EQ(v[16].z, 2.0f - d * 0.45f);
    EXPECT_EQ(Logged("Rivers: 1 rivers in 1 layers, 4 points"), 1);
}

TEST_F(RiverGeometryTest, MarkersStartRiversInLayersByTypeAndSweepAndShortOnesAreDropped) {
    // Row 0: source river A stops before marker a, whose river B starts on A's last pixel (layer 1).
    // Marker b touches only B's last pixel, so it waits for the second sweep (layer 2 + 2). Row 5: the
    // marker after D's two pixels yields two points: dropped, its row counted from below. Row 7: a marker
    // that touches no river is never traced, without a message.
    Build({"S333a33...", "......b...", "......3...", "......3...", "..........", "S3a.......", "..........",
           "a........."});
    EXPECT_EQ(Layers(), (std::vector<int32_t>{0, 0, 1, 4}));
    EXPECT_EQ(Points(2), (std::vector<std::string>{"3,0", "4,0", "5,0", "6,0"}));
    EXPECT_EQ(Points(3), (std::vector<std::string>{"6,0", "6,1", "6,2", "6,3"}));
    // The marker's own point takes the width class of the river pixel it starts on.
    EXPECT_EQ(m_geometry.GetPoints()[4 + 2 + 1].widthClass, 3);
    EXPECT_EQ(Logged("Too small river found at 2.000, 3.000 (map/rivers.bmp)"), 1);
    EXPECT_EQ(Logged("Too small river"), 1);
    EXPECT_EQ(Logged("Circular"), 0);
    // Segments follow one another in the buffer, one leading block each.
    const std::vector<CRiverSegment>& segments = m_geometry.GetSegments();
    EXPECT_EQ(segments[1].startVertex, 4 * (4 + 1));
    EXPECT_EQ(segments[3].startVertex, 4 * (4 + 2 + 4 + 3));
    EXPECT_EQ(m_geometry.GetVertices().size(), 4u * (4 + 2 + 4 + 4 + 4));
}

TEST_F(RiverGeometryTest, ForksFollowLeftRightUpDownAndRingsAreCutOnce) {
    // A fork: from (2, 1) the walk tries left, right, up, down: right wins, the pixel below stays
    // untraced.
    Build({".....", ".S33.", "..3..", "..3.."});
    EXPECT_EQ(Points(0), (std::vector<std::string>{"1,1", "2,1", "3,1"}));
    // A ring: the walk comes back onto its own pixels, logs the place once (row from below) and keeps
    // the points traced so far.
    Build({"......", ".S333.", "..3.3.", "..333.", "......"});
    EXPECT_EQ(Logged("Circular river found at 2, 4 (map/rivers.bmp)"), 1);
    ASSERT_EQ(m_geometry.GetSegments().size(), 1u);
    EXPECT_EQ(m_geometry.GetSegments()[0].vertexCount, 4 * 9 + 4);
}

TEST_F(RiverGeometryTest, RiversAtTheBitmapEdgeAndLoneSources) {
    // Along the first column the clamped left neighbour is the pixel itself: no ring is reported.
    Build({"S..", "3..", "3..", "S.."});
    EXPECT_EQ(Logged("Circular"), 0);
    // Scan order: the source of row 0 traces rows 1 and 2; the one of row 3 finds them visited.
    ASSERT_EQ(m_geometry.GetSegments().size(), 2u);
    EXPECT_EQ(Points(0).size(), 3u);
    // A source without river pixels is a river of one point.
    EXPECT_EQ(Points(1), (std::vector<std::string>{"0,3"}));
    EXPECT_EQ(m_geometry.GetSegments()[1].vertexCount, 8);
}

TEST_F(RiverGeometryTest, SmoothingAveragesFiveNeighboursInsideRiversOfMoreThanFourPoints) {
    struct SCase {
        std::vector<float> x;
        std::vector<float> expected;
    };
    const SCase cases[] = {
        {{0, 5, 0, 5}, {0, 5, 0, 5}},
        {{0, 1, 2, 8, 4, 5}, {0, 1, 3, 4, 4, 5}},
        {{0, 0, 10, 0, 0}, {0, 0, 2, 0, 0}},
    };
    for (const SCase& c : cases) {
        std::vector<CRiverPoint> points(c.x.size());
        for (size_t i = 0; i < c.x.size(); ++i) {
            points[i].x = c.x[i];
            points[i].z = 2.0f * c.x[i];
            points[i].widthClass = static_cast<uint8_t>(3 + i);
        }
        CRiverGeometry::SmoothRiverPoints(points.data(), points.data() + points.size());
        for (size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_FLOAT_EQ(points[i].x, c.expected[i]) << i;
            EXPECT_FLOAT_EQ(points[i].z, 2.0f * c.expected[i]) << i;
            EXPECT_EQ(points[i].widthClass, 3 + i);
        }
    }
}

TEST_F(RiverGeometryTest, BadBitmapsAreLoggedWithTheFileAndSkipped) {
    SRiverSource missing = Source({"S3"});
    missing.loaded = false;
    EXPECT_EQ(m_geometry.Build(missing), 0);
    EXPECT_EQ(Logged("River bitmap map/rivers.bmp is missing"), 1);
    SRiverSource other = Source({"S3"});
    other.bitmapWidth = 4;
    EXPECT_EQ(m_geometry.Build(other), 0);
    EXPECT_TRUE(m_geometry.GetSegments().empty());
    EXPECT_EQ(Logged("River bitmap map/rivers.bmp is 4 x 1 pixels, the province bitmap 2 x 1"), 1);
    // Values past the width classes are counted once and not drawn; the river stops before them.
    Build({"S33XX3"});
    EXPECT_EQ(Logged("map/rivers.bmp: 2 pixels hold values 100 to 253"), 1);
    EXPECT_EQ(Points(0).size(), 3u);
}

}  // namespace
