// Decoding of cursor files: ".cur"/".ico" directories with their bitmaps and animated ".ani" files.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A decoded cursor image: pixels top-down, row by row, as 0xAARRGGBB.
struct SCursorImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t hotspotX = 0;
    int32_t hotspotY = 0;
    std::vector<uint32_t> pixels;
};

// Decodes a cursor or icon file (the image nearest to 32 pixels wide), or the first frame of an animated
// cursor. Handles 1, 4 and 8-bit paletted, 24-bit and 32-bit images with their AND masks; PNG images
// and compressed bitmaps are refused. False, with the image left empty, for anything malformed: every
// count, size and offset is checked against the data.
bool DecodeCursorFile(const std::vector<uint8_t>& data, SCursorImage& image);

}  // namespace platform
