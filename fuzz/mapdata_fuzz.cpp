// Fuzz target of the map's input files: a small map folder is made once per process (the test map's
// text files, bitmaps drawn here, a valid adjacency cache); each input replaces one of its files
// (default.map, the colour table, the adjacency table, the adjacency cache, the terrain definitions,
// continents, regions, climate, or one of the bitmaps), the whole map is loaded through the game's entry
// point, its tables are walked, and the file is put back.
//
// The first byte of an input chooses the file (low four bits) and whether the adjacency cache counts as
// fresh (bit 4); the rest is the file. With MAPDATA_FUZZ_SEEDS=<dir> in the environment the target
// writes one seed per file into the directory and exits. The target works inside its map folder, so
// corpus, artifact and seed paths given to it must be absolute.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/script/textdatabase.h"
#include "fuzz/fuzzsupport.h"
#include "source/map/adjacency.h"
#include "source/map/continent.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/map/region.h"
#include "source/map/terraindefinition.h"
#include "tests/support/bmpbytes.h"

namespace fs = std::filesystem;

namespace {

// The files an input may replace, in the order of the selector.
const char* const FILES[] = {
    "default.map",   "definition.csv", "adjacencies.csv", "cache/adjacencies.bin",
    "terrain.txt",   "continent.txt",  "region.txt",      "climate.txt",
    "provinces.bmp", "terrain.bmp",    "topology.bmp",    "rivers.bmp",
};
constexpr size_t FILE_COUNT = sizeof(FILES) / sizeof(FILES[0]);

// The province map: '1'..'7' are provinces (6 and 7 sea), '#' black.
const char* const PROVINCE_ROWS[] = {"11223344", "11223#44", "55667777", "55667777"};
constexpr int32_t WIDTH = 8;
constexpr int32_t HEIGHT = 4;
constexpr int32_t MAX_PROVINCES = 8;

void ProvinceColour(int32_t id, int32_t& red, int32_t& green, int32_t& blue) {
    red = 10 + (id * 37) % 200;
    green = 20 + (id * 91) % 200;
    blue = 30 + (id * 53) % 200;
}

// A bottom-up BMP of 8 or 24 bits of the fuzzed map's size.
std::string BmpBytes(int32_t bits, const std::function<void(int32_t x, int32_t y, uint8_t* pixel)>& fill) {
    return ::BmpBytes(WIDTH, HEIGHT, bits, fill);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The map folder of this process and the original bytes of every file an input may replace.
struct SFolder {
    fs::path root;
    std::string originals[FILE_COUNT];
};

// Makes the folder, enters it, and writes a valid adjacency cache from a first load.
SFolder& Folder() {
    static SFolder* folder = [] {
        SFolder* made = new SFolder;
        made->root = fs::temp_directory_path() / ("brennagard_mapdata_fuzz_" + UniqueSuffix());
        fs::remove_all(made->root);
        fs::create_directories(made->root / "map" / "cache");
        fs::copy(fs::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/map/basic", made->root / "map",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const fs::path map = made->root / "map";
        WriteFile(map / "provinces.bmp", BmpBytes(24, [](int32_t x, int32_t y, uint8_t* pixel) {
                      const char c = PROVINCE_ROWS[y][x];
                      int32_t r = 0, g = 0, b = 0;
                      if (c >= '1' && c <= '9') ProvinceColour(c - '0', r, g, b);
                      pixel[0] = static_cast<uint8_t>(b);
                      pixel[1] = static_cast<uint8_t>(g);
                      pixel[2] = static_cast<uint8_t>(r);
                  }));
        std::string table = "province;red;green;blue;name;x\n";
        for (int32_t id = 1; id < MAX_PROVINCES; ++id) {
            int32_t r, g, b;
            ProvinceColour(id, r, g, b);
            table += std::to_string(id) + ";" + std::to_string(r) + ";" + std::to_string(g) + ";" +
                     std::to_string(b) + ";Province " + std::to_string(id) + ";x\n";
        }
        WriteFile(map / "definition.csv", table);
        WriteFile(
            map / "adjacencies.csv",
            "From;To;Type;Through;x1;y1;x2;y2;Comment\n1;5;sea;6;1;1;1;2;strait\n2;4;river;-1;3;0;6;0;x\n"
            "-1;-1;;-1;-1;-1;-1;-1;end\n");
        WriteFile(map / "terrain.bmp",
                  BmpBytes(8, [](int32_t x, int32_t y, uint8_t* p) { p[0] = (x + y) % 4; }));
        WriteFile(map / "topology.bmp",
                  BmpBytes(8, [](int32_t x, int32_t y, uint8_t* p) { p[0] = 80 + x * 9 + y; }));
        WriteFile(map / "rivers.bmp",
                  BmpBytes(8, [](int32_t x, int32_t, uint8_t* p) { p[0] = x == 3 ? 1 : 255; }));
        WriteFile(map / "cache/time", "");
        fs::current_path(made->root);
        {
            CMap* first = CMap::GetInstance(nullptr);
            first->WriteAdjacencyCache((map / "cache/adjacencies.bin").string());
            delete first;
        }
        for (size_t i = 0; i < FILE_COUNT; ++i) made->originals[i] = ReadFile(map / FILES[i]);
        // The folder goes with the process (the working directory moves out of it first).
        std::atexit([] {
            std::error_code error;
            fs::current_path(fs::temp_directory_path(), error);
            fs::remove_all(Folder().root, error);
        });
        return made;
    }();
    return *folder;
}

// "cache/time" newer than every source (the cache is read) or older (the cache is stale).
void SetCacheFresh(bool fresh) {
    const auto now = fs::file_time_type::clock::now();
    std::error_code error;
    fs::last_write_time(Folder().root / "map/cache/time",
                        fresh ? now + std::chrono::hours(24) : now - std::chrono::hours(24), error);
}

// Walks what the map built: every id it hands out must address its tables.
void Walk(const CMap& map) {
    const int32_t templates = map.GetTemplateCount();
    const int32_t width = map.GetBitmapWidth();
    const int32_t height = map.GetBitmapHeight();
    for (int32_t id = 0; id < templates; ++id) {
        const CProvinceTemplate* provinceTemplate = map.GetProvinceTemplate(id);
        Check(provinceTemplate != nullptr && provinceTemplate->GetId() == id);
        for (const CAdjacency& adjacency : provinceTemplate->GetAdjacencies()) {
            Check(adjacency.m_neighbour >= 0 && adjacency.m_neighbour < templates);
            (void)map.GetDistance(id, adjacency.m_neighbour);
        }
        for (int32_t j = 0; j < provinceTemplate->GetAdjacencyCount(); ++j)
            (void)provinceTemplate->GetCost(j);
        for (const CPoint& pixel : provinceTemplate->GetPixels()) (void)map.GetHeightAt(pixel);
        const CProvince* province = map.GetProvince(id);
        if (province) (void)province->GetRegions().size();
    }
    for (int32_t y = -1; y <= height; ++y) {
        for (int32_t x = -1; x <= width; ++x) {
            const int32_t id = map.GetProvinceIdAt(x, y);
            Check(id >= -1 && id < (templates > 0 ? templates : 1));
            const CPoint point(x, y);
            const CProvinceTemplate* at = map.GetProvinceTemplateAt(point);
            Check(at == nullptr || at == map.GetProvinceTemplate(at->GetId()));
            (void)map.GetProvinceColourAt(x, y);
            (void)map.GetTerrainDefinitionAt(point);
            (void)map.GetRiverValueAt(point);
            (void)map.GetInterpolatedHeight(x + 0.25f, y + 0.75f);
            (void)map.GetHeightAtPosition(x * 1.5f, y * 1.5f, true);
        }
    }
    for (const CContinent* continent : map.GetContinents())
        Check(map.FindContinent(continent->GetKey()) != nullptr);
    for (const CRegion* region : map.GetRegions()) Check(map.FindRegion(region->GetKey()) != nullptr);
    for (const CTerrainDefinition* definition : map.GetTerrainDefinitions()) {
        (void)map.FindTerrainDefinition(definition->GetNameRef());
    }
    for (int32_t i = -1; i <= CMap::PALETTE_SIZE; ++i) (void)map.GetTerrainByPaletteIndex(i);
}

// One branch per file, so that the fuzzer tells inputs for different files apart and keeps a seed for
// each even where their contents load alike.
volatile int g_selections[FILE_COUNT];
void MarkSelection(size_t file) {
    switch (file) {
        case 0:
            ++g_selections[0];
            break;
        case 1:
            ++g_selections[1];
            break;
        case 2:
            ++g_selections[2];
            break;
        case 3:
            ++g_selections[3];
            break;
        case 4:
            ++g_selections[4];
            break;
        case 5:
            ++g_selections[5];
            break;
        case 6:
            ++g_selections[6];
            break;
        case 7:
            ++g_selections[7];
            break;
        case 8:
            ++g_selections[8];
            break;
        case 9:
            ++g_selections[9];
            break;
        case 10:
            ++g_selections[10];
            break;
        default:
            ++g_selections[11];
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SFolder& folder = Folder();
    if (const char* seeds = std::getenv("MAPDATA_FUZZ_SEEDS")) {
        fs::create_directories(seeds);
        for (size_t i = 0; i < FILE_COUNT; ++i) {
            const char selector = static_cast<char>(i | 0x10);
            WriteFile(fs::path(seeds) / ("seed_" + std::to_string(i)),
                      std::string(1, selector) + folder.originals[i]);
        }
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    SFolder& folder = Folder();
    const size_t file = (data[0] & 0x0F) % FILE_COUNT;
    const fs::path path = folder.root / "map" / FILES[file];
    WriteFile(path, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    SetCacheFresh((data[0] & 0x10) != 0);
    MarkSelection(file);

    try {
        CMap* map = CMap::GetInstance(nullptr);
        Walk(*map);
        delete map;
    } catch (const CException&) {
        // A file the input names that cannot be opened: the map stays current and is released here.
        delete CMap::GetCurrent();
    }
    CMap::SetCurrent(nullptr);
    // Continents and regions name themselves through the text database, which keeps every key asked.
    CTextDatabase::SetInstance(nullptr);
    WriteFile(path, folder.originals[file]);
    return 0;
}
