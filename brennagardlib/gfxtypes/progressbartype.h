// CProgressBarType: a GUI bar filled up to its progress (key progressbartype).
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/color.h"
#include "brennagardlib/gfxtypes/gfx2dtype.h"
#include "brennagardlib/gfxtypes/texturedquad.h"
#include "brennagardlib/graphics/matrix44.h"

namespace platform {
class CRenderTexture;
}  // namespace platform

// A 2D progress bar: one quad whose effect shows the first colour (or texture) below the progress and the
// second above it. Without both textures the colours alone are drawn ("tec0"), with both the textures
// ("ColorProgress"). The first texture coordinate runs along the bar's growth (x when horizontal, y
// otherwise); the effect gets the progress as "CurrentState", scaled to the used part of the second
// texture.
class CProgressBarType : public CGfx2DType {
public:
    typedef STexturedVertex SVertex;

    explicit CProgressBarType(CGraphics* graphics);
    ~CProgressBarType() override;

    void ReadField(CParser& parser, int keyId) override;
    // The effect (file and name alike), the textures that are named and the quad.
    void Load(CGraphics& graphics) override;
    // Releases the textures it holds.
    void Unload(CGraphics& graphics) override;
    // Strictly inside the bar's rectangle at the origin.
    bool IsPointInside(const CPoint& point, const CPoint& origin, float scale) const override;
    bool IsPixelTransparent(const CPoint&, int32_t) const override { return m_allwaysTransparent; }
    void SetAllwaysTransparent() override { m_allwaysTransparent = true; }
    CSceneObject2D* CreateObject(uint32_t referenceSize) override;

    // Draws the bar with the world matrix (the lower-left corner in the centred 2D frame) at the progress
    // (0..100) in the two colours.
    void DrawBar(CGraphics& graphics, platform::CRenderDevice* device, const CMatrix44& world,
                 uint16_t progress, const CColor& first, const CColor& second);

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    const CColor& GetFirstColor() const { return m_color; }
    const CColor& GetSecondColor() const { return m_colorTwo; }
    bool IsHorizontal() const { return m_horizontal; }
    int32_t GetTextureSlot1() const { return m_textureSlot1; }
    int32_t GetTextureSlot2() const { return m_textureSlot2; }
    float GetUsedWidth() const { return m_usedWidth; }
    float GetUsedHeight() const { return m_usedHeight; }
    const SVertex* GetQuad() const { return m_quad; }
    platform::CRenderEffect* GetBarEffect() const;

private:
    CGraphics* m_graphics;
    std::string m_effectFile;
    CColor m_color;
    CColor m_colorTwo;
    std::string m_textureFile1;
    std::string m_textureFile2;
    int32_t m_textureSlot1 = -1;
    int32_t m_textureSlot2 = -1;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_effectHandle = -1;
    bool m_horizontal = true;
    SVertex m_quad[4] = {};
    bool m_allwaysTransparent = false;
    float m_usedWidth = 1.0f;
    float m_usedHeight = 1.0f;
};
