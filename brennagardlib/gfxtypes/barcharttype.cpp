/*
 * Draws every chart from one shared bar buffer, stretching it to the chart's size when drawing, so
 * no geometry is built per chart.
 */
#include "brennagardlib/gfxtypes/barcharttype.h"

#include <algorithm>

#include "brennagardlib/gfxtypes/barchartobject.h"
#include "brennagardlib/gfxtypes/chartbuffer.h"

CBarChartType::CBarChartType(CGraphics* graphics)
    : CChartType(graphics, CChartBuffer::Bars(), "barchart", "gfx\\FX\\barchart.fx") {}

CSceneObject2D* CBarChartType::CreateObject(uint32_t referenceSize) {
    CBarChartObject* chart = new CBarChartObject(referenceSize, this);
    // The size travels as one 32-bit word, width in the low half; the uint16_t casts keep one half
    // from spilling into the other. A 200 x 100 type gives 0x006400C8.
    chart->SetSource(static_cast<uint32_t>(static_cast<uint16_t>(m_width)) |
                     (static_cast<uint32_t>(static_cast<uint16_t>(m_height)) << 16));
    return chart;
}

void CBarChartType::DrawBarChart(CGraphics& graphics, platform::CRenderDevice* device,
                                 const CLineChartObject& chart, float x, float y) const {
    // More bars than the buffer holds would draw past its end: the first 20 are drawn.
    const int32_t count = std::min<int32_t>(static_cast<int32_t>(chart.GetPoints().size()), MAX_BARS);
    if (count == 0) return;
    // The width covers all 20 bars of the buffer: a chart 100 wide with 5 bars gets 400, so its 5
    // bars fill exactly 100.
    const float screen[4] = {x, y, static_cast<float>(chart.GetWidth()) * (20.0f / static_cast<float>(count)),
                             static_cast<float>(chart.GetHeight())};
    DrawChart(graphics, device, chart, "vColorBarheight", screen, 2 * count);
}
