// CTerrainLod: patch grid, height blocks and the per-frame level choice.
#include "source/mapgraphics/terrainlod.h"

#include <algorithm>
#include <limits>

#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/vector3.h"

namespace {

// Squared distances: below the first the nearest patches are drawn at double density; above the others
// a patch may join a block of step 2, 4, 8 or 16 (index = the step's index).
constexpr float FULL_DETAIL_BELOW = 75.0f * 75.0f;
// Entry 0 only keeps the index in line with the steps; Update tests from index 1 and falls back to
// step 1. The thresholds rise with the step, so a coarser block needs a greater distance.
constexpr float STEP_ABOVE[CTerrainLod::STEP_COUNT] = {0.0f, 150.0f * 150.0f, 350.0f * 350.0f,
                                                       750.0f * 750.0f, 1600.0f * 1600.0f};

}  // namespace

// Vertices are stored row by row, vertex (row i, column j) at i * GRID_SIDE + j. BuildPatchIndices
// and BuildHeightBlocks rely on the same order.
std::vector<CTerrainLod::SPatchVertex> CTerrainLod::BuildPatchVertices() {
    std::vector<SPatchVertex> vertices(GRID_VERTICES);
    for (int32_t i = 0; i < GRID_SIDE; ++i) {
        for (int32_t j = 0; j < GRID_SIDE; ++j) {
            SPatchVertex& v = vertices[i * GRID_SIDE + j];
            v = {static_cast<int16_t>(j), static_cast<int16_t>(i), 0, 0};
            // Odd vertices of the boundary are the ones snapped to a coarser neighbour's edge.
            if ((i + j) % 2 == 0) continue;
            // Edge 1 is the first row, 2 the last row, 3 the first column and 4 the last column.
            // Axis 1 marks the two sides that run along z. On the first row the marked columns are
            // 1, 3, 5 and so on; inner vertices keep edge 0.
            if (i == 0)
                v.edge = 1;
            else if (i == PATCH_SIZE)
                v.edge = 2;
            else if (j == 0)
                v.edge = 3, v.axis = 1;
            else if (j == PATCH_SIZE)
                v.edge = 4, v.axis = 1;
        }
    }
    return vertices;
}

// The diagonal alternates like a chessboard, so it always joins vertices whose row and column add
// up to an even number. The odd vertex (0, 1) then lies only in (0,0)-(0,1)-(1,1) and
// (0,1)-(0,2)-(1,1); sliding it along the edge to a neighbour flattens one triangle while the
// other fills the gap.
std::vector<uint16_t> CTerrainLod::BuildPatchIndices() {
    std::vector<uint16_t> indices;
    indices.reserve(GRID_INDICES);
    for (int32_t q = 0; q < PATCH_SIZE; ++q) {
        for (int32_t p = 0; p < PATCH_SIZE; ++p) {
            const uint16_t e = static_cast<uint16_t>(GRID_SIDE * q + p);
            const uint16_t right = e + 1, below = e + GRID_SIDE, diagonal = e + GRID_SIDE + 1;
            if ((q + p) % 2 == 0)
                indices.insert(indices.end(), {e, right, diagonal, e, diagonal, below});
            else
                indices.insert(indices.end(), {e, right, below, right, diagonal, below});
        }
    }
    return indices;
}

std::vector<CTerrainLod::SHeightElement> CTerrainLod::BuildHeightBlocks(int32_t width, int32_t height,
                                                                        int32_t step,
                                                                        const HeightSampler& sampler) {
    // Division drops blocks that would not fit whole. Update never picks a step for patches
    // outside the whole blocks, so no height block is missed.
    const int32_t columns = width / (PATCH_SIZE * step), rows = height / (PATCH_SIZE * step);
    std::vector<SHeightElement> elements(static_cast<size_t>(columns) * rows * GRID_VERTICES);
    size_t k = 0;
    for (int32_t br = 0; br < rows; ++br) {
        for (int32_t bc = 0; bc < columns; ++bc) {
            for (int32_t i = 0; i < GRID_SIDE; ++i) {
                // The last row of a block is the first row of the next, and at the far border it
                // would fall on height itself, one past the last sample; the same holds for
                // columns.
                const int32_t z = std::min(PATCH_SIZE * step * br + step * i, height - 1);
                for (int32_t j = 0; j < GRID_SIDE; ++j) {
                    const int32_t x = std::min(PATCH_SIZE * step * bc + step * j, width - 1);
                    // Heights are kept as whole hundredths, so 12.5 becomes 1250, and 16 bits hold
                    // up to 327.67.
                    const int16_t h =
                        static_cast<int16_t>(sampler(static_cast<float>(x), static_cast<float>(z)) * 100.0f);
                    elements[k++] = {h, h};
                }
            }
        }
    }
    return elements;
}

bool CTerrainLod::IsValidSize(int32_t width, int32_t height) {
    return width > 0 && height > 0 && width % PATCH_SIZE == 0 && height % PATCH_SIZE == 0;
}

// Must run before Update, with a size that IsValidSize accepts. A map of fewer patches than a step
// has no blocks of that step, and its array is empty.
void CTerrainLod::SetMapSize(int32_t width, int32_t height) {
    m_columns = width / PATCH_SIZE;
    m_rows = height / PATCH_SIZE;
    m_levels.assign(static_cast<size_t>(m_rows) * m_columns, 0);
    m_edges.assign(m_levels.size(), 0);
    for (int32_t k = 0; k < STEP_COUNT; ++k)
        m_minimum[k].assign(static_cast<size_t>(m_rows / STEPS[k]) * (m_columns / STEPS[k]), 0.0f);
}

