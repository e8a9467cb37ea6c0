// CScrollingSpriteObject: the instance of a scrolling sprite type.
#pragma once

#include "brennagardlib/gfxtypes/rotatedobject2d.h"

class CScrollingSpriteType;

// A scrolling sprite: its frame (the value modulo the type's step) and rotation; the type draws it.
class CScrollingSpriteObject : public CRotatedObject2D {
public:
    CScrollingSpriteObject(uint32_t referenceSize, CScrollingSpriteType* type);

    // frame := the 16-bit value modulo the step.
    void SetValue(int32_t value) override;
    // The type's size.
    void GetSize(SPixelSize& out) const override;
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
};
