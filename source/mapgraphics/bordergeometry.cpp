// CBorderGeometry: region labels, edge tracing with junction corners, smoothing, vertex blocks, chunks.
#include "source/mapgraphics/bordergeometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <utility>

#include "brennagardlib/core/log.h"

namespace {

// Turns a map of province pixels into border lines with vertices for drawing them as tubes or flat
// ribbons. Build resets the stored results, lays out the chunks and has CTracer label the pixels
// into regions and walk their boundaries. The traced lines come back grouped by province pair;
// each is smoothed, written out by WriteBlock as a block of vertices and listed in the chunks it
// passes through. BuildLineIndices and BuildFlatIndices work without that data, but they depend on
// WriteBlock's layout of four vertices per point after four leading ones, so the three must change
// together.
const char* const SOURCE = "borders";

// Direction d: 0 up, 1 right, 2 down, 3 left.
const int32_t STEP_X[4] = {0, 1, 0, -1};
// Rows count downwards, so up is y - 1. Bit d of EdgesAt uses this same numbering.
const int32_t STEP_Y[4] = {-1, 0, 1, 0};
// The pixel across the edge traced in direction d.
const int32_t ACROSS_X[4] = {-1, 0, 1, 0};
// The region being walked stays on the right hand and its neighbour on the left: going up looks at
// x - 1, going right looks at y - 1. The boundary around a lone pixel is therefore walked
// clockwise on the map.
const int32_t ACROSS_Y[4] = {0, -1, 0, 1};
// The moves tried in order for direction d: dx, dy, new direction.
const int32_t MOVES[4][3][3] = {{{-1, -1, 3}, {0, -1, 0}, {0, 0, 1}},
                                {{1, -1, 0}, {1, 0, 1}, {0, 0, 2}},
                                {{1, 1, 1}, {0, 1, 2}, {0, 0, 3}},
                                {{-1, 1, 2}, {-1, 0, 3}, {0, 0, 0}}};

// One piece of border in walking order. The tracer sets a to the lower province id and b to the
// higher, where b may be noneId for pixels without a province.
struct STraceLine {
    std::vector<CBorderGeometry::SPoint> points;
    int32_t a = 0, b = 0;
    bool smoothMore = false;
};

// Labels the whole map first, because the walk compares region labels, not colours or ids. Trace
// hands its result out by move, so one tracer serves one Trace call.
class CTracer {
public:
    explicit CTracer(const SBorderSource& source) : m_s(source), m_w(source.width), m_h(source.height) {}

