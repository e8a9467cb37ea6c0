// Test support for the map: a fresh folder with a "map" directory built from the basic fixture,
// bitmaps drawn from text rows, and the working directory pointed at it while the folder lives.
#pragma once

#include <unistd.h>
#include <cstdint>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "source/map/map.h"
#include "tests/support/bmpbytes.h"
#include "tests/support/recordinglogsink.h"

namespace maptest {

using ::BmpBytes;

// The colour of province id k in the test bitmaps and colour tables (never black or white).
inline void ProvinceColour(int32_t id, int32_t& red, int32_t& green, int32_t& blue) {
    red = 10 + (id * 37) % 200;
    green = 20 + (id * 91) % 200;
    blue = 30 + (id * 53) % 200;
}

// The id a character of a drawn row stands for: '1'..'9' are 1..9, 'A'..'Z' are 10..35, '0' is
// province 0's colour, '#' black, '_' white, '?' a colour no province has.
inline int32_t CharId(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return 10 + (c - 'A');
    return -1;
}

// A folder named after the test in the temporary directory, holding "map" with the basic fixture's
// files; the working directory is the folder while the object lives.
class CMapFolder {
public:
    explicit CMapFolder(const std::string& name) {
        // The process id keeps tests of one fixture, run side by side by CTest, out of each other's folder.
        m_root = std::filesystem::temp_directory_path() /
                 ("brennagard_map_" + name + "_" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "map");
        std::filesystem::copy(std::filesystem::path(BRENNAGARD_SOURCE_DIR) / "tests/fixtures/map/basic",
                              m_root / "map", std::filesystem::copy_options::recursive);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_root);
        SetLogSink(new CLineSink(&m_lines));
    }
    ~CMapFolder() {
        SetLogSink(nullptr);
        std::filesystem::current_path(m_previous);
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    // Writes a file of the map directory.
    void Write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path path = m_root / "map" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Removes a file of the map directory.
    void Remove(const std::string& name) const { std::filesystem::remove(m_root / "map" / name); }
    // Sets the file's modification time to now + seconds.
    void Touch(const std::string& name, int seconds) const {
        std::filesystem::last_write_time(
            m_root / "map" / name,
            std::filesystem::file_time_type::clock::now() + std::chrono::seconds(seconds));
    }
    // Replaces "max_provinces" and "sea_starts" of default.map (the other keys stay).
    void SetCounts(int32_t maxProvinces, int32_t seaStarts) const {
        std::ifstream in(m_root / "map" / "default.map");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto replace = [&text](const std::string& key, int32_t value) {
            const size_t at = text.find(key + " = ");
            const size_t end = text.find('\n', at);
            text.replace(at, end - at, key + " = " + std::to_string(value));
        };
        replace("max_provinces", maxProvinces);
        replace("sea_starts", seaStarts);
        Write("default.map", text);
    }

    // Draws the province bitmap from rows of characters (see CharId; row 0 is y = 0) and writes the
    // colour table for ids 1 .. maxProvinces - 1 under a heading line. The terrain (palette 0),
    // river (255) and topology (100) bitmaps of the same size are written unless written before.
    void DrawProvinces(const std::vector<std::string>& rows, int32_t maxProvinces) {
        const int32_t width = static_cast<int32_t>(rows[0].size());
        const int32_t height = static_cast<int32_t>(rows.size());
        Write("provinces.bmp", BmpBytes(width, height, 24, [&rows](int32_t x, int32_t y, uint8_t* pixel) {
                  const char c = rows[y][x];
                  int32_t r = 0, g = 0, b = 0;
                  if (c == '_')
                      r = g = b = 255;
                  else if (c == '?')
                      r = 1, g = 2, b = 3;
                  else if (CharId(c) >= 0)
                      ProvinceColour(CharId(c), r, g, b);
                  pixel[0] = static_cast<uint8_t>(b);
                  pixel[1] = static_cast<uint8_t>(g);
                  pixel[2] = static_cast<uint8_t>(r);
              }));
        std::string table = "province;red;green;blue;name;x\n";
        for (int32_t id = 1; id < maxProvinces; ++id) {
            int32_t r, g, b;
            ProvinceColour(id, r, g, b);
            table += std::to_string(id) + ";" + std::to_string(r) + ";" + std::to_string(g) + ";" +
                     std::to_string(b) + ";Province " + std::to_string(id) + ";x\n";
        }
        Write("definition.csv", table);
        if (!m_terrainWritten) WriteFlat("terrain.bmp", width, height, 0);
        if (!m_riversWritten) WriteFlat("rivers.bmp", width, height, 255);
        if (!m_topologyWritten) WriteFlat("topology.bmp", width, height, 100);
    }
    // Writes an 8-bit bitmap whose pixel values come from the function.
    void Write8Bit(const std::string& name, int32_t width, int32_t height,
                   const std::function<uint8_t(int32_t x, int32_t y)>& value) {
        Write(name, BmpBytes(width, height, 8,
                             [&value](int32_t x, int32_t y, uint8_t* pixel) { pixel[0] = value(x, y); }));
        if (name == "terrain.bmp") m_terrainWritten = true;
        if (name == "rivers.bmp") m_riversWritten = true;
        if (name == "topology.bmp") m_topologyWritten = true;
    }
    void WriteFlat(const std::string& name, int32_t width, int32_t height, uint8_t value) {
        Write(name,
              BmpBytes(width, height, 8, [value](int32_t, int32_t, uint8_t* pixel) { pixel[0] = value; }));
    }

    // Loads the map through the game's entry point (owned by the caller).
    CMap* Load() { return CMap::GetInstance(nullptr); }

    // The recorded log lines whose text contains the fragment.
    std::vector<std::string> LinesWith(const std::string& fragment) const {
        std::vector<std::string> found;
        for (const SLogLine& line : m_lines) {
            if (line.m_text.find(fragment) != std::string::npos) found.push_back(line.m_text);
        }
        return found;
    }
    std::vector<SLogLine>& GetLines() { return m_lines; }
    const std::filesystem::path& GetRoot() const { return m_root; }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_previous;
    std::vector<SLogLine> m_lines;
    bool m_terrainWritten = false;
    bool m_riversWritten = false;
    bool m_topologyWritten = false;
};

}  // namespace maptest
