// CRiverGeometry: tracing from sources and junction markers, layers, smoothing and the vertex blocks.
#include "source/mapgraphics/rivergeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/tarnbitmap.h"
#include "source/map/map.h"
#include "source/map/terrainmaps.h"

namespace {

const char* const SOURCE = "rivers";

// Traces step only onto class pixels, 3 to 99. Sources (0), markers (1 and 2) and values from 100
// up stop a trace as land would.
bool IsClass(int32_t value) {
    return value >= CRiverGeometry::FIRST_CLASS && value <= CRiverGeometry::LAST_CLASS;
}

// The four neighbours in the order left, right, up, down.
const int32_t NEIGHBOUR_X[4] = {-1, 1, 0, 0};
// Both tables are read with the same index, and their order settles forks: with untraced river
// pixels both to the right and below, a trace goes right.
const int32_t NEIGHBOUR_Z[4] = {0, 0, -1, 1};

// Walks the bitmap pixel by pixel and appends each river to one shared point list. The visited
// marks last as long as the tracer, so all traces of a build must go through the same object: they
// keep two rivers from claiming one pixel and tell which markers have a river beside them.
class CRiverTracer {
public:
    // Copies the bitmap once, a byte per pixel, so values must fit 0 to 255. The source and the
    // point list are held by reference and must outlive the tracer.
    CRiverTracer(const SRiverSource& source, std::vector<CRiverPoint>& points)
        : m_s(source), m_w(source.width), m_h(source.height), m_points(points) {
        m_values.resize(static_cast<size_t>(m_w) * m_h);
        m_visited.assign(m_values.size(), 0);
        for (int32_t z = 0; z < m_h; ++z)
            for (int32_t x = 0; x < m_w; ++x) m_values[Index(x, z)] = source.valueAt(x, z);
    }

    int32_t Value(int32_t x, int32_t z) const { return m_values[Index(x, z)]; }
    bool Visited(int32_t x, int32_t z) const { return m_visited[Index(x, z)] != 0; }
    // std::clamp needs its upper bound to be no lower than its lower one, so width and height must
    // be at least 1; CheckSource ensures this before a tracer is made.
    int32_t ClampX(int32_t x) const { return std::clamp(x, 0, m_w - 1); }
    int32_t ClampZ(int32_t z) const { return std::clamp(z, 0, m_h - 1); }

    // Whether a visited pixel is among the four clamped neighbours.
    bool TouchesRiver(int32_t x, int32_t z) const {
        // At the bitmap's edge a clamped neighbour is the pixel itself. That cannot give a false
        // answer for a marker, because Trace marks class pixels only.
        for (int32_t d = 0; d < 4; ++d)
            if (Visited(ClampX(x + NEIGHBOUR_X[d]), ClampZ(z + NEIGHBOUR_Z[d]))) return true;
        return false;
    }

    // Appends the river's points from the start (a, b) of type c (0 a source, 1 or 2 a marker).
    void Trace(int32_t a, int32_t b, int32_t c, float box[6]) {
        // The box grows in x and z only, from the start pixel outwards; Build fills the height
        // entries 1 and 4.
        box[0] = box[3] = static_cast<float>(a);
        box[2] = box[5] = static_cast<float>(b);
        int32_t width = c;
        // A marker's river begins with the visited pixel it touches, so the ribbon starts on the
        // river it joins. The marker has no width of its own and takes that pixel's class: beside
        // a pixel of class 5, the first two points both have class 5. A source keeps class 0.
        if (c != 0) {
            for (int32_t d = 0; d < 4; ++d) {
                const int32_t x = ClampX(a + NEIGHBOUR_X[d]), z = ClampZ(b + NEIGHBOUR_Z[d]);
                if ((x == a && z == b) || !IsClass(Value(x, z)) || !Visited(x, z)) continue;
                width = Value(x, z);
                Append(x, z, width);
                break;
            }
        }
        Append(a, b, width);
        int32_t currentX = a, currentZ = b, previousX = a, previousZ = b;
        // Holds the start's type until the first step and a class of 3 or more after it, which is
        // how the visited test below tells the first step from later ones.
        int32_t lastClass = c;
        // Each round marks one more pixel or ends the trace, so the loop finishes even on a closed
        // ring.
        for (;;) {
            bool stepped = false;
            for (int32_t d = 0; d < 4 && !stepped; ++d) {
                const int32_t x = ClampX(currentX + NEIGHBOUR_X[d]), z = ClampZ(currentZ + NEIGHBOUR_Z[d]);
                // A clamped neighbour at the bitmap's edge is the pixel itself: not a step.
                if ((x == previousX && z == previousZ) || (x == currentX && z == currentZ)) continue;
                if (!IsClass(Value(x, z))) continue;
                if (Visited(x, z)) {
                    // On the first step a visited neighbour is passed over, since a marker always
                    // lies beside the river it joins. On later steps it means the trace has met
                    // itself or another river, and the trace ends there with the points found so
                    // far kept.
                    if (lastClass < CRiverGeometry::FIRST_CLASS) continue;
                    Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
                        << "Circular river found at " << x << ", " << (m_h - z) << " (" << m_s.file << ")"
                        << std::endl;
                    return;
                }
                // The start pixel is never marked. It needs no mark, because its value is not a
                // class and no trace can step onto it.
                m_visited[Index(x, z)] = 1;
                box[0] = std::min(box[0], static_cast<float>(x));
                box[2] = std::min(box[2], static_cast<float>(z));
                box[3] = std::max(box[3], static_cast<float>(x));
                box[5] = std::max(box[5], static_cast<float>(z));
                lastClass = Value(x, z);
                Append(x, z, lastClass);
                previousX = currentX;
                previousZ = currentZ;
                currentX = x;
                currentZ = z;
                stepped = true;
            }
            if (!stepped) return;
        }
    }

private:
    // The row is widened to size_t before the multiplication, so the product is not formed in
    // 32-bit signed arithmetic.
    size_t Index(int32_t x, int32_t z) const { return static_cast<size_t>(z) * m_w + x; }
    void Append(int32_t x, int32_t z, int32_t widthClass) {
        CRiverPoint point;
        point.x = static_cast<float>(x);
        point.z = static_cast<float>(z);
        point.widthClass = static_cast<uint8_t>(widthClass);
        point.flag = 1;
        m_points.push_back(point);
    }

