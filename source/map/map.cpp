// CMap: the map object, "default.map", lookups, the initialisation order and the terrain-side steps.
#include "source/map/map.h"

#include <cmath>
#include <memory>
#include <ostream>

#include "brennagardlib/core/clock.h"
#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/core/tarnbitmap.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/map/continent.h"
#include "source/map/mapplacementstore.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/region.h"
#include "source/map/terrain.h"
#include "source/map/terraindefinition.h"
#include "source/map/terrainmaps.h"

namespace {

// Loads the map and answers questions about it. "default.map" is read first and yields the limits
// and the paths of the other map files; the end of that read starts the initialisation, which
// loads the files, makes one template and one province per id, and then links them by adjacency,
// continent, region, climate and paths. The steps share the map's members and depend on their
// order, so a step can be moved only when what it reads is already filled. The current map, the
// graphics object and two paths are kept in file-level variables. Height, river and terrain
// queries are passed on to free functions together with the bitmap they need.
const char* const SOURCE = "map";

CMap* g_currentMap = nullptr;
CGraphics* g_mapGraphics = nullptr;
// Both paths are empty until the first map is constructed, as the constructor fills them.
std::string g_defaultMapPath;
std::string g_cacheTimePath;

// Province ids are stored as 16-bit values in the grid.
const int32_t MAX_PROVINCE_IDS = 32768;

// True when the statement has a plain value; a block where a number or a file name belongs is
// logged and passed over.
bool IsPlainValue(CParser& parser) {
    // On true the value is still there for the caller to read. On false it has already been
    // skipped, so the caller must return without touching the parser.
    if (!parser.IsValueBlock()) return true;
    Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Field '" << parser.GetKeyToken().GetText()
                                        << "' in mapfile has a block value; ignored." << std::endl;
    parser.SkipValue();
    return false;
}

// Reads the file name of the statement as a path of the map folder into target.
void ReadPath(CParser& parser, std::string& target) {
    // A block value leaves the target path as it was.
    if (!IsPlainValue(parser)) return;
    std::string text;
    parser.GetValueToken().GetString(text);
    target = CMap::GetMapFilePath(text);
}

// The handler of a key that names a file of the map folder, read into the member.
template <std::string CMap::*Path>
void ReadPathOf(CMap& map, CParser& parser) {
    // The member is a template argument, so each path key gets a plain function that fits the key
    // table without code of its own.
    ReadPath(parser, map.*Path);
}

}  // namespace

CMap::CMap() {
    g_defaultMapPath = GetMapFilePath("default.map");
    g_cacheTimePath = GetMapFilePath("cache/time");
}

CMap::~CMap() {
    // The map owns all of these through raw pointers; deleting a bitmap that was not loaded is
    // harmless because its pointer is null.
    delete m_provinceBitmap;
    delete m_terrainBitmap;
    delete m_topologyBitmap;
    delete m_riverBitmap;
    for (CProvince* province : m_provinces) delete province;
    for (CProvinceTemplate* provinceTemplate : m_templates) delete provinceTemplate;
    for (CContinent* continent : m_continents) delete continent;
    for (CRegion* region : m_regions) delete region;
    for (CTerrain* terrain : m_terrainTypes) delete terrain;
    for (CTerrainDefinition* definition : m_terrainDefinitions) delete definition;
    // Cleared only when this map is the current one, so deleting another map leaves the current
    // one in place.
    if (g_currentMap == this) g_currentMap = nullptr;
}

// Each call builds and loads a new map; GetCurrent gives the one already made.
CMap* CMap::GetInstance(CGraphics* graphics) {
    CMap* map = new CMap;
    // Set before the read, because the read runs the whole initialisation through PostRead and
    // GetCurrent must already give this map to code called from there.
    g_currentMap = map;
    g_mapGraphics = graphics;
    {
        // The constructor of the map has set this path, so the map must exist before the parser is
        // made. The inner block ends the parser's life before the check below.
        CParser parser(new CTextLexer(g_defaultMapPath), "UNNAMED_SESSION", true);
        map->Read(parser);
    }
    // A syntax error in "default.map" makes the base reader skip PostRead; the map files it did name
    // are still loaded, so that the game never runs with a map that has no provinces.
    if (map->m_templates.empty()) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Map file " << g_defaultMapPath << " has errors; loading the map files it names." << std::endl;
        map->InitMapLogics();
    }
    return map;
}

