// Straits: one band per sea adjacency from the table's crossing points, its geometry, and its draw.
#include "source/mapgraphics/straits.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "brennagardlib/graphics/camera.h"
#include "source/map/adjacency.h"
#include "source/map/provincetemplate.h"
#include "tests/graphics/nullgraphics.h"

namespace {

class StraitsTest : public NullGraphicsTest {
protected:
    CProvinceTemplate* Add(int32_t id) {
        m_owned.push_back(std::make_unique<CProvinceTemplate>(id, id));
        m_templates.push_back(m_owned.back().get());
        return m_templates.back();
    }
    // Both sides of a table row, as the map's table reader stores them.
    static void Link(CProvinceTemplate* a, CProvinceTemplate* b, int32_t type, CPoint pa, CPoint pb) {
        a->AddAdjacency(CAdjacency(type, b->GetId(), 0, pa));
        b->AddAdjacency(CAdjacency(type, a->GetId(), 0, pb));
    }
    std::vector<std::unique_ptr<CProvinceTemplate>> m_owned;
    std::vector<CProvinceTemplate*> m_templates;
};

TEST_F(StraitsTest, EachSeaAdjacencyGivesOneBandBetweenTheTablePoints) {
    CProvinceTemplate* a = Add(1);
    CProvinceTemplate* b = Add(9);
    CProvinceTemplate* c = Add(5);
    Link(b, a, CAdjacency::TYPE_SEA, CPoint(160, 132), CPoint(174, 132));
    Link(c, a, CAdjacency::TYPE_RIVER, CPoint(3, 3), CPoint(4, 4));  // not a strait
    const std::vector<CStraits::SStrait> straits = CStraits::Collect(m_templates);
    ASSERT_EQ(straits.size(), 1u);
    // Built from province 9's side (the larger id): q is its point, p the neighbour's.
    EXPECT_EQ(straits[0].qx, 160.0f);
    EXPECT_EQ(straits[0].qz, 132.0f);
    EXPECT_EQ(straits[0].px, 174.0f);
    EXPECT_EQ(straits[0].pz, 132.0f);
}

TEST_F(StraitsTest, StraitWithoutAPointOnOneSideIsLoggedAndSkipped) {
    CProvinceTemplate* a = Add(1);
    CProvinceTemplate* b = Add(2);
    CProvinceTemplate* c = Add(3);
    Link(b, a, CAdjacency::TYPE_SEA, CPoint(10, 10), CPoint(0, 0));
    Link(c, a, CAdjacency::TYPE_SEA, CPoint(20, 20), CPoint(30, 20));
    const std::vector<CStraits::SStrait> straits = CStraits::Collect(m_templates);
    ASSERT_EQ(straits.size(), 1u);
    EXPECT_EQ(straits[0].qx, 20.0f);
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0].m_file, "straits");
    EXPECT_NE(m_lines[0].m_text.find("between provinces 2 and 1"), std::string::npos) << m_lines[0].m_text;
}

