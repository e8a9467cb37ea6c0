// CMap: the province colour table, the province grid, bounding boxes and picking.
#include <cmath>
#include <ostream>
#include <vector>

#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/fieldreader.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/tarnbitmap.h"
#include "source/map/map.h"
#include "source/map/provincetemplate.h"

namespace {

// Turns the province bitmap into lookup tables and answers which province lies under a map pixel
// or a screen point. ReadDefinitions fills the colour table and its hash, BuildProvinceGrid uses
// both to give pixels their ids, and ComputeBoundingBoxes hands the grid's pixels to the province
// templates, so they must run in that order. The lookups by coordinate check their bounds against
// the bitmap and give -1 or null outside it. The picking functions turn a screen point into a ray
// through the camera and follow it to the plane y = 0 or to the terrain; PickProvince then looks
// the pixel up in the grid.
const char* const SOURCE = "map";

// Inverts a 4x4 matrix by Gauss-Jordan elimination with partial pivoting; false when it is singular.
bool Invert(const float (&in)[4][4], double (&out)[4][4]) {
    // The left half starts as the input and the right half as the identity. The row operations
    // that turn the left half into the identity turn the right half into the inverse.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = in[r][c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            // The largest entry left in the column becomes the pivot, which keeps the division
            // below away from small numbers and their rounding errors.
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        }
        // No usable pivot means the matrix is singular; out has not been written at this point.
        if (std::fabs(a[pivot][c]) < 1e-12) return false;
        if (pivot != c) {
            for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
        }
        const double scale = 1.0 / a[c][c];
        for (int k = 0; k < 8; ++k) a[c][k] *= scale;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            // Copied first, because the loop overwrites a[r][c] itself when k reaches c.
            const double factor = a[r][c];
            for (int k = 0; k < 8; ++k) a[r][k] -= factor * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) out[r][c] = a[r][c + 4];
    }
    return true;
}

// A float as an integer pixel coordinate, truncated toward zero; false for values no pixel can have
// (NaN, infinities, beyond the int32 range), which must not reach an integer conversion.
bool ToPixel(float value, int32_t& pixel) {
    // The limits lie just inside the int32 range, so the cast below is defined. On false, pixel
    // keeps whatever it held, so callers must test the result before using it.
    if (!std::isfinite(value) || value <= -2.0e9f || value >= 2.0e9f) return false;
    pixel = static_cast<int32_t>(value);
    return true;
}

// True for a 24-bit province bitmap whose rows were read: the only kind the map can look at.
bool HasProvincePixels(const CTarnBitmap* bitmap) {
    return bitmap && bitmap->GetBitsPerPixel() == 24 && bitmap->HasPixelData();
}

}  // namespace

// --- Colour table ---

void CMap::ReadDefinitions() {
    // Ids without a valid record keep colour 0. The buckets are emptied too, so reading the
    // definitions again does not list an id from the earlier read.
    m_colourTable.assign(static_cast<size_t>(m_maxProvinces) + 1, 0);
    for (CList<int32_t>& bucket : m_colourHash) bucket.Clear();
    CDiscFile file(m_definitionsPath, CFile::MODE_TEXT, false, "");
    CFieldReader reader(file);
    int32_t id = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t records = 0;
    for (; records < m_maxProvinces; ++records) {
        bool anyField = reader.ReadInt(id);
        // The read stands to the left of || so that it happens even when an earlier field was
        // found; the other way round, short-circuiting would skip the remaining fields.
        anyField = reader.ReadInt(red) || anyField;
        anyField = reader.ReadInt(green) || anyField;
        anyField = reader.ReadInt(blue) || anyField;
        // Past the end of the file a record would only repeat the last one.
        if (!anyField) break;
        // Drops whatever follows the four numbers on the line. When the reader already stands at a
        // line start, skipping would lose the next record.
        if (!reader.IsAtLineStart() && !reader.IsAtEnd()) reader.SkipLines(1);
        // A skipped record still counts in records, so the message after the loop reports records
        // read, not provinces accepted.
        if (id < 0 || id >= m_maxProvinces) continue;
        if (red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Province " << id << " in " << m_definitionsPath
                << " has a colour component outside 0..255; skipped." << std::endl;
            continue;
        }
        // Red 10, green 20 and blue 30 give 655360 + 5120 + 30 = 660510, and the id goes into
        // bucket 60 % COLOUR_BUCKETS. If an id comes twice, the later colour wins; the older
        // bucket entry does no harm, since lookups compare the full colour.
        m_colourTable[id] = red * 65536 + green * 256 + blue;
        m_colourHash[(red + green + blue) % COLOUR_BUCKETS].AddTail(id);
    }
    if (records < m_maxProvinces) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Definitions file " << m_definitionsPath << " ends after " << records << " of "
            << m_maxProvinces << " records." << std::endl;
    }
}