void CTerrainLod::Update(const CCamera& camera, bool fullDetail) {
    Update(
        camera.GetEye(),
        [&camera](const float box[6]) { return camera.TestBox(box) == CCamera::BOX_OUTSIDE; }, fullDetail);
}

// Goes through four stages in order: patch distances, block minimums, levels, edge flags. Each
// reads the complete result of the one before.
void CTerrainLod::Update(const CVector3& eye, const BoxOutsideTest& outside, bool fullDetail) {
    // The squared height difference between the eye and the top of the terrain, the same for all
    // patches.
    const float t = (MAX_HEIGHT - eye.y) * (MAX_HEIGHT - eye.y);
    // Nearest corner of every patch, then the minimum pyramid over whole blocks.
    for (int32_t r = 0; r < m_rows; ++r) {
        for (int32_t c = 0; c < m_columns; ++c) {
            float best = std::numeric_limits<float>::max();
            for (int32_t corner = 0; corner < 4; ++corner) {
                const float dx = static_cast<float>(PATCH_SIZE * (c + corner % 2)) - eye.x;
                // The corner number gives the column offset by its remainder and the row offset by
                // its half: 0 to 3 are (0,0), (1,0), (0,1) and (1,1).
                const float dz = static_cast<float>(PATCH_SIZE * (r + corner / 2)) - eye.z;
                best = std::min(best, dx * dx + dz * dz + t);
            }
            m_minimum[0][r * m_columns + c] = best;
        }
    }
    // Steps must go upwards, because each block takes the smallest value of its four blocks one
    // step finer. With 5 columns, step 2 has 2 blocks and column 4 belongs to none.
    for (int32_t k = 1; k < STEP_COUNT; ++k) {
        const int32_t columns = m_columns / STEPS[k], rows = m_rows / STEPS[k];
        const int32_t below = m_columns / STEPS[k - 1];
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < columns; ++c) {
                const std::vector<float>& m = m_minimum[k - 1];
                m_minimum[k][r * columns + c] =
                    std::min(std::min(m[2 * r * below + 2 * c], m[2 * r * below + 2 * c + 1]),
                             std::min(m[(2 * r + 1) * below + 2 * c], m[(2 * r + 1) * below + 2 * c + 1]));
            }
        }
    }
    for (int32_t r = 0; r < m_rows; ++r) {
        for (int32_t c = 0; c < m_columns; ++c) {
            int32_t step = 1;
            // Tried from the coarsest step down. A block whose nearest corner is 200 away has
            // 40000, above 22500 for step 2 but not above 122500 for step 4, so it gets step 2.
            // All patches of a block see the same values and so reach the same step.
            for (int32_t k = STEP_COUNT - 1; k >= 1; --k) {
                const int32_t s = STEPS[k];
                if (r >= (m_rows / s) * s || c >= (m_columns / s) * s) continue;
                if (m_minimum[k][(r / s) * (m_columns / s) + c / s] > STEP_ABOVE[k]) {
                    step = s;
                    break;
                }
            }
            int8_t& level = m_levels[r * m_columns + c];
            // Only the first patch of a block carries its level; the others are covered by it.
            if (r % step != 0 || c % step != 0) {
                level = LEVEL_COVERED;
                continue;
            }
            // Spans the whole block, not just its first patch, so a block is culled only when none
            // of it can be seen.
            const float box[6] = {static_cast<float>(PATCH_SIZE * c),
                                  0.0f,
                                  static_cast<float>(PATCH_SIZE * r),
                                  static_cast<float>(PATCH_SIZE * (c + step)),
                                  MAX_HEIGHT,
                                  static_cast<float>(PATCH_SIZE * (r + step))};
            if (outside(box))
                level = LEVEL_CULLED;
            else if (step == 1 && fullDetail && m_minimum[0][r * m_columns + c] < FULL_DETAIL_BELOW)
                level = LEVEL_FULL;
            else
                level = static_cast<int8_t>(step);
        }
    }
    // A neighbour one step away that is covered by a coarser block, or coarser itself, marks the edge.
    const auto coarser = [this](int32_t r, int32_t c, int32_t s) {
        // The patch tested lies on a multiple of s, where any block of step s or finer would
        // begin. Finding it covered therefore means a coarser block: a step 1 patch in column 4
        // beside a step 2 block over columns 2 and 3 finds column 3 covered.
        const int8_t level = m_levels[r * m_columns + c];
        return level == LEVEL_COVERED || level > s;
    };
    for (int32_t r = 0; r < m_rows; ++r) {
        for (int32_t c = 0; c < m_columns; ++c) {
            const int32_t s = m_levels[r * m_columns + c];
            uint8_t flags = 0;
            // Runs after all levels are set, since the neighbours to the right and below are read
            // too.
            if (s > 0) {
                if (r >= s && coarser(r - s, c, s)) flags |= EDGE_UP;
                if (r + s < m_rows && coarser(r + s, c, s)) flags |= EDGE_DOWN;
                if (c >= s && coarser(r, c - s, s)) flags |= EDGE_LEFT;
                if (c + s < m_columns && coarser(r, c + s, s)) flags |= EDGE_RIGHT;
            }
            m_edges[r * m_columns + c] = flags;
        }
    }
}
