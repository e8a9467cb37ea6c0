// CResizeableSpriteType: one frame of a texture repeated over an area (key resizeableSpriteType).
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gfxtypes/gfx2dtype.h"

// A resizeable sprite: the frame tiles the area in rows and columns at its own size, the last row and
// column cut to the area. Value 0 plays the frames in a loop of defaultAnimationTime seconds; another
// value shows frame value - 1 (0 when that is no frame). Instances push their size into the type before
// each draw; the tiles are built for every draw.
class CResizeableSpriteType : public CGfx2DType {
public:
    // The most vertices one draw writes.
    static constexpr int32_t MAX_VERTICES = 10000;

    explicit CResizeableSpriteType(CGraphics* graphics);

    void ReadField(CParser& parser, int keyId) override;
    // The texture and its size.
    void Load(CGraphics& graphics) override;
    // Releases the texture.
    void Unload(CGraphics& graphics) override;
    // Draws the tiles with the world matrix (top-left corner in the centred 2D frame) at the time and value.
    void Draw2D(const SGfxDrawArgs& args) override;
    // Strictly inside the area at the origin.
    bool IsPointInside(const CPoint& point, const CPoint& origin, float scale) const override;
    // The texture's size.
    void GetSize(SPixelSize& out) const override;
    CSceneObject2D* CreateObject(uint32_t referenceSize) override;

    // Negative values become 0.
    void SetSize(int32_t width, int32_t height);
    // The frame index shown at the time for the value.
    int32_t FrameIndex(float time, int32_t value) const;
    // The number of tiles (whole and cut) the area takes, as the last draw laid them.
    int32_t GetLastTileCount() const { return m_lastTileCount; }

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

private:
    int32_t Frames() const { return m_frameCount > 0 ? static_cast<int32_t>(m_frameCount) : 1; }

    CGraphics* m_graphics;
    std::string m_textureFile;
    uint32_t m_frameCount = 1;
    float m_defaultAnimationTime = 1.0f;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_textureSlot = -1;
    int32_t m_lastTileCount = 0;
};
