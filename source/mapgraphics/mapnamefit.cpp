// The shape work of the curved map names: group pixels, rasterised lines, runs and the base segment fit.
#include "source/mapgraphics/mapnamefit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "source/map/map.h"
#include "source/map/provincetemplate.h"

namespace {

// Pixels a line is moved to either side in the second and third tries of a family.
constexpr double SIDE_STEP = 3.0;
// Family 2 (x on y) needs this much more squared length than family 1 to be chosen.
constexpr double FAMILY_BIAS = 1.2;
// A target-nearer run counts this much more.
constexpr double NEARER_BONUS = 1.4;

// An id outside the table reads as -1, the value the table uses for no group, so callers need just
// one comparison with m_key.
int32_t KeyOf(const SMapNameGroup& group, const CProvinceTemplate* province) {
    const int32_t id = province->GetId();
    if (id < 0 || id >= static_cast<int32_t>(group.m_table->size())) return -1;
    return (*group.m_table)[static_cast<size_t>(id)];
}

// Points off the bitmap give null instead of reaching the map lookup. Fitted lines need this,
// since a line moved sideways can leave the bitmap.
const CProvinceTemplate* TemplateAt(const SMapNameGroup& group, const CPoint& point) {
    if (point.m_x < 0 || point.m_y < 0 || point.m_x >= group.m_width || point.m_y >= group.m_height)
        return nullptr;
    return group.m_map->GetProvinceTemplateAt(point);
}

// A point that may bound the trimmed line: a pixel of the group itself.
bool IsGroupPoint(const SMapNameGroup& group, const CPoint& point) {
    const CProvinceTemplate* province = TemplateAt(group, point);
    if (!province) return false;
    // This test comes before the key, so a non-land province that carries the group's key still
    // cannot bound a line unless m_allowNonLand is set.
    if (!province->IsLand() && !group.m_allowNonLand) return false;
    return KeyOf(group, province) == group.m_key;
}

// A point a run may cross: the group's pixels, lakes, and the sea when water is allowed.
bool IsInsidePoint(const SMapNameGroup& group, const CPoint& point) {
    const CProvinceTemplate* province = TemplateAt(group, point);
    if (!province) return false;
    // The group's own key wins whatever the terrain. After that lakes pass without a flag, other
    // non-land needs m_allowWater, and land of another group ends the run.
    if (KeyOf(group, province) == group.m_key) return true;
    if (province->IsLake()) return true;
    return !province->IsLand() && group.m_allowWater;
}

int64_t SquaredDistance(const CPoint& point, int32_t x, int32_t y) {
    // The differences are held in 64 bits, so the squares and their sum do not overflow on a large
    // bitmap.
    const int64_t dx = point.m_x - x, dy = point.m_y - y;
    return dx * dx + dy * dy;
}

// One family of base lines: three tries around the base line; the best run's ends are the segment.
// Answers the run length (0: nothing found).
int32_t FitFamily(const SMapNameGroup& group, const SMapNamePoint& a, const SMapNamePoint& b,
                  SMapNamePoint& start, SMapNamePoint& end) {
    // A line has one point per step of its longer axis plus one, so width plus height is enough
    // for a line inside the bitmap and bounds one that extends past it.
    const int32_t maxPoints = group.m_width + group.m_height;
    int32_t best = 0;
    SMapNamePoint segA = a, segB = b;
    std::vector<CPoint> points;
    for (int32_t k = -1; k <= 1; ++k) {
        SMapNamePoint p = a, q = b;
        if (k != 0) {
            // The offset is the unit normal times SIDE_STEP times k. For a direction of (30, 40)
            // the length is 50, so k = -1 moves both ends by (2.4, -1.8). The direction comes from
            // the best run so far, or from a and b while there is none, but the offset is added to
            // a and b themselves.
            const double dx = segB.x - segA.x, dy = segB.y - segA.y;
            const double length = std::sqrt(dx * dx + dy * dy);
            // A direction of zero length has no normal and would divide by zero. The unshifted try
            // with k = 0 does not pass through here.
            if (length <= 0.0) continue;
            const double ox = -dy / length * SIDE_STEP * k, oy = dx / length * SIDE_STEP * k;
            p = {a.x + ox, a.y + oy};
            q = {b.x + ox, b.y + oy};
        }
        RasteriseMapNameLine(p, q, maxPoints, points);
        // A target of -1 means that length alone decides. The call reorders points so that the
        // chosen run lies at indexes 0 to run - 1, which is why its ends can be read from there.
        const int32_t run = FindLongestRun(points, group, -1, -1);
        // The strict comparison keeps the earlier try on a tie.
        if (run > best) {
            best = run;
            segA = {static_cast<double>(points[0].m_x), static_cast<double>(points[0].m_y)};
            segB = {static_cast<double>(points[static_cast<size_t>(run - 1)].m_x),
                    static_cast<double>(points[static_cast<size_t>(run - 1)].m_y)};
        }
    }
    if (best == 0) return 0;
    if (segB.x < segA.x) std::swap(segA, segB);
    start = segA;
    end = segB;
    return best;
}

double SquaredLength(const SMapNamePoint& a, const SMapNamePoint& b) {
    return (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
}

}  // namespace

SMapNameStats CollectMapNameStats(const SMapNameGroup& group) {
    SMapNameStats stats;
    const std::vector<int32_t>& table = *group.m_table;
    // Slot 0 is skipped, so province id 0 never adds pixels, whatever key its slot holds.
    for (size_t id = 1; id < table.size(); ++id) {
        if (table[id] != group.m_key) continue;
        const CProvinceTemplate* province = group.m_map->GetProvinceTemplate(static_cast<int32_t>(id));
        if (!province) continue;
        // The box is clipped to the bitmap, with x1 and y1 exclusive, so the loops below stay
        // inside it even if a box reaches over the edge.
        const int32_t x0 = std::max(0, province->GetBoxX()), y0 = std::max(0, province->GetBoxY());
        const int32_t x1 = std::min(group.m_width, province->GetBoxX() + province->GetBoxWidth());
        const int32_t y1 = std::min(group.m_height, province->GetBoxY() + province->GetBoxHeight());
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                // Boxes of neighbouring provinces can overlap, so each pixel is checked against
                // its real owner before it is counted.
                if (group.m_map->GetProvinceTemplateAt(CPoint(x, y)) != province) continue;
                // The first pixel seeds the box. Starting from the default zeros would hold minX
                // and minY at 0 for a group far from the origin.
                if (stats.n == 0) {
                    stats.minX = stats.maxX = x;
                    stats.minY = stats.maxY = y;
                }
                ++stats.n;
                stats.sx += x;
                stats.sy += y;
                // One factor is widened before the multiplication: 50000 times 50000 is
                // 2,500,000,000, which no longer fits a signed 32-bit integer.
                stats.sxy += static_cast<int64_t>(x) * y;
                stats.sxx += static_cast<int64_t>(x) * x;
                stats.syy += static_cast<int64_t>(y) * y;
                stats.minX = std::min(stats.minX, x);
                stats.maxX = std::max(stats.maxX, x);
                stats.minY = std::min(stats.minY, y);
                stats.maxY = std::max(stats.maxY, y);
            }
        }
    }
    return stats;
}

