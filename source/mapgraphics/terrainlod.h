// CTerrainLod: the terrain's patch grid: the shared patch vertices and indices, the pre-sampled height
// blocks of each level step, and the per-frame choice of a level and edge flags for every patch.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CCamera;
struct CVector3;

// The terrain is cut into square patches of 64 x 64 map units. Every patch is drawn from one grid of
// 65 x 65 vertices; per frame each patch gets a level step from its distance to the camera (coarse
// blocks are drawn by their corner patch) and edge flags where it meets a coarser neighbour.
class CTerrainLod {
public:
    // Patch side in map units, vertices of the shared grid and its index count.
    static constexpr int32_t PATCH_SIZE = 64;
    static constexpr int32_t GRID_SIDE = PATCH_SIZE + 1;
    static constexpr int32_t GRID_VERTICES = GRID_SIDE * GRID_SIDE;
    static constexpr int32_t GRID_INDICES = PATCH_SIZE * PATCH_SIZE * 6;
    static constexpr int32_t GRID_TRIANGLES = PATCH_SIZE * PATCH_SIZE * 2;
    // The five level steps, and the top of every culling box (255 x 0.2).
    static constexpr int32_t STEP_COUNT = 5;
    static constexpr int32_t STEPS[STEP_COUNT] = {1, 2, 4, 8, 16};
    static constexpr float MAX_HEIGHT = 51.0f;
    // Patch levels besides the steps.
    static constexpr int8_t LEVEL_FULL = 0;
    static constexpr int8_t LEVEL_COVERED = -1;
    static constexpr int8_t LEVEL_CULLED = -2;
    // Edge flag bits: the neighbour above, below, left, right is coarser.
    enum EEdge : uint8_t { EDGE_UP = 1, EDGE_DOWN = 2, EDGE_LEFT = 4, EDGE_RIGHT = 8 };

    // One grid vertex: x, z (0..64), the edge code 1..4 of odd boundary vertices and its snap axis.
    struct SPatchVertex {
        int16_t x, z, edge, axis;
    };
    // One element of a height block: the height times 100, twice.
    struct SHeightElement {
        int16_t a, b;
    };
    // Whether a box (minimum x, y, z, maximum x, y, z) lies wholly outside the view.
    using BoxOutsideTest = std::function<bool(const float box[6])>;
    // The height at a map position (bilinear, already scaled).
    using HeightSampler = std::function<float(float x, float z)>;

    // The 65 x 65 grid vertices, row by row.
    static std::vector<SPatchVertex> BuildPatchVertices();
    // The 24576 16-bit indices of the 64 x 64 quads, row by row, the diagonal alternating.
    static std::vector<uint16_t> BuildPatchIndices();
    // The height elements of level step s for a width x height map: blocks row by row, 4225 each.
    static std::vector<SHeightElement> BuildHeightBlocks(int32_t width, int32_t height, int32_t step,
                                                         const HeightSampler& sampler);
    // True when both sides are whole multiples of the patch size.
    static bool IsValidSize(int32_t width, int32_t height);

    // The patch grid of a width x height map (both multiples of 64).
    void SetMapSize(int32_t width, int32_t height);
    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }

    // Chooses the level and edge flags of every patch for the camera at `eye`; `outside` culls boxes,
    // `fullDetail` allows the double-density level close to the camera (vertex textures).
    void Update(const CVector3& eye, const BoxOutsideTest& outside, bool fullDetail);
    // The same with the camera's frustum.
    void Update(const CCamera& camera, bool fullDetail);

    int8_t GetLevel(int32_t row, int32_t column) const { return m_levels[row * m_columns + column]; }
    uint8_t GetEdges(int32_t row, int32_t column) const { return m_edges[row * m_columns + column]; }
    const std::vector<int8_t>& GetLevels() const { return m_levels; }
    const std::vector<uint8_t>& GetEdgeFlags() const { return m_edges; }

private:
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    std::vector<int8_t> m_levels;
    std::vector<uint8_t> m_edges;
    // Smallest squared distances: index 0 per patch, then per block of 2, 4, 8 and 16 patches.
    std::vector<float> m_minimum[STEP_COUNT];
};
