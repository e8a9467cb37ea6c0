// CScrollingSpriteType: a strip of a texture shown at one of `step` positions (key scrollingSprite).
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gfxtypes/gfx2dtype.h"
#include "brennagardlib/gfxtypes/texturedquad.h"

class CMatrix44;

// A scrolling sprite: one quad whose effect shifts the texture along the scrolling direction by
// "CurrentState" = (frame - 1) / step; "tec0" without a texture, "ScrollTech" with one.
class CScrollingSpriteType : public CGfx2DType {
public:
    explicit CScrollingSpriteType(CGraphics* graphics);

    void ReadField(CParser& parser, int keyId) override;
    // The effect (its file as its name), the texture when named, and the quad.
    void Load(CGraphics& graphics) override;
    // Releases the texture it holds.
    void Unload(CGraphics& graphics) override;
    // Strictly inside the rectangle at the origin.
    bool IsPointInside(const CPoint& point, const CPoint& origin, float scale) const override;
    bool IsPixelTransparent(const CPoint&, int32_t) const override { return m_allwaysTransparent; }
    void SetAllwaysTransparent() override { m_allwaysTransparent = true; }
    CSceneObject2D* CreateObject(uint32_t referenceSize) override;

    // Draws the quad at the frame with the world matrix (lower-left corner in the centred 2D frame).
    void DrawScroll(CGraphics& graphics, platform::CRenderDevice* device, const CMatrix44& world,
                    uint16_t frame);

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    // The number of positions; 1 when the file gave 0 or less (it divides).
    int32_t GetStep() const { return m_step > 0 ? m_step : 1; }
    int32_t GetTextureSlot() const { return m_textureSlot; }
    const STexturedVertex* GetQuad() const { return m_quad; }
    platform::CRenderEffect* GetScrollEffect() const;

private:
    CGraphics* m_graphics;
    std::string m_effectFile;
    std::string m_textureFile1;
    int32_t m_textureSlot = -1;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_step = 1;
    int32_t m_effectHandle = -1;
    bool m_horizontal = true;
    STexturedVertex m_quad[4] = {};
    bool m_allwaysTransparent = false;
    float m_usedWidth = 1.0f;
    float m_usedHeight = 1.0f;
};
