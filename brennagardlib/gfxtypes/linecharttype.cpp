/*
 * Reads a line width, makes chart objects of the type's size and draws their points as a polyline
 * over the segment buffer given to the base class. A chart object calls DrawLineChart from its own
 * Draw; that sets the width vector on the effect and leaves the rest of the drawing to DrawChart.
 * The half line width belongs to the type, so its charts share it.
 */
#include "brennagardlib/gfxtypes/linecharttype.h"

#include <algorithm>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/gfxtypes/chartbuffer.h"
#include "brennagardlib/gfxtypes/linechartobject.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

CLineChartType::CLineChartType(CGraphics* graphics)
    : CChartType(graphics, CChartBuffer::LineSegments(), "linechart", "gfx\\FX\\linechart.fx") {}

void CLineChartType::ReadField(CParser& parser, int keyId) {
    typedef CLineChartType L;
    static const CKeyTable<L> KEYS(
        {{TOKEN_LINEWIDTH, KEY_VALUE,
          [](L& l, CParser& p) {
              CFixedPoint width;
              if (p.ReadFixedPoint(width)) l.m_halfLineWidth = width.ToFloat() / 2.0f;
          }}},
        {KEY_ANY, [](L& l, CParser& p) { l.CChartType::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

CSceneObject2D* CLineChartType::CreateObject(uint32_t referenceSize) {
    CLineChartObject* chart = new CLineChartObject(referenceSize, this);
    // The uint16_t casts stop the sign bits of a negative width from spilling into the height's
    // half.
    chart->SetSource(static_cast<uint32_t>(static_cast<uint16_t>(m_width)) |
                     (static_cast<uint32_t>(static_cast<uint16_t>(m_height)) << 16));
    return chart;
}

void CLineChartType::DrawLineChart(CGraphics& graphics, platform::CRenderDevice* device,
                                   const CLineChartObject& chart, float x, float y) const {
    // A line needs two points; more than the buffer's segments would draw past its end.
    const int32_t count = std::min<int32_t>(static_cast<int32_t>(chart.GetPoints().size()), MAX_POINTS);
    if (count < 2) return;
    platform::CRenderEffect* effect = GetChartEffect();
    if (effect == nullptr) return;
    const float width = static_cast<float>(chart.GetWidth());
    // Five points on a chart 200 pixels wide give 40 as the second component; the triangle count
    // below is then 8, two for each of the four segments.
    const float lineWidthScale[4] = {m_halfLineWidth, width / static_cast<float>(count), 0.0f, 0.0f};
    effect->SetVector("vHalfLineWidthScale", lineWidthScale);
    const float screen[4] = {x, y, width, static_cast<float>(chart.GetHeight())};
    DrawChart(graphics, device, chart, "vColorHeight", screen, 2 * count - 2);
}
