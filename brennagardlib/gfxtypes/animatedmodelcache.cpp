/*
 * Keeps a binary copy of a model script beside it, so that later loads can skip parsing. Loading
 * takes the copy if it is not older than the script and decodes completely; otherwise it parses
 * the script and writes a new copy. Encoding and decoding walk the same sequence of little-endian
 * fields, so a change to one needs the same change in the other and in the header bytes that mark
 * the format. The index list, triangle count and locator names are stored once, from frame 0, and
 * decoding gives them to the frames.
 */
#include "brennagardlib/gfxtypes/animatedmodelcache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gfxtypes/animatedmodel.h"
#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/platform/replacefile.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"

namespace {

const char* const SOURCE = "animatedmodelcache";

// "MRDAB", a zero byte, then the numbers 1 and 4 as u16.
const uint8_t HEADER[10] = {'M', 'R', 'D', 'A', 'B', 0, 1, 0, 4, 0};
constexpr size_t MATRIX_VALUES = 16;
// The largest value a u16 count can hold, 65535. PutU16 keeps only the low 16 bits, so
// CountRefusal tests the sizes against this before anything is written.
constexpr size_t MAX_COUNT = 0xFFFF;

// Low byte first, whatever the byte order of the machine: 0x1234 becomes 0x34, 0x12. Higher bits
// are dropped, so 65536 would be stored as 0.
void PutU16(std::vector<uint8_t>& out, size_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Stores the bit pattern of the float, low byte first, so the value comes back exactly. 1.0f is
// 0x3F800000 and is written as 00 00 80 3F.
void PutF32(std::vector<uint8_t>& out, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>((bits >> shift) & 0xFF));
}

// Reads little-endian values and stops at the end of the data: every read after running out fails.
class CCacheCursor {
public:
    CCacheCursor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool U16(uint16_t& value) {
        if (!Has(2)) return false;
        value = static_cast<uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return true;
    }
    bool F32(float& value) {
        if (!Has(4)) return false;
        const uint32_t bits = static_cast<uint32_t>(m_data[m_pos]) |
                              (static_cast<uint32_t>(m_data[m_pos + 1]) << 8) |
                              (static_cast<uint32_t>(m_data[m_pos + 2]) << 16) |
                              (static_cast<uint32_t>(m_data[m_pos + 3]) << 24);
        std::memcpy(&value, &bits, sizeof(value));
        m_pos += 4;
        return true;
    }
    // `count` characters followed by a zero byte; the text ends at its first zero byte.
    bool Text(size_t count, std::string& text) {
        // The extra byte is the closing zero. The position moves past all count + 1 bytes even if
        // the text stops earlier: a count of 5 over "ab", a zero and two more characters gives
        // "ab" and still moves on by 6, so the next field is read from its proper place.
        if (!Has(count + 1)) return false;
        const char* start = reinterpret_cast<const char*>(m_data + m_pos);
        text.assign(start, strnlen(start, count));
        m_pos += count + 1;
        return true;
    }
    // The subtraction cannot wrap below zero, because the position starts at 0 and moves only
    // after this test has passed for the bytes being skipped.
    bool Has(size_t bytes) const { return m_size - m_pos >= bytes; }
    bool AtEnd() const { return m_pos == m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Why the model cannot be stored in 16-bit counts, or empty text when it can.
std::string CountRefusal(const CAnimatedModel& model) {
    const CAnimatedModelFrame* first = model.m_frameList.empty() ? nullptr : model.m_frameList.front().get();
    if (model.m_frameList.size() > MAX_COUNT) return std::to_string(model.m_frameList.size()) + " frames";
    if (model.m_textureFile.size() > MAX_COUNT)
        return "a texture name of " + std::to_string(model.m_textureFile.size()) + " characters";
    // The cache ends every name at a zero byte.
    if (model.m_textureFile.find('\0') != std::string::npos) return "a texture name with a zero byte";
    if (first != nullptr) {
        if (first->m_indices.size() > MAX_COUNT) return std::to_string(first->m_indices.size()) + " indices";
        if (first->m_noOfTriangles < 0 || static_cast<size_t>(first->m_noOfTriangles) > MAX_COUNT)
            return std::to_string(first->m_noOfTriangles) + " triangles";
    }
    for (size_t i = 0; i < model.m_frameList.size(); ++i) {
        const CAnimatedModelFrame& frame = *model.m_frameList[i];
        const std::string where = " in frame " + std::to_string(i);
        if (frame.m_locators.size() > MAX_COUNT)
            return std::to_string(frame.m_locators.size()) + " locators" + where;
        // The limit applies to single floats, not to vertices, because the float count is what the
        // cache stores.
        if (frame.m_vertices.size() > MAX_COUNT)
            return std::to_string(frame.m_vertices.size()) + " vertex floats" + where;
        for (const auto& locator : frame.m_locators) {
            if (locator.first.size() > MAX_COUNT) return "a locator name too long" + where;
            if (locator.first.find('\0') != std::string::npos)
                return "a locator name with a zero byte" + where;
        }
        // Names are written once, from frame 0, and the other frames store only matrices in the
        // same order. A frame with other names would therefore have its matrices attached to the
        // wrong locators when read back. The sizes are compared first so that the two iterators
        // can advance together without one running past its end.
        if (first != nullptr && i > 0) {
            bool same = frame.m_locators.size() == first->m_locators.size();
            auto own = frame.m_locators.begin();
            for (auto it = first->m_locators.begin(); same && it != first->m_locators.end(); ++it, ++own)
                same = own->first == it->first;
            if (!same) return "locator names unlike frame 0's" + where;
        }
    }
    return std::string();
}

// The write time of the file, or false when it cannot be read.
bool WriteTime(const std::string& path, std::filesystem::file_time_type& time) {
    std::error_code error;
    time = std::filesystem::last_write_time(platform::DiscPath(path), error);
    return !error;
}

}  // namespace

std::string CAnimatedModelCache::GetCachePath(const std::string& scriptPath) { return scriptPath + "b"; }

// Clears the output, then fills it only if the model fits. A model without frames is still
// encoded, with zero counts: with an empty texture name it takes 27 bytes, 10 of header and 17 of
// fields. The version, version name, frame number and stance are not stored.
bool CAnimatedModelCache::Encode(const CAnimatedModel& model, std::vector<uint8_t>& out,
                                 std::string& refusal) {
    out.clear();
    refusal = CountRefusal(model);
    if (!refusal.empty()) return false;
    const CAnimatedModelFrame* first = model.m_frameList.empty() ? nullptr : model.m_frameList.front().get();
    out.insert(out.end(), HEADER, HEADER + sizeof(HEADER));
    PutU16(out, model.m_frameList.size());
    PutU16(out, first != nullptr ? first->m_indices.size() : 0);
    PutU16(out, first != nullptr ? static_cast<size_t>(first->m_noOfTriangles) : 0);
    PutF32(out, model.m_speed);
    PutU16(out, model.m_effectStartFrame);
    PutU16(out, model.m_textureFile.size());
    out.insert(out.end(), model.m_textureFile.begin(), model.m_textureFile.end());
    out.push_back(0);
    if (first != nullptr)
        for (uint16_t index : first->m_indices) PutU16(out, index);
    PutU16(out, first != nullptr ? first->m_locators.size() : 0);
    if (first != nullptr) {
        for (const auto& locator : first->m_locators) {
            PutU16(out, locator.first.size());
            out.insert(out.end(), locator.first.begin(), locator.first.end());
            out.push_back(0);
        }
    }
    for (const std::unique_ptr<CAnimatedModelFrame>& frame : model.m_frameList) {
        // Repeated for each frame although CountRefusal has made it equal to frame 0's count;
        // Decode reads it back and uses it to pick that many names from the front of the shared
        // list.
        PutU16(out, frame->m_locators.size());
        // Column by column: the reader puts the values back where they were.
        for (const auto& locator : frame->m_locators)
            for (int column = 0; column < 4; ++column)
                for (int row = 0; row < 4; ++row) PutF32(out, locator.second.m[row][column]);
        PutU16(out, frame->m_vertices.size());
        for (float value : frame->m_vertices) PutF32(out, value);
    }
    return true;
}

// Everything is read into locals first and the model is touched only after the last check, so a
// false result leaves it as it was. Load relies on this when it goes on to read the script into
// the same model.
bool CAnimatedModelCache::Decode(const uint8_t* data, size_t size, CAnimatedModel& model) {
    // The size is tested first so that the comparison never reads past short data. Any difference
    // in the ten bytes, the numbers at the end included, rejects the cache.
    if (size < sizeof(HEADER) || std::memcmp(data, HEADER, sizeof(HEADER)) != 0) return false;
    CCacheCursor cursor(data + sizeof(HEADER), size - sizeof(HEADER));
    uint16_t frameCount = 0, indexCount = 0, triangles = 0, effectStartFrame = 0, textureLength = 0;
    float speed = 0.0f;
    std::string texture;
    if (!cursor.U16(frameCount) || !cursor.U16(indexCount) || !cursor.U16(triangles) || !cursor.F32(speed) ||
        !cursor.U16(effectStartFrame) || !cursor.U16(textureLength) || !cursor.Text(textureLength, texture))
        return false;
    std::vector<uint16_t> indices(indexCount);
    for (uint16_t& index : indices)
        if (!cursor.U16(index)) return false;
    uint16_t nameCount = 0;
    if (!cursor.U16(nameCount)) return false;
    std::vector<std::string> names;
    for (uint16_t i = 0; i < nameCount; ++i) {
        uint16_t length = 0;
        names.emplace_back();
        if (!cursor.U16(length) || !cursor.Text(length, names.back())) return false;
        // The writer lists the names of a map: each after the one before. Repeated names would merge
        // locators, so such a list is no cache of ours.
        if (names.size() > 1 && !(names[names.size() - 2] < names.back())) return false;
    }
    std::vector<std::unique_ptr<CAnimatedModelFrame>> frames;
    for (uint16_t f = 0; f < frameCount; ++f) {
        std::unique_ptr<CAnimatedModelFrame> frame(new CAnimatedModelFrame);
        uint16_t locators = 0;
        // A frame may use fewer names than the list holds but not more, since names[j] is indexed
        // up to this count.
        if (!cursor.U16(locators) || locators > names.size()) return false;
        for (uint16_t j = 0; j < locators; ++j) {
            CMatrix44& matrix = frame->m_locators[names[j]];
            for (int column = 0; column < 4; ++column)
                for (int row = 0; row < 4; ++row)
                    if (!cursor.F32(matrix.m[row][column])) return false;
        }
        uint16_t floats = 0;
        // Checked before the list is made, so that a count past the end allocates nothing.
        if (!cursor.U16(floats) || !cursor.Has(static_cast<size_t>(floats) * 4)) return false;
        frame->m_vertices.resize(floats);
        // The results can be ignored here because Has has already confirmed four bytes for each of
        // the floats.
        for (float& value : frame->m_vertices) cursor.F32(value);
        // The triangle count and a copy of the index list go to every frame, though the cache
        // holds them once.
        frame->m_noOfTriangles = triangles;
        frame->m_indices = indices;
        frames.push_back(std::move(frame));
    }
    // Bytes left over mean the counts do not describe this data, so it is rejected just as data
    // that ends too soon is.
    if (!cursor.AtEnd()) return false;
    model.m_speed = speed;
    model.m_effectStartFrame = effectStartFrame;
    model.m_textureFile = texture;
    // Frames are appended, not exchanged: any the model already held stay in front, and the first
    // of those remains frame 0.
    for (std::unique_ptr<CAnimatedModelFrame>& frame : frames) model.m_frameList.push_back(std::move(frame));
    return true;
}

bool CAnimatedModelCache::WriteFile(const CAnimatedModel& model, const std::string& cachePath) {
    std::vector<uint8_t> bytes;
    std::string refusal;
    if (!Encode(model, bytes, refusal)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << cachePath << ": no cache written, the model holds " << refusal << std::endl;
        return false;
    }
    const std::string target = platform::DiscPath(cachePath);
    // A name of this write's own: several programs may rebuild the same cache at once.
    const std::string temporary = target + "." + std::to_string(std::random_device()()) + ".tmp";
    {
        // The inner block ends the stream's life, and so closes the file, before ReplaceFile moves
        // it.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file.good()) {
            // Closed before the removal, as Windows does not normally delete a file that is still
            // open.
            file.close();
            std::remove(temporary.c_str());
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << cachePath << ": the cache could not be written" << std::endl;
            return false;
        }
    }
    // A read-only cache is replaced all the same: the move replaces the file, not its contents.
    if (!platform::ReplaceFile(temporary, target)) {
        std::remove(temporary.c_str());
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << cachePath << ": the cache could not be replaced" << std::endl;
        return false;
    }
    return true;
}

bool CAnimatedModelCache::ReadFile(const std::string& cachePath, CAnimatedModel& model) {
    std::ifstream file(platform::DiscPath(cachePath), std::ios::binary);
    // A cache that cannot be opened is not logged, since Load simply falls back to the script.
    if (!file) return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    return Decode(bytes.data(), bytes.size(), model);
}

// True means that the script's text could be read; it says nothing about what the parser found in
// it. A script without frames also returns true and is reported by CheckFrames.
bool CAnimatedModelCache::ReadScript(CAnimatedModel& model, const std::string& scriptPath) {
    STextFile text;
    if (!CTextLexer::ReadWholeFile(scriptPath, text)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "Could not open file: " << scriptPath << std::endl;
        return false;
    }
    CParser parser(new CTextLexer(std::move(text)), "UNNAMED_SESSION", true);
    parser.ReadObject(model);
    return true;
}

bool CAnimatedModelCache::Load(CAnimatedModel& model, const std::string& scriptPath) {
    const std::string cachePath = GetCachePath(scriptPath);
    std::filesystem::file_time_type scriptTime, cacheTime;
    const bool hasScript = WriteTime(scriptPath, scriptTime);
    const bool hasCache = WriteTime(cachePath, cacheTime);
    // A cache older than its script is made again: the script was edited after it was written.
    const bool cacheCurrent = hasCache && (!hasScript || !(cacheTime < scriptTime));
    if (cacheCurrent && ReadFile(cachePath, model)) {
        // Called for its log lines only: a model without frames still counts as loaded.
        model.CheckFrames(cachePath);
        return true;
    }
    if (!ReadScript(model, scriptPath)) return false;
    model.CheckFrames(scriptPath);
    // The result is ignored because the model is already complete. If the write fails, WriteFile
    // logs it.
    WriteFile(model, cachePath);
    return true;
}
