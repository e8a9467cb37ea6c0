// CLineChartType: a polyline of coloured data points (key LineChartType).
#pragma once

#include "brennagardlib/gfxtypes/charttype.h"

// A line chart type: up to 41 points joined by the 40 segments of the shared segment buffer, half a
// line width either side of the line. Effect "gfx\FX\linechart.fx", cached as "linechart".
class CLineChartType : public CChartType {
public:
    static constexpr int32_t MAX_POINTS = 41;

    explicit CLineChartType(CGraphics* graphics);

    // linewidth (half of it is kept); size, effectFile and the base keys through CChartType.
    void ReadField(CParser& parser, int keyId) override;
    CSceneObject2D* CreateObject(uint32_t referenceSize) override;
    int32_t GetMaxPoints() const override { return MAX_POINTS; }

    // Draws the chart's polyline at its top-left pixel (x, y): 2 N - 2 triangles for N points (at most
    // 41); nothing under 2 points.
    void DrawLineChart(CGraphics& graphics, platform::CRenderDevice* device, const CLineChartObject& chart,
                       float x, float y) const;

    float GetHalfLineWidth() const { return m_halfLineWidth; }

private:
    float m_halfLineWidth = 0.5f;
};