    // Lines of each pair, newest first, in pair order.
    std::map<std::pair<int32_t, int32_t>, std::vector<STraceLine>> Trace() {
        Label();
        // Labels start at 1, hence the extra element. An entry is set at the region's first pixel
        // with an edge, before the id checks, so a region is walked at most once and a bad id
        // found here is logged once per region.
        std::vector<char> started(m_labelCount + 1, 0);
        for (int32_t y = 0; y < m_h; ++y) {
            for (int32_t x = 0; x < m_w; ++x) {
                const int32_t label = LabelAt(x, y);
                if (started[label] || !EdgesAt(x, y)) continue;
                started[label] = 1;
                const int32_t id = m_s.idAt(x, y);
                // A region without a province starts no lines of its own; a province next to it
                // records the edge with noneId as its partner.
                if (id == -1) continue;
                if (id < 0 || id >= m_s.noneId) {
                    Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
                        << "Province id " << id << " at pixel " << x << "," << y
                        << " is out of range; its borders are skipped." << std::endl;
                    continue;
                }
                TraceRegion(x, y, id);
            }
        }
        return std::move(m_pairs);
    }

private:
    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_w && y < m_h; }
    size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * m_w + x; }
    // Needs a pixel inside the map. Callers test Inside first or clamp the coordinates.
    int32_t LabelAt(int32_t x, int32_t y) const { return m_labels[Index(x, y)]; }
    int32_t ClampX(int32_t x) const { return std::clamp(x, 0, m_w - 1); }
    int32_t ClampY(int32_t y) const { return std::clamp(y, 0, m_h - 1); }

    // The colours of row y, as colourAt answers them.
    void ReadRow(int32_t y, std::vector<int32_t>& row) const {
        // A source that can deliver a whole row saves one call per pixel; row must already hold
        // m_w elements.
        if (m_s.colourRow) {
            m_s.colourRow(y, row.data());
            return;
        }
        for (int32_t x = 0; x < m_w; ++x) row[x] = m_s.colourAt(x, y);
    }

    int32_t Find(int32_t label) {
        while (m_parents[label] != label) {
            // Pointing each visited label at its grandparent shortens the chain for later searches
            // without changing its root.
            m_parents[label] = m_parents[m_parents[label]];
            label = m_parents[label];
        }
        return label;
    }

    // 4-connected regions of one colour. Runs of a row take one provisional label; runs touching a run
    // of the same colour above are joined, and every pixel then takes its region's root label. Only the
    // partition matters to the trace, not the numbers.
    void Label() {
        const size_t total = static_cast<size_t>(m_w) * m_h;
        m_labels.resize(total);
        m_parents.assign(1, 0);
        std::vector<int32_t> above(m_w), row(m_w);
        for (int32_t y = 0; y < m_h; ++y) {
            ReadRow(y, row);
            int32_t* labels = &m_labels[Index(0, y)];
            const int32_t* labelsAbove = y > 0 ? labels - m_w : nullptr;
            for (int32_t x = 0; x < m_w; ++x) {
                const int32_t colour = row[x];
                const bool sameLeft = x > 0 && row[x - 1] == colour;
                int32_t label;
                if (sameLeft) {
                    label = labels[x - 1];
                } else {
                    // A new label is its own root until a join gives it a smaller parent.
                    label = static_cast<int32_t>(m_parents.size());
                    m_parents.push_back(label);
                }
                // Left and upper-left of one colour were joined when the left pixel was labelled.
                if (labelsAbove && above[x] == colour && !(sameLeft && above[x - 1] == colour)) {
                    const int32_t a = Find(label), b = Find(labelsAbove[x]);
                    // The smaller root always becomes the parent, so no label has a parent larger
                    // than itself. The flattening after the scan depends on this.
                    if (a != b) m_parents[std::max(a, b)] = std::min(a, b);
                }
                labels[x] = label;
            }
            std::swap(above, row);
        }
        // Ascending order makes one step enough: a label's parent is smaller or the label itself,
        // so it already points at its root. With parents 3 to 2 and 2 to 1, label 2 keeps 1, then
        // label 3 takes 1 from label 2.
        for (size_t label = 1; label < m_parents.size(); ++label)
            m_parents[label] = m_parents[m_parents[label]];
        for (size_t i = 0; i < total; ++i) m_labels[i] = m_parents[m_labels[i]];
        m_labelCount = static_cast<int32_t>(m_parents.size()) - 1;
        // Swapping with an empty vector frees the memory before the walk; clear would keep the
        // capacity.
        std::vector<int32_t>().swap(m_parents);
    }

    // One bit per direction where the neighbour inside the map has another label.
    uint8_t EdgesAt(int32_t x, int32_t y) const {
        const int32_t label = LabelAt(x, y);
        uint8_t edges = 0;
        for (int32_t d = 0; d < 4; ++d) {
            const int32_t nx = x + STEP_X[d], ny = y + STEP_Y[d];
            // Neighbours outside the map set no bit, so a region touching only the map's edge is
            // never walked. Edges above and to the left give 1 + 8 = 9.
            if (Inside(nx, ny) && LabelAt(nx, ny) != label) edges |= static_cast<uint8_t>(1u << d);
        }
        return edges;
    }

    // The corner of the four pixels when they carry three or more labels.
    bool Corner(int32_t px, int32_t py, int32_t qx, int32_t qy, int32_t dx, int32_t dy,
                CBorderGeometry::SPoint& out) const {
        // The four pixels are the pair on both sides of the edge and the same pair shifted by dx,
        // dy. At the map's edge clamping repeats the pair, which leaves two labels at most and so
        // no corner. Pixels (3,3), (2,3), (3,2) and (2,2) with three labels give the corner (2.5,
        // 2.5). The average doesn't depend on which pixel comes first, so lines meeting at a
        // junction get exactly the same point.
        const int32_t xs[4] = {px, qx, ClampX(px + dx), ClampX(qx + dx)};
        const int32_t ys[4] = {py, qy, ClampY(py + dy), ClampY(qy + dy)};
        int32_t labels[4];
        int32_t distinct = 0;
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t label = LabelAt(xs[i], ys[i]);
            if (std::find(labels, labels + distinct, label) == labels + distinct) labels[distinct++] = label;
        }
        if (distinct < 3) return false;
        out = {(xs[0] + xs[1] + xs[2] + xs[3]) / 4.0f, (ys[0] + ys[1] + ys[2] + ys[3]) / 4.0f};
        return true;
    }

    // The id test comes first so that isSea is not asked about noneId. Without an isSea callback
    // nothing counts as sea.
    bool IsSea(int32_t id) const { return id < m_s.noneId && m_s.isSea && m_s.isSea(id); }

    // Walks one closed boundary of the region pixel edge by pixel edge, opening a new line
    // whenever the neighbouring province changes or the border is interrupted. Lines are collected
    // locally and reach m_pairs only after the walk has closed, so an abandoned walk leaves
    // nothing behind.
    void TraceRegion(int32_t startX, int32_t startY, int32_t province) {
        const uint8_t edges = EdgesAt(startX, startY);
        // The direction is chosen so that the pixel across is the differing neighbour: an edge
        // above starts to the right, one on the right starts downwards, one below to the left,
        // otherwise upwards. The first step thus always has a neighbour inside the map.
        const int32_t startDir = (edges & 1) ? 1 : (edges & 2) ? 2 : (edges & 4) ? 3 : 0;
        std::vector<STraceLine> lines;
        // Index of the line being extended, or -1 after an interruption. When set it is always the
        // last element of lines, which the joining after the loop relies on.
        int32_t open = -1;
        bool firstAtStart = false;
        int32_t x = startX, y = startY, d = startDir;
        // A boundary has at most four edges per pixel; more steps mean the walk does not close.
        const int64_t limit = 4 * static_cast<int64_t>(m_w) * m_h + 4;
        int64_t steps = 0;
        // A pixel can be passed several times with different directions, so the walk ends only
        // when both position and direction match the start.
        do {
            const int32_t qx = x + ACROSS_X[d], qy = y + ACROSS_Y[d];
            if (Inside(qx, qy)) {
                int32_t a = m_s.idAt(qx, qy);
                if (a == -1) a = m_s.noneId;
                // Only the side with the lower id records an edge, so two provinces don't both
                // store the same stretch. Mapping -1 to noneId makes it the highest valid id, so
                // that the province side does the recording.
                if (province < a && a <= m_s.noneId) {
                    if (open < 0 || lines[open].b != a) {
                        STraceLine line;
                        line.a = province;
                        line.b = a;
                        line.smoothMore = IsSea(province) && IsSea(a);
                        lines.push_back(std::move(line));
                        open = static_cast<int32_t>(lines.size()) - 1;
                        if (steps == 0) firstAtStart = true;
                    }
                    std::vector<CBorderGeometry::SPoint>& points = lines[open].points;
                    CBorderGeometry::SPoint corner;
                    if (Corner(x, y, qx, qy, -STEP_X[d], -STEP_Y[d], corner)) {
                        points.push_back(corner);
                        // A junction right behind the first edge is a true beginning of the line,
                        // so the last line must not be joined to it.
                        if (steps == 0) firstAtStart = false;
                    }
                    // The point lies halfway between the two pixels: (3,5) and (2,5) give (2.5,
                    // 5).
                    points.push_back({(x + qx) / 2.0f, (y + qy) / 2.0f});
                    if (Corner(x, y, qx, qy, STEP_X[d], STEP_Y[d], corner)) points.push_back(corner);
                } else {
                    if (a > m_s.noneId)
                        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
                            << "Province id " << a << " at pixel " << qx << "," << qy
                            << " is out of range; its border is skipped." << std::endl;
                    open = -1;
                }
            } else {
                // Along the map's edge the boundary is interrupted: what follows is another piece.
                open = -1;
            }
            // Going up from (5,5), the walk tries (4,4) turning left, then (5,4) straight on, then
            // stays at (5,5) and turns right. The third move stays on the same pixel, so one of
            // the three always succeeds.
            for (const auto& move : MOVES[d]) {
                const int32_t nx = x + move[0], ny = y + move[1];
                if (Inside(nx, ny) && LabelAt(nx, ny) == LabelAt(x, y)) {
                    x = nx;
                    y = ny;
                    d = move[2];
                    break;
                }
            }
            if (++steps > limit) {
                Log(SOURCE, __LINE__, LOGCAT_GRAPHICS) << "The border of province " << province
                                                       << " does not close; it is skipped." << std::endl;
                return;
            }
        } while (x != startX || y != startY || d != startDir);
        // A boundary piece split by the start: the open line continues into the first one.
        if (firstAtStart && open >= 0 && lines[open].b == lines[0].b) {
            // With the first line still open, one neighbour surrounds the whole loop. Repeating
            // its first point closes the ring, and WriteBlock recognises it by its equal ends.
            if (open == 0) {
                lines[0].points.push_back(lines[0].points.front());
            } else {
                std::vector<CBorderGeometry::SPoint>& points = lines[open].points;
                // The last line runs up to the start and the first continues from there, so the
                // last one's points go in front. The joined line stays at index 0 and the emptied
                // one is removed.
                points.insert(points.end(), lines[0].points.begin(), lines[0].points.end());
                lines[0].points = std::move(points);
                lines.erase(lines.begin() + open);
            }
        }
        // Newest first within a pair.
        for (STraceLine& line : lines) {
            std::vector<STraceLine>& chain = m_pairs[{line.a, line.b}];
            chain.insert(chain.begin(), std::move(line));
        }
    }

    // Held by reference, so the source must outlive the tracer.
    const SBorderSource& m_s;
    int32_t m_w, m_h;
    int32_t m_labelCount = 0;
    std::vector<int32_t> m_labels;
    std::vector<int32_t> m_parents;
    std::map<std::pair<int32_t, int32_t>, std::vector<STraceLine>> m_pairs;
};

