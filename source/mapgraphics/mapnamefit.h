// The shape work of the curved map names: which pixels belong to a group, lines rasterised across the
// map, the longest run of group pixels on a line and the fit of a name's base segment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/list.h"

class CBitmapFont;
class CMap;

// One group being named: the group table (a key per province id, -1 for none), its key, the bitmap
// size and the entry's flags.
struct SMapNameGroup {
    const CMap* m_map = nullptr;
    const std::vector<int32_t>* m_table = nullptr;
    int32_t m_key = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_allowWater = false;
    bool m_allowNonLand = false;
};

// The pixel statistics of a group: count, sums (64-bit) and the pixel box.
struct SMapNameStats {
    int64_t n = 0, sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// A float point of the bitmap plane (x: column, y: row).
struct SMapNamePoint {
    double x = 0.0, y = 0.0;
};

// Sums the pixels of every province whose table slot holds the group's key.
SMapNameStats CollectMapNameStats(const SMapNameGroup& group);

// The points of the line from a to b (ends truncated towards zero), walked along the axis of the larger
// extent (x on a tie) from its smaller end, the other coordinate by the integer midpoint rule; at most
// maxPoints points.
void RasteriseMapNameLine(const SMapNamePoint& a, const SMapNamePoint& b, int32_t maxPoints,
                          std::vector<CPoint>& out);

// Trims the points to the first and last group point, finds the runs of points inside the group (water
// and lakes as the flags allow) and moves the chosen run to the front; answers its length (0: none). With
// a target (targetX >= 0) a nearer run wins against a 1.4 times longer one.
int32_t FindLongestRun(std::vector<CPoint>& points, const SMapNameGroup& group, int32_t targetX,
                       int32_t targetY);

// The base segment of a name: the two least-squares lines (y on x and x on y), each tried three times
// (moved 3 pixels to either side), the family with the clearly longer run chosen. The start has the
// smaller x. False when the group allows no segment of positive length.
bool FitMapNameSegment(const SMapNameGroup& group, const SMapNameStats& stats, SMapNamePoint& start,
                       SMapNamePoint& end);

// Moves the glyph quads of a laid-out name (six vertices of five floats each, laid out around the
// origin) onto a Catmull-Rom curve through the group from start to end, each glyph drawn to the middle
// of the group's run across the segment at that glyph, keeping its size, turned to the curve and lying
// on the terrain. The text reads with growing x. box: the group's pixels (minimum x, y, maximum x, y).
void BendNameAlongCurve(const SMapNameGroup& group, const SMapNamePoint& start, const SMapNamePoint& end,
                        const std::string& text, float* vertices, int32_t vertexCount, float originX,
                        float originZ, const int32_t box[4], const CBitmapFont& font);
// Lays a glyph quad (six vertices of five floats) on the plane that fits its four corner heights best,
// no corner below the water level; x and z stay.
void LayMapNameQuadOnTerrain(const CMap& map, float* quad);
