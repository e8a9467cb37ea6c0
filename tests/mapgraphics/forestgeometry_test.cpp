// The forest build: where trees stand, their turn and tilt, the batches by type and cell, the painted
// forest, and a tree bitmap that cannot be used.
#include "source/mapgraphics/forestgeometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/random.h"
#include "tests/support/recordinglogsink.h"

namespace {

constexpr float DEGREE = 0.017453292f;

// A map of the size whose height rises by 1 per unit of x and 2 per unit of z.
SForestSource Source(int32_t width, int32_t height,
                     std::set<std::pair<int32_t, int32_t>>* painted = nullptr) {
    SForestSource source;
    source.width = width;
    source.height = height;
    source.heightAt = [](float x, float z) { return x + 2.0f * z; };
    if (painted) source.paintForest = [painted](int32_t x, int32_t z) { painted->insert({x, z}); };
    return source;
}

std::vector<CTreeInstance> AllTrees(const CForestGeometry& forest) {
    std::vector<CTreeInstance> trees;
    for (const CTreeBatch& batch : forest.GetBatches())
        trees.insert(trees.end(), batch.instances.begin(), batch.instances.end());
    return trees;
}

TEST(ForestGeometryTest, TreesStandOnTheirCellsWithEverySecondVisitedRowShiftedByHalfACell) {
    // 4 x 3 tree pixels over a 64 x 48 map: tree cells of 16 x 16. Stored rows are visited from the last.
    const std::vector<uint8_t> pixels = {
        0, 1, 0, 0,  // row 0: visited third, unshifted
        0, 0, 3, 0,  // row 1: visited second, shifted by 8
        2, 0, 0, 0,  // row 2: visited first, unshifted
    };
    CForestGeometry forest;
    forest.BuildFromPixels(pixels, 4, 3, Source(64, 48));
    struct SCase {
        uint8_t type;
        float x, z;
    };
    // Batches come by type, then cell.
    const SCase expected[] = {{0, 16.0f, 0.0f}, {1, 0.0f, 32.0f}, {2, 40.0f, 16.0f}};
    ASSERT_EQ(forest.GetBatches().size(), 3u);
    EXPECT_EQ(forest.GetTreeCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const CTreeBatch& batch = forest.GetBatches()[i];
        ASSERT_EQ(batch.instances.size(), 1u);
        const CTreeInstance& tree = batch.instances[0];
        EXPECT_EQ(batch.type, expected[i].type);
        EXPECT_FLOAT_EQ(tree.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(tree.z, expected[i].z) << i;
        EXPECT_FLOAT_EQ(tree.y, tree.x + 2.0f * tree.z);
        // The cell is where the tree stands after the shift: cells of 8 x 6 map pixels.
        EXPECT_EQ(batch.cell, CForestGeometry::CellOf(tree.x, tree.z, 64, 48));
    }
    // The shifted tree at x 40 lies in cell column 5, not column 4 where its pixel starts (x 32).
    EXPECT_EQ(forest.GetBatches()[2].cell, 5 + 8 * 2);
}

TEST(ForestGeometryTest, RotationsAreWholeDegreesDrawnInVisitingOrderAndTheSameOnEveryBuild) {
    std::vector<uint8_t> pixels(8 * 8, 0);
    for (size_t i = 0; i < pixels.size(); i += 3) pixels[i] = 1;
    CForestGeometry first, second;
    first.BuildFromPixels(pixels, 8, 8, Source(64, 64));
    second.BuildFromPixels(pixels, 8, 8, Source(64, 64));
    const std::vector<CTreeInstance> a = AllTrees(first), b = AllTrees(second);
    ASSERT_EQ(a.size(), 22u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].rotation, b[i].rotation);
    // The tree visited first (last stored row, first column with a tree) takes the first draw.
    CLcgRandom random(CForestGeometry::SEED);
    const float firstDraw = static_cast<float>(random.Next() % 360) * DEGREE;
    bool found = false;
    for (const CTreeInstance& tree : a)
        found = found || (tree.z == 56.0f && tree.x == 8.0f && tree.rotation == firstDraw);
    EXPECT_TRUE(found);
}

TEST(ForestGeometryTest,
     ATreeAtTheEdgeIsClampedSoItsForestStaysInsideTheMapAndItsSlopeUsesTheSmallerFootprint) {
    // 4 x 4 tree pixels over a 32 x 32 map: tree cells of 8 x 8. Stored row 3 is visited first
    // (unshifted): its tree in column 0 stands at x 0, z 24, its footprint x -4..4 cut to 0..4.
    std::vector<uint8_t> pixels(4 * 4, 0);
    pixels[12] = 1;
    std::set<std::pair<int32_t, int32_t>> painted;
    CForestGeometry forest;
    forest.BuildFromPixels(pixels, 4, 4, Source(32, 32, &painted));
    std::set<std::pair<int32_t, int32_t>> expected;
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t z = 20; z < 28; ++z) expected.insert({x, z});
    EXPECT_EQ(painted, expected);
    const std::vector<CTreeInstance> trees = AllTrees(forest);
    ASSERT_EQ(trees.size(), 1u);
    // Heights rise 4 along the cut x footprint and 16 along z, each divided by twice the full cell.
    EXPECT_FLOAT_EQ(trees[0].slopeX, (4.0f + 4.0f) / 16.0f);
    EXPECT_FLOAT_EQ(trees[0].slopeZ, (16.0f + 16.0f) / 16.0f);
    // Stored row 2 is visited second (shifted by 4): column 3's tree stands at x 28, its footprint
    // 24..32 ends at the last pixel, 31 (painted while below it).
    painted.clear();
    pixels.assign(16, 0);
    pixels[2 * 4 + 3] = 1;
    forest.BuildFromPixels(pixels, 4, 4, Source(32, 32, &painted));
    expected.clear();
    for (int32_t x = 24; x < 31; ++x)
        for (int32_t z = 12; z < 20; ++z) expected.insert({x, z});
    EXPECT_EQ(painted, expected);
}

