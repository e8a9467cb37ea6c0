// The null device: keeps every state and resource, records draws, loses the device on cue.
#include "brennagardlib/platform/nullrenderdevice.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "brennagardlib/platform/effectfile.h"
#include "brennagardlib/platform/nullrenderresources.h"
#include "brennagardlib/platform/nullrendersystem.h"

namespace platform {
namespace {

// Element 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix stored as 16 floats in a row.
void SetIdentity(float* matrix) {
    std::fill(matrix, matrix + 16, 0.0f);
    matrix[0] = matrix[5] = matrix[10] = matrix[15] = 1.0f;
}

// Finds the storage of a transform for both SetTransform and GetTransform, so the two accept the
// same types. TS_WORLD has a matrix of its own and TS_WORLD + 1 to + 3 map to blendWorlds 0 to 2;
// TS_TEXTURE0 + 5 maps to textures 5. A type outside these ranges gives null, which the callers
// refuse.
float* TransformSlot(float* world, float (*blendWorlds)[16], float* view, float* projection,
                     float (*textures)[16], ETransformType type) {
    if (type == TS_WORLD) return world;
    if (type > TS_WORLD && type <= TS_WORLD + 3) return blendWorlds[type - TS_WORLD - 1];
    if (type == TS_VIEW) return view;
    if (type == TS_PROJECTION) return projection;
    if (type >= TS_TEXTURE0 && type < TS_TEXTURE0 + 8) return textures[type - TS_TEXTURE0];
    return nullptr;
}

}  // namespace

// Brings the device to its starting state from the parameters alone. Draws copy these states into
// their records, and getters return them, so the values matter even where nothing is drawn.
CNullRenderDevice::CNullRenderDevice(const SPresentParameters& parameters) : m_parameters(parameters) {
    // The states a new device starts with.
    m_renderStates[RS_ZENABLE] = parameters.enableAutoDepthStencil ? 1 : 0;
    m_renderStates[RS_FILLMODE] = FILL_SOLID;
    m_renderStates[RS_SHADEMODE] = SHADE_GOURAUD;
    m_renderStates[RS_ZWRITEENABLE] = 1;
    m_renderStates[RS_SRCBLEND] = BLEND_ONE;
    m_renderStates[RS_DESTBLEND] = BLEND_ZERO;
    m_renderStates[RS_CULLMODE] = CULL_CCW;
    m_renderStates[RS_ZFUNC] = CMP_LESSEQUAL;
    m_renderStates[RS_ALPHAFUNC] = CMP_ALWAYS;
    m_renderStates[RS_STENCILFUNC] = CMP_ALWAYS;
    m_renderStates[RS_STENCILMASK] = 0xFFFFFFFF;
    m_renderStates[RS_STENCILWRITEMASK] = 0xFFFFFFFF;
    m_renderStates[RS_STENCILFAIL] = m_renderStates[RS_STENCILZFAIL] = m_renderStates[RS_STENCILPASS] = 1;
    m_renderStates[RS_TEXTUREFACTOR] = 0xFFFFFFFF;
    m_renderStates[RS_CLIPPING] = 1;
    m_renderStates[RS_LIGHTING] = 1;
    m_renderStates[RS_COLORVERTEX] = 1;
    m_renderStates[RS_LOCALVIEWER] = 1;
    m_renderStates[RS_DIFFUSEMATERIALSOURCE] = MCS_COLOR1;
    m_renderStates[RS_SPECULARMATERIALSOURCE] = MCS_COLOR2;
    m_renderStates[RS_POINTSIZE] = 0x3F800000;  // 1.0f
    m_renderStates[RS_POINTSIZE_MIN] = 0x3F800000;
    m_renderStates[RS_MULTISAMPLEANTIALIAS] = 1;
    m_renderStates[RS_COLORWRITEENABLE] = 0xF;
    m_renderStates[RS_BLENDOP] = BLENDOP_ADD;
    m_renderStates[RS_SRCBLENDALPHA] = BLEND_ONE;
    m_renderStates[RS_DESTBLENDALPHA] = BLEND_ZERO;
    m_renderStates[RS_BLENDOPALPHA] = BLENDOP_ADD;
    // Fog values are floats kept as their bit pattern, like the point sizes above: the state array
    // holds plain 32-bit integers.
    m_renderStates[RS_FOGEND] = 0x3F800000;
    m_renderStates[RS_FOGDENSITY] = 0x3F800000;
    for (uint32_t stage = 0; stage < kTextureStageCount; ++stage) {
        uint32_t* states = m_stageStates[stage];
        // Only stage 0 is active at the start; it multiplies the texture's colour with the current
        // one and takes alpha from its first argument, the texture. The later stages are disabled
        // until someone sets their operations.
        states[TSS_COLOROP] = stage == 0 ? TOP_MODULATE : TOP_DISABLE;
        states[TSS_ALPHAOP] = stage == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
        states[TSS_COLORARG1] = states[TSS_ALPHAARG1] = TA_TEXTURE;
        states[TSS_COLORARG2] = states[TSS_ALPHAARG2] = TA_CURRENT;
        // Each stage starts with the texture coordinate set of its own number.
        states[TSS_TEXCOORDINDEX] = stage;
        uint32_t* samplers = m_samplerStates[stage];
        samplers[SAMP_ADDRESSU] = samplers[SAMP_ADDRESSV] = samplers[SAMP_ADDRESSW] = TADDRESS_WRAP;
        samplers[SAMP_MAGFILTER] = samplers[SAMP_MINFILTER] = TEXF_POINT;
        samplers[SAMP_MAXANISOTROPY] = 1;
    }
    // The transforms start as identity, so a draw made before any SetTransform leaves positions as
    // they are.
    SetIdentity(m_world);
    for (auto& matrix : m_blendWorlds) SetIdentity(matrix);
    SetIdentity(m_view);
    SetIdentity(m_projection);
    for (auto& matrix : m_textureTransforms) SetIdentity(matrix);
    for (SRenderLight& light : m_lights) {
        light.diffuse = SColorValue{1.0f, 1.0f, 1.0f, 0.0f};
        light.direction = SRenderVector{0.0f, 0.0f, 1.0f};
    }
    // A straight ramp over the full 16-bit range: 257 is 65535 / 255, so entry 0 is 0, 128 is
    // 32896 and 255 is 65535.
    for (uint32_t i = 0; i < 256; ++i)
        m_gamma.red[i] = m_gamma.green[i] = m_gamma.blue[i] = static_cast<uint16_t>(i * 257);
    uint32_t width = 0, height = 0;
    // Called from the constructor, this runs the version of this class, so the first viewport has
    // the size in the parameters.
    GetBackBufferSize(width, height);
    m_viewport.width = width;
    m_viewport.height = height;
}

CNullRenderDevice::~CNullRenderDevice() = default;

void CNullRenderDevice::GetBackBufferSize(uint32_t& width, uint32_t& height) const {
    width = m_parameters.backBufferWidth;
    height = m_parameters.backBufferHeight;
}

// Starts a simulated loss. With lostChecks at 2, the next two calls of TestCooperativeLevel answer
// "lost" and the third "not reset", which it goes on answering until a Reset succeeds. While lost,
// the device still takes states and records draws, but submits nothing.
void CNullRenderDevice::LoseDevice(uint32_t lostChecks) {
    m_lost = true;
    m_lostChecks = lostChecks;
}

// Polling alone does not bring the device back: it counts m_lostChecks down to 0, and from then on
// tells the caller that Reset may be tried. m_lost is cleared only by Reset.
RenderResult CNullRenderDevice::TestCooperativeLevel() {
    if (!m_lost) return RENDER_OK;
    if (m_lostChecks > 0) {
        --m_lostChecks;
        return RENDERERR_DEVICELOST;
    }
    return RENDERERR_DEVICENOTRESET;
}

RenderResult CNullRenderDevice::Reset(const SPresentParameters& parameters) {
    // Counts attempts, the failing ones included.
    ++m_resetCount;
    // Each pending failure uses up one call and leaves the device lost with its old parameters and
    // bindings. With m_failResets at 2, the third call is the first to go through.
    if (m_failResets > 0) {
        --m_failResets;
        m_lost = true;
        return RENDERERR_DEVICELOST;
    }
    m_parameters = parameters;
    m_lost = false;
    m_inScene = false;
    // Null for both and m_noDepth off means the back buffer with the device's own depth buffer.
    // Textures, streams and render states are not touched by a reset.
    m_renderTarget = nullptr;
    m_depthStencil = nullptr;
    m_noDepth = false;
    uint32_t width = 0, height = 0;
    GetBackBufferSize(width, height);
    // The viewport is built anew to cover the new back buffer; one kept from the old size could
    // reach past it.
    m_viewport = SRenderViewport();
    m_viewport.width = width;
    m_viewport.height = height;
    return RENDER_OK;
}

RenderResult CNullRenderDevice::BeginScene() {
    // Scenes do not nest: a second BeginScene without an EndScene is refused, and so is an
    // EndScene without a scene. Only accepted calls change the count.
    if (m_inScene) return RENDERERR_INVALIDCALL;
    m_inScene = true;
    ++m_beginSceneCount;
    return RENDER_OK;
}

RenderResult CNullRenderDevice::EndScene() {
    if (!m_inScene) return RENDERERR_INVALIDCALL;
    m_inScene = false;
    return RENDER_OK;
}

RenderResult CNullRenderDevice::Clear(uint32_t rectCount, const SRenderRect* rects, uint32_t flags,
                                      uint32_t color, float z, uint32_t stencil) {
    // At least one of the three buffers has to be named, and a count of rectangles needs the array
    // to go with it. Refused calls are not counted.
    if ((flags & (CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL)) == 0 || (rectCount > 0 && !rects))
        return RENDERERR_INVALIDCALL;
    ++m_clearCount;
    m_lastClearFlags = flags;
    m_lastClearColor = color;
    m_lastClearZ = z;
    // Only the back buffer is read back.
    if ((flags & CLEAR_TARGET) && !m_renderTarget) m_frameColor = color;
    // The counters and the last values above are kept even while the device is lost; only the
    // submission is held back.
    if (!m_lost) SubmitClear(rectCount, rects, flags, color, z, stencil);
    return RENDER_OK;
}

// Gives back a single colour for the whole rectangle, that of the last clear of the back buffer,
// since draws leave no pixels here. The rectangle has to lie inside the back buffer.
RenderResult CNullRenderDevice::ReadPixels(uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                           uint32_t* argb) {
    uint32_t backWidth = 0, backHeight = 0;
    GetBackBufferSize(backWidth, backHeight);
    if (!argb || x + width > backWidth || y + height > backHeight) return RENDERERR_INVALIDCALL;
    // The product is formed in size_t, so a large rectangle does not overflow 32 bits.
    std::fill(argb, argb + static_cast<size_t>(width) * height, m_frameColor);
    return RENDER_OK;
}

// One of the Submit steps through which accepted work passes after it was checked and recorded.
// Here it does nothing, as there is no picture to change.
void CNullRenderDevice::SubmitClear(uint32_t, const SRenderRect*, uint32_t, uint32_t, float, uint32_t) {}

RenderResult CNullRenderDevice::Present() {
    // Counted before the check, so frames presented to a lost device are in the number too.
    ++m_presentCount;
    if (m_lost) return RENDERERR_DEVICELOST;
    return SubmitPresent();
}

RenderResult CNullRenderDevice::GetDisplayMode(SDisplayMode& mode) const {
    mode = SDisplayMode();
    GetBackBufferSize(mode.width, mode.height);
    // A rate of 0 in the parameters leaves the choice open and is reported as 60.
    mode.refreshRate = m_parameters.fullScreenRefreshRate ? m_parameters.fullScreenRefreshRate : 60;
    // In a window, or without a stated format, the display is reported as FMT_X8R8G8B8; only full
    // screen with a known format reports the back buffer's.
    mode.format = m_parameters.windowed || m_parameters.backBufferFormat == FMT_UNKNOWN
                      ? FMT_X8R8G8B8
                      : m_parameters.backBufferFormat;
    return RENDER_OK;
}

RenderResult CNullRenderDevice::GetDeviceCaps(SDeviceCaps& caps) const {
    FillStandardDeviceCaps(caps);
    // Must follow the standard values, which are filled in as a whole.
    caps.maxVertexBlendMatrices = m_maxBlendMatrices;
    return RENDER_OK;
}

void CNullRenderDevice::SetGammaRamp(uint32_t /*flags*/, const SGammaRamp& ramp) {
    m_gamma = ramp;
    SubmitGammaRamp(ramp);
}

void CNullRenderDevice::GetGammaRamp(SGammaRamp& ramp) const { ramp = m_gamma; }

bool CNullRenderDevice::GetResourceStats(SResourceStats& stats) const {
    stats = m_stats;
    return true;
}

// Adds to the running total of one resource type. A negative count also works: turned into
// uint64_t it wraps, and the addition wraps back, so 1000 plus -400 gives 600.
void CNullRenderDevice::AddResourceBytes(EResourceType type, int64_t bytes) {
    if (type < kResourceTypeCount) m_stats.totalBytes[type] += static_cast<uint64_t>(bytes);
}

bool CNullRenderDevice::SupportsTextureFormat(ERenderFormat format) const {
    // Compressed formats depend on a setting of the device, so both answers can be played through
    // without a driver.
    if (IsCompressedFormat(format)) return m_compressedSupported;
    // Index formats are excluded by name, because having a unit size does not make them texture
    // formats.
    return GetFormatUnitBytes(format) != 0 && format != FMT_INDEX16 && format != FMT_INDEX32;
}

// ---- States

RenderResult CNullRenderDevice::SetRenderState(ERenderState state, uint32_t value) {
    // The state is used as an index into the array, so the bound is what keeps the write inside
    // it. Values are stored unchecked; the getter answers 0 for a state out of range.
    if (state >= kRenderStateCount) return RENDERERR_INVALIDCALL;
    m_renderStates[state] = value;
    return RENDER_OK;
}

uint32_t CNullRenderDevice::GetRenderState(ERenderState state) const {
    return state < kRenderStateCount ? m_renderStates[state] : 0;
}

RenderResult CNullRenderDevice::SetTextureStageState(uint32_t stage, ETextureStageState state,
                                                     uint32_t value) {
    if (stage >= kTextureStageCount || state >= kTextureStageStateCount) return RENDERERR_INVALIDCALL;
    m_stageStates[stage][state] = value;
    return RENDER_OK;
}

uint32_t CNullRenderDevice::GetTextureStageState(uint32_t stage, ETextureStageState state) const {
    return stage < kTextureStageCount && state < kTextureStageStateCount ? m_stageStates[stage][state] : 0;
}

RenderResult CNullRenderDevice::SetSamplerState(uint32_t sampler, ESamplerState state, uint32_t value) {
    if (sampler >= kTextureStageCount || state >= kSamplerStateCount) return RENDERERR_INVALIDCALL;
    m_samplerStates[sampler][state] = value;
    return RENDER_OK;
}

uint32_t CNullRenderDevice::GetSamplerState(uint32_t sampler, ESamplerState state) const {
    return sampler < kTextureStageCount && state < kSamplerStateCount ? m_samplerStates[sampler][state] : 0;
}

RenderResult CNullRenderDevice::SetTexture(uint32_t stage, CRenderTexture* texture) {
    if (stage >= kTextureStageCount) return RENDERERR_INVALIDCALL;
    // Kept as a plain pointer with no reference taken. OnResourceDestroyed clears it when the
    // texture goes away, so the stage does not point to freed memory. Null unbinds the stage.
    m_textures[stage] = texture;
    return RENDER_OK;
}

CRenderTexture* CNullRenderDevice::GetTexture(uint32_t stage) const {
    return stage < kTextureStageCount ? m_textures[stage] : nullptr;
}

RenderResult CNullRenderDevice::SetTransform(ETransformType type, const float* matrix) {
    float* slot = TransformSlot(m_world, m_blendWorlds, m_view, m_projection, m_textureTransforms, type);
    if (!slot || !matrix) return RENDERERR_INVALIDCALL;
    // The 16 floats are copied, so the caller's matrix may change or vanish afterwards.
    std::memcpy(slot, matrix, sizeof(float) * 16);
    return RENDER_OK;
}

RenderResult CNullRenderDevice::GetTransform(ETransformType type, float* matrix) const {
    // TransformSlot hands out writable pointers, hence the cast; the matrix is only read through
    // it.
    auto* self = const_cast<CNullRenderDevice*>(this);
    const float* slot = TransformSlot(self->m_world, self->m_blendWorlds, self->m_view, self->m_projection,
                                      self->m_textureTransforms, type);
    if (!slot || !matrix) return RENDERERR_INVALIDCALL;
    std::memcpy(matrix, slot, sizeof(float) * 16);
    return RENDER_OK;
}

RenderResult CNullRenderDevice::SetMaterial(const SRenderMaterial& material) {
    m_material = material;
    return RENDER_OK;
}

RenderResult CNullRenderDevice::GetMaterial(SRenderMaterial& material) const {
    material = m_material;
    return RENDER_OK;
}

RenderResult CNullRenderDevice::SetLight(uint32_t index, const SRenderLight& light) {
    // Lights have fixed slots: an index past the end is refused rather than growing the list.
    // Setting a light does not switch it on; LightEnable does that.
    if (index >= kMaxRenderLights) return RENDERERR_INVALIDCALL;
    m_lights[index] = light;
    return RENDER_OK;
}

RenderResult CNullRenderDevice::GetLight(uint32_t index, SRenderLight& light) const {
    if (index >= kMaxRenderLights) return RENDERERR_INVALIDCALL;
    light = m_lights[index];
    return RENDER_OK;
}

RenderResult CNullRenderDevice::LightEnable(uint32_t index, bool enable) {
    if (index >= kMaxRenderLights) return RENDERERR_INVALIDCALL;
    m_lightEnabled[index] = enable;
    return RENDER_OK;
}

bool CNullRenderDevice::IsLightEnabled(uint32_t index) const {
    return index < kMaxRenderLights && m_lightEnabled[index];
}

RenderResult CNullRenderDevice::SetViewport(const SRenderViewport& viewport) {
    // Stored as given, with no comparison against the target's size. SetRenderTarget and a
    // successful Reset replace it, so a caller wanting a smaller viewport sets it after them.
    m_viewport = viewport;
    return RENDER_OK;
}

RenderResult CNullRenderDevice::GetViewport(SRenderViewport& viewport) const {
    viewport = m_viewport;
    return RENDER_OK;
}

RenderResult CNullRenderDevice::SetScissorRect(const SRenderRect& rect) {
    m_scissor = rect;
    return RENDER_OK;
}

RenderResult CNullRenderDevice::GetScissorRect(SRenderRect& rect) const {
    rect = m_scissor;
    return RENDER_OK;
}

// ---- Resources

RenderResult CNullRenderDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                              uint32_t usage, ERenderFormat format, ERenderPool pool,
                                              CRenderTexture** out) {
    return CreateVolumeTexture(width, height, 0, levels, usage, format, pool, out);
}

