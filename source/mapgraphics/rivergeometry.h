// CRiverGeometry: the rivers traced from the river bitmap (from each source pixel, then sweep by sweep
// from the junction markers that touch a traced river), smoothed and turned into ribbons of four-vertex
// blocks, one segment per river in drawing-layer order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CMap;

// One traced pixel; a junction marker is held in the same record {x, z, type, traced}.
struct CRiverPoint {
    float x = 0.0f;
    float z = 0.0f;
    uint8_t widthClass = 0;
    uint8_t flag = 0;
};

// One river and its block run in the river vertex buffer.
struct CRiverSegment {
    int32_t startVertex = 0;
    int32_t vertexCount = 0;           // 4n + 4 for n points
    int32_t firstPassPrimitives = 0;   // 8n - 4
    int32_t secondPassPrimitives = 0;  // 2n - 2
    float box[6] = {};                 // min x, y, z, max x, y, z
    uint8_t layer = 0;
};

// One river vertex (32 bytes): position, texture u and v, the point's index along its river and the
// river's direction in the x-z plane.
struct SRiverVertex {
    float x, y, z, u, v, index, dirX, dirZ;
};
static_assert(sizeof(SRiverVertex) == 32, "river vertices are 32 bytes");

// What the build reads of the map.
struct SRiverSource {
    // The river bitmap's file, for messages.
    std::string file;
    // The province bitmap's size, which the river bitmap must have.
    int32_t width = 0;
    int32_t height = 0;
    // Whether the river bitmap is loaded (8 bits a pixel), and its size.
    bool loaded = false;
    int32_t bitmapWidth = 0;
    int32_t bitmapHeight = 0;
    // The river bitmap's value at a pixel (x column, z row).
    std::function<int32_t(int32_t, int32_t)> valueAt;
    // The terrain height at a map position.
    std::function<float(float, float)> heightAt;
};

class CRiverGeometry {
public:
    // Bitmap values: a source, the two junction marker types, the width classes of river pixels.
    static constexpr int32_t SOURCE_VALUE = 0;
    static constexpr int32_t FIRST_CLASS = 3;
    static constexpr int32_t LAST_CLASS = 99;
    static constexpr float BOX_HEIGHT = 51.0f;
    static constexpr int32_t MIN_JUNCTION_POINTS = 3;
    // The longest river one draw can take with 16-bit indices (4n + 4 vertices).
    static constexpr int32_t MAX_POINTS = 16000;

    // Traces, smooths and builds the vertex blocks; answers the largest point count of a river. A
    // missing bitmap or one of another size gives no rivers; every fault is logged with the file.
    int32_t Build(const SRiverSource& source);

    const std::vector<CRiverSegment>& GetSegments() const { return m_segments; }
    const std::vector<SRiverVertex>& GetVertices() const { return m_vertices; }
    // The smoothed points of all rivers, river after river in segment order.
    const std::vector<CRiverPoint>& GetPoints() const { return m_points; }
    int32_t GetLongest() const { return m_longest; }

    // Smooths the points [first, last) in place: with more than four, every point but the first two and
    // the last two gets the mean x and z of the five unsmoothed points around it.
    static void SmoothRiverPoints(CRiverPoint* first, CRiverPoint* last);
    // The half-width of a width class: 0.1 for class 0, else 0.1 * class + 0.05.
    static float HalfWidth(int32_t widthClass);

private:
    std::vector<CRiverSegment> m_segments;
    std::vector<SRiverVertex> m_vertices;
    std::vector<CRiverPoint> m_points;
    int32_t m_longest = 0;
};

// The build's view of the map's river bitmap (the map must outlive it).
SRiverSource MakeRiverSource(const CMap& map);
