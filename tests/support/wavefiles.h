// Wave files for the sound tests: 16-bit PCM RIFF bytes built in memory and written to a temporary
// folder.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The RIFF bytes of 16-bit PCM samples (channels interleaved).
inline std::vector<uint8_t> MakeWaveBytes(const std::vector<int16_t>& samples, uint16_t channels = 1,
                                          uint32_t rate = 48000) {
    std::vector<uint8_t> bytes;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto putId = [&](const char* id) { bytes.insert(bytes.end(), id, id + 4); };
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    putId("RIFF");
    put32(36 + dataSize);
    putId("WAVE");
    putId("fmt ");
    put32(16);
    put16(1);
    put16(channels);
    put32(rate);
    put32(rate * channels * 2);
    put16(channels * 2);
    put16(16);
    putId("data");
    put32(dataSize);
    for (int16_t s : samples) put16(static_cast<uint16_t>(s));
    return bytes;
}

// A fresh empty folder under the system's temporary folder, removed by the destructor. Its name holds the
// process id and a count of the folders made in the process: tests run in parallel processes, and an
// object's address is no unique name (the address sanitizer's allocator hands out the same addresses
// in every process).
class CTempFolder {
public:
    explicit CTempFolder(const std::string& name) {
        static std::atomic<uint32_t> made{0};
        m_path = std::filesystem::temp_directory_path() /
                 (name + "_" + std::to_string(static_cast<long>(::getpid())) + "_" + std::to_string(made++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~CTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string Path(const std::string& file) const { return (m_path / file).string(); }
    // Writes the bytes to the file (folders created) and returns its path.
    std::string Write(const std::string& file, const std::vector<uint8_t>& bytes) const {
        const std::filesystem::path path = m_path / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

private:
    std::filesystem::path m_path;
};