CMap* CMap::GetCurrent() { return g_currentMap; }

void CMap::SetCurrent(CMap* map) { g_currentMap = map; }

void CMap::DestroyCurrent() {
    delete g_currentMap;
    g_currentMap = nullptr;
}

std::string CMap::GetMapFilePath(const std::string& name) {
    // The name is joined with a leading slash, so "default.map" is resolved as "/default.map" in
    // the map directory.
    return CDirectorySettings::ResolveFilePath(CDirectorySettings::DIR_MAP, "/" + name);
}

const std::string& CMap::GetDefaultMapPath() { return g_defaultMapPath; }

const std::string& CMap::GetCacheTimePath() { return g_cacheTimePath; }

void CMap::ReadField(CParser& parser, int keyId) {
    // The map file's own wordings for a block value and an unknown key are kept: its handlers check
    // the form themselves.
    static const CKeyTable<CMap> KEYS(
        {{TOKEN_MAX_PROVINCES, KEY_ANY,
          [](CMap& map, CParser& p) {
              if (!IsPlainValue(p)) return;
              int32_t value = p.GetValueToken().GetInt();
              // The limit is a count, not an id: 32768 provinces have the ids 0 to 32767, which
              // still fit a signed 16-bit value. A value of 40000 becomes 32768 and -5 becomes 0;
              // 32768 itself passes.
              if (value < 0 || value > MAX_PROVINCE_IDS) {
                  // Ids are 16-bit values in the province grid.
                  Log(SOURCE, __LINE__, LOGCAT_ERROR) << "max_provinces " << value << " lies outside 0.."
                                                      << MAX_PROVINCE_IDS << "; clamped." << std::endl;
                  value = value < 0 ? 0 : MAX_PROVINCE_IDS;
              }
              map.m_maxProvinces = value;
          }},
         {TOKEN_SEA_STARTS, KEY_ANY,
          [](CMap& map, CParser& p) {
              if (IsPlainValue(p)) map.m_seaStart = p.GetValueToken().GetInt();
          }},
         {TOKEN_DEFINITIONS, KEY_ANY, &ReadPathOf<&CMap::m_definitionsPath>},
         {TOKEN_PROVINCES, KEY_ANY, &ReadPathOf<&CMap::m_provincesPath>},
         {TOKEN_POSITIONS, KEY_ANY, &ReadPathOf<&CMap::m_positionsPath>},
         {TOKEN_TERRAIN, KEY_ANY, &ReadPathOf<&CMap::m_terrainPath>},
         {TOKEN_TERRAIN_DEFINITION, KEY_ANY, &ReadPathOf<&CMap::m_terrainDefinitionPath>},
         {TOKEN_TERRAIN_TOPOLOGY, KEY_ANY, &ReadPathOf<&CMap::m_topologyPath>},
         {TOKEN_RIVERS, KEY_ANY, &ReadPathOf<&CMap::m_riversPath>},
         {TOKEN_TREE_DEFINITION, KEY_ANY, &ReadPathOf<&CMap::m_treeDefinitionPath>},
         {TOKEN_CONTINENT, KEY_ANY, &ReadPathOf<&CMap::m_continentPath>},
         {TOKEN_REGION, KEY_ANY, &ReadPathOf<&CMap::m_regionPath>},
         {TOKEN_ADJACENCIES, KEY_ANY, &ReadPathOf<&CMap::m_adjacenciesPath>},
         {TOKEN_CLIMATE, KEY_ANY, &ReadPathOf<&CMap::m_climatePath>},
         {TOKEN_STATIC, KEY_ANY, &ReadPathOf<&CMap::m_staticPath>}},
        {KEY_ANY, [](CMap&, CParser& p) {
             Log(SOURCE, __LINE__, LOGCAT_ERROR)
                 << "Unknown field '" << p.GetKeyToken().GetText() << "' in mapfile" << std::endl;
             // The value must be consumed here, so that reading goes on with the next key.
             p.SkipValue();
         }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CMap::PostRead() { InitMapLogics(); }

int32_t CMap::GetMaxProvinces() const { return m_maxProvinces; }

// Runs the load steps in an order they depend on: files and bitmaps, then templates and provinces,
// then what links them. The adjacencies must be complete before the coasts are marked, and the
// provinces must exist before continents and regions are assigned.
void CMap::InitMapLogics() {
    m_cacheStale = IsCacheStale();
    // Owned here: a map file that cannot be opened leaves by an exception.
    const std::unique_ptr<CClock> clock{CSystem::GetInstance()->CreateClock()};
    if (clock) clock->Start();
    // Without a clock the time is always 0.0, so the load still runs and the timing lines show
    // zero.
    auto now = [&clock]() { return clock ? clock->GetTime() : 0.0; };
    const double runStart = now();
    double phaseStart = now();

    ReadDefinitions();
    LoadProvinceBitmap();
    BuildProvinceGrid();
    LoadRiverBitmap();
    // Fills the palette table that the terrain palette check further down takes, so it must come
    // before that check.
    ReadTerrainDefinitions();
    ReadContinents();
    ReadRegions();
    LoadTerrainBitmap();
    LoadTopologyBitmap();
    // The size is taken once and used as the measure for the river, terrain and topology bitmaps
    // and for the pixel table.
    const int32_t width = GetBitmapWidth();
    const int32_t height = GetBitmapHeight();
    CheckMapBitmap(m_riverBitmap, m_riversPath, width, height);
    CheckMapBitmap(m_terrainBitmap, m_terrainPath, width, height);
    CheckMapBitmap(m_topologyBitmap, m_topologyPath, width, height);
    CheckTerrainPalette(m_terrainBitmap, m_terrainByPaletteIndex, m_terrainPath);

    // One entry per map pixel, all null to begin with. The factors are widened before the
    // multiplication, since 50000 x 50000 would not fit an int32_t. Clearing comes before the
    // templates are replaced, so no entry is left pointing to a deleted one.
    m_pixelTemplates.assign(static_cast<size_t>(width) * static_cast<size_t>(height), nullptr);
    CreateTemplatesAndProvinces();
    Log(SOURCE, __LINE__, LOGCAT_TIMING)
        << "It takes <" << (now() - phaseStart) << "> seconds to generate map tables." << std::endl;
    phaseStart = now();

    ComputeBoundingBoxes();
    Log(SOURCE, __LINE__, LOGCAT_TIMING)
        << "It takes <" << (now() - phaseStart) << "> seconds to generate bounding boxes." << std::endl;

    // A stale cache is not even opened. The adjacencies are worked out from the bitmap when the
    // cache is stale or when reading it fails; the adjacency table is read after either way.
    if (m_cacheStale || !ReadAdjacencyCache()) BuildAdjacenciesFromBitmap();
    ReadAdjacencyTable();
    AssignContinents();
    AssignRegions();
    for (CProvinceTemplate* provinceTemplate : m_templates) provinceTemplate->ComputeCentre();
    ReadClimate();
    BuildPaths();
    // The total is logged before the coasts are marked, so it does not include that step.
    Log(SOURCE, __LINE__, LOGCAT_TIMING)
        << "It takes <" << (now() - runStart) << "> in total to init map-logics." << std::endl;
    MarkCoasts();
}

void CMap::CreateTemplatesAndProvinces() {
    // The old objects are deleted first, so running the initialisation again does not leak them.
    for (CProvince* province : m_provinces) delete province;
    for (CProvinceTemplate* provinceTemplate : m_templates) delete provinceTemplate;
    m_provinces.clear();
    m_templates.clear();
    m_templates.reserve(static_cast<size_t>(m_maxProvinces));
    m_provinces.reserve(static_cast<size_t>(m_maxProvinces));
    for (int32_t id = 0; id < m_maxProvinces; ++id) {
        // Ids are handed out in ascending order without gaps, so an id is also the index in both
        // lists. The lookups by id depend on this.
        m_templates.push_back(new CProvinceTemplate(id, GetProvinceColour(id)));
        m_provinces.push_back(new CProvince(id));
    }
}

void CMap::BuildPaths() {
    for (size_t id = 0; id < m_templates.size(); ++id) {
        m_templates[id]->BuildPaths(*this);
        // The two lists are built with equal length; the bound check gives a template null instead
        // of reading past the end should they ever differ.
        m_templates[id]->SetProvince(id < m_provinces.size() ? m_provinces[id] : nullptr);
    }
}

// --- Lookups ---

CProvince* CMap::GetProvince(int32_t id) const {
    // A bad id is logged and answered with province 0, so the result is null only when the map has
    // no provinces. The template lookup below differs: it gives null without a message.
    if (id < 0 || id >= GetProvinceCount()) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Province " << id << " referenced but does nor exist" << std::endl;
        return m_provinces.empty() ? nullptr : m_provinces[0];
    }
    return m_provinces[id];
}

CProvinceTemplate* CMap::GetProvinceTemplate(int32_t id) const {
    if (id < 0 || id >= GetTemplateCount()) return nullptr;
    return m_templates[id];
}

CFixedPoint CMap::GetDistance(int32_t fromId, int32_t toId) const {
    const CProvinceTemplate* from = GetProvinceTemplate(fromId);
    const CProvinceTemplate* to = GetProvinceTemplate(toId);
    // An unknown id gives a distance of zero, the same as two equal points, so callers that must
    // tell them apart have to check the ids.
    if (!from || !to) return CFixedPoint();
    int64_t dx = int64_t(from->GetUnitPoint().m_x) - to->GetUnitPoint().m_x;
    const int64_t dy = int64_t(from->GetUnitPoint().m_y) - to->GetUnitPoint().m_y;
    const int64_t width = GetBitmapWidth();
    // The map wraps from east to west, so the shorter way round is taken. On a map 5000 wide, x =
    // 100 and x = 4900 are 4800 apart, more than 2500, which becomes 200. The sign is lost but
    // does not matter, as the value is squared. The y axis does not wrap.
    if (std::llabs(dx) > width / 2) dx = width - std::llabs(dx);
    const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    // The raw value counts thousandths, rounded to the nearest. A distance of 5 gives 5000; dx = 1
    // and dy = 1 give 1.41421..., which is stored as 1414.
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::floor(d * 1000.0 + 0.5)));
}