// Two passes, each reading a copy: every line over three points, then sea-sea lines over up to 13.
void SmoothLine(std::vector<CBorderGeometry::SPoint>& points, bool smoothMore) {
    const int32_t n = static_cast<int32_t>(points.size());
    for (int32_t pass = 0; pass < 2; ++pass) {
        if (pass == 1 && !smoothMore) break;
        // Averages read the copy, so points already smoothed in this pass don't affect their
        // neighbours.
        const std::vector<CBorderGeometry::SPoint> copy = points;
        // The two end points never move. Lines sharing a junction still meet there, and the ends
        // of a closed ring stay exactly equal.
        for (int32_t i = 1; i < n - 1; ++i) {
            // The second window shrinks towards the ends to stay symmetric and in range. With 20
            // points, i = 2 averages points 0 to 4 and i = 10 averages points 4 to 16.
            const int32_t f = pass == 0 ? 1 : std::min({i, n - 1 - i, 6});
            float sx = 0.0f, sz = 0.0f;
            for (int32_t j = i - f; j <= i + f; ++j) {
                sx += copy[j].x;
                sz += copy[j].z;
            }
            points[i] = {sx / (2 * f + 1), sz / (2 * f + 1)};
        }
    }
}

// The four vertices of every point, preceded by a copy of the last point's four.
void WriteBlock(const std::vector<CBorderGeometry::SPoint>& p, const SBorderSource& source,
                std::vector<SBorderVertex>& out) {
    // Needs at least two points, since the end cases read p[1] and p[n - 2]; Build skips shorter
    // lines.
    const size_t n = p.size();
    const size_t first = out.size();
    out.resize(first + 4 * n + 4);
    // In a ring the first and last point coincide, so each takes its missing neighbour from the
    // other end and the ribbon meets itself without a kink. An open line instead extends its end
    // segment: points (2,0) and (3,0) give a previous point of (1,0).
    const bool closed = n > 1 && p[0].x == p[n - 1].x && p[0].z == p[n - 1].z;
    for (size_t k = 0; k < n; ++k) {
        CBorderGeometry::SPoint prev, next;
        if (k > 0)
            prev = p[k - 1];
        else if (closed)
            prev = p[n - 2];
        else
            prev = {2 * p[0].x - p[1].x, 2 * p[0].z - p[1].z};
        if (k + 1 < n)
            next = p[k + 1];
        else if (closed)
            next = p[1];
        else
            next = {2 * p[n - 1].x - p[n - 2].x, 2 * p[n - 1].z - p[n - 2].z};
        // The line's direction from prev to next, turned by a right angle. Scaled to half a unit
        // it gives a ribbon one unit wide: from (0,0) to (2,0), ex is 0, ez is -2 and oz is -0.5,
        // so a lies at z - 0.5 and b at z + 0.5.
        const float ex = next.z - prev.z, ez = -(next.x - prev.x);
        const float length = std::sqrt(ex * ex + ez * ez);
        // Coinciding neighbours give no direction: the ribbon is pinched to the point there.
        const float ox = length > 0.0f ? ex / (2 * length) : 0.0f;
        const float oz = length > 0.0f ? ez / (2 * length) : 0.0f;
        const float ax = p[k].x + ox, az = p[k].z + oz, bx = p[k].x - ox, bz = p[k].z - oz;
        // Heights are sampled at each side's own position, not at the line's centre, so the two
        // sides can differ on a slope.
        const float ah = source.heightAt ? source.heightAt(ax, az) : 0.0f;
        const float bh = source.heightAt ? source.heightAt(bx, bz) : 0.0f;
        const int16_t v = static_cast<int16_t>(k);
        // Vertices 0 and 2 share side a, and 1 and 3 share side b; only the fourth value, 0 or 1,
        // separates the two pairs. Both index builders rely on this order.
        SBorderVertex* four = &out[first + 4 + 4 * k];
        four[0] = {ax, ah, az, 0.0f, 0, v};
        four[1] = {bx, bh, bz, 0.0f, 1, v};
        four[2] = {ax, ah, az, 1.0f, 0, v};
        four[3] = {bx, bh, bz, 1.0f, 1, v};
    }
    // The leading four repeat the last point, so the triangles closing the far end use indices 0
    // to 3 whatever the line's length.
    std::copy(out.begin() + first + 4 * n, out.begin() + first + 4 * n + 4, out.begin() + first);
}

}  // namespace

