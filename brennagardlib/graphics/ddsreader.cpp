// DDS files: the magic "DDS ", a 124-byte header with a 32-byte pixel format, then the surfaces: face by
// face (cube maps in the order +x, -x, +y, -y, +z, -z), each face's mip levels from the largest, a volume
// level holding all its slices.
#include "brennagardlib/graphics/ddsreader.h"

#include <algorithm>
#include <cstring>

#include "brennagardlib/graphics/textureimage.h"

namespace {

// Turns the bytes of a DDS file into the surfaces of a CTextureImage. ReadDdsImage checks the
// magic and the header, settles kind, depth, pixel layout and mip count, adds up the bytes the
// surfaces need, and only then allocates the image and walks the pixel data once with a single
// read pointer. ReadPixelFormat fills an SDdsPixels, which tells the copy loop whether to copy a
// surface whole or to pick single bytes per channel. A failure returns false with a text in error
// before the image is touched.
const uint32_t HEADER_SIZE = 124;
const uint32_t FLAG_MIPMAPCOUNT = 0x20000;
const uint32_t FLAG_DEPTH = 0x800000;
const uint32_t PIXEL_ALPHAPIXELS = 0x1;
const uint32_t PIXEL_FOURCC = 0x4;
const uint32_t PIXEL_RGB = 0x40;
const uint32_t CAPS2_CUBEMAP = 0x200;
const uint32_t CAPS2_ALL_FACES = 0xFC00;
const uint32_t CAPS2_VOLUME = 0x200000;

// Builds the value from single bytes, lowest first, so neither the alignment of p nor the byte
// order of the machine matters. The top byte is cast before its shift because it would otherwise
// be shifted as a signed int and overflow from 0x80 up. The bytes 7C 00 00 00 give 124.
uint32_t Read32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Goes through Read32 so that a literal compares equal to a header field read the same way; text
// needs at least four characters.
uint32_t FourCc(const char* text) { return Read32(reinterpret_cast<const uint8_t*>(text)); }

// The byte of a pixel that an 8-bit-wide mask selects, or -1 for an empty mask; -2 for any other mask.
int MaskByte(uint32_t mask, uint32_t bytesPerPixel) {
    if (mask == 0) return -1;
    for (uint32_t i = 0; i < bytesPerPixel; ++i) {
        // For 4-byte pixels 0x00FF0000 matches at i = 2. With 3-byte pixels the loop ends at i =
        // 2, so 0xFF000000 gives -2, as does a mask that is not a whole byte, such as 0x7C00.
        if (mask == (0xFFu << (8 * i))) return static_cast<int>(i);
    }
    return -2;
}

// How the pixels are stored: a compressed format, or bytes of a pixel that give its blue, green, red and
// alpha (-1: opaque).
struct SDdsPixels {
    ETextureImageFormat format = ETextureImageFormat::ARGB8;
    uint32_t bytesPerPixel = 4;
    // Indexed by the output byte (blue, green, red, alpha); the value is the offset inside the
    // source pixel. Compressed formats leave this and bytesPerPixel at their defaults, unused.
    int channel[4] = {0, 1, 2, 3};
};

// Reads the pixel format of the header: DXT1, DXT3 or DXT5 by its four-character code, or 24- or 32-bit
// RGB whose masks each select one byte.
bool ReadPixelFormat(const uint8_t* header, SDdsPixels& pixels, std::string& error) {
    const uint32_t pixelFlags = Read32(header + 76);
    const uint32_t fourCc = Read32(header + 80);
    const uint32_t bitCount = Read32(header + 84);
    const uint32_t masks[4] = {Read32(header + 88), Read32(header + 92), Read32(header + 96),
                               Read32(header + 100)};
    // The four-character code is tested first, so it decides even when the RGB flag is set as
    // well.
    if (pixelFlags & PIXEL_FOURCC) {
        if (fourCc == FourCc("DXT1")) {
            pixels.format = ETextureImageFormat::DXT1;
        } else if (fourCc == FourCc("DXT3")) {
            pixels.format = ETextureImageFormat::DXT3;
        } else if (fourCc == FourCc("DXT5")) {
            pixels.format = ETextureImageFormat::DXT5;
        } else {
            std::string name(reinterpret_cast<const char*>(header + 80), 4);
            for (char& c : name) c = (c >= 32 && c < 127) ? c : '?';
            error = "unsupported DDS format " + name;
            return false;
        }
    } else if ((pixelFlags & PIXEL_RGB) && (bitCount == 24 || bitCount == 32)) {
        const uint32_t bytesPerPixel = bitCount / 8;
        pixels.bytesPerPixel = bytesPerPixel;
        // Without the alpha flag the fourth mask is ignored. Zero makes MaskByte return -1, which
        // the copy loop turns into 255.
        const uint32_t alphaMask = (pixelFlags & PIXEL_ALPHAPIXELS) ? masks[3] : 0;
        int* const channel = pixels.channel;
        // The header lists the masks red, green, blue, while the output starts with blue, hence
        // the crossed indices. Masks 0x00FF0000, 0x0000FF00, 0x000000FF give channels 0, 1, 2.
        channel[0] = MaskByte(masks[2], bytesPerPixel);
        channel[1] = MaskByte(masks[1], bytesPerPixel);
        channel[2] = MaskByte(masks[0], bytesPerPixel);
        channel[3] = MaskByte(alphaMask, bytesPerPixel);
        // Alpha alone may be absent (-1); a colour without a byte of its own is refused.
        if (channel[0] < 0 || channel[1] < 0 || channel[2] < 0 || channel[3] == -2) {
            error = "unsupported DDS RGB masks";
            return false;
        }
    } else {
        error = "unsupported DDS pixel format (" + std::to_string(bitCount) + " bits)";
        return false;
    }
    return true;
}

}  // namespace

