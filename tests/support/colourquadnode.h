// A 2D scene node that draws one plain-coloured rectangle at its pixel position, its edges half a pixel
// before whole pixels as the 2D layer lays quads out: what the pixel-checked screenshot tests draw.
#pragma once

#include <cstdint>

#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/platform/renderdevice.h"

class CColourQuadNode : public CSceneObject2D {
public:
    // The screen's size (the projection is centred on it), the rectangle's size in pixels and its colour.
    CColourQuadNode(int32_t screenWidth, int32_t screenHeight, float width, float height, uint32_t argb)
        : CSceneObject2D(static_cast<uint32_t>(screenWidth) | (static_cast<uint32_t>(screenHeight) << 16)),
          m_screenWidth(static_cast<float>(screenWidth)),
          m_screenHeight(static_cast<float>(screenHeight)),
          m_width(width),
          m_height(height),
          m_argb(argb) {}

    void Draw(CGraphics*, platform::CRenderDevice* device, const CMatrix44& world, float, int32_t,
              int32_t) override {
        using namespace platform;
        struct SVertex {
            float x, y, z;
            uint32_t color;
        };
        // The world row holds (x, -y) in pixels from the top left; the projection is centred on the screen.
        const float left = world.m[3][0] - m_screenWidth / 2.0f - 0.5f;
        const float top = world.m[3][1] + m_screenHeight / 2.0f + 0.5f;
        const SVertex quad[4] = {{left, top, 0.0f, m_argb},
                                 {left + m_width, top, 0.0f, m_argb},
                                 {left, top - m_height, 0.0f, m_argb},
                                 {left + m_width, top - m_height, 0.0f, m_argb}};
        const CMatrix44 identity;
        device->SetTransform(TS_WORLD, &identity.m[0][0]);
        device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG1);
        device->SetTextureStageState(0, TSS_COLORARG1, TA_DIFFUSE);
        device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG1);
        device->SetTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
        device->SetFVF(FVF_XYZ | FVF_DIFFUSE);
        device->DrawPrimitiveUP(PT_TRIANGLESTRIP, 2, quad, sizeof(SVertex));
    }

private:
    float m_screenWidth;
    float m_screenHeight;
    float m_width;
    float m_height;
    uint32_t m_argb;
};