RenderResult CNullRenderDevice::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage,
                                                  ERenderFormat format, ERenderPool pool,
                                                  CRenderTexture** out) {
    // The pattern of the create functions: a missing out pointer is refused first, then the result
    // is set to null, so each later refusal leaves the caller with null and not with an old
    // pointer.
    if (!out) return RENDERERR_INVALIDCALL;
    *out = nullptr;
    if (edge == 0 || !SupportsTextureFormat(format)) return RENDERERR_INVALIDCALL;
    // A request of 0 levels means the full chain, and a longer request is cut to it. Where the
    // full chain has 9 levels, 0 gives 9, 3 gives 3 and 20 gives 9.
    const uint32_t full = GetFullMipLevelCount(edge, edge, 1);
    *out = new CNullTexture(this, RTYPE_CUBETEXTURE, edge, edge, 1,
                            levels == 0 ? full : std::min(levels, full), usage, format, pool);
    return RENDER_OK;
}

// A depth of 0 makes a 2D texture (the shared path of CreateTexture).
RenderResult CNullRenderDevice::CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth,
                                                    uint32_t levels, uint32_t usage, ERenderFormat format,
                                                    ERenderPool pool, CRenderTexture** out) {
    if (!out) return RENDERERR_INVALIDCALL;
    *out = nullptr;
    if (width == 0 || height == 0 || !SupportsTextureFormat(format)) return RENDERERR_INVALIDCALL;
    // Sizes past these limits answer "out of video memory" and not "invalid call", so a caller can
    // tell a texture that is too large from a wrong argument.
    if (width > 16384 || height > 16384 || depth > 2048) return RENDERERR_OUTOFVIDEOMEMORY;
    // The depth of 0 decides the type here; below it is raised to 1, since the texture itself and
    // the count of its levels need at least one slice.
    const EResourceType type = depth == 0 ? RTYPE_TEXTURE : RTYPE_VOLUMETEXTURE;
    const uint32_t full = GetFullMipLevelCount(width, height, std::max(depth, 1u));
    *out = new CNullTexture(this, type, width, height, std::max(depth, 1u),
                            levels == 0 ? full : std::min(levels, full), usage, format, pool);
    return RENDER_OK;
}

