// The movement arrow: its path points, the ribbon's vertices and lengths, its growth and the first
// leg's progress.
#include "source/mapgraphics/movearrow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "source/map/adjacency.h"

namespace {

using SLeg = CMoveArrow::SLeg;

SLeg Leg(float fromX, float toX, bool crossing = false, float crossingX = 0.0f) {
    SLeg leg;
    leg.m_current = CVector3(fromX, 0.0f, 0.0f);
    leg.m_next = CVector3(toX, 0.0f, 0.0f);
    leg.m_hasCrossing = crossing;
    leg.m_crossing = CVector3(crossingX, 0.0f, 2.0f);
    return leg;
}

// A terrain rising to the east and under water (held at level 1) west of x = 10.
float Terrain(float x, float) { return std::max(1.0f, x * 0.01f); }

TEST(MoveArrowTest, PathPointsAndRibbonSizes) {
    struct SCase {
        std::vector<SLeg> legs;
        size_t points;
        int32_t firstLegEnd;
        size_t vertices;
    };
    const SCase cases[] = {
        {{}, 0, 0, 0},
        // One province, no crossing: control, start, destination, control: one segment of 11 samples.
        {{Leg(0, 100)}, 4, 2, 22},
        // A crossing point adds a point, and so a segment of 10 samples.
        {{Leg(0, 100, true, 50)}, 5, 3, 42},
        // Two legs: the first ends where the second starts.
        {{Leg(0, 100), Leg(100, 200)}, 5, 2, 42},
        {{Leg(0, 100, true, 50), Leg(100, 200, true, 150)}, 7, 3, 82},
    };
    for (const SCase& c : cases) {
        const CMoveArrow::SPath path = CMoveArrow::BuildPath(CVector3(0.0f, 0.0f, 0.0f), c.legs);
        EXPECT_EQ(path.m_points.size(), c.points) << c.legs.size();
        if (!c.legs.empty()) {
            EXPECT_EQ(path.m_firstLegEnd, c.firstLegEnd);
        }
        const CMoveArrow::SRibbon ribbon = CMoveArrow::BuildRibbon(path, Terrain);
        EXPECT_EQ(ribbon.m_vertices.size(), c.vertices) << c.points;
    }
}

// Only a crossing of the adjacency table is a path point: the borders the province bitmap finds carry
// the point (0, 0) for the crossing they have not, and -1 marks none.
TEST(MoveArrowTest, OnlyTheTablesCrossingsArePathPoints) {
    struct SCase {
        CAdjacency adjacency;
        bool crossing;
    };
    const SCase cases[] = {
        {CAdjacency(CAdjacency::TYPE_LAND, 2, 0), false},
        {CAdjacency(CAdjacency::TYPE_LAND, 2, 0, CPoint(-1, -1)), false},
        {CAdjacency(CAdjacency::TYPE_SEA, 1, 65, CPoint(236, 168)), true},
        {CAdjacency(CAdjacency::TYPE_LAND, 2, 0, CPoint(0, 7)), true},
    };
    for (const SCase& c : cases) {
        CVector3 point(-5.0f, -5.0f, -5.0f);
        EXPECT_EQ(CMoveArrow::CrossingOf(c.adjacency, point), c.crossing) << c.adjacency.m_crossing.m_x;
        if (c.crossing) {
            EXPECT_EQ(point.x, static_cast<float>(c.adjacency.m_crossing.m_x));
            EXPECT_EQ(point.z, static_cast<float>(c.adjacency.m_crossing.m_y));
        }
    }
}

TEST(MoveArrowTest, RibbonLiesAcrossThePathOnTheHigherTerrainWithItsLength) {
    // The start is the unit's icon, not the province's position.
    const CMoveArrow::SPath path = CMoveArrow::BuildPath(CVector3(0.0f, 0.0f, 0.0f), {Leg(-50, 100)});
    EXPECT_FLOAT_EQ(path.m_points[0].x, -25.0f);
    EXPECT_FLOAT_EQ(path.m_points[3].x, 125.0f);
    const CMoveArrow::SRibbon ribbon = CMoveArrow::BuildRibbon(path, Terrain);
    ASSERT_EQ(ribbon.m_vertices.size(), 22u);
    // The closing sample counts the last step again: the length is the path's plus that step.
    const float lastStep = ribbon.m_vertices[20].x - ribbon.m_vertices[18].x;
    EXPECT_GT(lastStep, 1.0f);
    EXPECT_NEAR(ribbon.m_totalLength, 100.0f + lastStep, 0.01f);
    // One leg: its end is the destination.
    EXPECT_NEAR(ribbon.m_firstLegLength, ribbon.m_totalLength, 0.01f);
    const CMoveArrow::SVertex& left = ribbon.m_vertices[0];
    const CMoveArrow::SVertex& right = ribbon.m_vertices[1];
    EXPECT_FLOAT_EQ(left.z, 4.0f);
    EXPECT_FLOAT_EQ(right.z, -4.0f);
    EXPECT_EQ(left.u, 0.0f);
    EXPECT_EQ(right.u, 1.0f);
    EXPECT_EQ(left.v, 0.0f);
    EXPECT_FLOAT_EQ(left.y, 1.0f);
    // The last pair stands at the destination, on the terrain there, at the full length.
    const CMoveArrow::SVertex& end = ribbon.m_vertices.back();
    EXPECT_NEAR(end.x, 100.0f, 0.01f);
    EXPECT_NEAR(end.y, 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(end.v, ribbon.m_totalLength);

    // Two legs: the first leg's length is the distance at the second leg's start.
    const CMoveArrow::SRibbon two =
        CMoveArrow::BuildRibbon(CMoveArrow::BuildPath(CVector3(), {Leg(0, 100), Leg(100, 300)}), Terrain);
    const size_t last = two.m_vertices.size() - 2;
    EXPECT_NEAR(two.m_firstLegLength, 100.0f, 0.01f);
    EXPECT_NEAR(two.m_totalLength, 300.0f + two.m_vertices[last].x - two.m_vertices[last - 2].x, 0.01f);
}

TEST(MoveArrowTest, GrowsToFullLengthInHalfASecond) {
    CMoveArrow arrow(nullptr, nullptr, nullptr, nullptr, nullptr, CVector3());
    EXPECT_FALSE(arrow.Matches(nullptr));
    arrow.BuildMesh(CMoveArrow::BuildPath(CVector3(), {Leg(0, 100)}), Terrain);
    ASSERT_GT(arrow.GetTotalLength(), 100.0f);
    EXPECT_EQ(arrow.GetGrownLength(), 0.0f);
    arrow.Advance(0.25f);
    EXPECT_NEAR(arrow.GetGrownLength(), arrow.GetTotalLength() * 0.5f, 0.001f);
    arrow.Advance(0.25f);
    EXPECT_FLOAT_EQ(arrow.GetGrownLength(), arrow.GetTotalLength());
    arrow.Advance(1.0f);
    EXPECT_FLOAT_EQ(arrow.GetGrownLength(), arrow.GetTotalLength());
}

TEST(MoveArrowTest, LegFractionInThousandths) {
    struct SCase {
        int32_t elapsed, needed;
        float fraction;
    };
    const SCase cases[] = {
        {500, 1000, 0.5f},
        {0, 1000, 0.0f},
        {1000, 0, -0.001f},
        // elapsed x 1000 beyond 32 bits.
        {3000000, 4000000, 0.75f},
        {1, 3, 0.333f},
    };
    for (const SCase& c : cases) {
        EXPECT_FLOAT_EQ(CMoveArrow::LegFraction(c.elapsed, c.needed), c.fraction)
            << c.elapsed << "/" << c.needed;
    }
}

}  // namespace
