// CTileSpriteType: a sprite whose quad repeats its texture over a given size (key tileSpriteType).
#pragma once

#include "brennagardlib/gfxtypes/spritetype.h"

// A tile sprite: a sprite type whose quad has the size of its `size` key and repeats the texture a whole
// number of times across and down (the effect's sampler wraps) instead of stretching it. Frames, clips
// other than the bottom one, and rotation do not apply to the tile quad. Its instances are sprite
// instances.
class CTileSpriteType : public CSpriteType {
public:
    explicit CTileSpriteType(CGraphics* graphics);

    // size; the sprite type's keys otherwise.
    void ReadField(CParser& parser, int keyId) override;
    // The tiled quad: size / texture size repeats on each axis (integer division); a texture without a
    // size repeats nothing.
    void BuildQuad() override;
    // The tile quad's size, whatever the scale: instances are placed and hit by it.
    void GetFrameSize(float scale, SPixelSize& out) const override;
    // True when the point lies in the tile quad at the origin (the scale is not applied to the quad).
    bool IsPointInside(const CPoint& point, const CPoint& origin, float scale) const override;

    int32_t GetTileWidth() const { return m_width; }
    int32_t GetTileHeight() const { return m_height; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
};
