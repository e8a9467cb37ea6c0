// CBarChartObject: the instance of a bar chart type.
#pragma once

#include "brennagardlib/gfxtypes/linechartobject.h"

// A bar chart: the data and size of a line chart, one vector per bar, drawn as bars and hit anywhere in
// its rectangle.
class CBarChartObject : public CLineChartObject {
public:
    CBarChartObject(uint32_t referenceSize, CChartType* type);

    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    // 1.0 when the point lies in the rectangle at the node's screen position (edges included), else 0.0.
    float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                    int32_t mode) override;
};
