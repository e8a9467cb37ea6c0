// The land of a generated world: a map of land provinces laid out as a wall of bricks, written as map
// files into a temporary folder, read through the game's own map loading and the folder removed again.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchhash.h"
#include "source/map/map.h"
#include "tests/support/bmpbytes.h"

namespace generatedworld {

// The provinces' grid: `columns` bricks to a row, rows numbered from the top. Each brick is kBrickWidth x
// kBrickHeight pixels; each row is shifted by its own offset (a hash of the row), so a province has two
// neighbours in its row and one or two in each of the rows above and below: four to six in all.
class CLandGrid {
public:
    static constexpr int32_t kBrickWidth = 4;
    static constexpr int32_t kBrickHeight = 3;
    // The width of the bands the provinces are dealt out in (see GetDealingOrder).
    static constexpr int32_t kBand = 5;

    // A grid of `provinces` land provinces (ids 1 .. provinces) about 15 columns to 8 rows in shape
    // (3,000 provinces: 75 x 40; 300: 25 x 12). The column count is one that divides the provinces where
    // one lies within a third of the ideal; otherwise the last row is short, and a run of the dealing order
    // that passes its end may fall in two patches.
    explicit CLandGrid(int32_t provinces) : m_provinces(std::max(1, provinces)) {
        const int32_t ideal =
            std::max(1, static_cast<int32_t>(std::lround(std::sqrt(m_provinces * 15.0 / 8.0))));
        m_columns = ideal;
        for (int32_t d = 0; d <= ideal / 3; ++d) {
            if (m_provinces % (ideal + d) == 0) m_columns = ideal + d;
            if (ideal - d > 0 && m_provinces % (ideal - d) == 0) m_columns = ideal - d;
            if (m_provinces % m_columns == 0) break;
        }
        m_rows = (m_provinces + m_columns - 1) / m_columns;
    }

    int32_t GetProvinces() const { return m_provinces; }
    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }
    int32_t GetWidth() const { return m_columns * kBrickWidth; }
    int32_t GetHeight() const { return m_rows * kBrickHeight; }

    // The shift of a row's bricks to the right, 0 .. kBrickWidth - 1.
    static int32_t RowOffset(int32_t row) {
        return static_cast<int32_t>(BenchHash(static_cast<uint32_t>(row) * 7919u + 17u) % kBrickWidth);
    }
    // The province id at the pixel, 0 where no province lies (past the end of a short last row).
    int32_t IdAt(int32_t x, int32_t y) const {
        const int32_t row = y / kBrickHeight;
        const int32_t offset = RowOffset(row);
        const int32_t column = x < offset ? 0 : std::min(m_columns - 1, (x - offset) / kBrickWidth);
        const int32_t id = 1 + row * m_columns + column;
        return id <= m_provinces ? id : 0;
    }
    // The province ids in the order they are dealt out to the lords: a snake down the first band of kBand
    // columns, row by row back and forth, up the next band, down the next, so that each id of the order
    // borders the one before it and any run of the order is one compact patch of land.
    std::vector<int32_t> GetDealingOrder() const {
        std::vector<int32_t> order;
        order.reserve(static_cast<size_t>(m_provinces));
        bool rightwards = true;
        for (int32_t band = 0; band * kBand < m_columns; ++band) {
            const int32_t first = band * kBand;
            const int32_t last = std::min(m_columns, first + kBand) - 1;
            for (int32_t step = 0; step < m_rows; ++step) {
                const int32_t row = band % 2 == 0 ? step : m_rows - 1 - step;
                const size_t before = order.size();
                for (int32_t k = 0; k <= last - first; ++k) {
                    const int32_t id = 1 + row * m_columns + (rightwards ? first + k : last - k);
                    if (id <= m_provinces) order.push_back(id);
                }
                // The next row goes back the other way, unless this one (in the short last row) had none.
                if (order.size() != before) rightwards = !rightwards;
            }
            // The next band starts beside the end of this one: in its row, going on the same way.
            rightwards = !rightwards;
        }
        return order;
    }

private:
    int32_t m_provinces;
    int32_t m_columns = 1;
    int32_t m_rows = 1;
};