CContinent* CMap::FindContinent(const std::string& name) const {
    return CContinent::Find(m_continents, name);
}

CRegion* CMap::FindRegion(const std::string& name) const { return CRegion::Find(m_regions, name); }

CTerrain* CMap::FindTerrainType(const std::string& name) const {
    return CTerrain::Find(m_terrainTypes, name);
}

CTerrainDefinition* CMap::FindTerrainDefinition(const std::string& name) const {
    return CTerrainDefinition::Find(m_terrainByPaletteIndex, name);
}

CTerrainDefinition* CMap::GetTerrainByPaletteIndex(int32_t index) const {
    if (index < 0 || index >= PALETTE_SIZE) return nullptr;
    return m_terrainByPaletteIndex[index];
}

void CMap::SetTerrainByPaletteIndex(int32_t index, CTerrainDefinition* definition) {
    // An index outside the palette is ignored without a message.
    if (index >= 0 && index < PALETTE_SIZE) m_terrainByPaletteIndex[index] = definition;
}

void CMap::ReleaseLoadData() {
    for (CProvinceTemplate* provinceTemplate : m_templates) provinceTemplate->ReleasePixels();
}

// --- Screen and positions file ---

void CMap::SetScreen(CIdler* screen) {
    m_screen = screen;
    // The screen reaches the provinces that exist at this moment, so this belongs after the map
    // has been initialised.
    for (CProvince* province : m_provinces)
        if (province) province->SetScreen(screen);
}

