// CGlRenderDevice: the render device on OpenGL 3.3 core, in a context of the window layer's SDL window.
// It keeps its state as the null device does and draws with it: fixed-function state (texture stages,
// alpha test, material, eight lights) through one built-in shader reading it as uniforms, effects
// through the programs of their passes. Matrices go to the shaders unchanged (row vectors), depth runs
// 0..1 (clip control where the driver has it, else the shaders map it), gamma goes to the window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/platform/nullrenderdevice.h"

namespace platform {

struct SGlDeviceState;

class CGlRenderDevice : public CNullRenderDevice {
public:
    // Makes a context on the SDL window (an SDL_Window) and the device on it; null with the reason in
    // error when the driver has no OpenGL 3.3 core context.
    static CGlRenderDevice* Create(void* sdlWindow, const SPresentParameters& parameters, std::string& error);

    ERenderBackend GetBackend() const override { return ERenderBackend::OpenGl; }
    bool SupportsTextureFormat(ERenderFormat format) const override;
    RenderResult Reset(const SPresentParameters& parameters) override;
    void OnResourceDestroyed(CRenderResource* resource) override;

    // Reads a rectangle of the back buffer (top-left origin, as the viewport counts) into ARGB values,
    // row by row from the top; for tests and screenshots.
    RenderResult ReadPixels(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t* argb) override;
    // The driver's renderer and version texts.
    const std::string& GetRendererName() const;
    bool HasClipControl() const;
    bool HasCompressedTextures() const;

protected:
    ~CGlRenderDevice() override;
    void SubmitDraw(const SRecordedDraw& draw, const void* vertices, const void* indices,
                    ERenderFormat indexFormat) override;
    void SubmitClear(uint32_t rectCount, const SRenderRect* rects, uint32_t flags, uint32_t color, float z,
                     uint32_t stencil) override;
    RenderResult SubmitPresent() override;
    void SubmitGammaRamp(const SGammaRamp& ramp) override;
    void GetBackBufferSize(uint32_t& width, uint32_t& height) const override;
    RenderResult CreateEffect(const std::string& path, const CEffectFile& file, CRenderEffect** out,
                              std::string* errors) override;
    void SubmitStretchRect(CRenderSurface* source, const SRenderRect& sourceRect, CRenderSurface* target,
                           const SRenderRect& targetRect, uint32_t filter) override;

private:
    explicit CGlRenderDevice(const SPresentParameters& parameters);
    // Applies the fixed render states (blend, depth, cull, fill, scissor, stencil, viewport).
    void ApplyRenderStates();
    // Binds the attributes of the current vertex format at the offset of the bound array buffer.
    void BindVertexAttributes(uintptr_t offset, uint32_t stride);
    // Uses the built-in program with the fixed-function state, or the active effect's pass program.
    void UseProgram();
    // Binds the framebuffer of the render target: the window's, or the texture target's with its depth.
    void ApplyRenderTarget();
    // Attaches a surface (the back buffer: none) as the colour of a framebuffer; its driver texture name.
    uint32_t AttachColor(uint32_t binding, CRenderSurface* surface);
    // The renderbuffer of a depth surface made by CreateDepthStencilSurface, made on first use.
    uint32_t GetDepthBufferName(CRenderSurface* surface);
    // Binds the texture of a stage (uploading its contents when they changed) to a texture unit.
    void BindTexture(uint32_t unit, CRenderTexture* texture);
    // The driver buffer of a vertex or index buffer, uploaded when its contents changed.
    uint32_t GetBufferName(const void* resource, const void* bytes, uint32_t size, uint64_t version,
                           bool index);
    void ApplyWindowMode();

    std::unique_ptr<SGlDeviceState> m_gl;
};

}  // namespace platform
