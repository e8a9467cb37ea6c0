// The render device interface: the system that lists adapters and display modes and makes devices, and
// the device itself (states, texture stages, samplers, transforms, lights and material, viewport,
// resources, drawing, frames, gamma, loss and reset, memory counts). Two back ends: the null device
// (always built; keeps every state, records draws) and OpenGL on the window layer's SDL window.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/platform/renderresource.h"
#include "brennagardlib/platform/rendertypes.h"

namespace platform {

// The back ends.
enum class ERenderBackend { Null, OpenGl };

// A device. Calls mirror the device of the graphics engine: each answers a result code, RENDER_OK on
// success. The device is counted by reference like its resources (CRenderResource); every resource it
// made holds a reference to it.
class CRenderDevice : public CRenderResource {
public:
    virtual ERenderBackend GetBackend() const = 0;

    // Frames.
    // RENDER_OK while usable; RENDERERR_DEVICELOST while lost and not yet resettable;
    // RENDERERR_DEVICENOTRESET when Reset may be called.
    virtual RenderResult TestCooperativeLevel() = 0;
    // Resets the back buffers to the parameters; default-pool resources must have been released.
    virtual RenderResult Reset(const SPresentParameters& parameters) = 0;
    virtual RenderResult BeginScene() = 0;
    virtual RenderResult EndScene() = 0;
    // Clears the viewport (rects null) or the given rectangles: flags CLEAR_*, colour ARGB.
    virtual RenderResult Clear(uint32_t rectCount, const SRenderRect* rects, uint32_t flags, uint32_t color,
                               float z, uint32_t stencil) = 0;
    // Shows the back buffer; RENDERERR_DEVICELOST when the device is lost.
    virtual RenderResult Present() = 0;
    virtual const SPresentParameters& GetPresentParameters() const = 0;
    virtual RenderResult GetDisplayMode(SDisplayMode& mode) const = 0;
    virtual RenderResult GetDeviceCaps(SDeviceCaps& caps) const = 0;
    // Gamma ramp of the display (flags SGR_*).
    virtual void SetGammaRamp(uint32_t flags, const SGammaRamp& ramp) = 0;
    virtual void GetGammaRamp(SGammaRamp& ramp) const = 0;
    // Bytes in use per resource kind (the memory report); false when the back end cannot tell.
    virtual bool GetResourceStats(SResourceStats& stats) const = 0;
    // True when textures of the format can be made (the compressed formats need driver support).
    virtual bool SupportsTextureFormat(ERenderFormat format) const = 0;

    // States.
    virtual RenderResult SetRenderState(ERenderState state, uint32_t value) = 0;
    virtual uint32_t GetRenderState(ERenderState state) const = 0;
    virtual RenderResult SetTextureStageState(uint32_t stage, ETextureStageState state, uint32_t value) = 0;
    virtual uint32_t GetTextureStageState(uint32_t stage, ETextureStageState state) const = 0;
    virtual RenderResult SetSamplerState(uint32_t sampler, ESamplerState state, uint32_t value) = 0;
    virtual uint32_t GetSamplerState(uint32_t sampler, ESamplerState state) const = 0;
    // Texture of a stage (null: none); the device holds a reference while it is set.
    virtual RenderResult SetTexture(uint32_t stage, CRenderTexture* texture) = 0;
    virtual CRenderTexture* GetTexture(uint32_t stage) const = 0;
    // Matrices are 16 floats, row by row, for row vectors (see ETransformType).
    virtual RenderResult SetTransform(ETransformType type, const float* matrix) = 0;
    virtual RenderResult GetTransform(ETransformType type, float* matrix) const = 0;
    virtual RenderResult SetMaterial(const SRenderMaterial& material) = 0;
    virtual RenderResult GetMaterial(SRenderMaterial& material) const = 0;
    // Lights 0..7 (kMaxRenderLights); other indices answer RENDERERR_INVALIDCALL.
    virtual RenderResult SetLight(uint32_t index, const SRenderLight& light) = 0;
    virtual RenderResult GetLight(uint32_t index, SRenderLight& light) const = 0;
    virtual RenderResult LightEnable(uint32_t index, bool enable) = 0;
    virtual bool IsLightEnabled(uint32_t index) const = 0;
    virtual RenderResult SetViewport(const SRenderViewport& viewport) = 0;
    virtual RenderResult GetViewport(SRenderViewport& viewport) const = 0;
    virtual RenderResult SetScissorRect(const SRenderRect& rect) = 0;
    virtual RenderResult GetScissorRect(SRenderRect& rect) const = 0;