// Reads the map of the grid through the game's map loading (CMap::GetInstance), from files written into a
// temporary folder for the purpose; the working directory is the folder's only while the map is read.
// The map is the current one until it is destroyed. Terrain (meadow, upland, woodland) and height vary
// by province. All provinces are land.
inline std::unique_ptr<CMap> BuildLandMap(const CLandGrid& grid) {
    static int32_t built = 0;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("brennagard_land_" + std::to_string(static_cast<long>(::getpid())) + "_" + std::to_string(built++));
    std::filesystem::remove_all(root);
    const std::filesystem::path folder = root / "map";
    std::filesystem::create_directories(folder);
    const auto write = [&folder](const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    };
    // Distinct for ids below 2^15, never black or white.
    const auto colour = [](int32_t id, uint8_t* rgb) {
        rgb[0] = static_cast<uint8_t>(1 + (id & 0x1F) * 7);
        rgb[1] = static_cast<uint8_t>(1 + ((id >> 5) & 0x1F) * 7);
        rgb[2] = static_cast<uint8_t>(1 + ((id >> 10) & 0x1F) * 7);
    };
    const int32_t width = grid.GetWidth();
    const int32_t height = grid.GetHeight();
    write("provinces.bmp", BmpBytes(width, height, 24, [&](int32_t x, int32_t y, uint8_t* pixel) {
              const int32_t id = grid.IdAt(x, y);
              uint8_t rgb[3] = {0, 0, 0};
              if (id > 0) colour(id, rgb);
              pixel[0] = rgb[2];
              pixel[1] = rgb[1];
              pixel[2] = rgb[0];
          }));
    write("terrain.bmp", BmpBytes(width, height, 8, [&](int32_t x, int32_t y, uint8_t* pixel) {
              pixel[0] = static_cast<uint8_t>(BenchHash(static_cast<uint32_t>(grid.IdAt(x, y))) % 3);
          }));
    write("topology.bmp", BmpBytes(width, height, 8, [&](int32_t x, int32_t y, uint8_t* pixel) {
              pixel[0] = static_cast<uint8_t>(100 + BenchHash(static_cast<uint32_t>(grid.IdAt(x, y))) % 100);
          }));
    write("rivers.bmp", BmpBytes(width, height, 8, [](int32_t, int32_t, uint8_t* pixel) { pixel[0] = 255; }));
    std::string table = "province;red;green;blue;name;x\n";
    for (int32_t id = 1; id <= grid.GetProvinces(); ++id) {
        uint8_t rgb[3];
        colour(id, rgb);
        table += std::to_string(id) + ";" + std::to_string(rgb[0]) + ";" + std::to_string(rgb[1]) + ";" +
                 std::to_string(rgb[2]) + ";Province " + std::to_string(id) + ";x\n";
    }
    write("definition.csv", table);
    const int32_t count = grid.GetProvinces() + 1;
    write("default.map",
          "max_provinces = " + std::to_string(count) + "\nsea_starts = " + std::to_string(count) +
              "\ndefinitions = \"definition.csv\"\nprovinces = \"provinces.bmp\"\n"
              "positions = \"positions.txt\"\nterrain = \"terrain.bmp\"\nrivers = \"rivers.bmp\"\n"
              "terrain_definition = \"terrain.txt\"\ncontinent = \"continent.txt\"\n"
              "region = \"region.txt\"\nadjacencies = \"adjacencies.csv\"\n"
              "climate = \"climate.txt\"\nterrain_topology = \"topology.bmp\"\n");
    write("terrain.txt",
          "terrain = 4\ncategories = {\n plains = { movement_cost = 1.0 }\n hills = { movement_cost = 1.5 }\n"
          " forest = { movement_cost = 1.25 }\n ocean = { movement_cost = 1.0 is_water = yes }\n}\n"
          "meadow = { type = plains color = { 0 } }\nupland = { type = hills color = { 1 } }\n"
          "woodland = { type = forest color = { 2 } }\nwater = { type = ocean color = { 3 } }\n");
    write("continent.txt", "mainland = { 1 }\n");
    write("region.txt", "heartland = { provinces = { 1 } }\n");
    write("climate.txt", "mild_winter = { 1 }\n");
    write("positions.txt", "# none\n");
    write("adjacencies.csv", "From;To;Type;Through;x1;y1;x2;y2;Comment\n-1;-1;;-1;-1;-1;-1;-1;end\n");

    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(root);
    std::unique_ptr<CMap> map;
    try {
        map.reset(CMap::GetInstance(nullptr));
    } catch (...) {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
        throw;
    }
    std::filesystem::current_path(previous);
    std::error_code error;
    std::filesystem::remove_all(root, error);
    return map;
}

}  // namespace generatedworld
