// CMap: the static geography of the world, described by "map\default.map" and the map files it names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/script/persistent.h"

class CContinent;
class CGraphics;
class CIdler;
class CMapPlacementStore;
class CParser;
class CProvince;
class CProvinceTemplate;
class CRegion;
class CTarnBitmap;
class CTerrain;
class CTerrainDefinition;
class CWriter;

// A point in the 3D world. The map lies in the plane y = 0, one world unit per pixel: world x is map
// x and world z is map y.
struct SWorldPoint {
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
};

// What picking needs of the screen and its camera: the viewport size in pixels and the camera's view
// and projection matrices (row-vector convention: row 3 of the inverted view matrix is the eye).
// A viewport of width or height 0 stands for a screen without a viewport.
struct SMapCamera {
    int32_t m_viewportWidth = 0;
    int32_t m_viewportHeight = 0;
    float m_view[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    float m_projection[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// The map: province colour table and colour hash, the province grid and the pixel template table, the
// province templates with their adjacencies and paths, the provinces, continents, regions, terrain
// types and definitions, and the four map bitmaps. Created once by GetInstance; reading "default.map"
// ends in PostRead, which is InitMapLogics and builds everything. Never saved.
class CMap : public CDefinitionReader {
public:
    // Number of buckets of the colour hash.
    static constexpr int COLOUR_BUCKETS = 512;
    // Number of palette indices of the terrain bitmap.
    static constexpr int PALETTE_SIZE = 256;
    // Sea level of GetHeightAtPosition.
    static constexpr float SEA_LEVEL = 19.0f;

    // Fills the resolved paths of "default.map" and "cache/time"; everything else empty.
    CMap();
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    // Releases bitmaps, tables, templates, provinces, terrain; clears the current map when it is this.
    ~CMap() override;

    // Creates the map, makes it the current map, reads "default.map" (ending in InitMapLogics) and
    // returns it. A map file that cannot be opened raises CFileException (the map stays current).
    static CMap* GetInstance(CGraphics* graphics);
    // The current map, or null before GetInstance.
    static CMap* GetCurrent();
    // Makes the map the current one (GetInstance does this; tests may use it).
    static void SetCurrent(CMap* map);
    // Deletes the map GetInstance made and leaves no current map (shut-down, after the world that uses
    // its provinces).
    static void DestroyCurrent();
    // The path of a map file under the active mod's mode for the map directory.
    static std::string GetMapFilePath(const std::string& name);
    // The resolved path of "default.map" (empty before the first map was constructed).
    static const std::string& GetDefaultMapPath();
    // The resolved path of "cache/time" (empty before the first map was constructed).
    static const std::string& GetCacheTimePath();

    // The keys of "default.map"; any other key logs "Unknown field '<key>' in mapfile".
    void ReadField(CParser& parser, int keyId) override;
    // InitMapLogics.
    void PostRead() override;
    // Number of province ids (the `max_provinces` value).
    virtual int32_t GetMaxProvinces() const;

    // The map logic initialisation: every map file in order, templates, provinces, adjacencies, paths.
    void InitMapLogics();

    // --- Numbers and lookups ---
    // Province ids from this value on are sea.
    int32_t GetSeaStart() const { return m_seaStart; }
    // The province of the id; a bad id logs "Province <id> referenced but does nor exist" and answers
    // province 0 (null only while the map has no province at all).
    CProvince* GetProvince(int32_t id) const;
    // Number of province objects (max_provinces after InitMapLogics).
    int32_t GetProvinceCount() const { return static_cast<int32_t>(m_provinces.size()); }
    // The template of the id, or null for an id outside 0 .. template count - 1.
    CProvinceTemplate* GetProvinceTemplate(int32_t id) const;
    // Number of templates.
    int32_t GetTemplateCount() const { return static_cast<int32_t>(m_templates.size()); }
    // Distance in pixels between the unit points of two templates, wrapping east to west.
    CFixedPoint GetDistance(int32_t fromId, int32_t toId) const;
    // First continent (file order) whose key equals the text, or null.
    CContinent* FindContinent(const std::string& name) const;
    // First region (file order) whose key equals the text, or null.
    CRegion* FindRegion(const std::string& name) const;
    // First terrain type whose key equals the text, or null.
    CTerrain* FindTerrainType(const std::string& name) const;
    // First palette entry (index order) whose definition has the name; else entry 0 (may be null).
    CTerrainDefinition* FindTerrainDefinition(const std::string& name) const;
    // Frees the pixel list of every template.
    void ReleaseLoadData();

    // --- Screen and positions file ---
    // Stores the interface state that shows the map (null: none) and hands it to every province.
    void SetScreen(CIdler* screen);
    CIdler* GetScreen() const { return m_screen; }
    // The map graphics' icon sets that keep the positions file (null: none; not owned).
    void SetPlacementStore(CMapPlacementStore* store) { m_placementStore = store; }
    CMapPlacementStore* GetPlacementStore() const { return m_placementStore; }
    // Has the placement store read the positions file and build its straits; nothing without a store.
    void LoadPositions();
    // Has the placement store write the positions file; false without a store or when writing failed.
    bool SavePositions();

    // --- Colour table, province bitmap and grid ---
    // Reads the colour table file into the colour table and the colour hash.
    void ReadDefinitions();
    // Loads the province bitmap from the `provinces` path.
    void LoadProvinceBitmap();
    // Sizes the province grid to the province bitmap and fills it.
    void BuildProvinceGrid();
    // Fills the pixel lists, bounding boxes and the pixel template table.
    void ComputeBoundingBoxes();
    // The province bitmap's size (0 without a bitmap, and for one that is not a 24-bit bitmap whose rows
    // were read).
    int32_t GetBitmapWidth() const;
    int32_t GetBitmapHeight() const;
    // -1 outside the bitmap, else the grid entry (-1 no province, 0 unknown colour, or an id).
    int32_t GetProvinceIdAt(int32_t x, int32_t y) const;
    // -1 outside the bitmap or for black and white, else red * 65536 + green * 256 + blue.
    int32_t GetProvinceColourAt(int32_t x, int32_t y) const;
    // The template of the pixel, null outside the bitmap or where no province lies.
    CProvinceTemplate* GetProvinceTemplateAt(const CPoint& point) const;
    // The colour table entry of the id (0 outside the table).
    int32_t GetProvinceColour(int32_t id) const;
    // The ids of a colour hash bucket, in the order they were added (empty outside 0..511).
    const CList<int32_t>& GetColourBucket(int32_t bucket) const;

    // --- Picking: the camera stands for the screen (null: no screen) ---
    // The point where the camera ray through the screen point meets the map plane; the ray origin is
    // handed back through rayOrigin when given. With wrap, x and z are wrapped once into the bitmap.
    SWorldPoint ScreenToMap(const CPoint& screenPoint, const SMapCamera* camera, SWorldPoint* rayOrigin,
                            bool wrap) const;
    // The first point of the relief that the camera ray through the screen point meets.
    SWorldPoint ScreenToTerrain(const CPoint& screenPoint, const SMapCamera* camera) const;
    // The pixel under the screen point, wrapped once into the bitmap; (0, 0) when not found.
    CPoint ScreenToMapPixel(const CPoint& screenPoint, const SMapCamera* camera) const;
    // The province id under the screen point: -1 with no camera or outside the bitmap, else the grid.
    int32_t PickProvince(const CPoint& screenPoint, const SMapCamera* camera, bool onRelief) const;

    // --- Adjacencies ---
    // True when the adjacency cache must not be used (a source newer than "cache/time", or missing).
    bool IsCacheStale() const;
    // Reads "cache/adjacencies.bin" into the templates; false when it could not be read completely.
    bool ReadAdjacencyCache();
    // Writes the templates' adjacencies as "cache/adjacencies.bin" to the path (for tools and tests;
    // the game never writes the cache). False when the file could not be written.
    bool WriteAdjacencyCache(const std::string& path) const;
    // The neighbour rule on the province bitmap, then one "Adjacencies for" line per province.
    void BuildAdjacenciesFromBitmap();
    // Applies the adjacency table file (sea, river and impassable links).
    void ReadAdjacencyTable();
    // The stale flag found by InitMapLogics.
    bool IsCacheStaleFlagSet() const { return m_cacheStale; }

    // --- Terrain, topology, river and climate maps ---
    // Deletes the bitmap in the field and loads a new one from the path (CFileException when it
    // cannot be opened).
    void LoadBitmap(const std::string& path, CTarnBitmap*& bitmap);
    void LoadRiverBitmap();
    void LoadTerrainBitmap();
    void LoadTopologyBitmap();
    // Reads the climate file into the templates.
    void ReadClimate();
    // The topology value at the clamped point x 0.2.
    float GetHeightAt(const CPoint& point) const;
    // The height at the pixel (x + 0.5, z + 0.5), clamped; at least SEA_LEVEL when asked.
    float GetHeightAtPosition(float x, float z, bool atLeastSeaLevel) const;
    // Bilinear height at a map position.
    float GetInterpolatedHeight(float x, float z) const;
    // The river bitmap value at a point (255, no river, outside the bitmap).
    int32_t GetRiverValueAt(const CPoint& point) const;
    // The terrain bitmap value at a point (0 outside the bitmap).
    int32_t GetTerrainIndexAt(const CPoint& point) const;
    // The terrain definition that claims the terrain bitmap value at the point, or null.
    CTerrainDefinition* GetTerrainDefinitionAt(const CPoint& point) const;
    // Writes the definition's index (low 8 bits) into the terrain bitmap; ignored outside it.
    void SetTerrainAt(const CPoint& point, const CTerrainDefinition* definition);

    // --- Terrain types and definitions, continents and regions ---
    void ReadTerrainDefinitions();
    void ReadContinents();
    void ReadRegions();
    // Attaches continents and regions to the provinces.
    void AssignContinents();
    void AssignRegions();
    // Sets the coast flags of land neighbours of open sea and of sea bordering land, and gives every coastal
    // land province its sea zone: the open sea province of the lowest id that it borders.
    void MarkCoasts();

    // --- Read access for the other map classes ---
    const std::vector<CProvinceTemplate*>& GetTemplates() const { return m_templates; }
    const std::vector<CProvince*>& GetProvinces() const { return m_provinces; }
    const std::vector<CContinent*>& GetContinents() const { return m_continents; }
    const std::vector<CRegion*>& GetRegions() const { return m_regions; }
    std::vector<CContinent*>& GetContinents() { return m_continents; }
    std::vector<CRegion*>& GetRegions() { return m_regions; }
    const std::vector<CTerrain*>& GetTerrainTypes() const { return m_terrainTypes; }
    std::vector<CTerrain*>& GetTerrainTypes() { return m_terrainTypes; }
    const std::vector<CTerrainDefinition*>& GetTerrainDefinitions() const { return m_terrainDefinitions; }
    std::vector<CTerrainDefinition*>& GetTerrainDefinitions() { return m_terrainDefinitions; }
    // Entry i: the terrain definition that claims palette index i, or null (i outside 0..255: null).
    CTerrainDefinition* GetTerrainByPaletteIndex(int32_t index) const;
    // Sets palette entry i (ignored outside 0..255).
    void SetTerrainByPaletteIndex(int32_t index, CTerrainDefinition* definition);
    // The `terrain` value of the terrain definition file.
    int32_t GetTerrainCount() const { return m_terrainCount; }
    void SetTerrainCount(int32_t count) { m_terrainCount = count; }
    const CTarnBitmap* GetProvinceBitmap() const { return m_provinceBitmap; }
    const CTarnBitmap* GetTerrainBitmap() const { return m_terrainBitmap; }
    const CTarnBitmap* GetTopologyBitmap() const { return m_topologyBitmap; }
    const CTarnBitmap* GetRiverBitmap() const { return m_riverBitmap; }

    // Resolved paths of the map files named by "default.map".
    const std::string& GetAdjacenciesPath() const { return m_adjacenciesPath; }
    const std::string& GetPositionsPath() const { return m_positionsPath; }
    const std::string& GetProvincesPath() const { return m_provincesPath; }
    const std::string& GetTerrainPath() const { return m_terrainPath; }
    const std::string& GetTopologyPath() const { return m_topologyPath; }
    const std::string& GetRiversPath() const { return m_riversPath; }
    const std::string& GetClimatePath() const { return m_climatePath; }
    const std::string& GetStaticPath() const { return m_staticPath; }
    const std::string& GetDefinitionsPath() const { return m_definitionsPath; }
    const std::string& GetTerrainDefinitionPath() const { return m_terrainDefinitionPath; }
    const std::string& GetContinentPath() const { return m_continentPath; }
    const std::string& GetRegionPath() const { return m_regionPath; }
    const std::string& GetTreeDefinitionPath() const { return m_treeDefinitionPath; }

private:
    void CreateTemplatesAndProvinces();
    void BuildPaths();

    bool m_cacheStale = false;
    CIdler* m_screen = nullptr;
    CMapPlacementStore* m_placementStore = nullptr;
    CList<int32_t> m_colourHash[COLOUR_BUCKETS];
    std::vector<int16_t> m_provinceGrid;
    std::string m_adjacenciesPath;
    std::string m_positionsPath;
    std::string m_provincesPath;
    std::string m_terrainPath;
    std::string m_topologyPath;
    std::string m_riversPath;
    std::string m_climatePath;
    std::string m_staticPath;
    CTarnBitmap* m_provinceBitmap = nullptr;
    CTarnBitmap* m_terrainBitmap = nullptr;
    CTarnBitmap* m_topologyBitmap = nullptr;
    CTarnBitmap* m_riverBitmap = nullptr;
    std::string m_definitionsPath;
    std::string m_terrainDefinitionPath;
    std::string m_continentPath;
    std::vector<int32_t> m_colourTable;
    std::string m_regionPath;
    std::string m_treeDefinitionPath;
    int32_t m_seaStart = 0;
    int32_t m_maxProvinces = 0;
    std::vector<CProvince*> m_provinces;
    std::vector<CContinent*> m_continents;
    std::vector<CRegion*> m_regions;
    std::vector<CProvinceTemplate*> m_templates;
    std::vector<CProvinceTemplate*> m_pixelTemplates;
    int32_t m_terrainCount = 0;
    std::vector<CTerrain*> m_terrainTypes;
    CTerrainDefinition* m_terrainByPaletteIndex[PALETTE_SIZE] = {};
    std::vector<CTerrainDefinition*> m_terrainDefinitions;
};
