// CMapPostProcess: the map's post-processing after the frame is drawn (a copy of the frame drawn back
// through the "postfx" effect, with a bloom made at half size) and the device resources it needs, with
// the map-name labels' declaration and effect; device loss drops them and the next frame makes them again.
#pragma once

#include <cstdint>

#include "brennagardlib/graphics/devicelistener.h"

class CGraphics;
class CViewport;
namespace platform {
class CRenderEffect;
class CRenderSurface;
class CRenderTexture;
class CRenderVertexDeclaration;
struct SRenderViewport;
}  // namespace platform

// Owned by the graphical map, which calls Render once a frame after the interface's scene and the sky.
// It listens to the device itself: OnResetDevice runs at construction and after every reset, OnLostDevice
// before every reset. The switches are draw_postfx and draw_bloom of the map rendering options.
class CMapPostProcess : public CDeviceListener {
public:
    explicit CMapPostProcess(CGraphics& graphics);
    ~CMapPostProcess() override;
    CMapPostProcess(const CMapPostProcess&) = delete;
    CMapPostProcess& operator=(const CMapPostProcess&) = delete;

    // Copies the frame and draws it back (with the bloom when it is on); nothing when draw_postfx is off.
    // Ends the current scene and begins it again without clearing.
    void Render(const CViewport& view);

    // Releases the targets, their surfaces, the two declarations and the back-buffer surface.
    void OnLostDevice() override;
    // Loads "postfx" and "mapname" through the effect cache, looks them up, makes the two declarations (a
    // failed one is fatal). The console command that reloads the map graphics calls it too.
    void OnResetDevice() override;

    // State for the map and tests.
    platform::CRenderEffect* GetPostEffect() const { return m_postEffect; }
    platform::CRenderEffect* GetMapNameEffect() const { return m_mapNameEffect; }
    platform::CRenderVertexDeclaration* GetPostEffectDeclaration() const { return m_postDecl; }
    platform::CRenderVertexDeclaration* GetMapNameDeclaration() const { return m_mapNameDecl; }
    platform::CRenderTexture* GetSceneCopy() const { return m_sceneCopy.texture; }
    platform::CRenderTexture* GetDownsampleTexture() const { return m_downsample.texture; }
    platform::CRenderTexture* GetBloomTexture() const { return m_bloom.texture; }
    // The half size of the bloom targets (0 before the first pass).
    uint32_t GetHalfWidth() const { return m_half[0]; }
    uint32_t GetHalfHeight() const { return m_half[1]; }

private:
    // A render-target texture, its level-0 surface and, for the half-size ones, the depth buffer drawn
    // with it.
    struct STarget {
        platform::CRenderTexture* texture = nullptr;
        platform::CRenderSurface* surface = nullptr;
        platform::CRenderSurface* depth = nullptr;
    };
    bool MakeTarget(STarget& target, uint32_t width, uint32_t height, bool withDepth);
    static void ReleaseTarget(STarget& target);
    // Draws the full-screen triangle through a technique of the post effect into a half-size target,
    // with tex0 = source: the target's scene on its own depth and viewport, restoring the device's after.
    void RenderIntoTarget(const char* technique, STarget& target, platform::CRenderTexture* source);
    void DrawTriangle(const char* technique);

    CGraphics& m_graphics;
    platform::CRenderEffect* m_postEffect = nullptr;
    platform::CRenderEffect* m_mapNameEffect = nullptr;
    platform::CRenderVertexDeclaration* m_postDecl = nullptr;
    platform::CRenderVertexDeclaration* m_mapNameDecl = nullptr;
    STarget m_sceneCopy;
    platform::CRenderSurface* m_backBuffer = nullptr;
    STarget m_downsample;
    STarget m_bloom;
    uint32_t m_copySize[2] = {0, 0};
    uint32_t m_half[2] = {0, 0};
};
