// CTextTarget: drawing a text into a render-target texture, shared by the font kinds.
#pragma once

#include <cstdint>

#include "brennagardlib/graphics/matrix44.h"

class CGraphics;
struct STextTextureRequest;
namespace platform {
class CRenderDevice;
class CRenderSurface;
}  // namespace platform

// One draw into a text texture: Begin makes (or reuses) the request's texture of the request's texture
// size, makes it the render target, clears it and sets a projection whose origin is the texture's centre
// with y upwards (pixels x - W/2, H/2 - y); End restores the previous target, depth surface and
// transforms. A device that is lost gives no texture at all (never an uncleared one); drawing inside a
// scene that is already open (a frame being drawn) goes on in that scene.
class CTextTarget {
public:
    explicit CTextTarget(CGraphics& graphics);
    ~CTextTarget();
    CTextTarget(const CTextTarget&) = delete;
    CTextTarget& operator=(const CTextTarget&) = delete;

    // False (the request's texture released and null) when no texture could be made or drawn into.
    bool Begin(STextTextureRequest& request, uint32_t clearColor);
    // Draws the request's background over the box: nine-slice or one quad over the whole texture.
    void DrawBackground(const STextTextureRequest& request, int32_t boxWidth, int32_t boxHeight);
    void End();

    platform::CRenderDevice& GetDevice() const { return *m_device; }

private:
    CGraphics& m_graphics;
    platform::CRenderDevice* m_device = nullptr;
    platform::CRenderSurface* m_savedTarget = nullptr;
    platform::CRenderSurface* m_savedDepth = nullptr;
    platform::CRenderSurface* m_surface = nullptr;
    CMatrix44 m_savedTransforms[3];
    uint32_t m_savedZ = 0;
    bool m_ownScene = false;
    bool m_begun = false;
};
