// TGA files: an 18-byte header, an identification field, an optional colour map, then the pixels, plain
// or as run-length packets (a count byte: high bit set for a run of one pixel, else a literal of pixels).
#include "brennagardlib/graphics/tgareader.h"

#include <cstring>
#include <vector>

#include "brennagardlib/graphics/textureimage.h"

namespace {

const size_t HEADER_SIZE = 18;

// One stored pixel of `bytes` bytes as blue, green, red, alpha.
void ToArgb(const uint8_t* in, uint32_t bytes, uint8_t* out) {
    switch (bytes) {
        case 1:
            out[0] = out[1] = out[2] = in[0];
            out[3] = 255;
            break;
        case 2: {
            const uint32_t v = in[0] | (in[1] << 8);
            const uint32_t r = (v >> 10) & 31;
            const uint32_t g = (v >> 5) & 31;
            const uint32_t b = v & 31;
            out[0] = static_cast<uint8_t>((b << 3) | (b >> 2));
            out[1] = static_cast<uint8_t>((g << 3) | (g >> 2));
            out[2] = static_cast<uint8_t>((r << 3) | (r >> 2));
            out[3] = 255;
            break;
        }
        case 3:
            std::memcpy(out, in, 3);
            out[3] = 255;
            break;
        default:
            std::memcpy(out, in, 4);
            break;
    }
}

// The fields of the header that the reader uses, and what they make of the file.
struct STgaHeader {
    uint32_t idLength = 0;
    uint32_t mapType = 0;
    uint32_t mapStart = 0;
    uint32_t mapLength = 0;
    uint32_t mapDepth = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t depth = 0;
    uint32_t descriptor = 0;
    // Run-length packets; pixels that index the colour map.
    bool rle = false;
    bool mapped = false;
};

// Reads and checks the header: a known type (colour-mapped, true colour or grey, each plain or run-length),
// a depth that type allows and a size within the image limits.
bool ReadHeader(const uint8_t* data, size_t size, STgaHeader& header, std::string& error) {
    if (size < HEADER_SIZE) {
        error = "not a TGA file";
        return false;
    }
    header.idLength = data[0];
    header.mapType = data[1];
    const uint32_t type = data[2];
    header.mapStart = data[3] | (data[4] << 8);
    header.mapLength = data[5] | (data[6] << 8);
    header.mapDepth = data[7];
    header.width = data[12] | (data[13] << 8);
    header.height = data[14] | (data[15] << 8);
    header.depth = data[16];
    header.descriptor = data[17];

    const uint32_t baseType = type & ~8u;
    header.rle = (type & 8u) != 0;
    if (type > 11 || (baseType != 1 && baseType != 2 && baseType != 3) || header.mapType > 1) {
        error = "unsupported TGA type " + std::to_string(type);
        return false;
    }
    header.mapped = baseType == 1;
    const uint32_t depth = header.depth;
    const uint32_t mapDepth = header.mapDepth;
    if ((header.mapped && (depth != 8 || header.mapType != 1 ||
                           (mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32))) ||
        (baseType == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32) ||
        (baseType == 3 && depth != 8)) {
        error = "unsupported TGA depth " + std::to_string(depth);
        return false;
    }
    if (header.width <= 0 || header.height <= 0 || header.width > CTextureImage::MAX_SIDE ||
        header.height > CTextureImage::MAX_SIDE) {
        error = "bad TGA size " + std::to_string(header.width) + "x" + std::to_string(header.height);
        return false;
    }
    return true;
}

// Skips the identification field and the colour map, keeping the map in ARGB8 when the pixels use it (a
// file may carry a map even when its pixels do not); `at` ends at the first pixel byte.
bool ReadColourMap(const uint8_t* data, size_t size, const STgaHeader& header, size_t& at,
                   std::vector<uint8_t>& palette, std::string& error) {
    at = HEADER_SIZE + header.idLength;
    if (header.mapType == 1) {
        const uint32_t entryBytes = (header.mapDepth + 7) / 8;
        if (entryBytes == 0 || entryBytes > 4) {
            error = "bad TGA colour map depth " + std::to_string(header.mapDepth);
            return false;
        }
        const size_t mapBytes = static_cast<size_t>(header.mapLength) * entryBytes;
        if (at > size || size - at < mapBytes) {
            error = "TGA file too short for its colour map";
            return false;
        }
        if (header.mapped) {
            palette.assign(static_cast<size_t>(header.mapStart + header.mapLength) * 4, 0);
            for (uint32_t i = 0; i < header.mapLength; ++i)
                ToArgb(data + at + i * entryBytes, entryBytes, &palette[(header.mapStart + i) * 4]);
        }
        at += mapBytes;
    }
    if (at > size) {
        error = "TGA file too short";
        return false;
    }
    return true;
}

}  // namespace

