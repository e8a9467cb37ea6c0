// CTextureImage: surfaces of a texture file in memory, the choice of reader, S3TC decoding and mip chains.
#include "brennagardlib/graphics/textureimage.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "brennagardlib/core/bitmap.h"
#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/core/memorymeter.h"
#include "brennagardlib/graphics/ddsreader.h"
#include "brennagardlib/graphics/s3tc.h"
#include "brennagardlib/graphics/tgareader.h"
#include "brennagardlib/platform/rendertypes.h"

namespace {

// Reads a BMP through CBitmap (top-down rows) and turns its 24- or 32-bit pixels into ARGB8.
bool ReadBmp(const uint8_t* data, size_t size, CTextureImage& image, std::string& error) {
    CByteBuffer buffer;
    buffer.Append(data, size);
    CMemoryFile file(&buffer, false, CFile::MODE_BINARY, false);
    SBitmapInfoHeader info;
    // The header is checked first so that an image with impossible sides is refused before its
    // pixels are loaded.
    if (!ReadBmpHeader(file, info)) {
        error = "not a BMP file";
        return false;
    }
    // A negative height marks a BMP stored top-down. It is widened before the sign change because
    // the lowest 32-bit value has no positive counterpart.
    const int64_t height = info.m_height < 0 ? -static_cast<int64_t>(info.m_height) : info.m_height;
    if (info.m_width <= 0 || height <= 0 || info.m_width > CTextureImage::MAX_SIDE ||
        height > CTextureImage::MAX_SIDE) {
        error = "bad BMP size";
        return false;
    }
    CBitmap bitmap;
    if (!bitmap.Load(file, false) || bitmap.GetPixels() == nullptr) {
        error = "unreadable BMP pixels";
        return false;
    }
    // A 1-bit image also holds one byte per pixel, but its rows are an eighth of its width: only whole
    // bytes per pixel are read below.
    const int32_t bits = bitmap.GetBitsPerPixel();
    const int32_t bytes = bitmap.GetBytesPerPixel();
    if (bits != 8 && bits != 24 && bits != 32) {
        error = "BMP textures must have 8, 24 or 32 bits per pixel";
        return false;
    }
    image.Allocate(ETextureImageKind::FLAT, ETextureImageFormat::ARGB8, bitmap.GetWidth(), bitmap.GetHeight(),
                   1, 1);
    // One pointer can run through the whole image because an ARGB8 surface has a pitch of exactly
    // width x 4, with no gap between rows.
    uint8_t* out = image.GetBits(0, 0);
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        // The source row is located through GetRowSize each time, as its rows may be longer than
        // their pixels.
        const uint8_t* row = bitmap.GetPixels() + static_cast<size_t>(y) * bitmap.GetRowSize();
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x, out += 4) {
            if (bytes == 1) {
                // An 8-bit map (the topology): the index itself is the value, in every colour channel.
                out[0] = out[1] = out[2] = row[x];
                out[3] = 255;
                continue;
            }
            // BMP pixels are stored blue, green, red, the same byte order as ARGB8 in memory, so
            // no swap is needed.
            std::memcpy(out, row + x * bytes, 3);
            // 24-bit pixels carry no alpha and become opaque.
            out[3] = bytes == 4 ? row[x * bytes + 3] : 255;
        }
    }
    return true;
}

}  // namespace

size_t CTextureImage::SurfaceSize(ETextureImageFormat format, int32_t width, int32_t height, int32_t depth,
                                  int32_t* pitch) {
    size_t rowBytes = 0;
    size_t rows = 0;
    if (IsCompressed(format)) {
        // Sides are rounded up to whole 4 x 4 blocks. A 10 x 6 DXT1 surface has 3 blocks of 8
        // bytes in a row and 2 rows: pitch 24, 48 bytes in all. A 1 x 1 mip level still takes a
        // full block.
        rowBytes = static_cast<size_t>(std::max(1, (width + 3) / 4)) *
                   (format == ETextureImageFormat::DXT1 ? 8 : 16);
        rows = static_cast<size_t>(std::max(1, (height + 3) / 4));
    } else {
        rowBytes = static_cast<size_t>(width) * 4;
        rows = static_cast<size_t>(height);
    }
    // For compressed formats this is the length of a row of blocks, which callers must step by
    // block rows.
    if (pitch != nullptr) *pitch = static_cast<int32_t>(rowBytes);
    return rowBytes * rows * static_cast<size_t>(depth);
}