int32_t CMap::GetProvinceColour(int32_t id) const {
    if (id < 0 || static_cast<size_t>(id) >= m_colourTable.size()) return 0;
    return m_colourTable[id];
}

const CList<int32_t>& CMap::GetColourBucket(int32_t bucket) const {
    // The function returns a reference, so a bad bucket index needs a list that outlives the call.
    static const CList<int32_t> empty;
    if (bucket < 0 || bucket >= COLOUR_BUCKETS) return empty;
    return m_colourHash[bucket];
}

// --- Province bitmap and grid ---

// A province bitmap whose rows were not read (a cut file, a header alone) gives the map no pixels and
// so no size: its header must not size the grid and the pixel tables.
int32_t CMap::GetBitmapWidth() const {
    return HasProvincePixels(m_provinceBitmap) ? m_provinceBitmap->GetWidth() : 0;
}

int32_t CMap::GetBitmapHeight() const {
    return HasProvincePixels(m_provinceBitmap) ? m_provinceBitmap->GetHeight() : 0;
}

void CMap::BuildProvinceGrid() {
    const int32_t width = GetBitmapWidth();
    const int32_t height = GetBitmapHeight();
    // -1 means no province. Pixels that the loops below do not reach keep this value.
    m_provinceGrid.assign(static_cast<size_t>(width) * static_cast<size_t>(height), -1);
    // Only a 24-bit bitmap whose rows were read can be looked at; anything else leaves no province.
    if (!HasProvincePixels(m_provinceBitmap)) return;
    const uint8_t* pixels = m_provinceBitmap->GetPixels();
    // Rows are stepped by the bitmap's own row size rather than by width * 3, so padding at the
    // end of a row is passed over.
    const int64_t stride = m_provinceBitmap->GetRowSize();
    const int64_t bufferSize = m_provinceBitmap->GetPixelBufferSize();
    // The last colour and its id: neighbouring pixels nearly always share a colour, so most pixels
    // skip the bucket walk (the answer is the one the walk would give).
    int32_t lastColour = -1;
    // No pixel colour is negative, so the first pixel never matches lastColour and this starting
    // id never reaches the grid.
    int16_t lastId = -1;
    for (int32_t y = 0; y < height; ++y) {
        const int64_t rowStart = y * stride;
        // A row that does not fit whole into the buffer ends the scan, and it and the rows after
        // it stay at -1.
        if (rowStart + int64_t(width) * 3 > bufferSize) break;
        const uint8_t* row = pixels + rowStart;
        int16_t* gridRow = m_provinceGrid.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; ++x) {
            // The bytes of a pixel lie in the order blue, green, red.
            const int32_t blue = row[x * 3];
            const int32_t green = row[x * 3 + 1];
            const int32_t red = row[x * 3 + 2];
            const int32_t colour = red * 65536 + green * 256 + blue;
            if (colour == lastColour) {
                gridRow[x] = lastId;
                continue;
            }
            // 0 marks a colour that no definition has, which ComputeBoundingBoxes logs. Pure black
            // and pure white are no province at all and get -1.
            int16_t id = 0;
            if (colour == 0 || colour == 0xFFFFFF) {
                id = -1;
            } else {
                // The bucket formula must stay the same as in ReadDefinitions. Different colours
                // can share a bucket, as (10, 20, 30) and (30, 20, 10) both sum to 60, so the full
                // colour decides.
                for (const int32_t candidate : m_colourHash[(red + green + blue) % COLOUR_BUCKETS]) {
                    if (m_colourTable[candidate] == colour) {
                        id = static_cast<int16_t>(candidate);
                        break;
                    }
                }
            }
            gridRow[x] = id;
            lastColour = colour;
            lastId = id;
        }
    }
}

