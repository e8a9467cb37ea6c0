// CBarChartType: up to 20 coloured bars side by side (key BarChartType).
#pragma once

#include "brennagardlib/gfxtypes/charttype.h"

// A bar chart type: the shared bar buffer holds 20 bars over the unit square; a chart of N bars stretches
// it so that its N bars fill the chart's width. Effect "gfx\FX\barchart.fx", cached as "barchart".
class CBarChartType : public CChartType {
public:
    static constexpr int32_t MAX_BARS = 20;

    explicit CBarChartType(CGraphics* graphics);

    CSceneObject2D* CreateObject(uint32_t referenceSize) override;
    int32_t GetMaxPoints() const override { return MAX_BARS; }

    // Draws the chart's bars (at most 20) at its top-left pixel (x, y): 2 N triangles for N bars.
    void DrawBarChart(CGraphics& graphics, platform::CRenderDevice* device, const CLineChartObject& chart,
                      float x, float y) const;
};