int32_t CTextureImage::FullChainLength(int32_t width, int32_t height, int32_t depth) {
    // Negative sides are raised to 0 first; cast directly they would become huge unsigned values.
    return static_cast<int32_t>(platform::GetFullMipLevelCount(static_cast<uint32_t>(std::max(width, 0)),
                                                               static_cast<uint32_t>(std::max(height, 0)),
                                                               static_cast<uint32_t>(std::max(depth, 0))));
}

void CTextureImage::Allocate(ETextureImageKind kind, ETextureImageFormat format, int32_t width,
                             int32_t height, int32_t depth, int32_t levels) {
    Clear();
    m_kind = kind;
    m_format = format;
    m_width = width;
    m_height = height;
    // The depth argument counts only for volumes; other kinds are stored with depth 1.
    m_depth = kind == ETextureImageKind::VOLUME ? depth : 1;
    m_levels = levels;
    size_t offset = 0;
    // Surfaces lie face by face, each face with its levels from large to small. For a 4 x 4 ARGB8
    // image with 3 levels the offsets are 0, 64 and 80, and a second face would start at 84.
    for (int32_t face = 0; face < GetFaceCount(); ++face) {
        for (int32_t level = 0; level < levels; ++level) {
            STextureSurface surface;
            // Each side halves on its own and stops at 1: 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1.
            surface.width = std::max(1, width >> level);
            surface.height = std::max(1, height >> level);
            surface.depth = std::max(1, m_depth >> level);
            surface.offset = offset;
            surface.size = SurfaceSize(format, surface.width, surface.height, surface.depth, &surface.pitch);
            offset += surface.size;
            m_surfaces.push_back(surface);
        }
    }
    // The zero fill matters to PadToPowerOfTwo, which writes only the image part. Pointers
    // obtained from GetBits before this call are no longer valid.
    m_data.assign(offset, 0);
}

bool CTextureImage::Read(const uint8_t* data, size_t size, std::string& error) {
    Clear();
    bool read = false;
    // The content, not the file name, picks the reader. TGA has no signature at its start, so it
    // takes whatever is neither DDS nor BMP. The size is tested first to keep the comparisons
    // inside the data.
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) {
        read = ReadDdsImage(data, size, *this, error);
    } else if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        read = ReadBmp(data, size, *this, error);
    } else {
        read = ReadTgaImage(data, size, *this, error);
    }
    // A reader may fail after it has allocated surfaces; clearing keeps a half-read image from
    // being used.
    if (!read) Clear();
    return read;
}

void CTextureImage::DecodeToArgb() {
    if (!IsCompressed(m_format) || IsEmpty()) return;
    CTextureImage decoded;
    // Same kind, sides and level count, so each face and level of the source has its match in the
    // copy.
    decoded.Allocate(m_kind, ETextureImageFormat::ARGB8, m_width, m_height, m_depth, m_levels);
    for (int32_t face = 0; face < GetFaceCount(); ++face) {
        for (int32_t level = 0; level < m_levels; ++level) {
            const STextureSurface& from = GetSurface(face, level);
            const STextureSurface& to = decoded.GetSurface(face, level);
            // The slices of a volume level lie one after another with equal sizes, so the division
            // is exact; for other kinds the one slice is the whole surface.
            const size_t fromSlice = from.size / static_cast<size_t>(from.depth);
            const size_t toSlice = to.size / static_cast<size_t>(to.depth);
            for (int32_t slice = 0; slice < from.depth; ++slice) {
                DecodeDxtSurface(m_format, GetBits(face, level) + slice * fromSlice, from.width, from.height,
                                 decoded.GetBits(face, level) + slice * toSlice);
            }
        }
    }
    *this = std::move(decoded);
}