// Gives each template its pixels and notes the template of each pixel for GetProvinceTemplateAt.
// The grid must have been built for the current bitmap; if its size differs, no pixels are handed
// out.
void CMap::ComputeBoundingBoxes() {
    const int32_t width = GetBitmapWidth();
    const int32_t height = GetBitmapHeight();
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The table made by the initialisation is already null everywhere; only a missing one is made.
    if (m_pixelTemplates.size() != pixelCount) m_pixelTemplates.assign(pixelCount, nullptr);
    std::vector<bool> seen(m_templates.size(), false);
    if (m_provinceGrid.size() == pixelCount) {
        // Pixel counts first, so that every pixel list is allocated once.
        std::vector<size_t> counts(m_templates.size(), 0);
        for (const int16_t id : m_provinceGrid) {
            if (id >= 0 && static_cast<size_t>(id) < counts.size()) ++counts[id];
        }
        for (size_t id = 0; id < m_templates.size(); ++id) m_templates[id]->ReservePixels(counts[id]);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const size_t index =
                    static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width);
                const int32_t id = m_provinceGrid[index];
                if (id == -1) continue;
                // Pixels of an unknown colour are logged but not skipped: they go on to template 0
                // when there is one.
                if (id == 0) {
                    Log(SOURCE, __LINE__, LOGCAT_SETUP)
                        << "pixel: " << x << ", " << y << " ( flipped y: " << (height - y) << " ) "
                        << " has no province assigned." << std::endl;
                }
                if (static_cast<size_t>(id) >= m_templates.size()) continue;
                CProvinceTemplate* provinceTemplate = m_templates[id];
                // The flag is true only for the first pixel a template receives in this run.
                provinceTemplate->AddPixel(CPoint(x, y), !seen[id]);
                seen[id] = true;
                m_pixelTemplates[index] = provinceTemplate;
            }
        }
    }
    for (size_t id = 0; id < m_templates.size(); ++id) {
        const CProvinceTemplate* t = m_templates[id];
        Log(SOURCE, __LINE__, LOGCAT_SETUP) << "Bounding Box of " << id << " => (" << t->GetBoxX() << ","
                                            << t->GetBoxY() << ") - (" << (t->GetBoxX() + t->GetBoxWidth())
                                            << "," << (t->GetBoxY() + t->GetBoxHeight()) << ")" << std::endl;
    }
}

// Gives -1 outside the bitmap, before the grid is built and on pixels without a province; 0 means
// a colour without a definition.
int32_t CMap::GetProvinceIdAt(int32_t x, int32_t y) const {
    const int32_t width = GetBitmapWidth();
    if (x < 0 || y < 0 || x >= width || y >= GetBitmapHeight()) return -1;
    const size_t index = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width);
    return index < m_provinceGrid.size() ? m_provinceGrid[index] : -1;
}

// Reads the bitmap itself, so it needs neither the grid nor the colour table and also returns
// colours that no province has. Without usable pixels the width is 0, so the first test returns
// before the bitmap is dereferenced.
int32_t CMap::GetProvinceColourAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= GetBitmapWidth() || y >= GetBitmapHeight()) return -1;
    if (m_provinceBitmap->GetBitsPerPixel() != 24) return -1;
    const int64_t offset = int64_t(x) * 3 + int64_t(y) * m_provinceBitmap->GetRowSize();
    if (offset + 3 > m_provinceBitmap->GetPixelBufferSize()) return -1;
    const uint8_t* pixel = m_provinceBitmap->GetPixels() + offset;
    const int32_t colour = pixel[2] * 65536 + pixel[1] * 256 + pixel[0];
    return colour == 0 || colour == 0xFFFFFF ? -1 : colour;
}