// Returns the largest point count of the stored lines, or 0 when there are none. Earlier results
// are cleared before the source is checked, so a rejected source leaves everything empty.
int32_t CBorderGeometry::Build(const SBorderSource& source) {
    m_lines.clear();
    m_vertices.clear();
    m_chunks.clear();
    m_points.clear();
    if (source.width <= 0 || source.height <= 0 || !source.colourAt || !source.idAt) return 0;
    // Province ids, including noneId as the second of a pair, are stored in 16 bits.
    if (source.noneId > 65535) {
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS) << "Too many provinces (" << source.noneId
                                               << ") for border ids; no borders are built." << std::endl;
        return 0;
    }
    // Only whole chunks are counted: a map 2.5 chunks wide gets two columns. A map smaller than
    // one chunk in either direction gets no chunks, though its lines are still built.
    const int32_t columns = source.width / CHUNK_SIZE, rows = source.height / CHUNK_SIZE;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            CBorderChunk chunk;
            const float box[6] = {static_cast<float>(CHUNK_SIZE * c),
                                  0.0f,
                                  static_cast<float>(CHUNK_SIZE * r),
                                  static_cast<float>(CHUNK_SIZE * c + CHUNK_SIZE),
                                  CHUNK_HEIGHT,
                                  static_cast<float>(CHUNK_SIZE * r + CHUNK_SIZE)};
            std::copy(box, box + 6, chunk.box);
            m_chunks.push_back(std::move(chunk));
        }
    }
    CTracer tracer(source);
    auto pairs = tracer.Trace();
    size_t vertexTotal = 0, lineTotal = 0;
    for (const auto& entry : pairs) {
        for (const STraceLine& line : entry.second) vertexTotal += 4 * line.points.size() + 4;
        lineTotal += entry.second.size();
    }
    // An upper bound, since lines skipped below are counted too.
    m_vertices.reserve(vertexTotal);
    m_lines.reserve(lineTotal);
    m_points.reserve(lineTotal);
    int32_t longest = 0;
    for (auto& [pair, chain] : pairs) {
        for (STraceLine& line : chain) {
            const size_t n = line.points.size();
            // The vertex count must fit 16 bits, which allows up to 16382 points: 4 * 16382 + 4 =
            // 65532. A single point has no direction and is dropped without a message.
            if (n < 2 || 4 * n + 4 > 65535) {
                if (n >= 2)
                    Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
                        << "The border between provinces " << pair.first << " and " << pair.second << " has "
                        << n << " points, too many for one line; it is skipped." << std::endl;
                continue;
            }
            // Chunks store line indices in 16 bits. Lines built so far are kept, and the longest
            // of them is still returned.
            if (m_lines.size() >= 65535) {
                Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
                    << "Too many border lines; the rest are skipped." << std::endl;
                return longest;
            }
            // Must come before WriteBlock and the chunk lists, which both use the smoothed
            // positions. The number of points doesn't change, so n stays valid.
            SmoothLine(line.points, line.smoothMore);
            CBorderLine record;
            record.provinceA = static_cast<uint16_t>(pair.first);
            record.provinceB = static_cast<uint16_t>(pair.second);
            record.vertexCount = static_cast<uint16_t>(4 * n + 4);
            record.tubePrimitives = static_cast<uint16_t>(8 * n - 4);
            record.flatPrimitives = static_cast<uint16_t>(2 * n - 2);
            record.startVertex = static_cast<int32_t>(m_vertices.size());
            WriteBlock(line.points, source, m_vertices);
            const uint16_t index = static_cast<uint16_t>(m_lines.size());
            // Without chunks, columns or rows is 0 and the clamps below would have an upper bound
            // of -1.
            if (!m_chunks.empty()) {
                for (const SPoint& point : line.points) {
                    // Points in the strip beyond the last whole chunk are clamped into the last
                    // column or row.
                    const int32_t c = std::clamp(static_cast<int32_t>(point.x) / CHUNK_SIZE, 0, columns - 1);
                    const int32_t r = std::clamp(static_cast<int32_t>(point.z) / CHUNK_SIZE, 0, rows - 1);
                    std::vector<uint16_t>& list = m_chunks[static_cast<size_t>(r) * columns + c].lines;
                    // Lines are added in ascending order, so an index already in the list can only
                    // be its last entry. Checking that is enough even when a line leaves a chunk
                    // and comes back.
                    if (list.empty() || list.back() != index) list.push_back(index);
                }
            }
            m_lines.push_back(record);
            m_points.push_back(std::move(line.points));
            longest = std::max(longest, static_cast<int32_t>(n));
        }
    }
    return longest;
}

