// Reader of DDS texture files: DXT1, DXT3 and DXT5 blocks and 24- or 32-bit RGB pixels with byte-wide
// masks, mip levels, cube maps and volumes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CTextureImage;

// Reads the file's bytes into the image; uncompressed pixels become ARGB8 (a missing alpha mask reads as
// opaque). False with the reason in `error` for a bad magic or header, an unknown format, sizes beyond the
// image's limits, an incomplete cube or fewer bytes than the surfaces need.
bool ReadDdsImage(const uint8_t* data, size_t size, CTextureImage& image, std::string& error);