bool ReadDdsImage(const uint8_t* data, size_t size, CTextureImage& image, std::string& error) {
    // The size is tested first, so that neither memcmp nor the header reads below run past a short
    // buffer.
    if (size < 4 + HEADER_SIZE || std::memcmp(data, "DDS ", 4) != 0) {
        error = "not a DDS file";
        return false;
    }
    const uint8_t* header = data + 4;
    if (Read32(header) != HEADER_SIZE || Read32(header + 72) != 32) {
        error = "bad DDS header size";
        return false;
    }
    const uint32_t flags = Read32(header + 4);
    const uint32_t height = Read32(header + 8);
    const uint32_t width = Read32(header + 12);
    const uint32_t depthField = Read32(header + 20);
    const uint32_t mipField = Read32(header + 24);
    const uint32_t caps2 = Read32(header + 108);

    if (width == 0 || height == 0 || width > CTextureImage::MAX_SIDE || height > CTextureImage::MAX_SIDE) {
        error = "bad DDS size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    ETextureImageKind kind = ETextureImageKind::FLAT;
    uint32_t depth = 1;
    // The cube bit is tested before the volume bit, so a file with both is read as a cube.
    if (caps2 & CAPS2_CUBEMAP) {
        if ((caps2 & CAPS2_ALL_FACES) != CAPS2_ALL_FACES || width != height) {
            error = "a DDS cube map needs six square faces";
            return false;
        }
        kind = ETextureImageKind::CUBE;
    } else if ((caps2 & CAPS2_VOLUME) && (flags & FLAG_DEPTH)) {
        // The depth field counts only when the volume bit and the depth flag are both set;
        // otherwise depth stays 1 whatever the field holds.
        depth = depthField;
        if (depth == 0 || depth > static_cast<uint32_t>(CTextureImage::MAX_DEPTH)) {
            error = "bad DDS volume depth " + std::to_string(depthField);
            return false;
        }
        kind = ETextureImageKind::VOLUME;
    }

    SDdsPixels pixels;
    if (!ReadPixelFormat(header, pixels, error)) return false;
    const ETextureImageFormat format = pixels.format;
    const uint32_t bytesPerPixel = pixels.bytesPerPixel;
    const int* const channel = pixels.channel;

    const int32_t full = CTextureImage::FullChainLength(
        static_cast<int32_t>(width), static_cast<int32_t>(height), static_cast<int32_t>(depth));
    // A count above the full chain is cut to it, and a missing flag or a zero count means the top
    // level alone.
    int32_t levels = (flags & FLAG_MIPMAPCOUNT) && mipField > 0
                         ? static_cast<int32_t>(std::min<uint32_t>(mipField, full))
                         : 1;

    // The bytes the file must hold, counted before anything is allocated.
    const int32_t faces = kind == ETextureImageKind::CUBE ? 6 : 1;
    size_t needed = 0;
    for (int32_t level = 0; level < levels; ++level) {
        const int32_t w = std::max(1, static_cast<int32_t>(width) >> level);
        const int32_t h = std::max(1, static_cast<int32_t>(height) >> level);
        const int32_t d = std::max(1, static_cast<int32_t>(depth) >> level);
        // Counts the pixel size of the file, not that of the image: a 4x4 level of 24-bit pixels
        // takes 48 bytes here and 64 once stored as ARGB8. The cast comes first so that the whole
        // product is formed in size_t.
        needed += format == ETextureImageFormat::ARGB8 ? static_cast<size_t>(w) * h * d * bytesPerPixel
                                                       : CTextureImage::SurfaceSize(format, w, h, d);
    }
    needed *= faces;
    // Cannot wrap, since size was checked above to be at least 128. Bytes beyond those needed are
    // ignored.
    const size_t available = size - 4 - HEADER_SIZE;
    if (needed > available) {
        error = "DDS file too short: " + std::to_string(available) + " bytes of pixels, " +
                std::to_string(needed) + " needed";
        return false;
    }

    image.Allocate(kind, format, static_cast<int32_t>(width), static_cast<int32_t>(height),
                   static_cast<int32_t>(depth), levels);
    // Runs on through all faces and levels without being set back, so the loops must keep the
    // order of the file.
    const uint8_t* in = data + 4 + HEADER_SIZE;
    for (int32_t face = 0; face < faces; ++face) {
        for (int32_t level = 0; level < levels; ++level) {
            const STextureSurface& surface = image.GetSurface(face, level);
            uint8_t* out = image.GetBits(face, level);
            if (format != ETextureImageFormat::ARGB8) {
                std::memcpy(out, in, surface.size);
                in += surface.size;
                continue;
            }
            const size_t texels = surface.size / 4;
            for (size_t i = 0; i < texels; ++i, in += bytesPerPixel, out += 4) {
                // A 24-bit pixel 10 20 30 with channels 0, 1, 2, -1 becomes 10 20 30 FF, while in
                // moves on by 3 and out by 4.
                for (int c = 0; c < 4; ++c) out[c] = channel[c] < 0 ? 255 : in[channel[c]];
            }
        }
    }
    return true;
}
