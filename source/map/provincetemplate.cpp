// CProvinceTemplate: the static map data of one province id.
#include "source/map/provincetemplate.h"

#include <cstdlib>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/map/map.h"
#include "source/map/terrain.h"
#include "source/map/terraindefinition.h"

namespace {
// Handed to Log with the line number to name where a message comes from.
const char* const SOURCE = "provincetemplate";
}  // namespace

CProvinceTemplate::CProvinceTemplate(int32_t id, int32_t colour) : m_colour(colour), m_id(id) {
    // Without a current map m_land keeps its default of true. It must be settled before the name
    // is chosen: with a sea start of 1000, id 999 is named from "PROV999", while id 1000 takes the
    // one name that sea provinces share.
    if (const CMap* map = CMap::GetCurrent()) m_land = id < map->GetSeaStart();
    m_name = m_land ? LocalizeKey("PROV" + std::to_string(id)) : LocalizeKey("SEA");
}

CProvinceTemplate::~CProvinceTemplate() = default;

void CProvinceTemplate::AddAdjacency(const CAdjacency& adjacency) {
    // The first record for a neighbour wins. This keeps the index found by GetNeighbourIndex
    // unambiguous. A record added after BuildPaths has no path until the paths are built again.
    if (HasNeighbour(adjacency.m_neighbour)) return;
    m_adjacencies.push_back(adjacency);
}

bool CProvinceTemplate::HasNeighbour(int32_t id) const { return GetNeighbourIndex(id) >= 0; }

int32_t CProvinceTemplate::GetNeighbourIndex(int32_t id) const {
    for (size_t j = 0; j < m_adjacencies.size(); ++j) {
        if (m_adjacencies[j].m_neighbour == id) return static_cast<int32_t>(j);
    }
    return -1;
}

int32_t CProvinceTemplate::GetNeighbour(int32_t index) const {
    // The 0 returned for a bad index looks the same as a link to province 0, so callers that must
    // tell them apart check the index first.
    if (index < 0 || index >= GetAdjacencyCount()) return 0;
    return m_adjacencies[index].m_neighbour;
}

// Leaves cost and path as they are. BuildPaths turns only TYPE_LAND into a river border, so
// another type set before it survives, and a type set after it overwrites the river mark.
void CProvinceTemplate::SetAdjacencyTypeAndThrough(int32_t index, int32_t type, int32_t through) {
    if (index < 0 || index >= GetAdjacencyCount()) return;
    m_adjacencies[index].m_type = type;
    m_adjacencies[index].m_through = through;
}

// The cost is filled by BuildPaths and holds for one direction: it counts the start pixel but not
// the neighbour's unit point, so the way back can cost something else.
CFixedPoint CProvinceTemplate::GetCost(int32_t index) const {
    if (index < 0 || index >= GetAdjacencyCount()) return CFixedPoint();
    return m_adjacencies[index].m_cost;
}

// The first pixel must come with `first` set; otherwise the box grows from (0, 0) and covers
// ground outside the province. The flag resets the box only, not the pixels already listed.
void CProvinceTemplate::AddPixel(const CPoint& pixel, bool first) {
    if (first) {
        m_box[0] = pixel.m_x;
        m_box[1] = pixel.m_y;
        m_box[2] = 1;
        m_box[3] = 1;
    } else {
        // Moving the left or top edge must widen the box by the same amount to keep the far edge
        // in place. Box (10, 5, 1, 1) with pixel (7, 8) becomes (7, 5, 4, 4).
        if (pixel.m_x < m_box[0]) {
            m_box[2] += m_box[0] - pixel.m_x;
            m_box[0] = pixel.m_x;
        } else if (pixel.m_x >= m_box[0] + m_box[2]) {
            m_box[2] = pixel.m_x - m_box[0] + 1;
        }
        if (pixel.m_y < m_box[1]) {
            m_box[3] += m_box[1] - pixel.m_y;
            m_box[1] = pixel.m_y;
        } else if (pixel.m_y >= m_box[1] + m_box[3]) {
            m_box[3] = pixel.m_y - m_box[1] + 1;
        }
    }
    m_pixels.push_back(pixel);
}

// Run once for a filled pixel list, before ReleasePixels: it rewrites the pixels relative to the
// corner, so a second run would average relative positions and lose the place on the map.
void CProvinceTemplate::ComputeCentre() {
    m_unitPoint = CPoint(0, 0);
    m_innerPoint = CPoint(0, 0);
    m_corner = CPoint(10000, 10000);
    int32_t best = 200000;
    if (!m_pixels.empty()) {
        // Sums in 64 bits: a large province on a large map would overflow 32.
        int64_t sumX = 0;
        int64_t sumY = 0;
        for (const CPoint& pixel : m_pixels) {
            if (pixel.m_x < m_corner.m_x) m_corner.m_x = pixel.m_x;
            if (pixel.m_y < m_corner.m_y) m_corner.m_y = pixel.m_y;
            sumX += pixel.m_x;
            sumY += pixel.m_y;
        }
        // The division drops the fraction: x values 3, 4 and 4 give 3. The mean of a bent or split
        // province can lie outside it, which BuildPaths logs.
        const int64_t count = static_cast<int64_t>(m_pixels.size());
        m_unitPoint = CPoint(static_cast<int32_t>(sumX / count), static_cast<int32_t>(sumY / count));
    }
    // A second pass, because the corner is final only after the first has seen all pixels.
    for (CPoint& pixel : m_pixels) {
        pixel = CPoint(pixel.m_x - m_corner.m_x, pixel.m_y - m_corner.m_y);
        const int32_t d = std::abs(pixel.m_x) + std::abs(pixel.m_y);
        if (d < best) {
            m_innerPoint = CPoint(m_unitPoint.m_x + pixel.m_x, m_unitPoint.m_y + pixel.m_y);
            best = d;
        }
    }
    // A zero in either coordinate counts as having no centre. A province without pixels therefore
    // ends at (1, 1).
    if (m_unitPoint.m_x == 0 || m_unitPoint.m_y == 0) {
        m_unitPoint = CPoint(1, 1);
        m_innerPoint = CPoint(1, 1);
    }
}