RenderResult CNullRenderDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf,
                                                   ERenderPool pool, CRenderVertexBuffer** out) {
    if (!out) return RENDERERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0) return RENDERERR_INVALIDCALL;
    // The limit is 256 MiB: 256 shifted left by 20 bits is 268435456 bytes. A buffer of exactly
    // that size is still made.
    if (length > (256u << 20)) return RENDERERR_OUTOFVIDEOMEMORY;
    SResourceDesc desc;
    desc.type = RTYPE_VERTEXBUFFER;
    desc.usage = usage;
    desc.pool = pool;
    // A buffer's length in bytes is kept as its width; the draw calls compare their ranges with
    // that field.
    desc.width = length;
    desc.fvf = fvf;
    *out = new CNullVertexBuffer(this, desc);
    return RENDER_OK;
}

RenderResult CNullRenderDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, ERenderFormat format,
                                                  ERenderPool pool, CRenderIndexBuffer** out) {
    if (!out) return RENDERERR_INVALIDCALL;
    *out = nullptr;
    // An index buffer takes 16-bit or 32-bit indices only; DrawIndexedPrimitive relies on this
    // when it takes every format but FMT_INDEX16 as 4 bytes.
    if (length == 0 || (format != FMT_INDEX16 && format != FMT_INDEX32)) return RENDERERR_INVALIDCALL;
    if (length > (256u << 20)) return RENDERERR_OUTOFVIDEOMEMORY;
    SResourceDesc desc;
    desc.type = RTYPE_INDEXBUFFER;
    desc.format = format;
    desc.usage = usage;
    desc.pool = pool;
    desc.width = length;
    *out = new CNullIndexBuffer(this, desc);
    return RENDER_OK;
}

