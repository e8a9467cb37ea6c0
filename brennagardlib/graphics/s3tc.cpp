// S3TC block decoding: colour endpoints in 5:6:5 bits with two interpolated colours (or one and
// transparent black in DXT1's three-colour mode), explicit 4-bit alpha (DXT3) or interpolated alpha (DXT5).
#include "brennagardlib/graphics/s3tc.h"

#include <algorithm>
#include <cstring>

#include "brennagardlib/graphics/textureimage.h"

namespace {

// The colour of a 5:6:5 value as blue, green, red with the top bits repeated into the low ones.
void Expand565(uint32_t value, uint8_t* bgr) {
    const uint32_t r = (value >> 11) & 31;
    const uint32_t g = (value >> 5) & 63;
    const uint32_t b = value & 31;
    // Repeating the top bits makes the range reach 255: blue 31 gives 248 | 7 = 255, where a shift
    // alone would stop at 248.
    bgr[0] = static_cast<uint8_t>((b << 3) | (b >> 2));
    bgr[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    bgr[2] = static_cast<uint8_t>((r << 3) | (r >> 2));
}

// The colour half of a block: two endpoints, then 2-bit indices, texel 0 in the lowest bits. Four-colour
// mode unless `allowThreeColour` and the first endpoint is not above the second.
void DecodeColours(const uint8_t* block, bool allowThreeColour, uint8_t* texels) {
    const uint32_t c0 = block[0] | (block[1] << 8);
    const uint32_t c1 = block[2] | (block[3] << 8);
    uint8_t palette[4][4];
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    palette[0][3] = palette[1][3] = 255;
    const bool fourColours = !allowThreeColour || c0 > c1;
    for (int c = 0; c < 3; ++c) {
        const int a = palette[0][c];
        const int b = palette[1][c];
        if (fourColours) {
            // Adding 1 before dividing by 3 rounds to the nearest value: a = 100 and b = 50 give
            // 251 / 3 = 83 and 201 / 3 = 67.
            palette[2][c] = static_cast<uint8_t>((2 * a + b + 1) / 3);
            palette[3][c] = static_cast<uint8_t>((a + 2 * b + 1) / 3);
        } else {
            palette[2][c] = static_cast<uint8_t>((a + b) / 2);
            palette[3][c] = 0;
        }
    }
    palette[2][3] = 255;
    palette[3][3] = fourColours ? 255 : 0;
    // The top byte is widened to unsigned before the shift, since 128 or more shifted by 24 would
    // not fit a signed int.
    const uint32_t indices =
        block[4] | (block[5] << 8) | (block[6] << 16) | (static_cast<uint32_t>(block[7]) << 24);
    for (int i = 0; i < 16; ++i) std::memcpy(texels + i * 4, palette[(indices >> (2 * i)) & 3], 4);
}

}  // namespace

void DecodeDxtBlock(ETextureImageFormat format, const uint8_t* block, uint8_t* texels) {
    switch (format) {
        case ETextureImageFormat::DXT1:
            DecodeColours(block, true, texels);
            return;
        case ETextureImageFormat::DXT3:
            // Colours go first because they write all four bytes of each texel, with alpha 255;
            // the loop below then replaces only the alpha.
            DecodeColours(block + 8, false, texels);
            for (int i = 0; i < 16; ++i) {
                // Two texels share a byte, the even one in the low half: texel 3 takes the high
                // half of block[1]. Times 17 spreads 0..15 over 0..255, so 8 becomes 136.
                const uint32_t nibble = (block[i / 2] >> (4 * (i & 1))) & 15;
                texels[i * 4 + 3] = static_cast<uint8_t>(nibble * 17);
            }
            return;
        case ETextureImageFormat::DXT5: {
            DecodeColours(block + 8, false, texels);
            const int a0 = block[0];
            const int a1 = block[1];
            int alphas[8] = {a0, a1, 0, 0, 0, 0, 0, 0};
            // With a0 above a1 six values lie between them: 255 and 0 give (6 * 255 + 3) / 7 = 219
            // at index 2. Otherwise, equal endpoints included, there are four, and indices 6 and 7
            // mean 0 and 255.
            if (a0 > a1) {
                for (int i = 1; i < 7; ++i) alphas[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
            } else {
                for (int i = 1; i < 5; ++i) alphas[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
                alphas[6] = 0;
                alphas[7] = 255;
            }
            // The sixteen 3-bit indices cross byte borders, texel 2 using bits 6 to 8, so the six
            // bytes are joined low byte first in 64 bits.
            uint64_t bits = 0;
            for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
            for (int i = 0; i < 16; ++i)
                texels[i * 4 + 3] = static_cast<uint8_t>(alphas[(bits >> (3 * i)) & 7]);
            return;
        }
        case ETextureImageFormat::ARGB8:
            break;
    }
    // Reached for a format without blocks: the texels become transparent black instead of staying
    // unset.
    std::memset(texels, 0, 64);
}

void DecodeDxtSurface(ETextureImageFormat format, const uint8_t* blocks, int32_t width, int32_t height,
                      uint8_t* argb) {
    const int32_t blockBytes = format == ETextureImageFormat::DXT1 ? 8 : 16;
    const int32_t blocksAcross = std::max(1, (width + 3) / 4);
    const int32_t blocksDown = std::max(1, (height + 3) / 4);
    uint8_t texels[64];
    for (int32_t by = 0; by < blocksDown; ++by) {
        for (int32_t bx = 0; bx < blocksAcross; ++bx) {
            DecodeDxtBlock(format, blocks + (static_cast<size_t>(by) * blocksAcross + bx) * blockBytes,
                           texels);
            // A width of 5 makes two blocks across; the second, at bx = 1, gives min(4, 1) = 1
            // column, so the copy does not run into the next row.
            const int32_t columns = std::min(4, width - bx * 4);
            for (int32_t row = 0; row < 4 && by * 4 + row < height; ++row) {
                uint8_t* out = argb + (static_cast<size_t>(by * 4 + row) * width + bx * 4) * 4;
                std::memcpy(out, texels + row * 16, static_cast<size_t>(columns) * 4);
            }
        }
    }
}
