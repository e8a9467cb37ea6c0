// The curve of a map name: glyph anchors across the group, a Catmull-Rom curve through them and the
// glyph quads laid along it on the terrain.
#include <algorithm>
#include <cmath>

#include "brennagardlib/gfxtypes/bitmapfont.h"
#include "source/map/map.h"
#include "source/mapgraphics/mapname.h"
#include "source/mapgraphics/mapnamefit.h"

namespace {

// Floats of one vertex (position, texture coordinates) and vertices of one glyph quad.
constexpr int32_t FLOATS = 5;
constexpr int32_t QUAD = 6;
// The parameter step that finds a curve point's tangent.
constexpr double TANGENT_STEP = 0.01;

struct SVec {
    double x = 0.0, y = 0.0;
};

SVec operator+(SVec a, SVec b) { return {a.x + b.x, a.y + b.y}; }
SVec operator-(SVec a, SVec b) { return {a.x - b.x, a.y - b.y}; }
SVec operator*(SVec a, double k) { return {a.x * k, a.y * k}; }
double Length(SVec a) { return std::sqrt(a.x * a.x + a.y * a.y); }
SVec Normalised(SVec a) {
    const double length = Length(a);
    return length > 0.0 ? a * (1.0 / length) : SVec{};
}

SVec CatmullRom(SVec p0, SVec p1, SVec p2, SVec p3, double t) {
    const double t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0 + (p2 - p0) * t + (p0 * 2.0 - p1 * 5.0 + p2 * 4.0 - p3) * t2 +
            (p1 * 3.0 - p0 - p2 * 3.0 + p3) * t3) *
           0.5;
}

// The point that carries on the turn from the mid point through an end: the end's offset from the mid
// point, written in the frame of the direction from the other end to the mid point, applied in the
// frame of the end's own direction.
SVec PhantomPoint(SVec endPoint, SVec mid, SVec otherEnd) {
    const SVec a = endPoint - mid;
    const SVec b = Normalised(mid - otherEnd);
    const double length = Length(a);
    if (length <= 0.0 || Length(b) <= 0.0) return endPoint;
    const double s = a.x * b.x + a.y * b.y;
    const double t = a.x * -b.y + a.y * b.x;
    const SVec ah = a * (1.0 / length);
    const SVec ahPerp{-ah.y, ah.x};
    return endPoint + ah * s + ahPerp * t;
}

float* Vertex(float* quad, int32_t index) { return quad + index * FLOATS; }

double Distance3(const float* a, const float* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The middle of the group's run on the cross line through the centre, clipped to the group's box; the
// centre itself when the line finds no run.
SVec RunMiddle(const SMapNameGroup& group, SVec centre, bool vertical, double slope, const int32_t box[4],
               std::vector<CPoint>& points) {
    SMapNamePoint a, b;
    if (vertical) {
        a = {centre.x, static_cast<double>(box[1])};
        b = {centre.x, static_cast<double>(box[3])};
    } else {
        const double ends[2] = {static_cast<double>(box[0]), static_cast<double>(box[2])};
        SMapNamePoint clipped[2];
        for (int32_t i = 0; i < 2; ++i) {
            double x = ends[i], y = centre.y + slope * (x - centre.x);
            const double clampedY =
                std::min(std::max(y, static_cast<double>(box[1])), static_cast<double>(box[3]));
            if (clampedY != y && slope != 0.0) x = centre.x + (clampedY - centre.y) / slope;
            clipped[i] = {x, clampedY};
        }
        a = clipped[0];
        b = clipped[1];
    }
    RasteriseMapNameLine(a, b, group.m_width + group.m_height, points);
    const int32_t run =
        FindLongestRun(points, group, static_cast<int32_t>(centre.x), static_cast<int32_t>(centre.y));
    if (run <= 0) return centre;
    const CPoint& first = points[0];
    const CPoint& last = points[static_cast<size_t>(run - 1)];
    return {(first.m_x + last.m_x) * 0.5, (first.m_y + last.m_y) * 0.5};
}

// Whether the font laid a quad out for the character (the builder's rule).
bool HasQuad(const CBitmapFont& font, unsigned char c) {
    const CBitmapFont::SGlyph* glyph = font.GetGlyph(c);
    return glyph && glyph->height > 0 && glyph->width > 0;
}

void SetCorner(float* vertex, SVec point) {
    vertex[0] = static_cast<float>(point.x);
    vertex[2] = static_cast<float>(point.y);
}

// Sets the quad's corners around the curve point, keeping its size. The font lays a glyph's top row of
// texels on slots 0, 1 and 3; they go to the side left of the tangent, (-t.z, t.x), so that the letter
// stands upright for an eye that looks along the map's growing z (the map camera's own view, north up).
// Put on the right side, as a name laid out for a picture whose rows run down would have it, the letters
// lie upside down on the map.
void PlaceQuad(float* quad, SVec point, SVec tangent) {
    const double halfLength = Distance3(Vertex(quad, 1), Vertex(quad, 0)) * 0.5;
    const double halfHeight = Distance3(Vertex(quad, 4), Vertex(quad, 1)) * 0.5;
    const SVec along = tangent * halfLength;
    const SVec up = SVec{-tangent.y, tangent.x} * halfHeight;
    // Slots 1 and 3 share the top right corner, 2 and 5 the bottom left one.
    SetCorner(Vertex(quad, 0), point - along + up);
    SetCorner(Vertex(quad, 1), point + along + up);
    SetCorner(Vertex(quad, 3), point + along + up);
    SetCorner(Vertex(quad, 2), point - along - up);
    SetCorner(Vertex(quad, 5), point - along - up);
    SetCorner(Vertex(quad, 4), point + along - up);
}

}  // namespace

