// The terrain, topology, river and climate maps: bitmap access, heights, terrain lookups and climate.
#include "source/map/terrainmaps.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/file.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/tarnbitmap.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/map/provincetemplate.h"
#include "source/map/terrain.h"
#include "source/map/terraindefinition.h"

namespace {

// True when the bitmap has pixels to read.
bool HasPixels(const CTarnBitmap* bitmap) {
    // The null test comes first so that the calls after it have a bitmap to work on. The positive
    // sizes matter to callers as well: only then does clamping a coordinate give a pixel that
    // exists.
    return bitmap && bitmap->HasPixelData() && bitmap->GetPixels() && bitmap->GetWidth() > 0 &&
           bitmap->GetHeight() > 0 && bitmap->GetBytesPerPixel() > 0;
}

// Byte offset of pixel (x, y), or -1 when the pixel lies outside the bitmap or its buffer.
int64_t PixelOffset(const CTarnBitmap* bitmap, int32_t x, int32_t y) {
    if (!HasPixels(bitmap) || x < 0 || y < 0 || x >= bitmap->GetWidth() || y >= bitmap->GetHeight())
        return -1;
    // The row size is the step from one row to the next, so rows that are longer than their pixels
    // still resolve: with 1 byte per pixel and a row size of 16, pixel (5, 2) lies at 5 + 32 = 37.
    // Both products are 64-bit, so a large bitmap cannot overflow them.
    const int64_t offset =
        static_cast<int64_t>(x) * bitmap->GetBytesPerPixel() + static_cast<int64_t>(y) * bitmap->GetRowSize();
    // This covers the first byte of the pixel only; code that reads further bytes of a deeper
    // pixel from this offset needs a bound of its own.
    if (offset < 0 || offset >= bitmap->GetPixelBufferSize()) return -1;
    return offset;
}

// A coordinate clamped into 0 .. size - 1.
int32_t Clamp(int32_t value, int32_t size) {
    // The upper bound is applied before the lower one, so a size of 0 gives 0 and not -1. With
    // size 100, 150 becomes 99 and -3 becomes 0.
    if (value >= size) value = size - 1;
    if (value < 0) value = 0;
    return value;
}

// A float truncated toward zero into an int, saturating far outside the int range (and 0 for NaN), so
// that the clamping after it always sees a sensible value.
int32_t TruncateToInt(float value) {
    // NaN is the one value that differs from itself. It has to be caught before the range tests,
    // which are both false for it and would let it reach a cast with no defined result.
    if (!(value == value)) return 0;
    // The limit stays below the int32 maximum of 2147483647, which leaves GetInterpolatedHeight
    // room to add 1 to a saturated coordinate.
    if (value >= 2.0e9f) return 2000000000;
    if (value <= -2.0e9f) return -2000000000;
    return static_cast<int32_t>(value);
}

// The topology value at a pixel clamped into the bitmap (0 without pixels).
int32_t ClampedTopologyValue(const CTarnBitmap* topology, int32_t x, int32_t y) {
    if (!HasPixels(topology)) return 0;
    return GetMapByte(topology, Clamp(x, topology->GetWidth()), Clamp(y, topology->GetHeight()), 0);
}

}  // namespace

// ---- Map bitmaps ----

void LoadMapBitmap(const std::string& path, CTarnBitmap*& field) {
    // The field is cleared before the file is opened: if opening or reading throws, the caller is
    // left with null and not with a pointer to the deleted bitmap.
    delete field;
    field = nullptr;
    CDiscFile file(path, CFile::MODE_BINARY, false, "");
    field = new CTarnBitmap(file);
}

