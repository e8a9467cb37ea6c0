// CForestGeometry: the map's trees from its tree bitmap, one instance list per tree type and map cell,
// with the forest painted into the terrain grid under every tree.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One tree as the instance stream reads it (24 bytes): position, rotation about the vertical axis in
// radians, and the terrain's slope along x and z (height change per world unit).
struct CTreeInstance {
    float x;
    float y;
    float z;
    float rotation;
    float slopeX;
    float slopeZ;
};
static_assert(sizeof(CTreeInstance) == 24, "the instance stream's stride is 24 bytes");

// The trees of one tree type (tree bitmap value - 1) in one map cell (0..63).
struct CTreeBatch {
    uint8_t type = 0;
    uint8_t cell = 0;
    std::vector<CTreeInstance> instances;
};

// What the forest build reads of the map.
struct SForestSource {
    // The tree bitmap file (8 bits per pixel; each non-zero value is a tree of type value - 1).
    std::string path;
    // The height map's size: the world the tree bitmap is stretched over.
    int32_t width = 0;
    int32_t height = 0;
    // The terrain height at a map position.
    std::function<float(float, float)> heightAt;
    // Marks the terrain grid's pixel as forest (none: nothing is painted).
    std::function<void(int32_t, int32_t)> paintForest;
};

class CForestGeometry {
public:
    // The map is cut into CELLS x CELLS cells.
    static constexpr int32_t CELLS = 8;
    static constexpr uint32_t SEED = 4321;
    // The instance count of a batch is 16 bits: a type with more trees in one cell gets further batches.
    static constexpr size_t MAX_BATCH = 65535;

    // Reads the tree bitmap of the source and builds the batches. A missing or unreadable file, one not
    // of 8 bits per pixel, or one larger than the height map is logged with the file and leaves no trees.
    void Build(const SForestSource& source);
    // The build on a tree bitmap given as stored rows (row r's pixels start at r * width), for the
    // reader above and for tests.
    void BuildFromPixels(const std::vector<uint8_t>& pixels, int32_t treeWidth, int32_t treeHeight,
                         const SForestSource& source);
    // The batches in order of type, then cell (a full cell's further batches right after it).
    const std::vector<CTreeBatch>& GetBatches() const { return m_batches; }
    size_t GetTreeCount() const { return m_treeCount; }
    void Clear();
    // The cell of a map position on a map of that size, each coordinate clamped into the 8 columns and
    // rows (a map not a multiple of 8 wide would otherwise put its last pixels into a ninth column).
    static int32_t CellOf(float x, float z, int32_t width, int32_t height);

private:
    std::vector<CTreeBatch> m_batches;
    size_t m_treeCount = 0;
};