RenderResult CNullRenderDevice::CreateVertexDeclaration(const SVertexElement* elements,
                                                        CRenderVertexDeclaration** out) {
    if (!out) return RENDERERR_INVALIDCALL;
    *out = nullptr;
    if (!elements) return RENDERERR_INVALIDCALL;
    std::vector<SVertexElement> list;
    // The array carries no count: it has to end with an element whose stream is 0xFF, which is not
    // copied. A type without a size, or a 65th element, stops the walk and refuses the whole
    // declaration.
    for (const SVertexElement* element = elements; element->stream != 0xFF; ++element) {
        if (GetDeclTypeBytes(element->type) == 0 || list.size() >= 64) return RENDERERR_INVALIDCALL;
        list.push_back(*element);
    }
    // An array holding nothing but the end mark describes no vertex and is refused.
    if (list.empty()) return RENDERERR_INVALIDCALL;
    *out = new CNullVertexDeclaration(this, std::move(list));
    return RENDER_OK;
}

RenderResult CNullRenderDevice::CreateEffectFromFile(const std::string& path, CRenderEffect** out,
                                                     std::string* errors) {
    // Emptied first, so after success or a missing file no message of an earlier call remains. A
    // message is written here only when parsing fails, with the path in front.
    if (errors) errors->clear();
    if (!out) return RENDERERR_INVALIDCALL;
    *out = nullptr;
    // Opened as binary so that the parser gets the file's bytes with no line-end conversion.
    std::ifstream file(path, std::ios::binary);
    if (!file) return RENDERERR_NOTFOUND;
    std::ostringstream text;
    text << file.rdbuf();
    CEffectFile effect;
    std::string error;
    if (!effect.Parse(text.str(), error)) {
        if (errors) *errors = path + ": " + error;
        return RENDERERR_COMPILE;
    }
    // Loading and parsing end here; CreateEffect makes the object from the parsed file and can
    // rely on out being set.
    return CreateEffect(path, effect, out, errors);
}