bool CheckMapBitmap(const CTarnBitmap* bitmap, const std::string& path, int32_t width, int32_t height) {
    if (!HasPixels(bitmap)) {
        Log("terrainmaps", __LINE__, LOGCAT_ERROR)
            << "Map bitmap " << path << " holds no pixels." << std::endl;
        return false;
    }
    // Depth and size are both tested before returning, so one call logs both mismatches.
    bool fits = true;
    if (bitmap->GetBitsPerPixel() != 8) {
        Log("terrainmaps", __LINE__, LOGCAT_ERROR)
            << "Map bitmap " << path << " has " << bitmap->GetBitsPerPixel() << " bits per pixel, not 8."
            << std::endl;
        fits = false;
    }
    // CountTerrainPixels uses one (x, y) for the province grid and the terrain bitmap alike, which
    // only matches up when the sizes are equal.
    if (bitmap->GetWidth() != width || bitmap->GetHeight() != height) {
        Log("terrainmaps", __LINE__, LOGCAT_ERROR)
            << "Map bitmap " << path << " is " << bitmap->GetWidth() << " x " << bitmap->GetHeight()
            << " pixels, the province bitmap " << width << " x " << height << "." << std::endl;
        fits = false;
    }
    return fits;
}

// The fallback lets each map choose its own meaning for "outside": 255 for rivers, 0 for terrain
// and topology.
int32_t GetMapByte(const CTarnBitmap* bitmap, int32_t x, int32_t y, int32_t fallback) {
    const int64_t offset = PixelOffset(bitmap, x, y);
    if (offset < 0) return fallback;
    return bitmap->GetPixels()[offset];
}

// ---- Heights ----

float GetHeightAt(const CTarnBitmap* topology, int32_t x, int32_t y) {
    return static_cast<float>(ClampedTopologyValue(topology, x, y)) * HEIGHT_SCALE;
}

float GetHeightAtPosition(const CTarnBitmap* topology, float x, float z, bool atLeastSeaLevel) {
    // Adding 0.5 before the truncation rounds a non-negative coordinate to the nearest pixel: 10.4
    // gives 10 and 10.6 gives 11.
    const float height = GetHeightAt(topology, TruncateToInt(x + 0.5f), TruncateToInt(z + 0.5f));
    if (atLeastSeaLevel && height < SEA_LEVEL) return SEA_LEVEL;
    return height;
}

float GetInterpolatedHeight(const CTarnBitmap* topology, float x, float z) {
    // The floor is needed below zero, where truncation alone would round up: x = 0.2 gives
    // floor(-0.3) = -1. x0 and z0 stay unclamped here; only the sample lookups clamp, so column -1
    // reads column 0.
    const int32_t x0 = TruncateToInt(std::floor(x - 0.5f));
    const int32_t z0 = TruncateToInt(std::floor(z - 0.5f));
    const float v00 = static_cast<float>(ClampedTopologyValue(topology, x0, z0));
    const float v10 = static_cast<float>(ClampedTopologyValue(topology, x0 + 1, z0));
    const float v01 = static_cast<float>(ClampedTopologyValue(topology, x0, z0 + 1));
    const float v11 = static_cast<float>(ClampedTopologyValue(topology, x0 + 1, z0 + 1));
    // Measured from the sample coordinates themselves, so both weights lie in [0.5, 1.5).
    const float fx = x - static_cast<float>(x0);
    const float fz = z - static_cast<float>(z0);
    // The two columns are blended along x on each row first, then the two rows along z. The scale
    // is applied once, at the end.
    const float top = v00 + (v10 - v00) * fx;
    const float bottom = v01 + (v11 - v01) * fx;
    return (top + (bottom - top) * fz) * HEIGHT_SCALE;
}

// ---- Rivers ----

int32_t GetRiverValueAt(const CTarnBitmap* rivers, int32_t x, int32_t y) {
    // 255 is not below RIVER_NONE_START, so IsRiverValue is false for a point off the map.
    return GetMapByte(rivers, x, y, 255);
}

// ---- Terrain ----

int32_t GetTerrainIndexAt(const CTarnBitmap* terrain, int32_t x, int32_t y) {
    return GetMapByte(terrain, x, y, 0);
}

CTerrainDefinition* GetTerrainDefinitionAt(const CTarnBitmap* terrain, CTerrainDefinition* const* byPalette,
                                           int32_t x, int32_t y) {
    if (!byPalette) return nullptr;
    // The index is 0..255 and is not checked again, so the table must have all
    // TERRAIN_PALETTE_SIZE entries. A point outside the bitmap reads as index 0 and yields
    // whatever definition holds entry 0.
    return byPalette[GetTerrainIndexAt(terrain, x, y)];
}