bool ReadTgaImage(const uint8_t* data, size_t size, CTextureImage& image, std::string& error) {
    STgaHeader header;
    if (!ReadHeader(data, size, header, error)) return false;
    size_t at = 0;
    std::vector<uint8_t> palette;
    if (!ReadColourMap(data, size, header, at, palette, error)) return false;

    const int32_t width = header.width;
    const int32_t height = header.height;
    const bool rle = header.rle;
    const bool mapped = header.mapped;
    const uint32_t pixelBytes = (header.depth + 7) / 8;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // A run-length packet of 1 + pixelBytes bytes covers at most 128 pixels: a file too short even for
    // that is refused before the image is allocated.
    const size_t packets = (count + 127) / 128;
    if ((!rle && (size - at) / pixelBytes < count) || (rle && (size - at) / (pixelBytes + 1) < packets)) {
        error = "TGA file too short for its pixels";
        return false;
    }
    image.Allocate(ETextureImageKind::FLAT, ETextureImageFormat::ARGB8, width, height, 1, 1);
    uint8_t* out = image.GetBits(0, 0);
    const bool bottomUp = (header.descriptor & 0x20) == 0;
    const bool rightToLeft = (header.descriptor & 0x10) != 0;

    // Writes the n-th pixel in file order to its place in the top-down, left-to-right image.
    auto put = [&](size_t n, const uint8_t* pixel) -> bool {
        uint8_t argb[4];
        if (mapped) {
            const size_t index = pixel[0];
            if (index * 4 + 4 > palette.size()) return false;
            std::memcpy(argb, &palette[index * 4], 4);
        } else {
            ToArgb(pixel, pixelBytes, argb);
        }
        const int32_t fileRow = static_cast<int32_t>(n / static_cast<size_t>(width));
        const int32_t fileColumn = static_cast<int32_t>(n % static_cast<size_t>(width));
        const int32_t row = bottomUp ? height - 1 - fileRow : fileRow;
        const int32_t column = rightToLeft ? width - 1 - fileColumn : fileColumn;
        std::memcpy(out + (static_cast<size_t>(row) * width + column) * 4, argb, 4);
        return true;
    };

    size_t n = 0;
    while (n < count) {
        uint32_t run = 1;
        bool repeat = false;
        if (rle) {
            if (at >= size) break;
            const uint8_t packet = data[at++];
            run = (packet & 0x7F) + 1u;
            repeat = (packet & 0x80) != 0;
        }
        for (uint32_t i = 0; i < run && n < count; ++i, ++n) {
            if (!repeat || i == 0) {
                if (size - at < pixelBytes) {
                    at = size + 1;
                    break;
                }
                at += pixelBytes;
            }
            if (!put(n, data + at - pixelBytes)) {
                error = "TGA colour index outside its map";
                image.Clear();
                return false;
            }
        }
        if (at > size) break;
    }
    if (n < count) {
        error = "TGA file too short for its pixels";
        image.Clear();
        return false;
    }
    return true;
}
