// CTextureImage: a texture file's pixels in memory, as read from a DDS, TGA or BMP file: its kind (flat,
// cube, volume), its pixel format and every surface (face and mip level) ready to upload to the device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The pixel formats the readers produce. ARGB8 is 32 bits a texel, stored in memory as the bytes blue,
// green, red, alpha; the DXT formats are S3TC blocks of 4 x 4 texels (8 bytes for DXT1, 16 for the others).
enum class ETextureImageFormat : uint8_t { ARGB8, DXT1, DXT3, DXT5 };

// What the surfaces form: one 2D texture, the six faces of a cube, or a volume of depth slices.
enum class ETextureImageKind : uint8_t { FLAT, CUBE, VOLUME };

// One face's mip level: its sizes and where its bytes lie in the image's data. `pitch` is the bytes of one
// row of texels (ARGB8) or of one row of blocks (DXT); a volume level holds `depth` slices one after another.
struct STextureSurface {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t pitch = 0;
    size_t offset = 0;
    size_t size = 0;
};

class CTextureImage {
public:
    // The largest side the readers accept; a file claiming more is malformed.
    static constexpr int32_t MAX_SIDE = 16384;
    // The largest depth of a volume.
    static constexpr int32_t MAX_DEPTH = 2048;

    // Bytes of one surface of the format and sizes, and the pitch of its rows (of texels or blocks).
    static size_t SurfaceSize(ETextureImageFormat format, int32_t width, int32_t height, int32_t depth,
                              int32_t* pitch = nullptr);
    // True for the block-compressed formats.
    static bool IsCompressed(ETextureImageFormat format) { return format != ETextureImageFormat::ARGB8; }
    // The number of levels of a full mip chain down to 1 x 1 (x 1).
    static int32_t FullChainLength(int32_t width, int32_t height, int32_t depth);

    // Sets up an empty image of the kind, format and sizes with `levels` mip levels (and six faces for a
    // cube), allocating the bytes of every surface (zeroed). Sizes must be checked by the caller.
    void Allocate(ETextureImageKind kind, ETextureImageFormat format, int32_t width, int32_t height,
                  int32_t depth, int32_t levels);

    // Reads the file's bytes by its content: DDS by its magic, BMP by "BM", TGA otherwise. False with a
    // reason in `error` when the bytes are not a readable image; the image is then empty.
    bool Read(const uint8_t* data, size_t size, std::string& error);

    // Turns block-compressed surfaces into ARGB8 (for a driver without S3TC); nothing for ARGB8.
    void DecodeToArgb();
    // Makes a flat image's sides powers of two: each level lies in the top-left corner of a larger one,
    // the rest transparent black (zero texels or blocks). Cubes and volumes stay as they are.
    void PadToPowerOfTwo();
    // Adds the missing mip levels of an ARGB8 flat or cube image down to 1 x 1 by averaging 2 x 2 texels.
    // Compressed and volume images keep their levels.
    void BuildMipChain();

    ETextureImageKind GetKind() const { return m_kind; }
    ETextureImageFormat GetFormat() const { return m_format; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetDepth() const { return m_depth; }
    int32_t GetLevelCount() const { return m_levels; }
    // 6 for a cube, else 1.
    int32_t GetFaceCount() const { return m_kind == ETextureImageKind::CUBE ? 6 : 1; }
    // The surface of a face's level (faces in the order +x, -x, +y, -y, +z, -z).
    const STextureSurface& GetSurface(int32_t face, int32_t level) const {
        return m_surfaces[face * m_levels + level];
    }
    // The first byte of a surface.
    const uint8_t* GetBits(int32_t face, int32_t level) const {
        return m_data.data() + GetSurface(face, level).offset;
    }
    uint8_t* GetBits(int32_t face, int32_t level) { return m_data.data() + GetSurface(face, level).offset; }
    // Every byte of the image.
    const std::vector<uint8_t>& GetData() const { return m_data; }
    // True when the image holds no surface.
    bool IsEmpty() const { return m_surfaces.empty(); }
    // Forgets everything.
    void Clear();

private:
    ETextureImageKind m_kind = ETextureImageKind::FLAT;
    ETextureImageFormat m_format = ETextureImageFormat::ARGB8;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_depth = 1;
    int32_t m_levels = 0;
    std::vector<STextureSurface> m_surfaces;
    std::vector<uint8_t> m_data;
};