    // Resources. On success *out receives a new object with one reference, for the caller to release.
    virtual RenderResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                       ERenderFormat format, ERenderPool pool, CRenderTexture** out) = 0;
    virtual RenderResult CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage,
                                           ERenderFormat format, ERenderPool pool, CRenderTexture** out) = 0;
    virtual RenderResult CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                                             uint32_t usage, ERenderFormat format, ERenderPool pool,
                                             CRenderTexture** out) = 0;
    virtual RenderResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, ERenderPool pool,
                                            CRenderVertexBuffer** out) = 0;
    virtual RenderResult CreateIndexBuffer(uint32_t length, uint32_t usage, ERenderFormat format,
                                           ERenderPool pool, CRenderIndexBuffer** out) = 0;
    // Elements end with kVertexElementEnd.
    virtual RenderResult CreateVertexDeclaration(const SVertexElement* elements,
                                                 CRenderVertexDeclaration** out) = 0;
    // Compiles an effect file. On failure *out stays null and errors (when given) receives the reason;
    // a missing file answers RENDERERR_NOTFOUND with an empty text.
    virtual RenderResult CreateEffectFromFile(const std::string& path, CRenderEffect** out,
                                              std::string* errors) = 0;
    // A depth-stencil surface of its own, for drawing into a texture with depth; format FMT_D16, FMT_D24X8,
    // FMT_D24S8 or FMT_D32, else RENDERERR_INVALIDCALL. The caller releases it.
    virtual RenderResult CreateDepthStencilSurface(uint32_t width, uint32_t height, ERenderFormat format,
                                                   CRenderSurface** out) = 0;
    // The back buffer (index 0) and the depth-stencil surface; the caller releases them.
    virtual RenderResult GetBackBuffer(uint32_t index, CRenderSurface** out) = 0;
    virtual RenderResult GetDepthStencilSurface(CRenderSurface** out) = 0;
    // Draws go to a render-target surface (index 0 only): the back buffer or a level of a texture made
    // with USAGE_RENDERTARGET. The viewport becomes the whole surface, as the engine's device does.
    virtual RenderResult SetRenderTarget(uint32_t index, CRenderSurface* surface) = 0;
    // The surface draws go to now (index 0); the caller releases it.
    virtual RenderResult GetRenderTarget(uint32_t index, CRenderSurface** out) = 0;
    // Copies a rectangle of a render-target surface into a rectangle of another, scaled with the filter
    // (TEXF_NONE or TEXF_POINT: nearest texel, TEXF_LINEAR); a null rectangle is the whole surface. Both
    // rectangles must lie inside their surfaces and the surfaces must differ; outside a scene as inside.
    virtual RenderResult StretchRect(CRenderSurface* source, const SRenderRect* sourceRect,
                                     CRenderSurface* target, const SRenderRect* targetRect,
                                     uint32_t filter) = 0;
    // Reads a rectangle of the back buffer (top-left origin, as the viewport counts) into ARGB values, row
    // by row from the top; RENDERERR_INVALIDCALL when it reaches past the back buffer.
    virtual RenderResult ReadPixels(uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                    uint32_t* argb) = 0;
    // The depth-stencil surface of the draws: the device's own (GetDepthStencilSurface), one made by
    // CreateDepthStencilSurface, or null for none.
    virtual RenderResult SetDepthStencilSurface(CRenderSurface* surface) = 0;

    // Drawing.
    virtual RenderResult SetFVF(uint32_t fvf) = 0;
    virtual uint32_t GetFVF() const = 0;
    virtual RenderResult SetVertexDeclaration(CRenderVertexDeclaration* declaration) = 0;
    virtual CRenderVertexDeclaration* GetVertexDeclaration() const = 0;
    // Binds a vertex buffer to a stream (0 .. kVertexStreamCount - 1) from a byte offset; a declaration's
    // fields of stream n read from stream n, each vertex stride bytes after the last.
    virtual RenderResult SetStreamSource(uint32_t stream, CRenderVertexBuffer* buffer, uint32_t offset,
                                         uint32_t stride) = 0;
    virtual RenderResult SetIndices(CRenderIndexBuffer* buffer) = 0;
    // Hardware instancing: the frequency of a stream (STREAMSOURCE_INDEXEDDATA | instances on the
    // geometry streams, STREAMSOURCE_INSTANCEDATA | 1 on the instance stream, 1 to end it). Only indexed
    // draws repeat their geometry; the frequencies stay until set back to 1.
    virtual RenderResult SetStreamSourceFreq(uint32_t stream, uint32_t setting) = 0;
    virtual RenderResult DrawPrimitive(EPrimitiveType type, uint32_t startVertex,
                                       uint32_t primitiveCount) = 0;
    virtual RenderResult DrawIndexedPrimitive(EPrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                              uint32_t vertexCount, uint32_t startIndex,
                                              uint32_t primitiveCount) = 0;
    // Draws vertices from memory (stream 0 and the index buffer are unset afterwards).
    virtual RenderResult DrawPrimitiveUP(EPrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                         uint32_t stride) = 0;
    virtual RenderResult DrawIndexedPrimitiveUP(EPrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                                uint32_t primitiveCount, const void* indices,
                                                ERenderFormat indexFormat, const void* vertices,
                                                uint32_t stride) = 0;
};

