// Decoding of S3TC (DXT1, DXT3, DXT5) blocks into 32-bit texels, for drivers without S3TC support and for
// per-texel reads on the CPU.
#pragma once

#include <cstdint>

enum class ETextureImageFormat : uint8_t;

// Decodes one block into 16 texels of 4 bytes (blue, green, red, alpha), row by row.
void DecodeDxtBlock(ETextureImageFormat format, const uint8_t* block, uint8_t* texels);

// Decodes a surface of width x height texels stored as rows of blocks into ARGB8 rows of width x 4 bytes;
// the blocks that overhang a side not divisible by 4 are cut.
void DecodeDxtSurface(ETextureImageFormat format, const uint8_t* blocks, int32_t width, int32_t height,
                      uint8_t* argb);
