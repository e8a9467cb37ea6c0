// The terrain, topology, river and climate maps: loading, height and terrain queries, and the climate file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CParser;
class CProvinceTemplate;
class CTarnBitmap;
class CTerrain;
class CTerrainDefinition;

// The topology value v of a pixel stands for the height v * HEIGHT_SCALE (0 .. 51 world units).
constexpr float HEIGHT_SCALE = 0.2f;
// The sea level that heights are raised to when asked for at least the sea level.
constexpr float SEA_LEVEL = 19.0f;
// River bitmap values from this one on mean "no river"; every lower value is a river pixel.
constexpr int32_t RIVER_NONE_START = 254;

// Winter classes of a province's climate.
enum EWinterClass { WINTER_NONE = 0, WINTER_MILD = 1, WINTER_NORMAL = 2, WINTER_SEVERE = 3 };

// What the climate file says of one province.
struct SProvinceClimate {
    int32_t m_winter = WINTER_NONE;
    bool m_tropical = false;
};

// ---- Map bitmaps ----

// Deletes the bitmap held in `field`, then reads the BMP at the path (opened for reading as a disc file)
// into a new bitmap stored there. Raises CFileException when the file cannot be opened (the field is
// then null).
void LoadMapBitmap(const std::string& path, CTarnBitmap*& field);

// Logs (category "Error") when an 8-bit map bitmap read from `path` is missing, holds no pixels, is not
// 8 bits deep, or differs in size from the province bitmap (width x height). Returns true when it fits.
bool CheckMapBitmap(const CTarnBitmap* bitmap, const std::string& path, int32_t width, int32_t height);

// The first byte of pixel (x, y), or `fallback` for a missing bitmap, a bitmap without pixels or a
// point outside it. Never reads outside the pixel buffer.
int32_t GetMapByte(const CTarnBitmap* bitmap, int32_t x, int32_t y, int32_t fallback);

// ---- Heights (topology bitmap) ----

// The topology value at (x, y) * 0.2, x clamped into 0 .. width - 1 and y into 0 .. height - 1;
// 0 without a bitmap.
float GetHeightAt(const CTarnBitmap* topology, int32_t x, int32_t y);
// The height at the pixel (x + 0.5, z + 0.5), each coordinate truncated toward zero and then clamped;
// with atLeastSeaLevel a height below 19.0 becomes 19.0.
float GetHeightAtPosition(const CTarnBitmap* topology, float x, float z, bool atLeastSeaLevel);
// The bilinear height at a map position: samples at floor(x - 0.5), floor(z - 0.5) and their right and
// lower neighbours (clamped), weighted by x and z measured from those sample coordinates.
float GetInterpolatedHeight(const CTarnBitmap* topology, float x, float z);

// ---- Rivers ----

// The river bitmap value (0..255) at the point; 255 (no river) outside the bitmap or without one.
int32_t GetRiverValueAt(const CTarnBitmap* rivers, int32_t x, int32_t y);
// True for a river value (below 254).
inline bool IsRiverValue(int32_t value) { return value < RIVER_NONE_START; }

// ---- Terrain (terrain bitmap and palette table) ----

// The terrain bitmap value (palette index) at the point; 0 outside the bitmap or without one.
int32_t GetTerrainIndexAt(const CTarnBitmap* terrain, int32_t x, int32_t y);
// The terrain definition that claims the palette index at the point (byPalette holds
// TERRAIN_PALETTE_SIZE entries); null when none claims it.
CTerrainDefinition* GetTerrainDefinitionAt(const CTarnBitmap* terrain, CTerrainDefinition* const* byPalette,
                                           int32_t x, int32_t y);
// The terrain type of that definition; null when no definition claims the index or it has no type.
CTerrain* GetTerrainTypeAt(const CTarnBitmap* terrain, CTerrainDefinition* const* byPalette, int32_t x,
                           int32_t y);
// Writes the definition's index (low 8 bits) into the terrain bitmap at the point; points outside the
// bitmap and a null definition are ignored.
void SetTerrainAt(CTarnBitmap* terrain, int32_t x, int32_t y, const CTerrainDefinition* definition);
// Logs once per palette index that pixels of the terrain bitmap use but no definition claims, and once
// per used definition that has no terrain type (such pixels cannot be costed). Returns the number of
// such indices.
int32_t CheckTerrainPalette(const CTarnBitmap* terrain, CTerrainDefinition* const* byPalette,
                            const std::string& path);

// The pixels of province `provinceId` within the box (x, y, width, height), counted per terrain type
// index (typeCount entries). `grid` holds the province id of every pixel (index x + y * gridWidth).
// Pixels whose palette index has no definition or no type are not counted.
std::vector<int32_t> CountTerrainPixels(const std::vector<int16_t>& grid, int32_t gridWidth,
                                        int32_t gridHeight, int32_t provinceId, int32_t boxX, int32_t boxY,
                                        int32_t boxWidth, int32_t boxHeight, const CTarnBitmap* terrain,
                                        CTerrainDefinition* const* byPalette, int32_t typeCount);

// ---- Climate ----

// Reads a climate file: `tropical`, `mild_winter`, `normal_winter` and `severe_winter`, each a braced
// list of province ids. Returns one entry per province id 0 .. maxProvinces - 1; a later winter list
// overrides an earlier one. Ids outside the range are logged and ignored; other keys are ignored.
std::vector<SProvinceClimate> ReadClimate(CParser& parser, int32_t maxProvinces);
// The same for the file at the path (raises CFileException when it cannot be opened).
std::vector<SProvinceClimate> ReadClimate(const std::string& path, int32_t maxProvinces);
// Gives template i the winter class and tropical flag of climate entry i (null templates and entries
// beyond either list are passed over).
void ApplyClimate(const std::vector<SProvinceClimate>& climate,
                  const std::vector<CProvinceTemplate*>& templates);