RenderResult CNullRenderDevice::CreateEffect(const std::string& path, const CEffectFile& file,
                                             CRenderEffect** out, std::string* /*errors*/) {
    *out = new CNullEffect(this, path, file);
    return RENDER_OK;
}

RenderResult CNullRenderDevice::GetBackBuffer(uint32_t index, CRenderSurface** out) {
    if (!out) return RENDERERR_INVALIDCALL;
    *out = nullptr;
    if (index != 0) return RENDERERR_INVALIDCALL;
    SResourceDesc desc;
    desc.format = FMT_A8R8G8B8;
    desc.usage = USAGE_RENDERTARGET;
    // Each call makes a new surface object describing the same back buffer. Two of them are
    // different pointers, so code that compares surfaces has to go by their kind, as SameSurface
    // does.
    GetBackBufferSize(desc.width, desc.height);
    *out = new CNullSurface(this, desc, nullptr, 0, 0, CNullSurface::EKind::BackBuffer);
    return RENDER_OK;
}

RenderResult CNullRenderDevice::GetDepthStencilSurface(CRenderSurface** out) {
    if (!out) return RENDERERR_INVALIDCALL;
    *out = nullptr;
    // Without an automatic depth buffer the device has none to hand out.
    if (!m_parameters.enableAutoDepthStencil) return RENDERERR_NOTFOUND;
    SResourceDesc desc;
    desc.format = m_parameters.autoDepthStencilFormat;
    desc.usage = USAGE_DEPTHSTENCIL;
    // The device's depth buffer is as large as the back buffer. Its kind, DeviceDepth, lets
    // SetDepthStencilSurface tell it from a buffer the caller created.
    GetBackBufferSize(desc.width, desc.height);
    *out = new CNullSurface(this, desc, nullptr, 0, 0, CNullSurface::EKind::DeviceDepth);
    return RENDER_OK;
}

RenderResult CNullRenderDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height,
                                                          ERenderFormat format, CRenderSurface** out) {
    if (!out) return RENDERERR_INVALIDCALL;
    *out = nullptr;
    // Only depth formats pass here. As with textures, an empty size is an invalid call and one
    // past 16384 is out of memory.
    if (width == 0 || height == 0 || !IsDepthFormat(format)) return RENDERERR_INVALIDCALL;
    if (width > 16384 || height > 16384) return RENDERERR_OUTOFVIDEOMEMORY;
    SResourceDesc desc;
    desc.format = format;
    desc.usage = USAGE_DEPTHSTENCIL;
    desc.width = width;
    desc.height = height;
    *out = new CNullSurface(this, desc, nullptr, 0, 0, CNullSurface::EKind::DepthBuffer);
    return RENDER_OK;
}

RenderResult CNullRenderDevice::SetRenderTarget(uint32_t index, CRenderSurface* surface) {
    // There is one target, index 0, and it cannot be taken away: to go back to the window the
    // caller sets the back buffer's surface.
    if (index != 0 || !surface) return RENDERERR_INVALIDCALL;
    const CNullSurface::EKind kind = static_cast<CNullSurface*>(surface)->GetKind();
    // The back buffer is stored as null, so m_renderTarget being null means "drawing to the
    // window" throughout, and the surface object may be released at once. A texture level is taken
    // only when its texture was made as a render target.
    if (kind == CNullSurface::EKind::BackBuffer)
        m_renderTarget = nullptr;
    else if (kind == CNullSurface::EKind::TextureLevel && (surface->GetDesc().usage & USAGE_RENDERTARGET))
        m_renderTarget = surface;
    else
        return RENDERERR_INVALIDCALL;
    // A change of target resets the viewport to the whole new target; the old one would fit only
    // the old size. This has to come after m_renderTarget is set, as the size is read from it.
    m_viewport = SRenderViewport();
    GetRenderTargetSize(m_viewport.width, m_viewport.height);
    return RENDER_OK;
}

RenderResult CNullRenderDevice::GetRenderTarget(uint32_t index, CRenderSurface** out) {
    if (!out) return RENDERERR_INVALIDCALL;
    *out = nullptr;
    if (index != 0) return RENDERERR_INVALIDCALL;
    if (!m_renderTarget) return GetBackBuffer(0, out);
    // The caller gets a reference of its own to release, while the binding itself holds none.
    m_renderTarget->AddRef();
    *out = m_renderTarget;
    return RENDER_OK;
}

void CNullRenderDevice::GetRenderTargetSize(uint32_t& width, uint32_t& height) const {
    // Null stands for the back buffer, whose size comes from the parameters; a texture level has
    // the size its own description gives.
    if (!m_renderTarget) {
        GetBackBufferSize(width, height);
        return;
    }
    const SResourceDesc desc = m_renderTarget->GetDesc();
    width = desc.width;
    height = desc.height;
}

