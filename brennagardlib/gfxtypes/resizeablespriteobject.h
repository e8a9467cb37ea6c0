// CResizeableSpriteObject: the instance of a resizeable sprite type.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/graphics/sceneobject2d.h"

class CResizeableSpriteType;

// A resizeable sprite of its own size (the type's at first), time and value: before each draw it pushes
// its size into the shared type.
class CResizeableSpriteObject : public CSceneObject2D {
public:
    CResizeableSpriteObject(uint32_t referenceSize, CResizeableSpriteType* type);

    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    void SetTime(float time) override { m_time = time; }
    float GetTime() const override { return m_time; }
    void SetValue(int32_t value) override { m_value = static_cast<int16_t>(value); }
    int32_t GetValue() const override { return m_value; }
    // Pushes the size into the type.
    void Update() override;
    void GetSize(SPixelSize& out) const override;
    // The size packed in the pointer's low 32 bits: width in the low half, height in the high half.
    void SetSource(void* source) override;
    void SetSource(uint32_t packedSize);

    CResizeableSpriteType* GetType() const { return m_type; }

private:
    CResizeableSpriteType* m_type;
    float m_time = 0.0f;
    int16_t m_value = 0;
    std::string m_animationName = "animated";
    int16_t m_width = 0;
    int16_t m_height = 0;
};