// The unit points of this template and its neighbours must be computed before. Paths are kept in
// step with the adjacencies: path j belongs to record j.
void CProvinceTemplate::BuildPaths(const CMap& map) {
    m_paths.clear();
    m_paths.reserve(m_adjacencies.size());
    const int32_t width = map.GetBitmapWidth();
    auto checkUnitPoint = [&map](const CProvinceTemplate& owner) {
        const CProvinceTemplate* at = map.GetProvinceTemplateAt(owner.m_unitPoint);
        if (at && at != &owner) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "ERROR: unit point: " << owner.m_unitPoint.m_x << " " << owner.m_unitPoint.m_y
                << " of province " << owner.m_id << " lies in " << at->m_id << std::endl;
        }
    };
    // Province 0 is no place on the map: its unit point means nothing.
    if (m_land && m_id != 0) checkUnitPoint(*this);
    for (CAdjacency& adjacency : m_adjacencies) {
        // Reset so that building again does not add to the old cost. A border already turned into
        // a river stays one.
        adjacency.m_cost = CFixedPoint();
        // Added before the neighbour is looked up: an unknown neighbour leaves an empty path, and
        // later indexes still match.
        m_paths.emplace_back();
        SProvincePath& path = m_paths.back();
        const CProvinceTemplate* neighbour = map.GetProvinceTemplate(adjacency.m_neighbour);
        if (!neighbour) continue;
        if (neighbour->m_land) checkUnitPoint(*neighbour);

        CPoint p = m_unitPoint;
        const CPoint t = neighbour->m_unitPoint;
        // A straight walk needs at most |dx| + |dy| steps, a wrapping one at most a width more; the
        // cap only stops a walk that cannot reach a target outside the bitmap.
        const int64_t maxSteps = std::llabs(int64_t(p.m_x) - t.m_x) + std::llabs(int64_t(p.m_y) - t.m_y) +
                                 2 * int64_t(width > 0 ? width : 0) + 2;
        for (int64_t step = 0; p != t && step < maxSteps; ++step) {
            // Both axes move in the same step, so the walk is diagonal first and then straight:
            // (10, 10) to (13, 11) passes (11, 11) and (12, 11), and three pixels are charged.
            path.m_points.push_back(p);
            const CTerrainDefinition* definition = map.GetTerrainDefinitionAt(p);
            const CTerrain* terrain = definition ? definition->GetType() : nullptr;
            // Pixels whose palette index has no definition or type add nothing; the map reports them
            // once per index when it loads the terrain.
            if (terrain) adjacency.m_cost += terrain->GetMovementCost();
            // One river pixel on the way is enough. Other border types, such as those set
            // beforehand, are left alone.
            if (map.GetRiverValueAt(p) < 254 && adjacency.m_type == CAdjacency::TYPE_LAND) {
                adjacency.m_type = CAdjacency::TYPE_RIVER;
            }
            if (std::abs(p.m_x - t.m_x) <= width / 2 || width <= 0) {
                if (p.m_x < t.m_x)
                    ++p.m_x;
                else if (p.m_x > t.m_x)
                    --p.m_x;
            } else {
                // More than half the width apart, so the shorter way leads over the map's edge and
                // x moves away from the target. With width 2000, going from 50 to 1950 runs down
                // to 0, then 1999, where the direct branch takes over.
                p.m_x += p.m_x < t.m_x ? -1 : 1;
                // The width is added because % keeps the sign in C++: -1 would stay -1 instead of
                // becoming 1999.
                p.m_x = ((p.m_x % width) + width) % width;
            }
            if (p.m_y < t.m_y)
                ++p.m_y;
            else if (p.m_y > t.m_y)
                --p.m_y;
        }
        // The target closes the path without being charged. If both unit points coincide, it is
        // the only point and the cost is 0.
        path.m_points.push_back(t);
    }
}

void CProvinceTemplate::MarkCoastal() {
    if (m_land)
        m_coastal = true;
    else
        m_coastalSea = true;
}

bool CProvinceTemplate::IsLake() const {
    const CMap* map = CMap::GetCurrent();
    if (m_land || !map) return false;
    // One sea neighbour is enough to rule out a lake, so two inland waters that touch each other
    // are not lakes. Ids without a template are ignored.
    for (const CAdjacency& adjacency : m_adjacencies) {
        const CProvinceTemplate* neighbour = map->GetProvinceTemplate(adjacency.m_neighbour);
        if (neighbour && !neighbour->m_land) return false;
    }
    return true;
}

// Swapping with an empty temporary gives the memory back, which clear() would not do. The box and
// the computed points remain usable.
void CProvinceTemplate::ReleasePixels() { std::vector<CPoint>().swap(m_pixels); }