void CMap::LoadPositions() {
    if (m_placementStore == nullptr) return;
    // The positions are loaded before the straits are built. Without a placement store neither
    // happens.
    m_placementStore->LoadPositions(m_positionsPath);
    m_placementStore->BuildStraits();
}

bool CMap::SavePositions() {
    // Writes to the same path the positions are loaded from; false also when there is no placement
    // store.
    return m_placementStore != nullptr && m_placementStore->SavePositions(m_positionsPath);
}

// --- Terrain, topology, river and climate maps ---

void CMap::LoadBitmap(const std::string& path, CTarnBitmap*& bitmap) { LoadMapBitmap(path, bitmap); }

void CMap::LoadProvinceBitmap() {
    LoadBitmap(m_provincesPath, m_provinceBitmap);
    // A wrong format is reported and loading goes on with the bitmap kept; a bitmap that is null
    // is not reported here.
    if (m_provinceBitmap &&
        (m_provinceBitmap->GetBitsPerPixel() != 24 || !m_provinceBitmap->HasPixelData())) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Province bitmap " << m_provincesPath
            << " is not a readable 24-bit bitmap; the map has no province pixels." << std::endl;
    }
}

void CMap::LoadRiverBitmap() { LoadBitmap(m_riversPath, m_riverBitmap); }

void CMap::LoadTerrainBitmap() { LoadBitmap(m_terrainPath, m_terrainBitmap); }

