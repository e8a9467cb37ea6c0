// CCorneredTileSpriteObject: the instance of a cornered tile sprite type.
#pragma once

#include <cstdint>

#include "brennagardlib/graphics/sceneobject2d.h"

class CCorneredTileSpriteType;

// A cornered tile of its own size (the type's at first) and alpha: before each draw it pushes its size,
// colour and alpha into the shared type, which rebuilds when they changed. Its position is its area's
// top-left pixel.
class CCorneredTileSpriteObject : public CSceneObject2D {
public:
    CCorneredTileSpriteObject(uint32_t referenceSize, CCorneredTileSpriteType* type);

    // The alpha, as the bits of a float.
    void SetExtraValue(int32_t value) override;
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    void SetValue(int32_t value) override { m_value = static_cast<int16_t>(value); }
    int32_t GetValue() const override { return m_value; }
    // Pushes the size and the colour into the type.
    void Update() override;
    // Its width and height.
    void GetSize(SPixelSize& out) const override;
    // The size packed in the pointer's low 32 bits: width in the low half, height in the high half.
    void SetSource(void* source) override;
    void SetSource(uint32_t packedSize);
    // 1.0 when the point lies in the area at the node's screen position and the type does not answer
    // transparent, else 0.0.
    float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                    int32_t mode) override;

    CCorneredTileSpriteType* GetType() const { return m_type; }
    float GetAlpha() const { return m_alpha; }

private:
    CCorneredTileSpriteType* m_type;
    int16_t m_value = 0;
    int16_t m_width = 0;
    int16_t m_height = 0;
    float m_alpha = 1.0f;
};