void RasteriseMapNameLine(const SMapNamePoint& a, const SMapNamePoint& b, int32_t maxPoints,
                          std::vector<CPoint>& out) {
    out.clear();
    int32_t x0 = static_cast<int32_t>(a.x), y0 = static_cast<int32_t>(a.y);
    int32_t x1 = static_cast<int32_t>(b.x), y1 = static_cast<int32_t>(b.y);
    const bool alongX = std::abs(x1 - x0) >= std::abs(y1 - y0);
    // Walk from the end with the smaller coordinate on the major axis.
    if ((alongX && x1 < x0) || (!alongX && y1 < y0)) {
        // Both coordinates are swapped together, so the ends stay whole points and major below
        // cannot be negative. A line given from b to a therefore yields the same points as one
        // from a to b.
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int32_t major = alongX ? x1 - x0 : y1 - y0;
    const int32_t minor = alongX ? std::abs(y1 - y0) : std::abs(x1 - x0);
    const int32_t minorStep = alongX ? (y1 >= y0 ? 1 : -1) : (x1 >= x0 ? 1 : -1);
    int32_t x = x0, y = y0, error = 0;
    for (int32_t i = 0; i <= major && static_cast<int32_t>(out.size()) < maxPoints; ++i) {
        out.emplace_back(x, y);
        error += minor;
        // For (0,0) to (4,2), major is 4 and minor 2. The error reaches 2 after the first point,
        // so y steps and the error drops to -2; the points are (0,0), (1,1), (2,1), (3,2), (4,2).
        // The test of major keeps a single-point line from stepping, as 0 >= 0 would hold.
        if (2 * error >= major && major > 0) {
            if (alongX)
                y += minorStep;
            else
                x += minorStep;
            error -= major;
        }
        if (alongX)
            ++x;
        else
            ++y;
    }
}

int32_t FindLongestRun(std::vector<CPoint>& points, const SMapNameGroup& group, int32_t targetX,
                       int32_t targetY) {
    // Trim to the group's own pixels at both ends.
    size_t first = points.size(), last = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!IsGroupPoint(group, points[i])) continue;
        if (first == points.size()) first = i;
        last = i;
    }
    // Without any group point the line stays whole (its water and lakes may still form a run).
    if (first < points.size()) {
        // The tail goes first, because erasing the front would shift the index held in last.
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(last + 1), points.end());
        points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(first));
    }

    size_t bestStart = 0;
    int32_t best = 0;
    int64_t bestDistance = 0;
    const int32_t count = static_cast<int32_t>(points.size());
    for (int32_t i = 0; i < count;) {
        if (!IsInsidePoint(group, points[static_cast<size_t>(i)])) {
            ++i;
            continue;
        }
        const int32_t start = i;
        int64_t distance = INT64_MAX;
        while (i < count && IsInsidePoint(group, points[static_cast<size_t>(i)])) {
            // A run's distance is that of its nearest point. Without a target it stays at
            // INT64_MAX and is not used in the choice.
            if (targetX >= 0)
                distance =
                    std::min(distance, SquaredDistance(points[static_cast<size_t>(i)], targetX, targetY));
            ++i;
        }
        const int32_t run = i - start;
        bool better = false;
        // The first run found is taken without weights, since bestDistance holds no real distance
        // until then.
        if (targetX < 0 || best == 0) {
            better = run > best;
        } else {
            // The bonus goes to whichever run is nearer, and to neither at equal distance. A
            // nearer run of 11 counts as 15 (15.4 truncated), so it beats a farther best of 14 but
            // not one of 15.
            const double f1 = distance < bestDistance ? NEARER_BONUS : 1.0;
            const double f2 = bestDistance < distance ? NEARER_BONUS : 1.0;
            better = static_cast<int64_t>(run * f1) > static_cast<int64_t>(best * f2);
        }
        if (better) {
            best = run;
            bestStart = static_cast<size_t>(start);
            bestDistance = distance;
        }
    }
    // With bestStart 3 and best 2, p0 p1 p2 p3 p4 becomes p3 p4 p0 p1 p2. The vector is not cut to
    // the run, so callers must use the returned length and not points.size().
    if (best > 0 && bestStart > 0)
        std::rotate(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(bestStart),
                    points.begin() + static_cast<std::ptrdiff_t>(bestStart) + best);
    return best;
}