// Two members hold three cases: m_noDepth set means no depth at all, a null m_depthStencil without
// it means the device's own buffer, and a surface there means a buffer the caller created.
RenderResult CNullRenderDevice::SetDepthStencilSurface(CRenderSurface* surface) {
    if (!surface) {
        m_depthStencil = nullptr;
        m_noDepth = true;
        return RENDER_OK;
    }
    const CNullSurface::EKind kind = static_cast<CNullSurface*>(surface)->GetKind();
    if (kind != CNullSurface::EKind::DeviceDepth && kind != CNullSurface::EKind::DepthBuffer)
        return RENDERERR_INVALIDCALL;
    // The device's own buffer is stored as null, like the back buffer in SetRenderTarget, so its
    // surface object need not outlive this call.
    m_depthStencil = kind == CNullSurface::EKind::DepthBuffer ? surface : nullptr;
    m_noDepth = false;
    return RENDER_OK;
}

namespace {

// The rectangle, or the whole surface for null; false when it is empty or reaches outside.
bool ResolveRect(const SRenderRect* rect, const SResourceDesc& desc, SRenderRect& out) {
    if (!rect) {
        out = SRenderRect{0, 0, static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)};
        return true;
    }
    out = *rect;
    // On a surface 640 wide, left 600 and right 640 is accepted and right 641 is not: right and
    // bottom lie one past the last pixel. A mirrored rectangle, with left at or beyond right, is
    // refused as well.
    return out.left >= 0 && out.top >= 0 && out.left < out.right && out.top < out.bottom &&
           out.right <= static_cast<int32_t>(desc.width) && out.bottom <= static_cast<int32_t>(desc.height);
}

// A surface a StretchRect may read or write: the back buffer or a level of a render-target texture.
bool IsColorTarget(CRenderSurface* surface) {
    const auto* own = static_cast<CNullSurface*>(surface);
    return own->GetKind() == CNullSurface::EKind::BackBuffer ||
           (own->GetKind() == CNullSurface::EKind::TextureLevel &&
            (own->GetDesc().usage & USAGE_RENDERTARGET));
}

// True when the two surfaces are the same memory (the back buffer, or the same level of a texture).
bool SameSurface(CRenderSurface* a, CRenderSurface* b) {
    // Back buffer surfaces are made anew at each request, so their kind alone decides. Two texture
    // surfaces are the same only when texture, face and level all agree; two levels of one texture
    // may therefore be copied between.
    const auto *x = static_cast<CNullSurface*>(a), *y = static_cast<CNullSurface*>(b);
    if (x->GetKind() != y->GetKind()) return false;
    if (x->GetKind() == CNullSurface::EKind::BackBuffer) return true;
    return x->GetTexture() == y->GetTexture() && x->GetFace() == y->GetFace() &&
           x->GetLevel() == y->GetLevel();
}

}  // namespace

RenderResult CNullRenderDevice::StretchRect(CRenderSurface* source, const SRenderRect* sourceRect,
                                            CRenderSurface* target, const SRenderRect* targetRect,
                                            uint32_t filter) {
    // All checks come before anything is recorded, so a refused copy leaves no trace. Filters past
    // TEXF_LINEAR are refused, and the test for null must stand first because the others read the
    // surfaces.
    if (!source || !target || filter > TEXF_LINEAR || !IsColorTarget(source) || !IsColorTarget(target) ||
        SameSurface(source, target))
        return RENDERERR_INVALIDCALL;
    // The record holds the resolved rectangles: a null argument shows up in it as the full
    // surface.
    SRecordedStretch stretch;
    if (!ResolveRect(sourceRect, source->GetDesc(), stretch.sourceRect) ||
        !ResolveRect(targetRect, target->GetDesc(), stretch.targetRect))
        return RENDERERR_INVALIDCALL;
    stretch.source = source;
    stretch.target = target;
    stretch.filter = filter;
    stretch.inScene = m_inScene;
    // Draws and copies are kept in separate lists; this number puts them in order. A value of 3
    // means the copy came after the third recorded draw and before the fourth.
    stretch.drawsBefore = m_draws.size();
    if (m_keepsRecord) m_stretches.push_back(stretch);
    if (!m_lost) SubmitStretchRect(source, stretch.sourceRect, target, stretch.targetRect, filter);
    return RENDER_OK;
}

// Has to run before the memory of a resource is used again: it compares the address with each
// binding and clears those that match. One texture may sit in several stages, so the loops go on
// after a match.
void CNullRenderDevice::OnResourceDestroyed(CRenderResource* resource) {
    --m_liveResources;
    // Bindings hold no reference: an object released while bound is unbound.
    for (CRenderTexture*& texture : m_textures)
        if (texture == resource) texture = nullptr;
    if (m_declaration == resource) m_declaration = nullptr;
    for (CRenderVertexBuffer*& stream : m_streams)
        if (stream == resource) stream = nullptr;
    if (m_indices == resource) m_indices = nullptr;
    // Null puts the back buffer in its place. The viewport is left as it was.
    if (m_renderTarget == resource) m_renderTarget = nullptr;
    if (m_depthStencil == resource) m_depthStencil = nullptr;  // back to the device's own
    if (m_activeEffect == resource) m_activeEffect = nullptr;
}

// ---- Drawing

RenderResult CNullRenderDevice::SetFVF(uint32_t fvf) {
    // A vertex layout comes from either the format code or a declaration. Setting one of them
    // drops the other, while setting 0 or null only clears its own, so switching works in either
    // order.
    m_fvf = fvf;
    if (fvf != 0) m_declaration = nullptr;
    return RENDER_OK;
}

RenderResult CNullRenderDevice::SetVertexDeclaration(CRenderVertexDeclaration* declaration) {
    m_declaration = declaration;
    if (declaration) m_fvf = 0;
    return RENDER_OK;
}

RenderResult CNullRenderDevice::SetStreamSource(uint32_t stream, CRenderVertexBuffer* buffer, uint32_t offset,
                                                uint32_t stride) {
    if (stream >= kVertexStreamCount) return RENDERERR_INVALIDCALL;
    // Offset and stride are checked when a draw uses them, not here. If the buffer is destroyed
    // later, they stay and only the pointer is cleared.
    m_streams[stream] = buffer;
    m_streamOffsets[stream] = offset;
    m_streamStrides[stream] = stride;
    return RENDER_OK;
}