    const SRiverSource& m_s;
    const int32_t m_w, m_h;
    std::vector<CRiverPoint>& m_points;
    std::vector<uint8_t> m_values;
    std::vector<uint8_t> m_visited;
};

// Answers whether Build may go on. An empty size or an absent reader fails without a message; an
// unloaded bitmap or one of another size is logged. Sizes must match because river pixels are used
// directly as map coordinates.
bool CheckSource(const SRiverSource& source) {
    if (source.width <= 0 || source.height <= 0 || !source.valueAt) return false;
    if (!source.loaded) {
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
            << "River bitmap " << source.file << " is missing or not an 8-bit bitmap; the map has no rivers."
            << std::endl;
        return false;
    }
    if (source.bitmapWidth != source.width || source.bitmapHeight != source.height) {
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
            << "River bitmap " << source.file << " is " << source.bitmapWidth << " x " << source.bitmapHeight
            << " pixels, the province bitmap " << source.width << " x " << source.height
            << "; the map has no rivers." << std::endl;
        return false;
    }
    return true;
}

// One river as a range of the shared point list. It holds an index rather than a pointer, because
// the list reallocates while later rivers are traced.
struct SRiverRun {
    size_t first = 0;
    size_t count = 0;
    float box[6] = {};
    uint8_t layer = 0;
};

}  // namespace

// Class 3 gives 0.35 and class 99 gives 9.95. Class 0, which a source pixel has, gets 0.1.
float CRiverGeometry::HalfWidth(int32_t widthClass) {
    return widthClass == 0 ? 0.1f : 0.1f * static_cast<float>(widthClass) + 0.05f;
}

void CRiverGeometry::SmoothRiverPoints(CRiverPoint* first, CRiverPoint* last) {
    const ptrdiff_t n = last - first;
    if (n <= 4) return;
    // The means are taken from this copy; reading the points in place would feed already smoothed
    // ones into the next mean. With x values 0, 1, 2, 2, 2 the middle point moves to 7 / 5 = 1.4.
    const std::vector<CRiverPoint> original(first, last);
    for (ptrdiff_t i = 2; i < n - 2; ++i) {
        float x = 0.0f, z = 0.0f;
        for (ptrdiff_t j = i - 2; j <= i + 2; ++j) {
            x += original[j].x;
            z += original[j].z;
        }
        first[i].x = x / 5.0f;
        first[i].z = z / 5.0f;
    }
}

