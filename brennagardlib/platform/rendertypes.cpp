// The render device's shared helpers: result names, primitive counts, vertex and texel sizes.
#include "brennagardlib/platform/rendertypes.h"

#include <algorithm>

namespace platform {

// Answers questions about the render types from their values alone, with no device and no stored
// state. The size helpers return bytes and use 0 for a format or type they do not know, so a
// caller can tell an unsupported value from a real size. Image sizes build on the bytes per unit,
// where a unit is a texel or, for compressed formats, a block.
const char* GetRenderResultName(RenderResult result) {
    switch (result) {
        case RENDER_OK:
            return "RENDER_OK";
        case RENDER_FALSE:
            return "RENDER_FALSE";
        case RENDERERR_FAIL:
            return "RENDERERR_FAIL";
        case RENDERERR_OUTOFMEMORY:
            return "RENDERERR_OUTOFMEMORY";
        case RENDERERR_INVALIDCALL:
            return "RENDERERR_INVALIDCALL";
        case RENDERERR_NOTAVAILABLE:
            return "RENDERERR_NOTAVAILABLE";
        case RENDERERR_NOTFOUND:
            return "RENDERERR_NOTFOUND";
        case RENDERERR_DEVICELOST:
            return "RENDERERR_DEVICELOST";
        case RENDERERR_DEVICENOTRESET:
            return "RENDERERR_DEVICENOTRESET";
        case RENDERERR_OUTOFVIDEOMEMORY:
            return "RENDERERR_OUTOFVIDEOMEMORY";
        case RENDERERR_DRIVERINTERNALERROR:
            return "RENDERERR_DRIVERINTERNALERROR";
        case RENDERERR_COMPILE:
            return "RENDERERR_COMPILE";
        default:
            return "UNKNOWN";
    }
}

uint32_t GetPrimitiveVertexCount(EPrimitiveType type, uint32_t primitiveCount) {
    // Without this, strips and fans would answer 1 or 2 vertices for nothing to draw.
    if (primitiveCount == 0) return 0;
    switch (type) {
        case PT_POINTLIST:
            return primitiveCount;
        case PT_LINELIST:
            return primitiveCount * 2;
        case PT_LINESTRIP:
            return primitiveCount + 1;
        case PT_TRIANGLELIST:
            return primitiveCount * 3;
        // The first triangle takes three vertices and each further one adds a single vertex: 4
        // triangles need 6.
        case PT_TRIANGLESTRIP:
        case PT_TRIANGLEFAN:
            return primitiveCount + 2;
    }
    return 0;
}

// Adds up the fields the format bits name. FVF_XYZ with FVF_NORMAL and one set of two coordinates
// gives 12 + 12 + 8 = 32 bytes. A position kind not listed here gives 0, whatever other bits are
// set.
uint32_t GetFvfStride(uint32_t fvf) {
    uint32_t bytes = 0;
    switch (fvf & FVF_POSITION_MASK) {
        case FVF_XYZ:
            bytes = 12;
            break;
        case FVF_XYZRHW:
            bytes = 16;
            break;
        case FVF_XYZB3:
            bytes = 24;
            break;
        default:
            return 0;
    }
    if (fvf & FVF_NORMAL) bytes += 12;
    if (fvf & FVF_PSIZE) bytes += 4;
    if (fvf & FVF_DIFFUSE) bytes += 4;
    if (fvf & FVF_SPECULAR) bytes += 4;
    const uint32_t sets = (fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT;
    // Each set has a two-bit size code from bit 16 up, so eight sets use up the 32 bits; a ninth
    // would shift past the value's width.
    for (uint32_t set = 0; set < sets && set < 8; ++set) {
        // Indexed by the size code, not by the float count: code 0 means two floats, so a set
        // whose bits are left clear has two coordinates.
        static const uint32_t kFloats[4] = {2, 3, 4, 1};
        bytes += 4 * kFloats[(fvf >> (set * 2 + 16)) & 3];
    }
    return bytes;
}

bool IsDepthFormat(ERenderFormat format) {
    return format == FMT_D16 || format == FMT_D24X8 || format == FMT_D24S8 || format == FMT_D32;
}

bool IsCompressedFormat(ERenderFormat format) {
    return format == FMT_DXT1 || format == FMT_DXT3 || format == FMT_DXT5;
}

// Bytes of one texel or index, but of a whole 4 x 4 block for the DXT formats, so the result must
// not be multiplied by a texel count before checking IsCompressedFormat.
uint32_t GetFormatUnitBytes(ERenderFormat format) {
    switch (format) {
        case FMT_DXT1:
            return 8;
        case FMT_DXT3:
        case FMT_DXT5:
            return 16;
        case FMT_R8G8B8:
            return 3;
        case FMT_A8R8G8B8:
        case FMT_X8R8G8B8:
        case FMT_A8B8G8R8:
        case FMT_X8B8G8R8:
        case FMT_A2R10G10B10:
        case FMT_D32:
        case FMT_D24S8:
        case FMT_D24X8:
        case FMT_INDEX32:
        case FMT_R32F:
            return 4;
        case FMT_R5G6B5:
        case FMT_X1R5G5B5:
        case FMT_A1R5G5B5:
        case FMT_A4R4G4B4:
        case FMT_A8L8:
        case FMT_D16:
        case FMT_INDEX16:
            return 2;
        case FMT_A8:
        case FMT_L8:
            return 1;
        default:
            return 0;
    }
}

uint32_t GetImageBytes(ERenderFormat format, uint32_t width, uint32_t height) {
    // Block counts round up, because a partly covered block is stored whole: 5 x 5 in FMT_DXT1 is
    // 2 * 2 * 8 = 32 bytes, and a 1 x 1 level still takes 8.
    if (IsCompressedFormat(format))
        return ((width + 3) / 4) * ((height + 3) / 4) * GetFormatUnitBytes(format);
    return width * height * GetFormatUnitBytes(format);
}

uint32_t GetDeclTypeBytes(uint8_t type) {
    switch (type) {
        case DECLTYPE_FLOAT1:
            return 4;
        case DECLTYPE_FLOAT2:
            return 8;
        case DECLTYPE_FLOAT3:
            return 12;
        case DECLTYPE_FLOAT4:
            return 16;
        case DECLTYPE_COLOR:
        case DECLTYPE_UBYTE4:
        case DECLTYPE_SHORT2:
        case DECLTYPE_UBYTE4N:
            return 4;
        case DECLTYPE_SHORT4:
            return 8;
        default:
            return 0;
    }
}

// The primitive mesh's 40-byte vertex: its flexible format names only 32 bytes (two coordinates), so
// the four coordinate floats get a declaration of their own.
const SVertexElement kPrimitive40Declaration[4] = {
    {0, 0, DECLTYPE_FLOAT3, 0, DECLUSAGE_POSITION, 0},
    {0, 12, DECLTYPE_FLOAT3, 0, DECLUSAGE_NORMAL, 0},
    {0, 24, DECLTYPE_FLOAT4, 0, DECLUSAGE_TEXCOORD, 0},
    kVertexElementEnd,
};

// Counts the levels down to 1 x 1 by halving the longest side, rounding down: 256 x 64 gives 9,
// and a side of 5 goes 5, 2, 1 for 3 levels. Sizes of 0 still give 1. Pass a depth of 1 or less
// for flat textures so that it does not affect the result.
uint32_t GetFullMipLevelCount(uint32_t width, uint32_t height, uint32_t depth) {
    uint32_t side = std::max(width, std::max(height, depth));
    uint32_t levels = 1;
    while (side > 1) {
        side /= 2;
        ++levels;
    }
    return levels;
}

}  // namespace platform