CRenderVertexBuffer* CNullRenderDevice::GetStreamSource(uint32_t stream, uint32_t& stride,
                                                        uint32_t& offset) const {
    if (stream >= kVertexStreamCount) {
        // Both outputs are set on this path too, so the caller does not read uninitialised values.
        stride = offset = 0;
        return nullptr;
    }
    stride = m_streamStrides[stream];
    offset = m_streamOffsets[stream];
    return m_streams[stream];
}

RenderResult CNullRenderDevice::SetStreamSourceFreq(uint32_t stream, uint32_t setting) {
    // The setting packs a flag and a count into one number. Without the flags the count must be at
    // least 1, and the two flags exclude each other: a stream holds either the geometry to repeat
    // or the data per instance.
    const uint32_t count = setting & ~(STREAMSOURCE_INDEXEDDATA | STREAMSOURCE_INSTANCEDATA);
    if (stream >= kVertexStreamCount || count == 0 ||
        (setting & STREAMSOURCE_INDEXEDDATA && setting & STREAMSOURCE_INSTANCEDATA))
        return RENDERERR_INVALIDCALL;
    m_streamFrequencies[stream] = setting;
    return RENDER_OK;
}

RenderResult CNullRenderDevice::SetIndices(CRenderIndexBuffer* buffer) {
    m_indices = buffer;
    return RENDER_OK;
}

// What is set here goes into each following draw's record, until it is changed or the effect is
// destroyed.
void CNullRenderDevice::SetActivePass(CRenderEffect* effect, uint32_t pass) {
    m_activeEffect = effect;
    m_activePass = pass;
}

// Takes a snapshot of the bindings at the time of the draw, so later state changes do not alter
// the record. Its pointers carry no references. The draw functions then fill in what differs
// between them, such as vertex counts and the source of the data.
SRecordedDraw CNullRenderDevice::MakeDraw(EPrimitiveType type, uint32_t primitiveCount) const {
    SRecordedDraw draw;
    draw.type = type;
    draw.primitiveCount = primitiveCount;
    draw.fvf = m_fvf;
    draw.declaration = m_declaration;
    draw.vertexBuffer = m_streams[0];
    for (uint32_t stream = 0; stream < kVertexStreamCount; ++stream) {
        draw.streams[stream] = m_streams[stream];
        draw.streamOffsets[stream] = m_streamOffsets[stream];
        draw.streamFrequencies[stream] = m_streamFrequencies[stream];
    }
    draw.indexBuffer = m_indices;
    draw.stride = m_streamStrides[0];
    draw.texture0 = m_textures[0];
    draw.effect = m_activeEffect;
    draw.pass = m_activePass;
    // The technique is asked for now, since the effect may switch to another one before the record
    // is read.
    if (m_activeEffect) draw.technique = m_activeEffect->GetTechnique();
    draw.renderTarget = m_renderTarget;
    GetRenderTargetSize(draw.targetWidth, draw.targetHeight);
    draw.vertexBlend = m_renderStates[RS_VERTEXBLEND];
    // The matrices are copied only when vertex blending is on: the world matrix goes to place 0
    // and the further ones follow from place 1, the order of TS_WORLD and the types after it.
    if (draw.vertexBlend != 0) {
        std::memcpy(draw.blendWorlds[0], m_world, sizeof(m_world));
        std::memcpy(draw.blendWorlds[1], m_blendWorlds, sizeof(m_blendWorlds));
    }
    return draw;
}

// Shared by all four draw calls: a known primitive type, at least one primitive, and a vertex
// layout from either SetFVF or a declaration.
bool CNullRenderDevice::IsValidDraw(EPrimitiveType type, uint32_t primitiveCount) const {
    return type >= PT_POINTLIST && type <= PT_TRIANGLEFAN && primitiveCount > 0 &&
           (m_fvf != 0 || m_declaration);
}

// Returns a bit for each stream the layout reads. Bit 0 is set from the start, as a format code
// describes stream 0. A declaration with elements on streams 0 and 2 gives 1 | 4 = 5.
uint32_t CNullRenderDevice::GetDeclarationStreams() const {
    uint32_t streams = 1;
    if (!m_declaration) return streams;
    uint32_t count = 0;
    const SVertexElement* elements = m_declaration->GetElements(count);
    for (uint32_t i = 0; i < count; ++i)
        if (elements[i].stream < 32) streams |= 1u << elements[i].stream;
    return streams;
}

bool CNullRenderDevice::AreStreamsBound() const {
    const uint32_t streams = GetDeclarationStreams();
    for (uint32_t stream = 0; stream < 32; ++stream) {
        if (!(streams & (1u << stream))) continue;
        // The number is compared first, because the other two tests use it as an index. A stream
        // with no buffer or a stride of 0 has no vertices to give.
        if (stream >= kVertexStreamCount || !m_streams[stream] || m_streamStrides[stream] == 0) return false;
    }
    return true;
}

// The one way out of all four draw calls, reached after their checks. Keeping the record and
// submitting are independent: a lost device still records, and a device that keeps no record still
// submits. Vertices and indices are passed only for draws from memory and are null for draws from
// buffers.
void CNullRenderDevice::Record(const SRecordedDraw& draw, const void* vertices, const void* indices,
                               ERenderFormat indexFormat) {
    if (m_keepsRecord) m_draws.push_back(draw);
    if (!m_lost) SubmitDraw(draw, vertices, indices, indexFormat);
}

void CNullRenderDevice::SubmitDraw(const SRecordedDraw&, const void*, const void*, ERenderFormat) {}

