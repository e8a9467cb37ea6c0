// CProgressBarObject: the instance of a 2D progress bar type.
#pragma once

#include "brennagardlib/core/color.h"
#include "brennagardlib/gfxtypes/rotatedobject2d.h"

class CProgressBarType;

// A progress bar: its progress (0..100, the frame too), its rotation and its two colours (the type's
// when made); the type draws it.
class CProgressBarObject : public CRotatedObject2D {
public:
    CProgressBarObject(uint32_t referenceSize, CProgressBarType* type);

    // Values above 100 are stored as 100.
    void SetValue(int32_t value) override;
    // The type's size.
    void GetSize(SPixelSize& out) const override;
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;

    void SetFirstColor(const CColor& colour) { m_firstColor = colour; }
    void SetSecondColor(const CColor& colour) { m_secondColor = colour; }

private:
    CColor m_firstColor;
    CColor m_secondColor;
};
