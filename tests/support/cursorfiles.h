// Test helpers that build small cursor files (".cur" directories and animated ".ani" files) in memory.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace cursorfiles {

typedef std::vector<uint8_t> Bytes;

inline void Put16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(Bytes& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

inline void PutTag(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A device-independent bitmap as a cursor image: header (height doubled), palette (0x00RRGGBB entries),
// colour rows and AND-mask rows, both bottom-up. `value(x, y)` gives a palette index for 1/4/8 bits, 0xRRGGBB
// for 24 bits and 0xAARRGGBB for 32 bits (y counted from the top); `masked(x, y)` gives the mask bit.
inline Bytes Bitmap(int32_t width, int32_t height, int32_t bitCount, const std::vector<uint32_t>& palette,
                    const std::function<uint32_t(int32_t, int32_t)>& value,
                    const std::function<bool(int32_t, int32_t)>& masked, bool withMask = true) {
    Bytes out;
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height * 2));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bitCount));
    Put32(out, 0);  // uncompressed
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(palette.size()));
    Put32(out, 0);
    for (uint32_t color : palette) Put32(out, color);
    size_t colorStride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    for (int32_t row = height - 1; row >= 0; --row) {
        Bytes line(colorStride, 0);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t v = value(x, row);
            if (bitCount == 32) {
                for (int32_t k = 0; k < 4; ++k) line[x * 4 + k] = static_cast<uint8_t>(v >> (8 * k));
            } else if (bitCount == 24) {
                for (int32_t k = 0; k < 3; ++k) line[x * 3 + k] = static_cast<uint8_t>(v >> (8 * k));
            } else if (bitCount == 16) {
                for (int32_t k = 0; k < 2; ++k) line[x * 2 + k] = static_cast<uint8_t>(v >> (8 * k));
            } else {
                size_t bit = static_cast<size_t>(x) * bitCount;
                line[bit / 8] |= static_cast<uint8_t>(v << (8 - bitCount - bit % 8));
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    if (withMask) {
        size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
        for (int32_t row = height - 1; row >= 0; --row) {
            Bytes line(maskStride, 0);
            for (int32_t x = 0; x < width; ++x) {
                if (masked(x, row)) line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
            out.insert(out.end(), line.begin(), line.end());
        }
    }
    return out;
}

// One image of a directory.
struct SEntry {
    int32_t width;
    int32_t height;
    int32_t hotspotX;
    int32_t hotspotY;
    Bytes image;
};

// A cursor (type 2) or icon (type 1) file holding the images.
inline Bytes Directory(const std::vector<SEntry>& entries, uint32_t type = 2) {
    Bytes out;
    Put16(out, 0);
    Put16(out, type);
    Put16(out, static_cast<uint32_t>(entries.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
    for (const SEntry& entry : entries) {
        out.push_back(static_cast<uint8_t>(entry.width));
        out.push_back(static_cast<uint8_t>(entry.height));
        out.push_back(0);
        out.push_back(0);
        Put16(out, static_cast<uint32_t>(entry.hotspotX));
        Put16(out, static_cast<uint32_t>(entry.hotspotY));
        Put32(out, static_cast<uint32_t>(entry.image.size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(entry.image.size());
    }
    for (const SEntry& entry : entries) out.insert(out.end(), entry.image.begin(), entry.image.end());
    return out;
}

inline void PutChunk(Bytes& out, const char* tag, const Bytes& body) {
    PutTag(out, tag);
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
}

// An animated cursor whose frames are the cursor files; `flags` is the header's flag word (1: icon frames).
inline Bytes Animated(const std::vector<Bytes>& frames, uint32_t flags = 1) {
    Bytes header;
    Put32(header, 36);
    Put32(header, static_cast<uint32_t>(frames.size()));
    Put32(header, static_cast<uint32_t>(frames.size()));
    for (int32_t i = 0; i < 4; ++i) Put32(header, 0);
    Put32(header, 10);  // display rate
    Put32(header, flags);
    Bytes list;
    PutTag(list, "fram");
    for (const Bytes& frame : frames) PutChunk(list, "icon", frame);
    Bytes body;
    PutTag(body, "ACON");
    PutChunk(body, "anih", header);
    PutChunk(body, "LIST", list);
    Bytes out;
    PutTag(out, "RIFF");
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A 32 by 32 cursor of 24-bit colour: an opaque red square at x, y in 8..23, the rest masked out.
inline Bytes RedSquareCursor(int32_t hotspotX = 3, int32_t hotspotY = 5) {
    auto inside = [](int32_t x, int32_t y) { return x >= 8 && x < 24 && y >= 8 && y < 24; };
    Bytes image = Bitmap(
        32, 32, 24, {}, [inside](int32_t x, int32_t y) { return inside(x, y) ? 0xFF0000u : 0u; },
        [inside](int32_t x, int32_t y) { return !inside(x, y); });
    return Directory({{32, 32, hotspotX, hotspotY, image}});
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace cursorfiles