TEST(ForestGeometryTest, AnEmptyBitmapGivesNoBatchesAndACrowdedCellIsSplitAt65535Trees) {
    CForestGeometry forest;
    forest.BuildFromPixels(std::vector<uint8_t>(16, 0), 4, 4, Source(32, 32));
    EXPECT_TRUE(forest.GetBatches().empty());
    // A 4096 x 1024 map has cells of 512 x 128: 65536 trees of one type fill cell 0.
    std::vector<uint8_t> pixels(4096u * 1024u, 0);
    for (int32_t z = 0; z < 128; ++z)
        for (int32_t x = 0; x < 512; ++x) pixels[static_cast<size_t>(z) * 4096 + x] = 7;
    SForestSource source = Source(4096, 1024);
    forest.BuildFromPixels(pixels, 4096, 1024, source);
    // Shifted rows move trees by half a pixel: all stay in cell 0.
    ASSERT_EQ(forest.GetBatches().size(), 2u);
    EXPECT_EQ(forest.GetBatches()[0].instances.size(), 65535u);
    EXPECT_EQ(forest.GetBatches()[1].instances.size(), 1u);
    for (const CTreeBatch& batch : forest.GetBatches()) {
        EXPECT_EQ(batch.type, 6);
        EXPECT_EQ(batch.cell, 0);
    }
}

TEST(ForestGeometryTest, CellsAreClampedIntoTheEightColumnsAndRows) {
    struct SCase {
        float x, z;
        int32_t width, height, cell;
    };
    const SCase cases[] = {
        {0.0f, 0.0f, 64, 64, 0},  {63.0f, 63.0f, 64, 64, 63},
        {69.0f, 0.0f, 70, 64, 7},  // 70 div 8 = 8: x 69 would be column 8
        {10.0f, 10.0f, 4, 4, 63},  // a map under 8 pixels: cells of one pixel
        {-1.0f, 0.0f, 64, 64, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CForestGeometry::CellOf(c.x, c.z, c.width, c.height), c.cell) << c.x << "," << c.z;
}

class ForestFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink(new CLineSink(&m_lines));
        m_dir = std::filesystem::temp_directory_path() /
                ("forest_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        SetLogSink(nullptr);
        std::filesystem::remove_all(m_dir);
    }
    // A bottom-up BMP of the depth (8 with a grey palette, or 24) whose pixels are all `value`.
    std::string WriteBmp(const std::string& name, int32_t width, int32_t height, int bits, uint8_t value) {
        const int32_t bytes = bits / 8;
        const int32_t rowSize = (width * bytes + 3) & ~3;
        const uint32_t palette = bits == 8 ? 1024 : 0;
        const uint32_t offset = 54 + palette;
        const uint32_t size = offset + static_cast<uint32_t>(rowSize * height);
        std::vector<uint8_t> data(size, 0);
        auto put32 = [&data](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) data[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        data[0] = 'B';
        data[1] = 'M';
        put32(2, size);
        put32(10, offset);
        put32(14, 40);
        put32(18, static_cast<uint32_t>(width));
        put32(22, static_cast<uint32_t>(height));
        data[26] = 1;
        data[28] = static_cast<uint8_t>(bits);
        put32(34, static_cast<uint32_t>(rowSize * height));
        if (bits == 8) put32(46, 256);
        for (int32_t r = 0; r < height; ++r)
            for (int32_t c = 0; c < width * bytes; ++c) data[offset + r * rowSize + c] = value;
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return path;
    }
    std::filesystem::path m_dir;
    std::vector<SLogLine> m_lines;
};

TEST_F(ForestFileTest, AnUnusableTreeBitmapIsLoggedWithItsFileAndLeavesNoTrees) {
    struct SCase {
        std::string path;
        const char* text;
    };
    const SCase cases[] = {
        {(m_dir / "missing.bmp").string(), "cannot be opened"},
        {WriteBmp("deep.bmp", 4, 4, 24, 1), "not a readable 8-bit bitmap"},
        {WriteBmp("large.bmp", 64, 4, 8, 1), "larger than the map's 32 x 32"},
    };
    for (const SCase& c : cases) {
        m_lines.clear();
        SForestSource source = Source(32, 32);
        source.path = c.path;
        CForestGeometry forest;
        forest.Build(source);
        EXPECT_TRUE(forest.GetBatches().empty()) << c.path;
        EXPECT_EQ(CountLinesContaining(m_lines, c.path), 1) << c.path;
        EXPECT_EQ(CountLinesContaining(m_lines, c.text), 1) << c.path;
    }
    // A good file is read by its stored rows.
    SForestSource source = Source(32, 32);
    source.path = WriteBmp("good.bmp", 4, 4, 8, 2);
    CForestGeometry forest;
    forest.Build(source);
    EXPECT_EQ(forest.GetTreeCount(), 16u);
    ASSERT_FALSE(forest.GetBatches().empty());
    EXPECT_EQ(forest.GetBatches()[0].type, 1);
}

}  // namespace