TEST(StraitBandTest, BandIsFourUnitsWideWithOneRepeatPerFourUnits) {
    std::vector<CStraits::SVertex> vertices;
    std::vector<uint16_t> indices;
    CStraits::AppendBand({0.0f, 0.0f, 0.0f, 0.0f}, vertices, indices);  // a first band, to offset the second
    CStraits::AppendBand({10.0f, 5.0f, 20.0f, 5.0f}, vertices, indices);
    ASSERT_EQ(vertices.size(), 8u);
    // Along +x: the perpendicular is (0, 1); ends q - 2e, q + 2e, p - 2e, p + 2e; 10 units: 3 repeats.
    const CStraits::SVertex expected[4] = {{10.0f, 3.0f, 0.0f, 0.0f},
                                           {10.0f, 7.0f, 1.0f, 0.0f},
                                           {20.0f, 3.0f, 0.0f, 3.0f},
                                           {20.0f, 7.0f, 1.0f, 3.0f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(vertices[4 + i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(vertices[4 + i].z, expected[i].z) << i;
        EXPECT_EQ(vertices[4 + i].u, expected[i].u) << i;
        EXPECT_EQ(vertices[4 + i].v, expected[i].v) << i;
    }
    EXPECT_EQ(std::vector<uint16_t>(indices.begin() + 6, indices.end()),
              (std::vector<uint16_t>{4, 5, 7, 4, 7, 6}));
}

TEST_F(StraitsTest, MapWithoutStraitsCreatesNothingAndDrawsNothing) {
    Create();
    CProvinceTemplate* a = Add(1);
    CProvinceTemplate* b = Add(2);
    Link(b, a, CAdjacency::TYPE_LAND, CPoint(1, 1), CPoint(2, 2));
    const int32_t effects = m_graphics->GetEffectHandler().GetCount();
    const uint32_t resources = Device().GetLiveResourceCount();
    CStraits straits;
    straits.Build(m_templates, *m_graphics);
    EXPECT_FALSE(straits.HasGeometry());
    EXPECT_EQ(m_graphics->GetEffectHandler().GetCount(), effects);
    EXPECT_EQ(Device().GetLiveResourceCount(), resources);
    CCamera camera;
    straits.Render(*m_graphics, &camera);
    EXPECT_TRUE(Device().GetDraws().empty());
}

}  // namespace

TEST(FindClosestPointsTest, TheFirstClosestPairWinsWithTheOffsetsAdded) {
    struct SCase {
        std::vector<CPoint> a;
        CPoint offsetA;
        std::vector<CPoint> b;
        CPoint offsetB;
        CPoint bestA;
        CPoint bestB;
    };
    const SCase cases[] = {
        // One point each: the two points with their offsets.
        {{{3, 4}}, {10, 20}, {{-1, 2}}, {5, 5}, {13, 24}, {4, 7}},
        {{{0, 0}, {10, 0}}, {}, {{11, 0}}, {}, {10, 0}, {11, 0}},
        // Equally close pairs: the first in the order of A then B.
        {{{0, 0}, {4, 0}}, {}, {{2, 0}, {2, 2}}, {}, {0, 0}, {2, 0}},
        // Far apart beyond 32-bit squares: still the nearer pair.
        {{{-40000, 0}, {39000, 0}}, {}, {{40000, 0}}, {}, {39000, 0}, {40000, 0}},
    };
    for (const SCase& test : cases) {
        CPoint bestA(-7, -7), bestB(-7, -7);
        FindClosestPoints(test.a, test.offsetA, test.b, test.offsetB, bestA, bestB);
        EXPECT_EQ(bestA, test.bestA);
        EXPECT_EQ(bestB, test.bestB);
    }
    CPoint bestA(1, 2), bestB(3, 4);
    FindClosestPoints({}, CPoint(), {CPoint(5, 5)}, CPoint(), bestA, bestB);
    EXPECT_EQ(bestA, CPoint(1, 2));
    EXPECT_EQ(bestB, CPoint(3, 4));
}

TEST_F(StraitsTest, AnOpenSideOfTheTableTakesTheClosestPixelOfItsCoast) {
    CProvinceTemplate* west = Add(1);
    CProvinceTemplate* east = Add(2);
    for (int32_t x = 0; x < 5; ++x) west->AddPixel(CPoint(x, 3), x == 0);
    for (int32_t x = 9; x < 12; ++x) east->AddPixel(CPoint(x, 4), x == 9);
    // The east side's point is given; the west side's is open.
    Link(east, west, CAdjacency::TYPE_SEA, CPoint(10, 4), CPoint(0, 0));
    const std::vector<CStraits::SStrait> straits = CStraits::Collect(m_templates);
    ASSERT_EQ(straits.size(), 1u);
    EXPECT_EQ(straits[0].qx, 10.0f);
    EXPECT_EQ(straits[0].qz, 4.0f);
    EXPECT_EQ(straits[0].px, 4.0f);
    EXPECT_EQ(straits[0].pz, 3.0f);
    EXPECT_TRUE(m_lines.empty());
}