CTerrain* GetTerrainTypeAt(const CTarnBitmap* terrain, CTerrainDefinition* const* byPalette, int32_t x,
                           int32_t y) {
    const CTerrainDefinition* definition = GetTerrainDefinitionAt(terrain, byPalette, x, y);
    return definition ? definition->GetType() : nullptr;
}

void SetTerrainAt(CTarnBitmap* terrain, int32_t x, int32_t y, const CTerrainDefinition* definition) {
    if (!definition) return;
    // PixelOffset also returns -1 for a null bitmap, so the write below is reached only with a
    // pixel buffer.
    const int64_t offset = PixelOffset(terrain, x, y);
    if (offset < 0) return;
    terrain->GetPixels()[offset] = static_cast<uint8_t>(definition->GetIndex() & 0xFF);
}

int32_t CheckTerrainPalette(const CTarnBitmap* terrain, CTerrainDefinition* const* byPalette,
                            const std::string& path) {
    // A result of 0 from here means that nothing was examined; absent pixels are reported by
    // CheckMapBitmap.
    if (!HasPixels(terrain) || !byPalette) return 0;
    // One flag per palette value keeps a fault shared by thousands of pixels to one log line,
    // which names the first such pixel in row order if the index is unclaimed. A definition
    // without a type that claims two used indices is logged and counted once for each.
    bool reported[TERRAIN_PALETTE_SIZE] = {};
    int32_t faults = 0;
    for (int32_t y = 0; y < terrain->GetHeight(); ++y) {
        for (int32_t x = 0; x < terrain->GetWidth(); ++x) {
            const int32_t index = GetMapByte(terrain, x, y, 0);
            if (reported[index]) continue;
            const CTerrainDefinition* definition = byPalette[index];
            if (definition && definition->GetType()) continue;
            reported[index] = true;
            ++faults;
            if (!definition) {
                Log("terrainmaps", __LINE__, LOGCAT_ERROR)
                    << "Terrain bitmap " << path << " uses palette index (" << index << ") at pixel " << x
                    << ", " << y << ", which no terrain claims." << std::endl;
            } else {
                Log("terrainmaps", __LINE__, LOGCAT_ERROR)
                    << "Terrain <" << definition->GetNameRef() << "> of palette index (" << index
                    << ") used by terrain bitmap " << path << " has no terrain type." << std::endl;
            }
        }
    }
    return faults;
}

std::vector<int32_t> CountTerrainPixels(const std::vector<int16_t>& grid, int32_t gridWidth,
                                        int32_t gridHeight, int32_t provinceId, int32_t boxX, int32_t boxY,
                                        int32_t boxWidth, int32_t boxHeight, const CTarnBitmap* terrain,
                                        CTerrainDefinition* const* byPalette, int32_t typeCount) {
    std::vector<int32_t> counts(typeCount > 0 ? static_cast<size_t>(typeCount) : 0, 0);
    // The sizes are tested for being positive before they are cast, since a negative one would
    // turn into a huge unsigned number. On unusable input the caller still gets typeCount zeros.
    if (gridWidth <= 0 || gridHeight <= 0 || !byPalette ||
        grid.size() < static_cast<size_t>(gridWidth) * static_cast<size_t>(gridHeight)) {
        return counts;
    }
    // The box clipped to the grid (64-bit ends, so that hostile sizes cannot overflow).
    const int64_t left = boxX < 0 ? 0 : boxX;
    const int64_t top = boxY < 0 ? 0 : boxY;
    // The right end comes from the unclipped boxX, so the part cut off at the left is not added
    // back: boxX = -5 with width 20 covers columns 0 to 14. A negative width leaves the loop
    // empty.
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(boxX) + boxWidth, gridWidth);
    const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(boxY) + boxHeight, gridHeight);
    for (int64_t y = top; y < bottom; ++y) {
        for (int64_t x = left; x < right; ++x) {
            // The box may also contain pixels of neighbouring provinces; they are dropped before
            // the costlier terrain lookup.
            if (grid[static_cast<size_t>(x + y * gridWidth)] != provinceId) continue;
            const CTerrain* type =
                GetTerrainTypeAt(terrain, byPalette, static_cast<int32_t>(x), static_cast<int32_t>(y));
            if (!type) continue;
            const int32_t index = type->GetIndex();
            // A type whose index is beyond typeCount is left out silently, so the counts can add
            // up to less than the province's pixels.
            if (index >= 0 && index < typeCount) ++counts[static_cast<size_t>(index)];
        }
    }
    return counts;
}