// Works in passes that depend on each other: trace the sources and collect the markers, trace
// markers in sweeps until none touches a river, cut and smooth each run, then emit segments and
// vertices. Earlier results are cleared first, so a rejected source leaves the geometry empty.
int32_t CRiverGeometry::Build(const SRiverSource& source) {
    m_segments.clear();
    m_vertices.clear();
    m_points.clear();
    m_longest = 0;
    if (!CheckSource(source)) return 0;
    const int32_t w = source.width, h = source.height;
    std::vector<CRiverPoint> points;
    std::vector<CRiverPoint> markers;
    std::vector<SRiverRun> runs;
    runs.reserve(256);
    CRiverTracer tracer(source, points);
    int64_t outOfRange = 0;
    for (int32_t z = 0; z < h; ++z) {
        for (int32_t x = 0; x < w; ++x) {
            const int32_t value = tracer.Value(x, z);
            if (value == SOURCE_VALUE) {
                SRiverRun run;
                run.first = points.size();
                tracer.Trace(x, z, 0, run.box);
                run.count = points.size() - run.first;
                runs.push_back(run);
            } else if (value == 1 || value == 2) {
                CRiverPoint marker;
                marker.x = static_cast<float>(x);
                marker.z = static_cast<float>(z);
                marker.widthClass = static_cast<uint8_t>(value);
                markers.push_back(marker);
            } else if (value > LAST_CLASS && value < 254) {
                // Only counted here, so a bad bitmap gives one message instead of one per pixel.
                // Values 254 and 255 are not counted.
                ++outOfRange;
            }
        }
    }
    if (outOfRange > 0)
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
            << "River bitmap " << source.file << ": " << outOfRange
            << " pixels hold values 100 to 253, outside the width classes 3 to 99; they are not drawn."
            << std::endl;
    // Markers of type 1 first; among one type, in scan order.
    std::stable_sort(markers.begin(), markers.end(),
                     [](const CRiverPoint& a, const CRiverPoint& b) { return a.widthClass < b.widthClass; });
    int32_t dropped = 0;
    // A sweep traces the markers that touch rivers of earlier passes. Every ready marker is
    // flagged and never tried again, so the sweeps end; markers that no river reaches stay
    // untraced.
    for (int32_t sweep = 0;; ++sweep) {
        // The list is complete before any of it is traced, so a marker reached only by a river of
        // this sweep waits for the next one and gets a higher layer. The pointers stay valid
        // because markers no longer changes size.
        std::vector<CRiverPoint*> ready;
        for (CRiverPoint& marker : markers) {
            if (!marker.flag &&
                tracer.TouchesRiver(static_cast<int32_t>(marker.x), static_cast<int32_t>(marker.z)))
                ready.push_back(&marker);
        }
        if (ready.empty()) break;
        for (CRiverPoint* marker : ready) {
            marker->flag = 1;
            SRiverRun run;
            run.first = points.size();
            tracer.Trace(static_cast<int32_t>(marker->x), static_cast<int32_t>(marker->z), marker->widthClass,
                         run.box);
            run.count = points.size() - run.first;
            // The joined pixel and the marker already make two points, so three means at least one
            // river pixel of its own.
            if (run.count < static_cast<size_t>(MIN_JUNCTION_POINTS)) {
                char text[96];
                std::snprintf(text, sizeof(text), "%.3f, %.3f", marker->x, static_cast<float>(h) - marker->z);
                Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
                    << "Too small river found at " << text << " (" << source.file << ")" << std::endl;
                // The rejected points are the last in the list, so shrinking it to the run's start
                // removes exactly these.
                points.resize(run.first);
                ++dropped;
                continue;
            }
            // Layers past the byte's range stay on the last layer.
            run.layer = static_cast<uint8_t>(std::min(marker->widthClass + 2 * sweep, 255));
            // Sources have layer 0, sweep 0 gives layers 1 and 2 by marker type, sweep 1 gives 3
            // and 4. With the markers sorted by type, runs are therefore appended in rising layer
            // order, and the segments inherit it.
            runs.push_back(run);
        }
    }
    for (SRiverRun& run : runs) {
        if (run.count > static_cast<size_t>(MAX_POINTS)) {
            Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
                << "River starting at " << points[run.first].x << ", " << (h - points[run.first].z) << " has "
                << run.count << " points; it is cut to " << MAX_POINTS << " (" << source.file << ")"
                << std::endl;
            // The cut comes before smoothing, so the last two points of the shortened river are
            // the ones held in place. At 16000 points a river has 64004 vertices, within the reach
            // of a 16-bit index.
            run.count = MAX_POINTS;
        }
        SmoothRiverPoints(&points[run.first], &points[run.first] + run.count);
    }
    // Blocks of four vertices per point, after one leading block per river (a copy of its last point's).
    for (const SRiverRun& run : runs) {
        const size_t n = run.count;
        const int32_t s = static_cast<int32_t>(m_segments.size());
        CRiverSegment segment;
        // Each earlier river added one block beyond its points, hence the s. After a river of 5
        // points the next one starts at 4 * (5 + 1) = 24.
        segment.startVertex = static_cast<int32_t>(4 * (m_points.size() + s));
        segment.vertexCount = static_cast<int32_t>(4 * n + 4);
        segment.firstPassPrimitives = static_cast<int32_t>(8 * n - 4);
        segment.secondPassPrimitives = static_cast<int32_t>(2 * n - 2);
        std::copy(run.box, run.box + 6, segment.box);
        segment.box[1] = 0.0f;
        segment.box[4] = BOX_HEIGHT;
        segment.layer = run.layer;
        m_segments.push_back(segment);
        const size_t firstBlock = m_vertices.size();
        // Only reserves the leading block; its content is known once the last point's block has
        // been written.
        m_vertices.resize(firstBlock + 4);
        float dirX = 1.0f, dirZ = 0.0f, half = HalfWidth(0);
        for (size_t k = 0; k < n; ++k) {
            const CRiverPoint& point = points[run.first + k];
            // The direction runs from the previous point to the next, or from the point itself at
            // the start. The last point has no next and keeps the direction and half-width of the
            // one before; a river of a single point keeps the defaults set above the loop.
            if (k + 1 < n) {
                const CRiverPoint& next = points[run.first + k + 1];
                const CRiverPoint& back = points[run.first + (k == 0 ? 0 : k - 1)];
                dirX = next.x - back.x;
                dirZ = next.z - back.z;
                const float length = std::sqrt(dirX * dirX + dirZ * dirZ);
                // If both neighbours coincide the direction stays 0, 0, and both edges fall on the
                // point instead of being divided by zero.
                if (length > 0.0f) {
                    dirX /= length;
                    dirZ /= length;
                }
                half = HalfWidth(point.widthClass);
            }
            // The direction turned by a quarter in the x-z plane. For direction (1, 0) and class 3
            // the offset is (0, 0.35), so left lies at z - 0.35 and right at z + 0.35.
            const float offsetX = -dirZ * half, offsetZ = dirX * half;
            const float leftX = point.x - offsetX, leftZ = point.z - offsetZ;
            const float rightX = point.x + offsetX, rightZ = point.z + offsetZ;
            const float leftY = source.heightAt ? source.heightAt(leftX, leftZ) : 0.0f;
            const float rightY = source.heightAt ? source.heightAt(rightX, rightZ) : 0.0f;
            const float index = static_cast<float>(k);
            // The same left and right pair is written twice, with u 0 and then u 1, so a texture
            // can start afresh at each point.
            m_vertices.push_back({leftX, leftY, leftZ, 0.0f, 0.0f, index, dirX, dirZ});
            m_vertices.push_back({rightX, rightY, rightZ, 0.0f, 1.0f, index, dirX, dirZ});
            m_vertices.push_back({leftX, leftY, leftZ, 1.0f, 0.0f, index, dirX, dirZ});
            m_vertices.push_back({rightX, rightY, rightZ, 1.0f, 1.0f, index, dirX, dirZ});
        }
        // Every run has at least its start point, so the last four vertices are a point's block
        // and never the reserved one.
        std::copy(m_vertices.end() - 4, m_vertices.end(),
                  m_vertices.begin() + static_cast<ptrdiff_t>(firstBlock));
        m_points.insert(m_points.end(), points.begin() + static_cast<ptrdiff_t>(run.first),
                        points.begin() + static_cast<ptrdiff_t>(run.first + n));
        m_longest = std::max(m_longest, static_cast<int32_t>(n));
    }
    int32_t layers = 0;
    for (const CRiverSegment& segment : m_segments) layers = std::max(layers, segment.layer + 1);
    Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
        << "Rivers: " << m_segments.size() << " rivers in " << layers << " layers, " << m_points.size()
        << " points, " << markers.size() << " junction markers (" << dropped << " too short), longest "
        << m_longest << " points." << std::endl;
    return m_longest;
}

// Size and load state are read once here, while the two functions go back to the map at each call.
// Call this again after the map's bitmaps change, or CheckSource judges old sizes.
SRiverSource MakeRiverSource(const CMap& map) {
    SRiverSource source;
    source.file = map.GetRiversPath();
    source.width = map.GetBitmapWidth();
    source.height = map.GetBitmapHeight();
    const CTarnBitmap* bitmap = map.GetRiverBitmap();
    source.loaded = bitmap && bitmap->HasPixelData() && bitmap->GetPixels() && bitmap->GetBitsPerPixel() == 8;
    source.bitmapWidth = bitmap ? bitmap->GetWidth() : 0;
    source.bitmapHeight = bitmap ? bitmap->GetHeight() : 0;
    // The map's bitmap is looked up at each read: a reload of the bitmap replaces the object.
    const CMap* owner = &map;
    source.valueAt = [owner](int32_t x, int32_t z) { return GetRiverValueAt(owner->GetRiverBitmap(), x, z); };
    source.heightAt = [owner](float x, float z) { return owner->GetInterpolatedHeight(x, z); };
    return source;
}