bool FitMapNameSegment(const SMapNameGroup& group, const SMapNameStats& stats, SMapNamePoint& start,
                       SMapNamePoint& end) {
    if (stats.n <= 0) return false;
    const double n = static_cast<double>(stats.n);
    const double sx = static_cast<double>(stats.sx), sy = static_cast<double>(stats.sy);
    const double meanX = sx / n, meanY = sy / n;
    // This numerator serves both slopes; they differ in the denominator. Pixels (0,0) and (2,1)
    // give c = 2 * 2 - 2 * 1 = 2 and denomX = 2 * 4 - 2 * 2 = 4, so y on x has slope 0.5.
    const double c = n * static_cast<double>(stats.sxy) - sx * sy;
    // The least-squares denominators are n·Σx² − (Σx)² and n·Σy² − (Σy)² (n² times the variance); each is
    // zero exactly when every pixel shares one column (one row), and that family has no line then.
    const double denomX = n * static_cast<double>(stats.sxx) - sx * sx;
    const double denomY = n * static_cast<double>(stats.syy) - sy * sy;
    SMapNamePoint s1, e1, s2, e2;
    int32_t run1 = 0, run2 = 0;
    // The box test is exact, while the denominator comes from rounded doubles, so both must hold
    // before the division.
    if (stats.minX != stats.maxX && denomX > 0.0) {
        const double a = c / denomX, b = meanY - a * meanX;
        run1 = FitFamily(group, {static_cast<double>(stats.minX), a * stats.minX + b},
                         {static_cast<double>(stats.maxX), a * stats.maxX + b}, s1, e1);
    }
    if (stats.minY != stats.maxY && denomY > 0.0) {
        // Here x is a function of y, which also handles a group one column wide, where the first
        // family has no line.
        const double a = c / denomY, b = meanX - a * meanY;
        run2 = FitFamily(group, {a * stats.minY + b, static_cast<double>(stats.minY)},
                         {a * stats.maxY + b, static_cast<double>(stats.maxY)}, s2, e2);
    }
    const double l1 = run1 > 0 ? SquaredLength(s1, e1) : 0.0;
    const double l2 = run2 > 0 ? SquaredLength(s2, e2) : 0.0;
    // The bias applies to squared lengths, so it asks for about 1.095 times the length: against
    // 100 pixels in family 1, family 2 needs roughly 109.5. It also wins outright when family 1
    // found no run.
    if (run2 > 0 && (run1 == 0 || l2 >= FAMILY_BIAS * l1)) {
        start = s2;
        end = e2;
        // A run of one pixel has equal ends and length 0, so the answer is false although start
        // and end were written.
        return l2 > 0.0;
    }
    if (run1 == 0) return false;
    start = s1;
    end = e1;
    return l1 > 0.0;
}