void CTextureImage::PadToPowerOfTwo() {
    if (IsEmpty() || m_kind != ETextureImageKind::FLAT) return;
    const int32_t width = static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(m_width)));
    const int32_t height = static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(m_height)));
    if (width == m_width && height == m_height) return;
    CTextureImage padded;
    // The level count is kept, not extended to the full chain of the larger sides.
    padded.Allocate(m_kind, m_format, width, height, 1, m_levels);
    for (int32_t level = 0; level < m_levels; ++level) {
        const STextureSurface& from = GetSurface(0, level);
        const STextureSurface& to = padded.GetSurface(0, level);
        // Rows of texels, or of 4 x 4 blocks.
        const int32_t rows = IsCompressed(m_format) ? std::max(1, (from.height + 3) / 4) : from.height;
        // Copied row by row because the pitches differ. A 200 x 100 ARGB8 image puts 800 bytes
        // into each 1024-byte row of the 256 x 128 copy; the other 224 bytes and the last 28 rows
        // stay zero.
        for (int32_t row = 0; row < rows; ++row)
            std::memcpy(padded.GetBits(0, level) + static_cast<size_t>(row) * to.pitch,
                        GetBits(0, level) + static_cast<size_t>(row) * from.pitch, from.pitch);
    }
    *this = std::move(padded);
}

void CTextureImage::BuildMipChain() {
    // Averaging needs plain texels, so a compressed image has to go through DecodeToArgb first to
    // get its chain.
    if (IsEmpty() || IsCompressed(m_format) || m_kind == ETextureImageKind::VOLUME) return;
    const int32_t full = FullChainLength(m_width, m_height, 1);
    if (m_levels >= full) return;
    CTextureImage chain;
    chain.Allocate(m_kind, m_format, m_width, m_height, 1, full);
    for (int32_t face = 0; face < GetFaceCount(); ++face) {
        for (int32_t level = 0; level < full; ++level) {
            uint8_t* out = chain.GetBits(face, level);
            const STextureSurface& surface = chain.GetSurface(face, level);
            if (level < m_levels) {
                // Levels that came with the image are kept as they are; the size matches because
                // both images have the same format and sides.
                std::memcpy(out, GetBits(face, level), surface.size);
                continue;
            }
            // Reads from the new chain, where the level above is already complete because levels
            // are filled in ascending order.
            const STextureSurface& above = chain.GetSurface(face, level - 1);
            const uint8_t* in = chain.GetBits(face, level - 1);
            for (int32_t y = 0; y < surface.height; ++y) {
                for (int32_t x = 0; x < surface.width; ++x) {
                    // The 2 x 2 texels above this one, clamped at the edge of a side of 1.
                    const int32_t x0 = std::min(2 * x, above.width - 1);
                    const int32_t x1 = std::min(2 * x + 1, above.width - 1);
                    const int32_t y0 = std::min(2 * y, above.height - 1);
                    // With a height of 1 above, y0 and y1 are both 0 and each texel is counted
                    // twice, so the sum still holds four values.
                    const int32_t y1 = std::min(2 * y + 1, above.height - 1);
                    for (int32_t c = 0; c < 4; ++c) {
                        const int32_t sum =
                            in[y0 * above.pitch + x0 * 4 + c] + in[y0 * above.pitch + x1 * 4 + c] +
                            in[y1 * above.pitch + x0 * 4 + c] + in[y1 * above.pitch + x1 * 4 + c];
                        // Adding 2 rounds to the nearest value: a sum of 10 gives 3, not 2. The
                        // largest sum, 1020, gives 255 and fits the byte.
                        out[y * surface.pitch + x * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
                    }
                }
            }
        }
    }
    *this = std::move(chain);
}

void CTextureImage::Clear() {
    // Back to an image without surfaces, the state from which Allocate and Read both start.
    m_kind = ETextureImageKind::FLAT;
    m_format = ETextureImageFormat::ARGB8;
    m_width = 0;
    m_height = 0;
    m_depth = 1;
    m_levels = 0;
    m_surfaces.clear();
    m_data.clear();
}
