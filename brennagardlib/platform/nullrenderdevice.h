// CNullRenderDevice: the device that draws nothing. It keeps every state, transform, light, texture and
// effect parameter, keeps resources in memory, counts their bytes and records each draw, so that the
// graphics engine runs and is tested without a display; tests can lose the device on cue. The OpenGL
// device builds on it: the state kept here is what it draws with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/platform/renderdevice.h"

namespace platform {

class CEffectFile;

// One recorded draw call with the state it was made in.
struct SRecordedDraw {
    EPrimitiveType type = PT_TRIANGLELIST;
    bool indexed = false;
    bool fromMemory = false;  // DrawPrimitiveUP / DrawIndexedPrimitiveUP
    int32_t baseVertex = 0;
    uint32_t startVertex = 0;  // the start index for indexed draws
    uint32_t primitiveCount = 0;
    uint32_t vertexCount = 0;  // as given to an indexed draw, else used by the primitives
    uint32_t stride = 0;
    uint32_t fvf = 0;
    CRenderVertexDeclaration* declaration = nullptr;  // not held: compare only
    CRenderVertexBuffer* vertexBuffer = nullptr;      // not held: compare only
    // Every stream's buffer and byte offset (stream 0 is vertexBuffer; all null from memory).
    CRenderVertexBuffer* streams[kVertexStreamCount] = {};  // not held: compare only
    uint32_t streamOffsets[kVertexStreamCount] = {};
    CRenderIndexBuffer* indexBuffer = nullptr;  // not held: compare only
    CRenderTexture* texture0 = nullptr;         // not held: compare only
    CRenderEffect* effect = nullptr;            // the effect whose pass was open, if any (not held)
    uint32_t pass = 0;
    std::string technique;                   // the effect's technique, when a pass was open
    CRenderSurface* renderTarget = nullptr;  // null: the back buffer (not held: compare only)
    uint32_t targetWidth = 0, targetHeight = 0;
    // The vertex blend state and the world matrices TS_WORLD .. TS_WORLD + 3 it blends with.
    uint32_t vertexBlend = 0;
    float blendWorlds[4][16] = {};
    // Every stream's frequency (1: ordinary) and the instances an indexed draw makes (1 without
    // instancing: stream 0 not set to indexed data).
    uint32_t streamFrequencies[kVertexStreamCount] = {1, 1, 1, 1};
    uint32_t instanceCount = 1;
};

// One recorded StretchRect, in order with the draws.
struct SRecordedStretch {
    CRenderSurface* source = nullptr;  // not held: compare only
    CRenderSurface* target = nullptr;  // not held: compare only
    SRenderRect sourceRect, targetRect;
    uint32_t filter = 0;
    bool inScene = false;
    size_t drawsBefore = 0;  // the number of draws recorded before it
};

class CNullRenderDevice : public CRenderDevice {
public:
    explicit CNullRenderDevice(const SPresentParameters& parameters);

    ERenderBackend GetBackend() const override { return ERenderBackend::Null; }

    // Controls for tests.
    // Loses the device: Present answers RENDERERR_DEVICELOST, TestCooperativeLevel answers
    // RENDERERR_DEVICELOST for lostChecks calls, then RENDERERR_DEVICENOTRESET until a Reset succeeds.
    void LoseDevice(uint32_t lostChecks = 0);
    bool IsLost() const { return m_lost; }
    // The next count Reset calls fail (RENDERERR_DEVICELOST), the device staying lost.
    void FailResets(uint32_t count) { m_failResets = count; }
    // Whether textures of compressed formats can be made (default yes).
    void SetCompressedTexturesSupported(bool supported) { m_compressedSupported = supported; }
    // The draws since the last ClearDraws (none kept by a back end that draws).
    const std::vector<SRecordedDraw>& GetDraws() const { return m_draws; }
    // The copies between surfaces since the last ClearDraws (none kept by a back end that draws).
    const std::vector<SRecordedStretch>& GetStretches() const { return m_stretches; }
    // The number of blend matrices the device's capabilities offer (4 by default; fewer makes a skinned
    // mesh fall back to skinning on the processor).
    void SetMaxVertexBlendMatrices(uint32_t count) { m_maxBlendMatrices = count; }
    void ClearDraws() {
        m_draws.clear();
        m_stretches.clear();
    }
    // Counts of frame calls.
    uint32_t GetPresentCount() const { return m_presentCount; }
    uint32_t GetBeginSceneCount() const { return m_beginSceneCount; }
    uint32_t GetClearCount() const { return m_clearCount; }
    uint32_t GetResetCount() const { return m_resetCount; }
    uint32_t GetLastClearFlags() const { return m_lastClearFlags; }
    uint32_t GetLastClearColor() const { return m_lastClearColor; }
    float GetLastClearZ() const { return m_lastClearZ; }
    bool IsInScene() const { return m_inScene; }
    // Number of live resources the device made (textures, buffers, declarations, effects, surfaces
    // handed out).
    uint32_t GetLiveResourceCount() const { return m_liveResources; }

