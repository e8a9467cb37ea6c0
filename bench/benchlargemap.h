// A large generated map for the benchmarks: a 4096 x 2048 province bitmap of Voronoi cells around
// jittered grid seeds (3000 provinces), its terrain, river and topology bitmaps and the small text files,
// written once into a temporary folder that becomes the working directory.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/benchhash.h"
#include "tests/support/bmpbytes.h"

namespace benchmap {

// The width and height divide evenly by 4, so the tree bitmap comes out at exactly 1024 x 512.
// Cells need not be whole pixels: 4096 / 75 is about 54.6 wide and 2048 / 40 is 51.2 high.
constexpr int32_t kWidth = 4096;
constexpr int32_t kHeight = 2048;
constexpr int32_t kColumns = 75;
constexpr int32_t kRows = 40;
constexpr int32_t kProvinces = kColumns * kRows + 1;  // ids 1 .. 3000, and 0
// Ids from here up are sea, so land is 1 .. 2399. Ids run row by row, so the sea is the last cell
// of row 31 (1 + 31 * 75 + 74 = 2400) and all of rows 32 to 39.
constexpr int32_t kSeaStart = 2400;

// Each channel takes five bits of the id and spreads them over 1 .. 218 in steps of 7. Id 2400
// gives r = 1, g = 1 + 11 * 7 = 78 and b = 1 + 2 * 7 = 15. The bitmap and definition.csv both take
// their colours from here, which keeps them in agreement.
inline void ColourOf(int32_t id, uint8_t& r, uint8_t& g, uint8_t& b) {
    // Distinct for ids below 2^15, never black or white.
    r = static_cast<uint8_t>(1 + (id & 0x1F) * 7);
    g = static_cast<uint8_t>(1 + ((id >> 5) & 0x1F) * 7);
    b = static_cast<uint8_t>(1 + ((id >> 10) & 0x1F) * 7);
}

// `pixels` must hold width * height * bits / 8 bytes, row after row without padding; the callback
// copies one pixel at a time from it.
inline std::string Bmp(int32_t width, int32_t height, int32_t bits, const std::vector<uint8_t>& pixels) {
    const size_t bytes = static_cast<size_t>(bits / 8);
    return BmpBytes(width, height, bits, [&](int32_t x, int32_t y, uint8_t* pixel) {
        const size_t at =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * bytes;
        for (size_t k = 0; k < bytes; ++k) pixel[k] = pixels[at + k];
    });
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps bitmap bytes from newline translation. The temporary stream closes at the
    // end of the statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder with a large generated map: Voronoi cells around jittered grid seeds, 3000 provinces.
class CLargeMap {
public:
    CLargeMap() {
        m_root = std::filesystem::temp_directory_path() / "brennagard_map_bench";
        // Clears what an earlier run may have left under the same fixed name.
        std::filesystem::remove_all(m_root);
        const std::filesystem::path map = m_root / "map";
        const double cellW = double(kWidth) / kColumns;
        const double cellH = double(kHeight) / kRows;
        // Indexed by province id, so entry 0 stays unused.
        std::vector<double> seedX(kProvinces), seedY(kProvinces);
        for (int32_t row = 0; row < kRows; ++row) {
            for (int32_t column = 0; column < kColumns; ++column) {
                const int32_t id = 1 + row * kColumns + column;
                // The hash inputs id * 2 and id * 2 + 1 give each seed independent offsets in x
                // and y. The offset stays between 0.15 and 0.85 of the cell, so a seed never
                // leaves its own cell and neighbouring seeds keep a distance.
                seedX[id] = (column + 0.15 + 0.7 * (BenchHash(id * 2) % 1000) / 1000.0) * cellW;
                seedY[id] = (row + 0.15 + 0.7 * (BenchHash(id * 2 + 1) % 1000) / 1000.0) * cellH;
            }
        }
        std::vector<uint8_t> provinces(static_cast<size_t>(kWidth) * kHeight * 3);
        std::vector<uint8_t> terrain(static_cast<size_t>(kWidth) * kHeight);
        // 255 marks pixels without a river; the loop overwrites it only in the eight columns x =
        // 100, 612, ... 3684.
        std::vector<uint8_t> rivers(static_cast<size_t>(kWidth) * kHeight, 255);
        std::vector<uint8_t> topology(static_cast<size_t>(kWidth) * kHeight);
        for (int32_t y = 0; y < kHeight; ++y) {
            const int32_t row = std::min(kRows - 1, static_cast<int32_t>(y / cellH));
            for (int32_t x = 0; x < kWidth; ++x) {
                const int32_t column = std::min(kColumns - 1, static_cast<int32_t>(x / cellW));
                int32_t best = 0;
                double bestDistance = 1e30;
                // Only the pixel's own cell and its neighbours are compared, at most nine seeds
                // instead of 3000. The own cell is always among them, so `best` never stays 0.
                for (int32_t r = std::max(0, row - 1); r <= std::min(kRows - 1, row + 1); ++r) {
                    for (int32_t c = std::max(0, column - 1); c <= std::min(kColumns - 1, column + 1); ++c) {
                        const int32_t id = 1 + r * kColumns + c;
                        const double dx = seedX[id] - x, dy = seedY[id] - y;
                        const double d = dx * dx + dy * dy;
                        // Squared distances order the same as real ones and save the root; on a
                        // tie the lower id stays.
                        if (d < bestDistance) {
                            bestDistance = d;
                            best = id;
                        }
                    }
                }
                const size_t index = static_cast<size_t>(y) * kWidth + x;
                uint8_t r, g, b;
                ColourOf(best, r, g, b);
                // The 24-bit bitmap stores its channels as blue, green, red.
                provinces[index * 3] = b;
                provinces[index * 3 + 1] = g;
                provinces[index * 3 + 2] = r;
                // Depends on the province alone, so a whole province shares one terrain: 3 for
                // sea, 0 to 2 for land. These are the colour indices that terrain.txt defines
                // below.
                terrain[index] = static_cast<uint8_t>(best >= kSeaStart ? 3 : BenchHash(best) % 3);
                topology[index] = static_cast<uint8_t>(best >= kSeaStart ? 60 : 100 + BenchHash(best) % 100);
                // A river down every 512th column: its source on the first row, a junction marker halfway
                // that starts the lower half in the next layer, width classes growing downstream.
                if (x % 512 == 100)
                    rivers[index] = static_cast<uint8_t>(y == 0             ? 0
                                                         : y == kHeight / 2 ? 1
                                                                            : 3 + 4 * y / kHeight);
            }
        }
        WriteFile(map / "provinces.bmp", Bmp(kWidth, kHeight, 24, provinces));
        WriteFile(map / "terrain.bmp", Bmp(kWidth, kHeight, 8, terrain));
        WriteFile(map / "rivers.bmp", Bmp(kWidth, kHeight, 8, rivers));
        WriteFile(map / "topology.bmp", Bmp(kWidth, kHeight, 8, topology));
        // A tree bitmap of a quarter of the map's size: a tree of type 1 or 2 on every woodland block.
        std::vector<uint8_t> trees(static_cast<size_t>(kWidth / 4) * (kHeight / 4), 0);
        // Each tree pixel samples the terrain at four times its coordinates, the top left of a 4 x
        // 4 block; the two types alternate like a chessboard.
        for (int32_t y = 0; y < kHeight / 4; ++y)
            for (int32_t x = 0; x < kWidth / 4; ++x)
                if (terrain[static_cast<size_t>(y) * 4 * kWidth + x * 4] == 2)
                    trees[static_cast<size_t>(y) * (kWidth / 4) + x] = static_cast<uint8_t>(1 + (x + y) % 2);
        WriteFile(map / "trees.bmp", Bmp(kWidth / 4, kHeight / 4, 8, trees));
        std::string table = "province;red;green;blue;name;x\n";
        for (int32_t id = 1; id < kProvinces; ++id) {
            uint8_t r, g, b;
            ColourOf(id, r, g, b);
            table += std::to_string(id) + ";" + std::to_string(r) + ";" + std::to_string(g) + ";" +
                     std::to_string(b) + ";Province " + std::to_string(id) + ";x\n";
        }
        WriteFile(map / "definition.csv", table);
        WriteFile(
            map / "default.map",
            "max_provinces = " + std::to_string(kProvinces) + "\nsea_starts = " + std::to_string(kSeaStart) +
                "\ndefinitions = \"definition.csv\"\nprovinces = \"provinces.bmp\"\npositions = "
                "\"positions.txt\"\n"
                "terrain = \"terrain.bmp\"\nrivers = \"rivers.bmp\"\nterrain_definition = \"terrain.txt\"\n"
                "continent = \"continent.txt\"\nregion = \"region.txt\"\nadjacencies = \"adjacencies.csv\"\n"
                "climate = \"climate.txt\"\nterrain_topology = \"topology.bmp\"\n"
                "tree_definition = \"trees.bmp\"\n");
        WriteFile(map / "terrain.txt",
                  "terrain = 4\ncategories = {\n plains = { movement_cost = 1.0 }\n hills = { movement_cost "
                  "= 1.5 }\n"
                  " forest = { movement_cost = 1.25 }\n ocean = { movement_cost = 1.0 is_water = yes }\n}\n"
                  "meadow = { type = plains color = { 0 } }\nupland = { type = hills color = { 1 } }\n"
                  "woodland = { type = forest color = { 2 } }\nwater = { type = ocean color = { 3 } }\n");
        WriteFile(map / "continent.txt", "west = { 1 2 3 }\n");
        WriteFile(map / "region.txt", "first = { provinces = { 1 2 } }\n");
        WriteFile(map / "climate.txt", "mild_winter = { 1 2 3 }\n");
        WriteFile(map / "positions.txt", "# none\n");
        // Joins land provinces 1 and 200 through 2500, which lies in the sea range.
        WriteFile(map / "adjacencies.csv", "h\n1;200;sea;2500;0;0;0;0\n-1\n");
        // Changes the directory for the whole process, once the files are written.
        std::filesystem::current_path(m_root);
    }
    ~CLargeMap() {
        // With an error code a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }
    const std::filesystem::path& GetRoot() const { return m_root; }

private:
    std::filesystem::path m_root;
};

// The first call builds the map and moves the working directory; later calls return the same map
// and leave the directory alone. The folder lasts until the program ends.
inline CLargeMap& LargeMap() {
    static CLargeMap map;
    return map;
}

}  // namespace benchmap
