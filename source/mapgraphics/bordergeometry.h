// CBorderGeometry: the province border lines traced once from the province bitmap, smoothed, turned into
// vertex blocks and filed into 64 x 64 chunks for culling; and the two index lists that draw a line as a
// tube or as a flat ribbon.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// One border line between provinces A < B and its block in the border vertex buffer.
struct CBorderLine {
    uint16_t provinceA = 0;
    uint16_t provinceB = 0;
    uint16_t vertexCount = 0;     // 4n + 4 for n points
    uint16_t tubePrimitives = 0;  // 8n - 4
    uint16_t flatPrimitives = 0;  // 2n - 2
    int32_t startVertex = 0;
};

// A 64 x 64 block of the map from height 0 to 51 and the border lines with a point in it.
struct CBorderChunk {
    float box[6] = {};  // min x, y, z, max x, y, z
    std::vector<uint16_t> lines;
};

// One border vertex (20 bytes): position and side weight, then side (u) and point number (v).
struct SBorderVertex {
    float x, y, z, w;
    int16_t u, v;
};
static_assert(sizeof(SBorderVertex) == 20, "border vertices are 20 bytes");

// What the build reads of the map.
struct SBorderSource {
    int32_t width = 0;
    int32_t height = 0;
    // The province bitmap's colour (-1 for black, white and outside).
    std::function<int32_t(int32_t, int32_t)> colourAt;
    // Optional: the colours of a whole row y into width values, as colourAt answers them (faster).
    std::function<void(int32_t, int32_t*)> colourRow;
    // The province id of a pixel (-1 where no province is assigned).
    std::function<int32_t(int32_t, int32_t)> idAt;
    // One past the last province id: stands for no province.
    int32_t noneId = 0;
    // Whether a province id (below noneId) is sea.
    std::function<bool(int32_t)> isSea;
    // The terrain height at a map position.
    std::function<float(float, float)> heightAt;
};

class CBorderGeometry {
public:
    struct SPoint {
        float x, z;
    };
    static constexpr int32_t CHUNK_SIZE = 64;
    static constexpr float CHUNK_HEIGHT = 51.0f;

    // Traces, smooths and files the border lines; answers the largest point count of a line. Ids outside
    // 0..noneId and lines too long for 16-bit vertex counts are logged and skipped.
    int32_t Build(const SBorderSource& source);

    const std::vector<CBorderLine>& GetLines() const { return m_lines; }
    const std::vector<SBorderVertex>& GetVertices() const { return m_vertices; }
    const std::vector<CBorderChunk>& GetChunks() const { return m_chunks; }
    // The smoothed points of each line, in line order (for tests and the river pass).
    const std::vector<std::vector<SPoint>>& GetLinePoints() const { return m_points; }

    // Tube indices for lines of up to a points: 24a - 12 indices.
    static std::vector<uint16_t> BuildLineIndices(int32_t a);
    // Flat ribbon indices for lines of up to a points: 6(a - 1) indices.
    static std::vector<uint16_t> BuildFlatIndices(int32_t a);

private:
    std::vector<CBorderLine> m_lines;
    std::vector<SBorderVertex> m_vertices;
    std::vector<CBorderChunk> m_chunks;
    std::vector<std::vector<SPoint>> m_points;
};