CProvinceTemplate* CMap::GetProvinceTemplateAt(const CPoint& point) const {
    const int32_t width = GetBitmapWidth();
    if (point.m_x < 0 || point.m_y < 0 || point.m_x >= width || point.m_y >= GetBitmapHeight())
        return nullptr;
    const size_t index =
        static_cast<size_t>(point.m_x) + static_cast<size_t>(point.m_y) * static_cast<size_t>(width);
    return index < m_pixelTemplates.size() ? m_pixelTemplates[index] : nullptr;
}

// --- Picking ---

SWorldPoint CMap::ScreenToMap(const CPoint& screenPoint, const SMapCamera* camera, SWorldPoint* rayOrigin,
                              bool wrap) const {
    SWorldPoint result;
    if (!camera || camera->m_viewportWidth <= 0 || camera->m_viewportHeight <= 0) return result;
    double inverse[4][4];
    // On this early return rayOrigin is left unwritten.
    if (!Invert(camera->m_view, inverse)) return result;
    // Maps the pixel to -1..1 and undoes the projection's scale, giving a view-space point at
    // depth 1. In a viewport 800 wide, x = 600 gives 2 * 600 / 800 - 1 = 0.5 before the division.
    // The y term is negated because screen rows count downwards.
    const float ndcX = (2.0f * screenPoint.m_x / camera->m_viewportWidth - 1.0f) / camera->m_projection[0][0];
    const float ndcY =
        -(2.0f * screenPoint.m_y / camera->m_viewportHeight - 1.0f) / camera->m_projection[1][1];
    float direction[3];
    for (int k = 0; k < 3; ++k) {
        // The matrices act on row vectors: rows 0 to 2 of the inverse view are the camera's axes
        // in the world and row 3 is its position.
        direction[k] = static_cast<float>(ndcX * inverse[0][k] + ndcY * inverse[1][k] + inverse[2][k]);
    }
    const float length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    if (length > 0.0f) {
        for (float& component : direction) component /= length;
    }
    SWorldPoint origin;
    origin.m_x = static_cast<float>(inverse[3][0]);
    origin.m_y = static_cast<float>(inverse[3][1]);
    origin.m_z = static_cast<float>(inverse[3][2]);
    if (rayOrigin) *rayOrigin = origin;
    // The fixed distance used when the ray runs nearly level or meets the plane only behind the
    // camera.
    float t = 6000.0f;
    if (std::fabs(direction[1]) >= 0.001f) {
        // Solves origin.y + t * direction.y = 0. From height 300 with a direction y of -0.6, t is
        // 500.
        t = -origin.m_y / direction[1];
        if (t < 0.0f) t = 6000.0f;
    }
    result.m_x = origin.m_x + t * direction[0];
    result.m_z = origin.m_z + t * direction[2];
    // Shifts by one map size at the most: on a map 2048 wide, x = -10 becomes 2038.
    if (wrap) {
        const float width = static_cast<float>(GetBitmapWidth());
        const float height = static_cast<float>(GetBitmapHeight());
        if (result.m_x < 0.0f)
            result.m_x += width;
        else if (result.m_x >= width)
            result.m_x -= width;
        if (result.m_z < 0.0f)
            result.m_z += height;
        else if (result.m_z >= height)
            result.m_z -= height;
    }
    return result;
}