void LayMapNameQuadOnTerrain(const CMap& map, float* quad) {
    auto height = [&map, quad](int32_t index) {
        const float* vertex = Vertex(quad, index);
        return std::max(map.GetInterpolatedHeight(vertex[0], vertex[2]), MAP_NAME_WATER_LEVEL);
    };
    // Corners: 0 top left, 1 (= 3) top right, 2 (= 5) bottom left, 4 bottom right.
    const float h0 = height(0), h1 = height(1), h2 = height(2), h4 = height(4);
    const float g = (h0 + h1 + h2 + h4) / 4.0f;
    const float p = (h1 + h4 - h0 - h2) / 4.0f;
    const float q = (h2 + h4 - h0 - h1) / 4.0f;
    Vertex(quad, 0)[1] = g - p - q;
    Vertex(quad, 1)[1] = Vertex(quad, 3)[1] = g + p - q;
    Vertex(quad, 2)[1] = Vertex(quad, 5)[1] = g - p + q;
    Vertex(quad, 4)[1] = g + p + q;
}

void BendNameAlongCurve(const SMapNameGroup& group, const SMapNamePoint& start, const SMapNamePoint& end,
                        const std::string& text, float* vertices, int32_t vertexCount, float originX,
                        float originZ, const int32_t box[4], const CBitmapFont& font) {
    const int32_t quads = vertexCount / QUAD;
    const int32_t characters = static_cast<int32_t>(text.size());
    int32_t drawn = 0;
    for (const char c : text) drawn += HasQuad(font, static_cast<unsigned char>(c)) ? 1 : 0;
    // The quads follow the characters that have glyphs; a text laid out otherwise stays as it is.
    if (quads <= 0 || drawn != quads) return;

    const bool vertical = std::fabs(end.y - start.y) <= 0.01;
    const double slope = vertical ? 0.0 : -(end.x - start.x) / (end.y - start.y);
    const SVec origin{originX, originZ};
    std::vector<CPoint> points;
    SVec first, last, mid;
    for (int32_t i = 0; i < quads; ++i) {
        float* quad = vertices + i * QUAD * FLOATS;
        const SVec centre = origin + SVec{(Vertex(quad, 0)[0] + Vertex(quad, 4)[0]) * 0.5,
                                          (Vertex(quad, 0)[2] + Vertex(quad, 4)[2]) * 0.5};
        const SVec middle = RunMiddle(group, centre, vertical, slope, box, points);
        const SVec anchor = (centre + middle) * 0.5;
        if (i == 0) first = anchor;
        last = anchor;
        mid = mid + middle;
    }
    mid = mid * (1.0 / quads);
    SVec before = PhantomPoint(first, mid, last);
    SVec after = PhantomPoint(last, mid, first);
    if (last.x < first.x) {
        std::swap(first, last);
        std::swap(before, after);
    }

    int32_t quadIndex = 0;
    for (int32_t i = 0; i < characters && quadIndex < quads; ++i) {
        if (!HasQuad(font, static_cast<unsigned char>(text[static_cast<size_t>(i)]))) continue;
        float* quad = vertices + quadIndex * QUAD * FLOATS;
        ++quadIndex;
        SVec point = mid, tangent;
        if (characters == 1) {
            tangent = Normalised(
                SVec{Vertex(quad, 1)[0] - Vertex(quad, 0)[0], Vertex(quad, 1)[2] - Vertex(quad, 0)[2]});
        } else {
            const double t = static_cast<double>(i) / (characters - 1);
            const bool firstHalf = t <= 0.5;
            const SVec p0 = firstHalf ? before : first, p1 = firstHalf ? first : mid;
            const SVec p2 = firstHalf ? mid : last, p3 = firstHalf ? last : after;
            const double s = firstHalf ? 2.0 * t : 2.0 * (t - 0.5);
            point = CatmullRom(p0, p1, p2, p3, s);
            if (s > 0.5)
                tangent = point - CatmullRom(p0, p1, p2, p3, s - TANGENT_STEP);
            else
                tangent = CatmullRom(p0, p1, p2, p3, s + TANGENT_STEP) - point;
            tangent = Normalised(tangent);
        }
        // A curve shrunk to a point has no direction: the name then reads along x.
        if (Length(tangent) <= 0.0) tangent = {1.0, 0.0};
        PlaceQuad(quad, point, tangent);
        LayMapNameQuadOnTerrain(*group.m_map, quad);
    }
}