namespace {

// The offsets of each ring's triangles from its first vertex b = 4 + 4k.
const int32_t TUBE_RING[24] = {0, 4, 1, 4, 5, 1, 1, 5, 3, 5, 7, 3, 3, 7, 2, 7, 6, 2, 2, 6, 0, 6, 4, 0};
// Uses only vertices 0 and 1 of each point, the pair whose fourth value is 0: two triangles
// between neighbouring points.
const int32_t FLAT_RING[6] = {0, 4, 1, 4, 5, 1};

// Adds one ring for each pair of neighbouring points, a - 1 in all, and none when a is below 2.
// Indices are 16-bit and reach 4a + 3, which fits for any point count Build accepts.
void AppendRings(std::vector<uint16_t>& indices, int32_t a, const int32_t* ring, int32_t size) {
    for (int32_t k = 0; k + 2 <= a; ++k) {
        for (int32_t i = 0; i < size; ++i) indices.push_back(static_cast<uint16_t>(4 + 4 * k + ring[i]));
    }
}

}  // namespace

// Starts with the two end caps, vertices 0 to 3 for the last point and 4 to 7 for the first, then
// adds 24 indices per ring. For a = 3 that is 12 + 48 = 60 indices, or 20 triangles. The caps come
// first at fixed indices, so the list for a shorter line is a prefix of the list for a longer one.
std::vector<uint16_t> CBorderGeometry::BuildLineIndices(int32_t a) {
    std::vector<uint16_t> indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 6, 5, 7};
    AppendRings(indices, a, TUBE_RING, 24);
    return indices;
}

// Has no caps: a = 3 gives 12 indices, or 4 triangles, matching flatPrimitives of 2n - 2. Here too
// a shorter line's list is a prefix of a longer one's.
std::vector<uint16_t> CBorderGeometry::BuildFlatIndices(int32_t a) {
    std::vector<uint16_t> indices;
    AppendRings(indices, a, FLAT_RING, 6);
    return indices;
}