// The system that knows the adapters and makes devices: one per program.
class CRenderSystem {
public:
    CRenderSystem() = default;
    CRenderSystem(const CRenderSystem&) = delete;
    CRenderSystem& operator=(const CRenderSystem&) = delete;
    virtual ~CRenderSystem();

    virtual ERenderBackend GetBackend() const = 0;
    virtual uint32_t GetAdapterCount() const = 0;
    virtual RenderResult GetAdapterIdentifier(uint32_t adapter, SAdapterIdentifier& identifier) const = 0;
    // Video memory of the adapter in MB as the driver tells it; 0 when it does not.
    virtual uint32_t GetAdapterVideoMemoryMb(uint32_t adapter) const = 0;
    // Display modes of the adapter in the format (FMT_X8R8G8B8 for the usual desktop modes).
    virtual uint32_t GetAdapterModeCount(uint32_t adapter, ERenderFormat format) const = 0;
    virtual RenderResult EnumAdapterModes(uint32_t adapter, ERenderFormat format, uint32_t index,
                                          SDisplayMode& mode) const = 0;
    virtual RenderResult GetAdapterDisplayMode(uint32_t adapter, SDisplayMode& mode) const = 0;
    // RENDER_OK when the adapter draws with the samples (2..16); qualityLevels (when given) receives the
    // number of quality levels. RENDERERR_NOTAVAILABLE otherwise.
    virtual RenderResult CheckDeviceMultiSampleType(uint32_t adapter, EDeviceType type, ERenderFormat format,
                                                    bool windowed, uint32_t samples,
                                                    uint32_t* qualityLevels) const = 0;
    // RENDER_OK when a resource of the format and usage can be made (RTYPE_*).
    virtual RenderResult CheckDeviceFormat(uint32_t adapter, EDeviceType type, ERenderFormat adapterFormat,
                                           uint32_t usage, EResourceType resourceType,
                                           ERenderFormat checkFormat) const = 0;
    virtual RenderResult GetDeviceCaps(uint32_t adapter, EDeviceType type, SDeviceCaps& caps) const = 0;
    // Makes a device for the window (parameters.deviceWindow, the window layer's handle); flags
    // CREATE_*. On success *out receives the device with one reference; the parameters may be completed
    // (back-buffer size of a window, format).
    virtual RenderResult CreateDevice(uint32_t adapter, EDeviceType type, void* window, uint32_t flags,
                                      SPresentParameters& parameters, CRenderDevice** out) = 0;
};

// Makes the render system of the back end: OpenGL needs the window layer's SDL back end (null when it is
// not there or was not built); the null back end always answers.
CRenderSystem* CreateRenderSystem(ERenderBackend backend);
// The back end that suits the running window layer: OpenGL over SDL windows, null when headless.
ERenderBackend ChooseRenderBackend();

}  // namespace platform