// ---- Climate ----

namespace {

// What the climate file's handlers fill in.
struct SClimateReading {
    std::vector<SProvinceClimate> m_climate;
    int32_t m_maxProvinces;
};

// Reads one climate list: every province id in it gets the class of the statement's key, which `apply`
// sets.
void ReadClimateList(SClimateReading& reading, CParser& parser, void (*apply)(SProvinceClimate& entry)) {
    CList<int> ids;
    parser.ReadIntList(ids);
    for (int id : ids) {
        // With maxProvinces at 0 or below, every id is rejected, which matches the empty
        // m_climate. A bad id does not stop the rest of its list from being applied.
        if (id < 0 || id >= reading.m_maxProvinces) {
            Log("terrainmaps", __LINE__, LOGCAT_ERROR)
                << "Province id " << id << " in '" << parser.GetKeyToken().GetText()
                << "' is not a province in file " << parser.GetFileName() << " : " << parser.GetLineNumber()
                << std::endl;
            continue;
        }
        // Each `apply` sets a single member, so an id in both `tropical` and `mild_winter` ends up
        // with both, while a second winter list replaces the class set by the first.
        apply(reading.m_climate[static_cast<size_t>(id)]);
    }
}

}  // namespace

std::vector<SProvinceClimate> ReadClimate(CParser& parser, int32_t maxProvinces) {
    // Other keys belong to other readers of the file and are passed over.
    typedef SClimateReading R;
    typedef SProvinceClimate E;
    // The table is static and shared by all calls, so the handlers capture nothing and reach the
    // state of the current read through their argument.
    static const CKeyTable<R> KEYS(
        {{TOKEN_TROPICAL, KEY_BLOCK,
          [](R& r, CParser& p) { ReadClimateList(r, p, [](E& e) { e.m_tropical = true; }); }},
         {TOKEN_MILD_WINTER, KEY_BLOCK,
          [](R& r, CParser& p) { ReadClimateList(r, p, [](E& e) { e.m_winter = WINTER_MILD; }); }},
         {TOKEN_NORMAL_WINTER, KEY_BLOCK,
          [](R& r, CParser& p) { ReadClimateList(r, p, [](E& e) { e.m_winter = WINTER_NORMAL; }); }},
         {TOKEN_SEVERE_WINTER, KEY_BLOCK,
          [](R& r, CParser& p) { ReadClimateList(r, p, [](E& e) { e.m_winter = WINTER_SEVERE; }); }}},
        KEY_IGNORED);
    SClimateReading reading;
    // The entries must exist before ReadFile runs, because the handlers index into them and never
    // add any.
    reading.m_climate.resize(maxProvinces > 0 ? static_cast<size_t>(maxProvinces) : 0);
    reading.m_maxProvinces = maxProvinces;
    KEYS.ReadFile(reading, parser, "terrainmaps");
    // A member of a local object is not moved implicitly on return; without std::move the whole
    // vector would be copied.
    return std::move(reading.m_climate);
}

std::vector<SProvinceClimate> ReadClimate(const std::string& path, int32_t maxProvinces) {
    CParser parser(new CTextLexer(path), "UNNAMED_SESSION", true);
    return ReadClimate(parser, maxProvinces);
}

void ApplyClimate(const std::vector<SProvinceClimate>& climate,
                  const std::vector<CProvinceTemplate*>& templates) {
    // Both lists are indexed by province id, and the shorter one sets the limit.
    const size_t count = std::min(climate.size(), templates.size());
    for (size_t id = 0; id < count; ++id) {
        if (!templates[id]) continue;
        // Both values are written even when the file said nothing of the province, so an unlisted
        // one is set to WINTER_NONE and not tropical, whatever its template held before.
        templates[id]->SetWinter(climate[id].m_winter);
        templates[id]->SetTropical(climate[id].m_tropical);
    }
}