RenderResult CNullRenderDevice::DrawPrimitive(EPrimitiveType type, uint32_t startVertex,
                                              uint32_t primitiveCount) {
    if (!IsValidDraw(type, primitiveCount) || !AreStreamsBound()) return RENDERERR_INVALIDCALL;
    SRecordedDraw draw = MakeDraw(type, primitiveCount);
    draw.startVertex = startVertex;
    draw.vertexCount = GetPrimitiveVertexCount(type, primitiveCount);
    const uint32_t streams = GetDeclarationStreams();
    for (uint32_t stream = 0; stream < kVertexStreamCount; ++stream) {
        if (!(streams & (1u << stream))) continue;
        // The byte just past the last vertex read: from vertex 4, 6 vertices with a stride of 32
        // and no offset end at 10 * 32 = 320, so the buffer needs 320 bytes. Every stream of the
        // layout is checked before the draw is recorded.
        const uint64_t end = m_streamOffsets[stream] +
                             static_cast<uint64_t>(startVertex + draw.vertexCount) * m_streamStrides[stream];
        if (end > m_streams[stream]->GetDesc().width) return RENDERERR_INVALIDCALL;
    }
    Record(draw, nullptr, nullptr, FMT_UNKNOWN);
    return RENDER_OK;
}

RenderResult CNullRenderDevice::DrawIndexedPrimitive(EPrimitiveType type, int32_t baseVertex,
                                                     uint32_t minIndex, uint32_t vertexCount,
                                                     uint32_t startIndex, uint32_t primitiveCount) {
    if (!IsValidDraw(type, primitiveCount) || !AreStreamsBound() || !m_indices) return RENDERERR_INVALIDCALL;
    const SResourceDesc indexDesc = m_indices->GetDesc();
    const uint32_t indexBytes = indexDesc.format == FMT_INDEX16 ? 2 : 4;
    // Index 6 onwards with 6 indices of 2 bytes ends at 24 bytes. The start is widened to 64 bits
    // first, so a large one cannot wrap round and pass the check.
    const uint64_t end =
        (static_cast<uint64_t>(startIndex) + GetPrimitiveVertexCount(type, primitiveCount)) * indexBytes;
    if (end > indexDesc.width) return RENDERERR_INVALIDCALL;
    SRecordedDraw draw = MakeDraw(type, primitiveCount);
    draw.indexed = true;
    draw.baseVertex = baseVertex;
    // For an indexed draw the start field holds the first index, not a vertex; baseVertex is
    // recorded beside it.
    draw.startVertex = startIndex;
    draw.vertexCount = vertexCount;
    // The flag on stream 0 asks for instancing, and the rest of the setting is the number of
    // instances: the flag combined with 50 gives 50.
    if (m_streamFrequencies[0] & STREAMSOURCE_INDEXEDDATA) {
        draw.instanceCount = m_streamFrequencies[0] & ~STREAMSOURCE_INDEXEDDATA;
        // Each instance stream must hold a record per instance.
        for (uint32_t stream = 1; stream < kVertexStreamCount; ++stream) {
            if (!(m_streamFrequencies[stream] & STREAMSOURCE_INSTANCEDATA) || !m_streams[stream]) continue;
            // 50 instances with a stride of 64 need 3200 bytes after the offset. Streams without
            // the instance flag or without a buffer are passed over.
            const uint64_t bytes =
                m_streamOffsets[stream] + static_cast<uint64_t>(draw.instanceCount) * m_streamStrides[stream];
            if (bytes > m_streams[stream]->GetDesc().width) return RENDERERR_INVALIDCALL;
        }
    }
    (void)minIndex;
    Record(draw, nullptr, nullptr, indexDesc.format);
    return RENDER_OK;
}

RenderResult CNullRenderDevice::DrawPrimitiveUP(EPrimitiveType type, uint32_t primitiveCount,
                                                const void* vertices, uint32_t stride) {
    // A mask of 1 means the layout reads stream 0 only; the one block of memory passed in cannot
    // serve further streams.
    if (!IsValidDraw(type, primitiveCount) || !vertices || stride == 0 || GetDeclarationStreams() != 1)
        return RENDERERR_INVALIDCALL;
    SRecordedDraw draw = MakeDraw(type, primitiveCount);
    draw.fromMemory = true;
    draw.stride = stride;
    // The record took the bound buffers in MakeDraw; they are removed because this draw reads the
    // caller's memory instead.
    draw.vertexBuffer = nullptr;
    draw.indexBuffer = nullptr;
    draw.vertexCount = GetPrimitiveVertexCount(type, primitiveCount);
    // The caller's pointer goes along for the length of this call and is not put into the record,
    // so the memory need not last beyond it.
    Record(draw, vertices, nullptr, FMT_UNKNOWN);
    // As the device of the engine does, drawing from memory leaves no stream and no indices set.
    m_streams[0] = nullptr;
    m_streamStrides[0] = m_streamOffsets[0] = 0;
    m_indices = nullptr;
    return RENDER_OK;
}

RenderResult CNullRenderDevice::DrawIndexedPrimitiveUP(EPrimitiveType type, uint32_t minIndex,
                                                       uint32_t vertexCount, uint32_t primitiveCount,
                                                       const void* indices, ERenderFormat indexFormat,
                                                       const void* vertices, uint32_t stride) {
    // Besides the checks of the plain draw from memory, the index format must be one of the two
    // known ones, since no index buffer is there to tell the size of an index.
    if (!IsValidDraw(type, primitiveCount) || !vertices || !indices || stride == 0 || vertexCount == 0 ||
        GetDeclarationStreams() != 1 || (indexFormat != FMT_INDEX16 && indexFormat != FMT_INDEX32))
        return RENDERERR_INVALIDCALL;
    SRecordedDraw draw = MakeDraw(type, primitiveCount);
    draw.fromMemory = true;
    draw.indexed = true;
    draw.stride = stride;
    draw.vertexBuffer = nullptr;
    draw.indexBuffer = nullptr;
    draw.vertexCount = vertexCount;
    (void)minIndex;
    Record(draw, vertices, indices, indexFormat);
    // As in DrawPrimitiveUP, but after Record, which still needs the state as it was. A caller
    // going back to buffers has to set stream 0 and the indices again, or AreStreamsBound refuses
    // the draw.
    m_streams[0] = nullptr;
    m_streamStrides[0] = m_streamOffsets[0] = 0;
    m_indices = nullptr;
    return RENDER_OK;
}

}  // namespace platform
