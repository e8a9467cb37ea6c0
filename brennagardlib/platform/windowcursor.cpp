// Decoding of cursor files: ".cur"/".ico" directories with their bitmaps and animated ".ani" files.
#include "brennagardlib/platform/windowcursor.h"

#include <cstdlib>
#include <cstring>

#include "brennagardlib/platform/byteorder.h"

namespace platform {
namespace {

// The size the directory's image is chosen for (the usual cursor size).
constexpr int32_t PREFERRED_SIZE = 32;
constexpr int32_t MAX_SIZE = 256;
constexpr uint32_t BITMAP_HEADER_SIZE = 40;
constexpr uint32_t BI_RGB = 0;
// The animated cursor's header flag: frames are icon or cursor files (not raw bitmaps).
constexpr uint32_t AF_ICON = 1;

// A bounded view of bytes; every read checks its range and reports failure instead of reading past it.
struct SBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;

    bool Has(size_t offset, size_t length) const { return offset <= size && length <= size - offset; }
    bool U16(size_t offset, uint32_t& value) const {
        if (!Has(offset, 2)) return false;
        value = LoadLittleEndian16(data + offset);
        return true;
    }
    bool U32(size_t offset, uint32_t& value) const {
        if (!Has(offset, 4)) return false;
        value = LoadLittleEndian32(data + offset);
        return true;
    }
    bool Tag(size_t offset, const char* tag) const {
        return Has(offset, 4) && std::memcmp(data + offset, tag, 4) == 0;
    }
    SBytes Sub(size_t offset, size_t length) const {
        SBytes sub;
        if (Has(offset, length)) {
            sub.data = data + offset;
            sub.size = length;
        }
        return sub;
    }
};

uint32_t Argb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

// One image of a directory: a bitmap header, the palette, the colour rows and the AND mask, bottom-up.
bool DecodeBitmap(const SBytes& bytes, int32_t hotspotX, int32_t hotspotY, SCursorImage& image) {
    uint32_t headerSize = 0;
    uint32_t rawWidth = 0;
    uint32_t rawHeight = 0;
    uint32_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    // PNG images fail here: their first bytes are no bitmap header size.
    if (!bytes.U32(0, headerSize) || headerSize < BITMAP_HEADER_SIZE || !bytes.Has(0, headerSize))
        return false;
    if (!bytes.U32(4, rawWidth) || !bytes.U32(8, rawHeight) || !bytes.U16(14, bitCount) ||
        !bytes.U32(16, compression) || !bytes.U32(32, colorsUsed)) {
        return false;
    }
    int32_t width = static_cast<int32_t>(rawWidth);
    int32_t totalHeight = static_cast<int32_t>(rawHeight);
    // The height counts the colour rows and the mask rows.
    int32_t height = totalHeight / 2;
    if (width < 1 || width > MAX_SIZE || height < 1 || height > MAX_SIZE || compression != BI_RGB)
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return false;

    size_t paletteSize = 0;
    if (bitCount <= 8) {
        uint32_t maximum = 1u << bitCount;
        paletteSize = colorsUsed == 0 ? maximum : colorsUsed;
        if (paletteSize > maximum) return false;
    }
    size_t paletteOffset = headerSize;
    size_t colorOffset = paletteOffset + paletteSize * 4;
    size_t colorStride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    size_t maskOffset = colorOffset + colorStride * static_cast<size_t>(height);
    size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    if (!bytes.Has(paletteOffset, paletteSize * 4) || !bytes.Has(colorOffset, colorStride * height))
        return false;
    bool hasMask = bytes.Has(maskOffset, maskStride * height);
    // The mask is part of every image but 32-bit ones, which may carry their transparency as alpha alone.
    if (!hasMask && bitCount != 32) return false;

    SCursorImage result;
    result.width = width;
    result.height = height;
    result.hotspotX = hotspotX < width ? hotspotX : width - 1;
    result.hotspotY = hotspotY < height ? hotspotY : height - 1;
    result.pixels.assign(static_cast<size_t>(width) * height, 0);
    bool anyAlpha = false;
    std::vector<bool> masked(result.pixels.size(), false);
    for (int32_t y = 0; y < height; ++y) {
        // Rows are stored from the bottom up.
        size_t row = static_cast<size_t>(height - 1 - y);
        const uint8_t* colors = bytes.data + colorOffset + row * colorStride;
        const uint8_t* mask = hasMask ? bytes.data + maskOffset + row * maskStride : nullptr;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            if (bitCount == 32) {
                const uint8_t* p = colors + x * 4;
                pixel = Argb(p[3], p[2], p[1], p[0]);
                if (p[3] != 0) anyAlpha = true;
            } else if (bitCount == 24) {
                const uint8_t* p = colors + x * 3;
                pixel = Argb(255, p[2], p[1], p[0]);
            } else {
                uint32_t bit = static_cast<uint32_t>(x) * bitCount;
                uint32_t index = (colors[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                if (index < paletteSize) {
                    const uint8_t* p = bytes.data + paletteOffset + index * 4;
                    pixel = Argb(255, p[2], p[1], p[0]);
                } else {
                    pixel = Argb(255, 0, 0, 0);
                }
            }
            size_t at = static_cast<size_t>(y) * width + x;
            result.pixels[at] = pixel;
            if (mask) masked[at] = ((mask[x / 8] >> (7 - x % 8)) & 1) != 0;
        }
    }
    // Images without alpha take their transparency from the mask. A masked pixel with a black colour is
    // transparent; with another colour it would invert the screen, which a colour cursor cannot do, so it
    // is drawn black.
    if (bitCount != 32 || !anyAlpha) {
        for (size_t at = 0; at < result.pixels.size(); ++at) {
            uint32_t rgb = result.pixels[at] & 0x00FFFFFFu;
            if (masked[at]) {
                result.pixels[at] = rgb == 0 ? 0u : Argb(255, 0, 0, 0);
            } else {
                result.pixels[at] = rgb | 0xFF000000u;
            }
        }
    }
    image = result;
    return true;
}

// A cursor or icon file: the directory, then the image whose width is nearest to 32.
bool DecodeDirectory(const SBytes& bytes, SCursorImage& image) {
    uint32_t reserved = 0;
    uint32_t type = 0;
    uint32_t count = 0;
    if (!bytes.U16(0, reserved) || !bytes.U16(2, type) || !bytes.U16(4, count)) return false;
    if (reserved != 0 || (type != 1 && type != 2) || count == 0 ||
        !bytes.Has(6, static_cast<size_t>(count) * 16)) {
        return false;
    }
    size_t best = 0;
    int32_t bestDistance = 0;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t width = bytes.data[6 + i * 16];
        if (width == 0) width = 256;
        int32_t distance = std::abs(width - PREFERRED_SIZE);
        if (i == 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    size_t entry = 6 + best * 16;
    uint32_t hotspotX = 0;
    uint32_t hotspotY = 0;
    uint32_t length = 0;
    uint32_t offset = 0;
    if (!bytes.U16(entry + 4, hotspotX) || !bytes.U16(entry + 6, hotspotY) || !bytes.U32(entry + 8, length) ||
        !bytes.U32(entry + 12, offset)) {
        return false;
    }
    // Icons keep plane and bit counts where cursors keep the hotspot.
    if (type == 1) {
        hotspotX = 0;
        hotspotY = 0;
    }
    if (!bytes.Has(offset, length)) return false;
    return DecodeBitmap(bytes.Sub(offset, length), static_cast<int32_t>(hotspotX),
                        static_cast<int32_t>(hotspotY), image);
}

// Walks the chunks of a RIFF list body; calls visit(tag offset, body) for each complete chunk until it
// answers true. False when a chunk runs past the end.
template <typename F>
bool WalkChunks(const SBytes& bytes, size_t begin, F visit) {
    size_t at = begin;
    while (bytes.Has(at, 8)) {
        uint32_t size = 0;
        bytes.U32(at + 4, size);
        if (!bytes.Has(at + 8, size)) return false;
        if (visit(at, bytes.Sub(at + 8, size))) return true;
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return true;
}

// An animated cursor: the first frame of its "fram" list.
bool DecodeAnimated(const SBytes& bytes, SCursorImage& image) {
    uint32_t riffSize = 0;
    if (!bytes.U32(4, riffSize)) return false;
    // A RIFF size beyond the file is cut to the file.
    SBytes body = bytes.Has(8, riffSize) ? bytes.Sub(0, 8 + static_cast<size_t>(riffSize)) : bytes;
    bool iconFrames = true;
    SBytes firstFrame;
    WalkChunks(body, 12, [&](size_t tag, const SBytes& chunk) {
        if (body.Tag(tag, "anih")) {
            uint32_t flags = 0;
            if (chunk.U32(32, flags)) iconFrames = (flags & AF_ICON) != 0;
        } else if (body.Tag(tag, "LIST") && chunk.Tag(0, "fram") && !firstFrame.data) {
            WalkChunks(chunk, 4, [&](size_t frameTag, const SBytes& frame) {
                if (!chunk.Tag(frameTag, "icon")) return false;
                firstFrame = frame;
                return true;
            });
        }
        return false;
    });
    if (!iconFrames || !firstFrame.data) return false;
    return DecodeDirectory(firstFrame, image);
}

}  // namespace

bool DecodeCursorFile(const std::vector<uint8_t>& data, SCursorImage& image) {
    image = SCursorImage();
    SBytes bytes;
    bytes.data = data.data();
    bytes.size = data.size();
    if (bytes.Tag(0, "RIFF") && bytes.Tag(8, "ACON")) return DecodeAnimated(bytes, image);
    return DecodeDirectory(bytes, image);
}

}  // namespace platform