    RenderResult TestCooperativeLevel() override;
    RenderResult Reset(const SPresentParameters& parameters) override;
    RenderResult BeginScene() override;
    RenderResult EndScene() override;
    RenderResult Clear(uint32_t rectCount, const SRenderRect* rects, uint32_t flags, uint32_t color, float z,
                       uint32_t stencil) override;
    RenderResult Present() override;
    const SPresentParameters& GetPresentParameters() const override { return m_parameters; }
    RenderResult GetDisplayMode(SDisplayMode& mode) const override;
    RenderResult GetDeviceCaps(SDeviceCaps& caps) const override;
    void SetGammaRamp(uint32_t flags, const SGammaRamp& ramp) override;
    void GetGammaRamp(SGammaRamp& ramp) const override;
    bool GetResourceStats(SResourceStats& stats) const override;
    bool SupportsTextureFormat(ERenderFormat format) const override;

    RenderResult SetRenderState(ERenderState state, uint32_t value) override;
    uint32_t GetRenderState(ERenderState state) const override;
    RenderResult SetTextureStageState(uint32_t stage, ETextureStageState state, uint32_t value) override;
    uint32_t GetTextureStageState(uint32_t stage, ETextureStageState state) const override;
    RenderResult SetSamplerState(uint32_t sampler, ESamplerState state, uint32_t value) override;
    uint32_t GetSamplerState(uint32_t sampler, ESamplerState state) const override;
    RenderResult SetTexture(uint32_t stage, CRenderTexture* texture) override;
    CRenderTexture* GetTexture(uint32_t stage) const override;
    RenderResult SetTransform(ETransformType type, const float* matrix) override;
    RenderResult GetTransform(ETransformType type, float* matrix) const override;
    RenderResult SetMaterial(const SRenderMaterial& material) override;
    RenderResult GetMaterial(SRenderMaterial& material) const override;
    RenderResult SetLight(uint32_t index, const SRenderLight& light) override;
    RenderResult GetLight(uint32_t index, SRenderLight& light) const override;
    RenderResult LightEnable(uint32_t index, bool enable) override;
    bool IsLightEnabled(uint32_t index) const override;
    RenderResult SetViewport(const SRenderViewport& viewport) override;
    RenderResult GetViewport(SRenderViewport& viewport) const override;
    RenderResult SetScissorRect(const SRenderRect& rect) override;
    RenderResult GetScissorRect(SRenderRect& rect) const override;

    RenderResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                               ERenderFormat format, ERenderPool pool, CRenderTexture** out) override;
    RenderResult CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, ERenderFormat format,
                                   ERenderPool pool, CRenderTexture** out) override;
    RenderResult CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                                     uint32_t usage, ERenderFormat format, ERenderPool pool,
                                     CRenderTexture** out) override;
    RenderResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, ERenderPool pool,
                                    CRenderVertexBuffer** out) override;
    RenderResult CreateIndexBuffer(uint32_t length, uint32_t usage, ERenderFormat format, ERenderPool pool,
                                   CRenderIndexBuffer** out) override;
    RenderResult CreateVertexDeclaration(const SVertexElement* elements,
                                         CRenderVertexDeclaration** out) override;
    RenderResult CreateEffectFromFile(const std::string& path, CRenderEffect** out,
                                      std::string* errors) override;
    RenderResult CreateDepthStencilSurface(uint32_t width, uint32_t height, ERenderFormat format,
                                           CRenderSurface** out) override;
    RenderResult GetBackBuffer(uint32_t index, CRenderSurface** out) override;
    RenderResult GetDepthStencilSurface(CRenderSurface** out) override;
    RenderResult SetRenderTarget(uint32_t index, CRenderSurface* surface) override;
    RenderResult GetRenderTarget(uint32_t index, CRenderSurface** out) override;
    RenderResult StretchRect(CRenderSurface* source, const SRenderRect* sourceRect, CRenderSurface* target,
                             const SRenderRect* targetRect, uint32_t filter) override;
    // Nothing is drawn here: the back buffer reads as the colour of the last clear of the target.
    RenderResult ReadPixels(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t* argb) override;
    RenderResult SetDepthStencilSurface(CRenderSurface* surface) override;

    RenderResult SetFVF(uint32_t fvf) override;
    uint32_t GetFVF() const override { return m_fvf; }
    RenderResult SetVertexDeclaration(CRenderVertexDeclaration* declaration) override;
    CRenderVertexDeclaration* GetVertexDeclaration() const override { return m_declaration; }
    RenderResult SetStreamSource(uint32_t stream, CRenderVertexBuffer* buffer, uint32_t offset,
                                 uint32_t stride) override;
    RenderResult SetIndices(CRenderIndexBuffer* buffer) override;
    // A frequency of 0, or indexed data for 0 instances, is refused.
    RenderResult SetStreamSourceFreq(uint32_t stream, uint32_t setting) override;
    uint32_t GetStreamSourceFreq(uint32_t stream) const {
        return stream < kVertexStreamCount ? m_streamFrequencies[stream] : 1;
    }
    RenderResult DrawPrimitive(EPrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
    RenderResult DrawIndexedPrimitive(EPrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                      uint32_t vertexCount, uint32_t startIndex,
                                      uint32_t primitiveCount) override;
    RenderResult DrawPrimitiveUP(EPrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                 uint32_t stride) override;
    RenderResult DrawIndexedPrimitiveUP(EPrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                        uint32_t primitiveCount, const void* indices,
                                        ERenderFormat indexFormat, const void* vertices,
                                        uint32_t stride) override;

    // Used by the device's resources: their bytes come and go, they live and die; the active effect pass.
    void AddResourceBytes(EResourceType type, int64_t bytes);
    void OnResourceCreated() { ++m_liveResources; }
    virtual void OnResourceDestroyed(CRenderResource* resource);
    void SetActivePass(CRenderEffect* effect, uint32_t pass);
    CRenderEffect* GetActiveEffect() const { return m_activeEffect; }
    uint32_t GetActivePass() const { return m_activePass; }
    CRenderVertexBuffer* GetStreamSource(uint32_t& stride, uint32_t& offset) const {
        return GetStreamSource(0, stride, offset);
    }
    CRenderVertexBuffer* GetStreamSource(uint32_t stream, uint32_t& stride, uint32_t& offset) const;
    // The render target draws go to (null: the back buffer) and the depth-stencil buffer they use (null
    // with UsesDeviceDepth: the device's own; null without it: none).
    CRenderSurface* GetCurrentRenderTarget() const { return m_renderTarget; }
    CRenderSurface* GetCurrentDepthStencil() const { return m_depthStencil; }
    bool UsesDeviceDepth() const { return !m_noDepth && !m_depthStencil; }
    CRenderIndexBuffer* GetIndices() const { return m_indices; }

protected:
    ~CNullRenderDevice() override;
    // The back ends that draw: called for every accepted draw after it is recorded.
    virtual void SubmitDraw(const SRecordedDraw& draw, const void* vertices, const void* indices,
                            ERenderFormat indexFormat);
    virtual void SubmitClear(uint32_t rectCount, const SRenderRect* rects, uint32_t flags, uint32_t color,
                             float z, uint32_t stencil);
    // A StretchRect that passed the checks, with both rectangles filled in.
    virtual void SubmitStretchRect(CRenderSurface*, const SRenderRect&, CRenderSurface*, const SRenderRect&,
                                   uint32_t) {}
    virtual RenderResult SubmitPresent() { return RENDER_OK; }
    virtual void SubmitGammaRamp(const SGammaRamp&) {}
    // The surface size of the back buffer (a window: its client size).
    virtual void GetBackBufferSize(uint32_t& width, uint32_t& height) const;
    // The size of the surface draws go to now.
    void GetRenderTargetSize(uint32_t& width, uint32_t& height) const;
    // Makes the effect of a file that has been read; the OpenGL device compiles its programs here.
    virtual RenderResult CreateEffect(const std::string& path, const CEffectFile& file, CRenderEffect** out,
                                      std::string* errors);

    SPresentParameters m_parameters;
    uint32_t m_renderStates[kRenderStateCount] = {};
    uint32_t m_stageStates[kTextureStageCount][kTextureStageStateCount] = {};
    uint32_t m_samplerStates[kTextureStageCount][kSamplerStateCount] = {};
    CRenderTexture* m_textures[kTextureStageCount] = {};
    float m_world[16] = {}, m_view[16] = {}, m_projection[16] = {};
    // The world matrices TS_WORLD + 1 .. TS_WORLD + 3 of vertex blending.
    float m_blendWorlds[3][16] = {};
    uint32_t m_maxBlendMatrices = 4;
    float m_textureTransforms[8][16] = {};
    SRenderMaterial m_material;
    SRenderLight m_lights[kMaxRenderLights];
    bool m_lightEnabled[kMaxRenderLights] = {};
    SRenderViewport m_viewport;
    SRenderRect m_scissor;
    SGammaRamp m_gamma;
    uint32_t m_fvf = 0;
    CRenderVertexDeclaration* m_declaration = nullptr;
    // Streams (index 0 is the one indexed draws and FVF draws read).
    CRenderVertexBuffer* m_streams[kVertexStreamCount] = {};
    uint32_t m_streamOffsets[kVertexStreamCount] = {}, m_streamStrides[kVertexStreamCount] = {};
    uint32_t m_streamFrequencies[kVertexStreamCount] = {1, 1, 1, 1};
    CRenderIndexBuffer* m_indices = nullptr;
    // A texture level drawn into, null for the back buffer; a depth buffer of CreateDepthStencilSurface,
    // null for the device's own or (m_noDepth) none.
    CRenderSurface* m_renderTarget = nullptr;
    CRenderSurface* m_depthStencil = nullptr;
    bool m_noDepth = false;
    CRenderEffect* m_activeEffect = nullptr;
    uint32_t m_activePass = 0;
    // Whether accepted draws and copies are kept for GetDraws and GetStretches. A back end that really
    // draws turns it off: nobody drops its record, which would otherwise grow by every draw of every
    // frame for as long as the program runs.
    bool m_keepsRecord = true;

private:
    SRecordedDraw MakeDraw(EPrimitiveType type, uint32_t primitiveCount) const;
    bool IsValidDraw(EPrimitiveType type, uint32_t primitiveCount) const;
    // Bit n set when the current declaration reads stream n (always bit 0); true when each such stream
    // has a buffer and a stride.
    uint32_t GetDeclarationStreams() const;
    bool AreStreamsBound() const;
    void Record(const SRecordedDraw& draw, const void* vertices, const void* indices,
                ERenderFormat indexFormat);

    SResourceStats m_stats;
    std::vector<SRecordedDraw> m_draws;
    std::vector<SRecordedStretch> m_stretches;
    bool m_lost = false;
    uint32_t m_lostChecks = 0;
    uint32_t m_failResets = 0;
    bool m_compressedSupported = true;
    bool m_inScene = false;
    uint32_t m_presentCount = 0, m_beginSceneCount = 0, m_clearCount = 0, m_resetCount = 0;
    uint32_t m_lastClearFlags = 0, m_lastClearColor = 0;
    float m_lastClearZ = 0.0f;
    uint32_t m_frameColor = 0;
    uint32_t m_liveResources = 0;
};

}  // namespace platform
