// CCorneredTileSpriteType: a nine-slice frame of any size (key corneredTileSpriteType).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/gfxtypes/gfx2dtype.h"
#include "brennagardlib/gfxtypes/texturedquad.h"

class CMatrix44;

// A cornered tile: the texture's four corners drawn once at their size, its four borders repeated along
// the edges and its centre repeated (tilingCenter) or filled with the texel row below the top border.
// The geometry is built on the CPU when the size or the displayed value changes; instances push their
// size into the type before each draw. The value picks the frame (value - 1 when inside the frames, else
// 0) and, with an effect, its technique (2 "down", 3 "over", 4 "disable", else "up").
class CCorneredTileSpriteType : public CGfx2DType {
public:
    typedef STexturedVertex SVertex;
    // The most vertices one build writes.
    static constexpr int32_t MAX_VERTICES = 40000;

    explicit CCorneredTileSpriteType(CGraphics* graphics);
    ~CCorneredTileSpriteType() override;

    void ReadField(CParser& parser, int keyId) override;
    // The effect (under "ButtonEffect") when one is named, the texture and its size, the geometry.
    void Load(CGraphics& graphics) override;
    // Releases the texture and frees the geometry.
    void Unload(CGraphics& graphics) override;
    // Rebuilds for a new value, then draws the geometry with the world matrix (top-left corner in the
    // centred 2D frame): through the effect for a value other than 0, else with the texture (the
    // override's when given) tinted by the colour.
    void Draw2D(const SGfxDrawArgs& args) override;
    // Inside the area at the origin, edges included.
    bool IsPointInside(const CPoint& point, const CPoint& origin, float scale) const override;
    // The texture's size.
    void GetSize(SPixelSize& out) const override;
    bool IsPixelTransparent(const CPoint&, int32_t) const override { return m_allwaysTransparent; }
    void SetAllwaysTransparent() override { m_allwaysTransparent = true; }
    CSceneObject2D* CreateObject(uint32_t referenceSize) override;

    // Negative sizes become 0; a new size forces a rebuild.
    void SetSize(int32_t width, int32_t height);
    void SetColorFrom(const CColor& colour) { m_colour = colour; }
    void SetAlpha(float alpha) { m_colour.SetAlpha(alpha); }
    // Lays the corners, borders and centre out for the value.
    void BuildGeometry(int32_t value);
    // The frame index of a value: value - 1 when that is a frame, else 0.
    int32_t FrameIndex(int32_t value) const;
    // The technique of a value.
    static const char* Technique(int32_t value);

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetBuiltValue() const { return m_builtValue; }
    const std::vector<SVertex>& GetVertices() const { return m_vertices; }
    const CColor& GetColour() const { return m_colour; }
    bool HasEffect() const { return !m_effectFile.empty(); }

private:
    CGraphics* m_graphics;
    CColor m_colour;
    std::string m_textureFile;
    uint32_t m_frameCount = 1;
    int32_t m_textureSlot = -1;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_borderX = 0;
    int32_t m_borderY = 0;
    std::vector<SVertex> m_vertices;
    int32_t m_builtValue = 0;
    std::string m_effectFile;
    int32_t m_effectHandle = -1;
    bool m_allwaysTransparent = false;
    bool m_tilingCenter = false;
};
