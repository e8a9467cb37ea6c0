// The render device's codes and plain records: result codes, states, formats, flags, vertex elements,
// lights, material, viewport, display modes and adapters. The numeric values are the ones the graphics
// engine stores in its data and passes through unchanged.
#pragma once

#include <cstdint>

namespace platform {

// Result codes of the device operations (0 is success; failures have the top bit set).
using RenderResult = uint32_t;
constexpr RenderResult RENDER_OK = 0;
constexpr RenderResult RENDER_FALSE = 1;  // success, but "not yet" (a query still busy)
constexpr RenderResult RENDERERR_FAIL = 0x80004005;
constexpr RenderResult RENDERERR_OUTOFMEMORY = 0x8007000E;
constexpr RenderResult RENDERERR_INVALIDCALL = 0x8876086C;
constexpr RenderResult RENDERERR_NOTAVAILABLE = 0x8876086A;
constexpr RenderResult RENDERERR_NOTFOUND = 0x88760866;
constexpr RenderResult RENDERERR_DEVICELOST = 0x88760868;
constexpr RenderResult RENDERERR_DEVICENOTRESET = 0x88760869;
constexpr RenderResult RENDERERR_OUTOFVIDEOMEMORY = 0x8876017C;
constexpr RenderResult RENDERERR_DRIVERINTERNALERROR = 0x88760827;
constexpr RenderResult RENDERERR_COMPILE = 0x88760B59;  // an effect file failed to compile
inline bool RenderFailed(RenderResult result) { return (result & 0x80000000u) != 0; }
// The name of a result code ("RENDERERR_DEVICELOST"), "UNKNOWN" for others.
const char* GetRenderResultName(RenderResult result);

// Render states (SetRenderState).
enum ERenderState : uint32_t {
    RS_ZENABLE = 7,
    RS_FILLMODE = 8,
    RS_SHADEMODE = 9,
    RS_ZWRITEENABLE = 14,
    RS_ALPHATESTENABLE = 15,
    RS_SRCBLEND = 19,
    RS_DESTBLEND = 20,
    RS_CULLMODE = 22,
    RS_ZFUNC = 23,
    RS_ALPHAREF = 24,
    RS_ALPHAFUNC = 25,
    RS_DITHERENABLE = 26,
    RS_ALPHABLENDENABLE = 27,
    RS_FOGENABLE = 28,
    RS_SPECULARENABLE = 29,
    RS_FOGCOLOR = 34,
    RS_FOGTABLEMODE = 35,
    RS_FOGSTART = 36,
    RS_FOGEND = 37,
    RS_FOGDENSITY = 38,
    RS_STENCILENABLE = 52,
    RS_STENCILFAIL = 53,
    RS_STENCILZFAIL = 54,
    RS_STENCILPASS = 55,
    RS_STENCILFUNC = 56,
    RS_STENCILREF = 57,
    RS_STENCILMASK = 58,
    RS_STENCILWRITEMASK = 59,
    RS_TEXTUREFACTOR = 60,
    RS_WRAP0 = 128,
    RS_CLIPPING = 136,
    RS_LIGHTING = 137,
    RS_AMBIENT = 139,
    RS_FOGVERTEXMODE = 140,
    RS_COLORVERTEX = 141,
    RS_LOCALVIEWER = 142,
    RS_NORMALIZENORMALS = 143,
    RS_DIFFUSEMATERIALSOURCE = 145,
    RS_SPECULARMATERIALSOURCE = 146,
    RS_AMBIENTMATERIALSOURCE = 147,
    RS_EMISSIVEMATERIALSOURCE = 148,
    // How many of the world matrices TS_WORLD .. TS_WORLD + 3 blend a vertex: 0 none, n the first n + 1.
    RS_VERTEXBLEND = 151,
    RS_POINTSIZE = 154,
    RS_POINTSIZE_MIN = 155,
    RS_POINTSPRITEENABLE = 156,
    RS_POINTSCALEENABLE = 157,
    RS_POINTSCALE_A = 158,
    RS_POINTSCALE_B = 159,
    RS_POINTSCALE_C = 160,
    RS_MULTISAMPLEANTIALIAS = 161,
    RS_COLORWRITEENABLE = 168,
    RS_BLENDOP = 171,
    RS_SCISSORTESTENABLE = 174,
    RS_SLOPESCALEDEPTHBIAS = 175,
    RS_DEPTHBIAS = 195,
    RS_SEPARATEALPHABLENDENABLE = 206,
    RS_SRCBLENDALPHA = 207,
    RS_DESTBLENDALPHA = 208,
    RS_BLENDOPALPHA = 209,
};
constexpr uint32_t kRenderStateCount = 210;  // states are numbered below this

// Texture stage states (SetTextureStageState) and their operations and arguments.
enum ETextureStageState : uint32_t {
    TSS_COLOROP = 1,
    TSS_COLORARG1 = 2,
    TSS_COLORARG2 = 3,
    TSS_ALPHAOP = 4,
    TSS_ALPHAARG1 = 5,
    TSS_ALPHAARG2 = 6,
    TSS_TEXCOORDINDEX = 11,
    TSS_TEXTURETRANSFORMFLAGS = 24,
    TSS_COLORARG0 = 26,
    TSS_ALPHAARG0 = 27,
    TSS_RESULTARG = 28,
    TSS_CONSTANT = 32,
};
constexpr uint32_t kTextureStageStateCount = 33;
constexpr uint32_t kTextureStageCount = 8;
enum ETextureOp : uint32_t {
    TOP_DISABLE = 1,
    TOP_SELECTARG1 = 2,
    TOP_SELECTARG2 = 3,
    TOP_MODULATE = 4,
    TOP_MODULATE2X = 5,
    TOP_MODULATE4X = 6,
    TOP_ADD = 7,
    TOP_ADDSIGNED = 8,
    TOP_ADDSIGNED2X = 9,
    TOP_SUBTRACT = 10,
    TOP_ADDSMOOTH = 11,
    TOP_BLENDDIFFUSEALPHA = 12,
    TOP_BLENDTEXTUREALPHA = 13,
    TOP_BLENDFACTORALPHA = 14,
    TOP_BLENDCURRENTALPHA = 16,
};
constexpr uint32_t TA_DIFFUSE = 0;
constexpr uint32_t TA_CURRENT = 1;
constexpr uint32_t TA_TEXTURE = 2;
constexpr uint32_t TA_TFACTOR = 3;
constexpr uint32_t TA_SPECULAR = 4;
constexpr uint32_t TA_SELECTMASK = 0x0F;
constexpr uint32_t TA_COMPLEMENT = 0x10;
constexpr uint32_t TA_ALPHAREPLICATE = 0x20;

// Sampler states (SetSamplerState) and their values.
enum ESamplerState : uint32_t {
    SAMP_ADDRESSU = 1,
    SAMP_ADDRESSV = 2,
    SAMP_ADDRESSW = 3,
    SAMP_BORDERCOLOR = 4,
    SAMP_MAGFILTER = 5,
    SAMP_MINFILTER = 6,
    SAMP_MIPFILTER = 7,
    SAMP_MIPMAPLODBIAS = 8,
    SAMP_MAXMIPLEVEL = 9,
    SAMP_MAXANISOTROPY = 10,
    SAMP_SRGBTEXTURE = 11,
};
constexpr uint32_t kSamplerStateCount = 12;
constexpr uint32_t TADDRESS_WRAP = 1, TADDRESS_MIRROR = 2, TADDRESS_CLAMP = 3, TADDRESS_BORDER = 4;
constexpr uint32_t TEXF_NONE = 0, TEXF_POINT = 1, TEXF_LINEAR = 2, TEXF_ANISOTROPIC = 3;

// Values of the blend, compare, cull, fill and shade states.
constexpr uint32_t BLEND_ZERO = 1, BLEND_ONE = 2, BLEND_SRCCOLOR = 3, BLEND_INVSRCCOLOR = 4,
                   BLEND_SRCALPHA = 5, BLEND_INVSRCALPHA = 6, BLEND_DESTALPHA = 7, BLEND_INVDESTALPHA = 8,
                   BLEND_DESTCOLOR = 9, BLEND_INVDESTCOLOR = 10, BLEND_SRCALPHASAT = 11;
constexpr uint32_t BLENDOP_ADD = 1, BLENDOP_SUBTRACT = 2, BLENDOP_REVSUBTRACT = 3, BLENDOP_MIN = 4,
                   BLENDOP_MAX = 5;
constexpr uint32_t CMP_NEVER = 1, CMP_LESS = 2, CMP_EQUAL = 3, CMP_LESSEQUAL = 4, CMP_GREATER = 5,
                   CMP_NOTEQUAL = 6, CMP_GREATEREQUAL = 7, CMP_ALWAYS = 8;
constexpr uint32_t CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3;
constexpr uint32_t FILL_POINT = 1, FILL_WIREFRAME = 2, FILL_SOLID = 3;
constexpr uint32_t SHADE_FLAT = 1, SHADE_GOURAUD = 2;
constexpr uint32_t MCS_MATERIAL = 0, MCS_COLOR1 = 1, MCS_COLOR2 = 2;

// Transforms (SetTransform). Matrices are 16 floats, row by row, for row vectors (v' = v * M): the
// translation is in elements 12, 13 and 14.
enum ETransformType : uint32_t {
    TS_VIEW = 2,
    TS_PROJECTION = 3,
    TS_TEXTURE0 = 16,
    TS_WORLD = 256,
};

// Primitives (DrawPrimitive).
enum EPrimitiveType : uint32_t {
    PT_POINTLIST = 1,
    PT_LINELIST = 2,
    PT_LINESTRIP = 3,
    PT_TRIANGLELIST = 4,
    PT_TRIANGLESTRIP = 5,
    PT_TRIANGLEFAN = 6,
};
// The number of vertices (or indices) that a count of primitives uses.
uint32_t GetPrimitiveVertexCount(EPrimitiveType type, uint32_t primitiveCount);

// Clear flags.
constexpr uint32_t CLEAR_TARGET = 1, CLEAR_ZBUFFER = 2, CLEAR_STENCIL = 4;

// Flexible vertex formats: which fields a vertex has, in this order: position, normal, point size,
// diffuse colour, specular colour, then the texture coordinate sets (two floats each unless
// FVF_TEXCOORDSIZE* says otherwise).
// FVF_XYZB3: a position followed by three blend weights (the fourth is 1 minus their sum).
constexpr uint32_t FVF_XYZ = 0x002, FVF_XYZRHW = 0x004, FVF_XYZB3 = 0x00A, FVF_NORMAL = 0x010,
                   FVF_PSIZE = 0x020, FVF_DIFFUSE = 0x040, FVF_SPECULAR = 0x080, FVF_TEX1 = 0x100,
                   FVF_TEX2 = 0x200, FVF_TEX3 = 0x300, FVF_TEX4 = 0x400, FVF_POSITION_MASK = 0x400E,
                   FVF_TEXCOUNT_MASK = 0xF00, FVF_TEXCOUNT_SHIFT = 8;
constexpr uint32_t FVF_TEXCOORDSIZE1(uint32_t set) { return 3u << (set * 2 + 16); }
constexpr uint32_t FVF_TEXCOORDSIZE3(uint32_t set) { return 1u << (set * 2 + 16); }
constexpr uint32_t FVF_TEXCOORDSIZE4(uint32_t set) { return 2u << (set * 2 + 16); }
// The bytes of one vertex of the format; 0 for a format without a position.
uint32_t GetFvfStride(uint32_t fvf);

// Resource usage, pool and lock flags.
constexpr uint32_t USAGE_RENDERTARGET = 0x1, USAGE_DEPTHSTENCIL = 0x2, USAGE_WRITEONLY = 0x8,
                   USAGE_DYNAMIC = 0x200, USAGE_AUTOGENMIPMAP = 0x400;
enum ERenderPool : uint32_t { POOL_DEFAULT = 0, POOL_MANAGED = 1, POOL_SYSTEMMEM = 2, POOL_SCRATCH = 3 };
constexpr uint32_t LOCK_READONLY = 0x10, LOCK_NOSYSLOCK = 0x800, LOCK_NOOVERWRITE = 0x1000,
                   LOCK_DISCARD = 0x2000;

// Pixel, depth and index formats.
constexpr uint32_t MakeFourCc(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}
enum ERenderFormat : uint32_t {
    FMT_UNKNOWN = 0,
    FMT_R8G8B8 = 20,
    FMT_A8R8G8B8 = 21,
    FMT_X8R8G8B8 = 22,
    FMT_R5G6B5 = 23,
    FMT_X1R5G5B5 = 24,
    FMT_A1R5G5B5 = 25,
    FMT_A4R4G4B4 = 26,
    FMT_A8 = 28,
    FMT_A8B8G8R8 = 32,
    FMT_X8B8G8R8 = 33,
    FMT_A2R10G10B10 = 35,
    FMT_L8 = 50,
    FMT_A8L8 = 51,
    FMT_D32 = 71,
    FMT_D24S8 = 75,
    FMT_D24X8 = 77,
    FMT_D16 = 80,
    FMT_INDEX16 = 101,
    FMT_INDEX32 = 102,
    FMT_R32F = 114,
    FMT_DXT1 = MakeFourCc('D', 'X', 'T', '1'),
    FMT_DXT3 = MakeFourCc('D', 'X', 'T', '3'),
    FMT_DXT5 = MakeFourCc('D', 'X', 'T', '5'),
};
// True for the depth(-stencil) formats.
bool IsDepthFormat(ERenderFormat format);
// True for the block-compressed formats (4 x 4 texel blocks).
bool IsCompressedFormat(ERenderFormat format);
// Bytes of one texel (uncompressed formats) or of one 4 x 4 block (compressed); 0 when unknown.
uint32_t GetFormatUnitBytes(ERenderFormat format);
// Bytes of a width x height image of the format (compressed formats round up to whole blocks).
uint32_t GetImageBytes(ERenderFormat format, uint32_t width, uint32_t height);
// The number of levels of a full mip chain down to 1x1x1 from the largest side.
uint32_t GetFullMipLevelCount(uint32_t width, uint32_t height, uint32_t depth);

// Resource kinds, as the memory counts name them (1..7).
enum EResourceType : uint32_t {
    RTYPE_SURFACE = 1,
    RTYPE_VOLUME = 2,
    RTYPE_TEXTURE = 3,
    RTYPE_VOLUMETEXTURE = 4,
    RTYPE_CUBETEXTURE = 5,
    RTYPE_VERTEXBUFFER = 6,
    RTYPE_INDEXBUFFER = 7,
};
constexpr uint32_t kResourceTypeCount = 8;  // indices 1..7 are used
// Bytes of device memory in use per resource kind (index = EResourceType).
struct SResourceStats {
    uint64_t totalBytes[kResourceTypeCount] = {};
};

// Faces of a cube texture.
enum ECubeFace : uint32_t {
    CUBEFACE_POSITIVE_X = 0,
    CUBEFACE_NEGATIVE_X = 1,
    CUBEFACE_POSITIVE_Y = 2,
    CUBEFACE_NEGATIVE_Y = 3,
    CUBEFACE_POSITIVE_Z = 4,
    CUBEFACE_NEGATIVE_Z = 5,
};

// One field of a vertex declaration; a declaration is an array ending with kVertexElementEnd.
struct SVertexElement {
    uint16_t stream;
    uint16_t offset;
    uint8_t type;
    uint8_t method;
    uint8_t usage;
    uint8_t usageIndex;
};
constexpr uint8_t DECLTYPE_FLOAT1 = 0, DECLTYPE_FLOAT2 = 1, DECLTYPE_FLOAT3 = 2, DECLTYPE_FLOAT4 = 3,
                  DECLTYPE_COLOR = 4, DECLTYPE_UBYTE4 = 5, DECLTYPE_SHORT2 = 6, DECLTYPE_SHORT4 = 7,
                  DECLTYPE_UBYTE4N = 8, DECLTYPE_UNUSED = 17;
constexpr uint8_t DECLUSAGE_POSITION = 0, DECLUSAGE_BLENDWEIGHT = 1, DECLUSAGE_BLENDINDICES = 2,
                  DECLUSAGE_NORMAL = 3, DECLUSAGE_PSIZE = 4, DECLUSAGE_TEXCOORD = 5, DECLUSAGE_TANGENT = 6,
                  DECLUSAGE_BINORMAL = 7, DECLUSAGE_POSITIONT = 9, DECLUSAGE_COLOR = 10;
constexpr uint32_t kVertexStreamCount = 4;  // streams a declaration's fields can read from
// Stream frequencies (SetStreamSourceFreq): the geometry streams read as indexed data drawn for count
// instances (STREAMSOURCE_INDEXEDDATA | count), an instance stream steps once per instance
// (STREAMSOURCE_INSTANCEDATA | 1); a plain 1 is an ordinary stream.
constexpr uint32_t STREAMSOURCE_INDEXEDDATA = 1u << 30, STREAMSOURCE_INSTANCEDATA = 2u << 30;
constexpr SVertexElement kVertexElementEnd = {0xFF, 0, DECLTYPE_UNUSED, 0, 0, 0};
// The bytes of one field of the type; 0 for DECLTYPE_UNUSED or an unknown type.
uint32_t GetDeclTypeBytes(uint8_t type);
// The 40-byte primitive vertex: position, normal and four floats of coordinates (texture set 0 with
// four components), ending with kVertexElementEnd.
extern const SVertexElement kPrimitive40Declaration[4];

// Colours are ARGB in 32 bits (alpha in the top byte).
constexpr uint32_t MakeArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
struct SColorValue {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};
struct SRenderVector {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// Fixed-function material and lights.
struct SRenderMaterial {
    SColorValue diffuse, ambient, specular, emissive;
    float power = 0.0f;
};
constexpr uint32_t LIGHT_POINT = 1, LIGHT_SPOT = 2, LIGHT_DIRECTIONAL = 3;
constexpr uint32_t kMaxRenderLights = 8;  // lights with an index of 8 or more cannot be enabled
struct SRenderLight {
    uint32_t type = LIGHT_DIRECTIONAL;
    SColorValue diffuse, specular, ambient;
    SRenderVector position, direction;
    float range = 0.0f, falloff = 0.0f;
    float attenuation0 = 0.0f, attenuation1 = 0.0f, attenuation2 = 0.0f;
    float theta = 0.0f, phi = 0.0f;
};

struct SRenderViewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};
struct SRenderRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Red, green and blue ramps of 256 entries each (0..65535).
struct SGammaRamp {
    uint16_t red[256] = {};
    uint16_t green[256] = {};
    uint16_t blue[256] = {};
};
constexpr uint32_t SGR_NO_CALIBRATION = 0, SGR_CALIBRATE = 1;

// Display modes, adapters and device creation.
struct SDisplayMode {
    uint32_t width = 0, height = 0, refreshRate = 0;
    ERenderFormat format = FMT_UNKNOWN;
};
struct SAdapterIdentifier {
    char driver[512] = {};
    char description[512] = {};
    char deviceName[32] = {};
    uint32_t driverVersionHigh = 0, driverVersionLow = 0;
    uint32_t vendorId = 0, deviceId = 0, subSysId = 0, revision = 0;
    char identifierText[40] = {};  // a GUID-like text naming the adapter
};
enum EDeviceType : uint32_t { DEVTYPE_HAL = 1, DEVTYPE_REF = 2 };
constexpr uint32_t CREATE_SOFTWARE_VERTEXPROCESSING = 0x20, CREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr uint32_t SWAPEFFECT_DISCARD = 1;
constexpr uint32_t PRESENTFLAG_DISCARDDEPTHSTENCIL = 0x2;
constexpr uint32_t PRESENT_INTERVAL_DEFAULT = 0, PRESENT_INTERVAL_ONE = 1,
                   PRESENT_INTERVAL_IMMEDIATE = 0x80000000;

// What a device is made with and reset to.
struct SPresentParameters {
    uint32_t backBufferWidth = 0, backBufferHeight = 0;  // 0 in a window: the client size
    ERenderFormat backBufferFormat = FMT_UNKNOWN;
    uint32_t backBufferCount = 0;
    uint32_t multiSampleType = 0;  // 0 none, else 2..16 samples
    uint32_t multiSampleQuality = 0;
    uint32_t swapEffect = 0;
    void* deviceWindow = nullptr;  // the window layer's WindowHandle
    bool windowed = false;
    bool enableAutoDepthStencil = false;
    ERenderFormat autoDepthStencilFormat = FMT_UNKNOWN;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRate = 0;
    uint32_t presentationInterval = 0;
};

// Device capabilities the engine reads.
constexpr uint32_t DEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
struct SDeviceCaps {
    uint32_t devCaps = 0;
    uint32_t maxAnisotropy = 0;
    uint32_t maxTextureWidth = 0, maxTextureHeight = 0, maxVolumeExtent = 0;
    uint32_t maxSimultaneousTextures = 0, maxTextureBlendStages = 0;
    uint32_t maxVertexBlendMatrices = 0, maxVertexBlendMatrixIndex = 0;
    uint32_t maxActiveLights = 0;
    uint32_t vertexShaderVersion = 0;  // 0xFFFE0000 | major << 8 | minor
    uint32_t pixelShaderVersion = 0;   // 0xFFFF0000 | major << 8 | minor
};

// Description of a texture level, a surface or a buffer.
struct SResourceDesc {
    ERenderFormat format = FMT_UNKNOWN;
    EResourceType type = RTYPE_SURFACE;
    uint32_t usage = 0;
    ERenderPool pool = POOL_DEFAULT;
    uint32_t width = 0, height = 0, depth = 1;  // a buffer: width = bytes
    uint32_t fvf = 0;                           // vertex buffers
};

// A locked texture level (or a volume slice range): the first byte and the bytes between rows and
// between slices.
struct SLockedBox {
    void* bits = nullptr;
    int32_t rowPitch = 0;
    int32_t slicePitch = 0;
};

}  // namespace platform