// Follows the ray over the map pixel by pixel and returns the first pixel whose terrain reaches up
// to the ray. If none does, or the points cannot be pixels, the plane point is the answer.
SWorldPoint CMap::ScreenToTerrain(const CPoint& screenPoint, const SMapCamera* camera) const {
    if (!camera) return SWorldPoint();
    SWorldPoint origin;
    // Not wrapped, because a wrapped end point would send the line across the map in the wrong
    // direction.
    const SWorldPoint plane = ScreenToMap(screenPoint, camera, &origin, false);
    int32_t x0, z0, x1, z1;
    if (!ToPixel(origin.m_x, x0) || !ToPixel(origin.m_z, z0) || !ToPixel(plane.m_x, x1) ||
        !ToPixel(plane.m_z, z1)) {
        return plane;
    }
    const int32_t width = GetBitmapWidth();
    const int32_t height = GetBitmapHeight();
    // Bounds the walk when the plane point is very far away. Without a bitmap it is 0 and the line
    // stays empty.
    const size_t limit = static_cast<size_t>(5) * static_cast<size_t>(width > height ? width : height);
    // Bresenham's line from the ray origin's pixel to the plane point's, at most `limit` pixels.
    std::vector<CPoint> line;
    {
        int64_t x = x0, z = z0;
        // 64-bit, since two coordinates can lie about 4e9 apart. dz is kept negative, so error
        // starts as the difference of the two lengths. From (0, 0) to (3, 1) the line is (0, 0),
        // (1, 0), (2, 1), (3, 1).
        const int64_t dx = std::llabs(int64_t(x1) - x0), dz = -std::llabs(int64_t(z1) - z0);
        const int64_t sx = x0 < x1 ? 1 : -1, sz = z0 < z1 ? 1 : -1;
        int64_t error = dx + dz;
        while (line.size() < limit) {
            line.emplace_back(static_cast<int32_t>(x), static_cast<int32_t>(z));
            if (x == x1 && z == z1) break;
            const int64_t e2 = 2 * error;
            if (e2 >= dz) {
                error += dz;
                x += sx;
            }
            if (e2 <= dx) {
                error += dx;
                z += sz;
            }
        }
    }
    // Past this test front() and back() are valid and n is not 0.
    if (line.empty()) return plane;
    auto squared = [&origin](const CPoint& p) {
        const double dx = p.m_x - double(origin.m_x), dz = p.m_y - double(origin.m_z);
        return dx * dx + dz * dz;
    };
    const bool fromFirst = squared(line.front()) <= squared(line.back());
    const float n = static_cast<float>(line.size());
    // The ray's drop per pixel: from height 100 to 0 over 50 pixels it is 2.
    const float fall = (origin.m_y - plane.m_y) / n;
    float rayHeight = origin.m_y;
    for (size_t k = 0; k < line.size(); ++k) {
        const CPoint& p = fromFirst ? line[k] : line[line.size() - 1 - k];
        // Pixels outside the map have no terrain to test, but the ray still drops over them, so a
        // camera standing beyond the edge works.
        if (p.m_x >= 0 && p.m_y >= 0 && p.m_x < width && p.m_y < height) {
            const float terrainHeight = GetHeightAt(p);
            if (terrainHeight >= rayHeight) {
                SWorldPoint hit;
                hit.m_x = static_cast<float>(p.m_x);
                hit.m_y = terrainHeight;
                hit.m_z = static_cast<float>(p.m_y);
                return hit;
            }
        }
        rayHeight -= fall;
    }
    return plane;
}

CPoint CMap::ScreenToMapPixel(const CPoint& screenPoint, const SMapCamera* camera) const {
    if (!camera) return CPoint(0, 0);
    const SWorldPoint plane = ScreenToMap(screenPoint, camera, nullptr, false);
    int32_t x, y;
    // Adding 0.5 before truncation rounds to the nearest pixel: 12.6 becomes 13 and 12.4 becomes
    // 12.
    if (!ToPixel(plane.m_x + 0.5f, x) || !ToPixel(plane.m_z + 0.5f, y)) return CPoint(0, 0);
    const int32_t width = GetBitmapWidth();
    const int32_t height = GetBitmapHeight();
    if (x < 0)
        x += width;
    else if (x >= width)
        x -= width;
    if (y < 0)
        y += height;
    else if (y >= height)
        y -= height;
    // A coordinate still negative after the single shift lay more than one map size away.
    if (x < 0 || y < 0) return CPoint(0, 0);
    return CPoint(x, y);
}

// Does not wrap, so a point beyond the map's edge gives -1, as does a pixel without a province.
int32_t CMap::PickProvince(const CPoint& screenPoint, const SMapCamera* camera, bool onRelief) const {
    if (!camera) return -1;
    const SWorldPoint point =
        onRelief ? ScreenToTerrain(screenPoint, camera) : ScreenToMap(screenPoint, camera, nullptr, false);
    int32_t x, y;
    if (!ToPixel(point.m_x, x) || !ToPixel(point.m_z, y)) return -1;
    return GetProvinceIdAt(x, y);
}
