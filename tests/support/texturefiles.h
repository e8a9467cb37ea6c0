// Test helpers that write DDS, TGA and BMP files in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace texturefiles {

inline void Put32(std::string& data, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The kinds of DDS the helpers write.
enum : uint32_t { DDS_FLAT = 0, DDS_CUBE = 0xFE00, DDS_VOLUME = 0x200000 };

// A DDS header for a four-character code ("DXT1") or, with an empty code, 32-bit RGB with the masks
// red, green, blue, alpha; `levels` 0 leaves the mip count flag off. The pixel bytes follow the header.
inline std::string DdsHeader(int32_t width, int32_t height, int32_t levels, const std::string& fourCc,
                             uint32_t kind = DDS_FLAT, int32_t depth = 0,
                             const std::vector<uint32_t>& masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}) {
    std::string data(128, '\0');
    data.replace(0, 4, "DDS ");
    Put32(data, 4, 124);
    uint32_t flags = 0x1007;
    if (levels > 0) flags |= 0x20000;
    if (kind == DDS_VOLUME) flags |= 0x800000;
    Put32(data, 8, flags);
    Put32(data, 12, static_cast<uint32_t>(height));
    Put32(data, 16, static_cast<uint32_t>(width));
    Put32(data, 24, static_cast<uint32_t>(depth));
    Put32(data, 28, static_cast<uint32_t>(levels));
    Put32(data, 76, 32);
    if (!fourCc.empty()) {
        Put32(data, 80, 0x4);
        data.replace(84, 4, fourCc);
    } else {
        Put32(data, 80, masks[3] != 0 ? 0x41 : 0x40);
        Put32(data, 88, 32);
        for (int i = 0; i < 4; ++i) Put32(data, 92 + 4 * i, masks[i]);
    }
    Put32(data, 108, 0x1000);
    Put32(data, 112, kind);
    return data;
}

// An uncompressed TGA header of the type (2 true colour, 10 run-length), sides and depth; `topDown` sets
// the origin bit.
inline std::string TgaHeader(int type, int width, int height, int depth, bool topDown) {
    std::string data(18, '\0');
    data[2] = static_cast<char>(type);
    data[12] = static_cast<char>(width & 0xFF);
    data[13] = static_cast<char>(width >> 8);
    data[14] = static_cast<char>(height & 0xFF);
    data[15] = static_cast<char>(height >> 8);
    data[16] = static_cast<char>(depth);
    data[17] = static_cast<char>((topDown ? 0x20 : 0) | (depth == 32 ? 8 : 0));
    return data;
}

// A DXT1 block of one solid colour (5:6:5) whose indices all pick the first endpoint.
// The two headers of an uncompressed bottom-up BMP whose pixel data starts at byte 54; the pixel rows
// follow the header.
inline std::string BmpHeader(int32_t width, int32_t height, int32_t bits) {
    std::string data(54, '\0');
    data[0] = 'B';
    data[1] = 'M';
    Put32(data, 10, 54);
    Put32(data, 14, 40);
    Put32(data, 18, static_cast<uint32_t>(width));
    Put32(data, 22, static_cast<uint32_t>(height));
    data[26] = 1;
    data[28] = static_cast<char>(bits);
    return data;
}

inline std::string SolidDxt1Block(uint16_t colour) {
    std::string block(8, '\0');
    block[0] = static_cast<char>(colour & 0xFF);
    block[1] = static_cast<char>(colour >> 8);
    return block;
}

}  // namespace texturefiles