void CMap::LoadTopologyBitmap() { LoadBitmap(m_topologyPath, m_topologyBitmap); }

void CMap::ReadClimate() {
    // The leading :: picks the free function; without it the name would mean this method. The
    // queries below use it for the same reason.
    const std::vector<SProvinceClimate> climate = ::ReadClimate(m_climatePath, m_maxProvinces);
    // Bounded by both lists, so a climate result of another length cannot index past the
    // templates.
    for (size_t id = 0; id < climate.size() && id < m_templates.size(); ++id) {
        m_templates[id]->SetWinter(climate[id].m_winter);
        m_templates[id]->SetTropical(climate[id].m_tropical);
    }
}

float CMap::GetHeightAt(const CPoint& point) const {
    return ::GetHeightAt(m_topologyBitmap, point.m_x, point.m_y);
}

float CMap::GetHeightAtPosition(float x, float z, bool atLeastSeaLevel) const {
    return ::GetHeightAtPosition(m_topologyBitmap, x, z, atLeastSeaLevel);
}

float CMap::GetInterpolatedHeight(float x, float z) const {
    return ::GetInterpolatedHeight(m_topologyBitmap, x, z);
}

int32_t CMap::GetRiverValueAt(const CPoint& point) const {
    return ::GetRiverValueAt(m_riverBitmap, point.m_x, point.m_y);
}

int32_t CMap::GetTerrainIndexAt(const CPoint& point) const {
    return ::GetTerrainIndexAt(m_terrainBitmap, point.m_x, point.m_y);
}

CTerrainDefinition* CMap::GetTerrainDefinitionAt(const CPoint& point) const {
    return ::GetTerrainDefinitionAt(m_terrainBitmap, m_terrainByPaletteIndex, point.m_x, point.m_y);
}

void CMap::SetTerrainAt(const CPoint& point, const CTerrainDefinition* definition) {
    ::SetTerrainAt(m_terrainBitmap, point.m_x, point.m_y, definition);
}

// --- Terrain definitions, continents and regions ---

void CMap::ReadTerrainDefinitions() {
    CTerrainDefinition::ReadFile(m_terrainDefinitionPath, m_terrainCount, m_terrainTypes,
                                 m_terrainDefinitions, m_terrainByPaletteIndex);
}

void CMap::ReadContinents() { CContinent::ReadFile(m_continentPath, m_continents); }

void CMap::ReadRegions() { CRegion::ReadFile(m_regionPath, m_regions); }

void CMap::AssignContinents() {
    const std::vector<CContinent*> byProvince =
        CContinent::AssignToProvinces(m_continents, GetProvinceCount());
    for (size_t id = 0; id < byProvince.size() && id < m_provinces.size(); ++id) {
        // A null entry means that no continent lists the id, and the province's continent is then
        // left untouched.
        if (byProvince[id]) m_provinces[id]->SetContinent(byProvince[id]);
    }
}

void CMap::AssignRegions() {
    const std::vector<std::vector<CRegion*>> byProvince =
        CRegion::AssignToProvinces(m_regions, GetProvinceCount());
    for (size_t id = 0; id < byProvince.size() && id < m_provinces.size(); ++id) {
        // Unlike continents, regions may overlap, so a province can be given several.
        for (CRegion* region : byProvince[id]) m_provinces[id]->AddRegion(region);
    }
}

void CMap::MarkCoasts() {
    for (CProvinceTemplate* sea : m_templates) {
        // What remains after this is open sea with at least one neighbour; land is reached from
        // the sea side.
        if (sea->IsLand() || sea->IsLake() || sea->GetAdjacencyCount() == 0) continue;
        bool bordersLand = false;
        for (const CAdjacency& adjacency : sea->GetAdjacencies()) {
            CProvinceTemplate* neighbour = GetProvinceTemplate(adjacency.m_neighbour);
            if (neighbour && neighbour->IsLand()) {
                // With land 10 bordering the seas 300 and 305, sea 300 is visited first and
                // becomes its sea zone, and 305 finds the value already set. A sea zone of 0
                // counts as not set.
                neighbour->MarkCoastal();
                // The seas are visited in id order: the first one a province borders is its sea zone.
                if (neighbour->GetSeaZone() == 0) neighbour->SetSeaZone(sea->GetId());
                bordersLand = true;
            }
        }
        // Marked after the loop, because the sea's other neighbours still have to be visited once
        // the first land has been found.
        if (bordersLand) sea->MarkCoastal();
    }
}
