// The terrain's patch grid: shared vertices and indices, height blocks, and the level and edge choice.
#include "source/mapgraphics/terrainlod.h"

#include <gtest/gtest.h>

#include "brennagardlib/graphics/vector3.h"

namespace {

const CTerrainLod::BoxOutsideTest NOTHING_OUTSIDE = [](const float*) { return false; };

TEST(TerrainLodTest, PatchVerticesMarkOnlyOddBoundaryVertices) {
    const std::vector<CTerrainLod::SPatchVertex> v = CTerrainLod::BuildPatchVertices();
    ASSERT_EQ(v.size(), 4225u);
    struct SCase {
        int i, j, x, z, edge, axis;
    };
    const SCase cases[] = {
        {0, 0, 0, 0, 0, 0},      // corner: even, no code
        {0, 1, 1, 0, 1, 0},      // top edge
        {0, 2, 2, 0, 0, 0},      // even top vertex
        {64, 63, 63, 64, 2, 0},  // bottom edge
        {1, 0, 0, 1, 3, 1},      // left edge
        {63, 64, 64, 63, 4, 1},  // right edge
        {64, 64, 64, 64, 0, 0},  // corner
        {31, 32, 32, 31, 0, 0},  // odd but inside
    };
    for (const SCase& c : cases) {
        const CTerrainLod::SPatchVertex& p = v[65 * c.i + c.j];
        EXPECT_EQ(p.x, c.x) << c.i << "," << c.j;
        EXPECT_EQ(p.z, c.z) << c.i << "," << c.j;
        EXPECT_EQ(p.edge, c.edge) << c.i << "," << c.j;
        EXPECT_EQ(p.axis, c.axis) << c.i << "," << c.j;
    }
}

TEST(TerrainLodTest, PatchIndicesAlternateTheDiagonal) {
    const std::vector<uint16_t> idx = CTerrainLod::BuildPatchIndices();
    ASSERT_EQ(idx.size(), 24576u);
    // Quad (0, 0), even: (e, e+1, e+66), (e, e+66, e+65).
    EXPECT_EQ(std::vector<uint16_t>(idx.begin(), idx.begin() + 6),
              (std::vector<uint16_t>{0, 1, 66, 0, 66, 65}));
    // Quad (0, 1), odd: (e, e+1, e+65), (e+1, e+66, e+65).
    EXPECT_EQ(std::vector<uint16_t>(idx.begin() + 6, idx.begin() + 12),
              (std::vector<uint16_t>{1, 2, 66, 2, 67, 66}));
    // The last quad (63, 63) is even and ends on the last vertex.
    EXPECT_EQ(idx[24576 - 2], 4224);
    for (const uint16_t i : idx) ASSERT_LT(i, 4225);
}

TEST(TerrainLodTest, HeightBlocksSampleEveryStepClampedAndTimesHundred) {
    // 128 x 64 map at step 1: two blocks side by side; at step 2 no whole block.
    const auto sampler = [](float x, float z) { return x * 0.01f + z * 0.1f + 0.0049f; };
    const auto blocks = CTerrainLod::BuildHeightBlocks(128, 64, 1, sampler);
    ASSERT_EQ(blocks.size(), 2u * 4225u);
    // Block 1, element (i 3, j 5): x = 64 + 5, z = 3; the height x 100 truncated.
    const CTerrainLod::SHeightElement e = blocks[4225 + 65 * 3 + 5];
    EXPECT_EQ(e.a, 99);  // (0.69 + 0.3 + 0.0049) x 100 = 99.49
    EXPECT_EQ(e.a, e.b);
    // The last column of the last block lies past the map and is clamped to x 127, z 64 -> 63.
    const CTerrainLod::SHeightElement last = blocks[2 * 4225 - 1];
    EXPECT_EQ(last.a, static_cast<int16_t>((1.27f + 6.3f + 0.0049f) * 100.0f));
    EXPECT_TRUE(CTerrainLod::BuildHeightBlocks(128, 64, 2, sampler).empty());
}

TEST(TerrainLodTest, OnlyMultiplesOf64AreValidSizes) {
    EXPECT_TRUE(CTerrainLod::IsValidSize(1024, 1024));
    EXPECT_TRUE(CTerrainLod::IsValidSize(64, 128));
    EXPECT_FALSE(CTerrainLod::IsValidSize(1000, 1024));
    EXPECT_FALSE(CTerrainLod::IsValidSize(1024, 1000));
    EXPECT_FALSE(CTerrainLod::IsValidSize(0, 64));
}

class TerrainLodLevels : public ::testing::Test {
protected:
    void SetUp() override { m_lod.SetMapSize(1024, 1024); }
    CTerrainLod m_lod;
};

TEST_F(TerrainLodLevels, NearPatchIsFullDetailOnlyWithVertexTextures) {
    ASSERT_EQ(m_lod.GetColumns(), 16);
    ASSERT_EQ(m_lod.GetRows(), 16);
    // Camera at height 51, 70 units left of patch (0, 8)'s corner: squared distance 4900.
    const CVector3 eye(512.0f - 70.0f, 51.0f, 0.0f);
    m_lod.Update(eye, NOTHING_OUTSIDE, true);
    EXPECT_EQ(m_lod.GetLevel(0, 8), CTerrainLod::LEVEL_FULL);
    EXPECT_EQ(m_lod.GetEdges(0, 8), 0);
    m_lod.Update(eye, NOTHING_OUTSIDE, false);
    EXPECT_EQ(m_lod.GetLevel(0, 8), 1);
}

TEST_F(TerrainLodLevels, FarBlockIsDrawnByItsCornerAlone) {
    // Far above the map: every block of 16 is beyond 1600 units.
    m_lod.Update(CVector3(0.0f, 2000.0f, 0.0f), NOTHING_OUTSIDE, true);
    EXPECT_EQ(m_lod.GetLevel(0, 0), 16);
    int covered = 0;
    for (const int8_t level : m_lod.GetLevels()) covered += level == CTerrainLod::LEVEL_COVERED;
    EXPECT_EQ(covered, 255);
    EXPECT_EQ(m_lod.GetEdges(0, 0), 0);  // no neighbour inside the grid
}

TEST_F(TerrainLodLevels, EdgeTowardsACoarserBlockIsFlagged) {
    // Camera at the map's left edge: the near columns are fine, farther ones coarser.
    m_lod.Update(CVector3(0.0f, 51.0f, 512.0f), NOTHING_OUTSIDE, false);
    // Find a patch whose right neighbour (one own step away) is covered or coarser and check bit 8;
    // every patch of the last column has no right bit.
    bool sawRight = false;
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            const int s = m_lod.GetLevel(r, c);
            if (s <= 0) continue;
            const bool expectRight = c + s < 16 && (m_lod.GetLevel(r, c + s) == CTerrainLod::LEVEL_COVERED ||
                                                    m_lod.GetLevel(r, c + s) > s);
            EXPECT_EQ((m_lod.GetEdges(r, c) & CTerrainLod::EDGE_RIGHT) != 0, expectRight) << r << "," << c;
            sawRight = sawRight || expectRight;
            if (c + s >= 16) {
                EXPECT_EQ(m_lod.GetEdges(r, c) & CTerrainLod::EDGE_RIGHT, 0);
            }
        }
    }
    EXPECT_TRUE(sawRight);
    // Columns 0..3 lie within 150 units (step 1); the block of 2 at column 4 starts 256 units away, so
    // patch (8, 3) meets a coarser neighbour on its right, patch (8, 2) does not.
    EXPECT_EQ(m_lod.GetLevel(8, 3), 1);
    EXPECT_EQ(m_lod.GetLevel(8, 4), 2);
    EXPECT_EQ(m_lod.GetLevel(8, 5), CTerrainLod::LEVEL_COVERED);
    EXPECT_EQ(m_lod.GetEdges(8, 3), CTerrainLod::EDGE_RIGHT);
    EXPECT_EQ(m_lod.GetEdges(8, 2) & CTerrainLod::EDGE_RIGHT, 0);
}

TEST_F(TerrainLodLevels, CulledPatchesDrawNothingAndFlagNoNeighbour) {
    // Everything right of x 512 is outside the view.
    const auto outside = [](const float* box) { return box[0] >= 512.0f; };
    m_lod.Update(CVector3(256.0f, 51.0f, 512.0f), outside, false);
    for (int r = 0; r < 16; ++r) {
        for (int c = 8; c < 16; ++c) EXPECT_LT(m_lod.GetLevel(r, c), 0) << r << "," << c;
    }
    EXPECT_EQ(m_lod.GetLevel(8, 8), CTerrainLod::LEVEL_CULLED);
    EXPECT_EQ(m_lod.GetLevel(8, 4), 1);
    EXPECT_EQ(m_lod.GetEdges(8, 7) & CTerrainLod::EDGE_RIGHT, 0);
}

}  // namespace
