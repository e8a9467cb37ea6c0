/*
 * Hands drawing to the chart type and answers hits against the chart's whole rectangle, not its
 * single bars.
 */
#include "brennagardlib/gfxtypes/barchartobject.h"

#include "brennagardlib/gfxtypes/barcharttype.h"
#include "brennagardlib/graphics/vector2.h"

CBarChartObject::CBarChartObject(uint32_t referenceSize, CChartType* type)
    : CLineChartObject(referenceSize, type) {}

void CBarChartObject::Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world,
                           float, int32_t, int32_t) {
    if (graphics == nullptr) return;
    // The cast is unchecked, so the type given to the constructor must be a CBarChartType. The
    // position comes from the matrix's translation row, with y negated.
    static_cast<CBarChartType*>(m_type)->DrawBarChart(*graphics, device, *this, world.m[3][0],
                                                      -world.m[3][1]);
}

float CBarChartObject::Intersect(float x, float y, const CMatrix44&, float, float, float, int32_t, int32_t) {
    CVector2 position;
    GetScreenPosition(position);
    const int16_t px = TruncateTo16(position.x);
    const int16_t py = TruncateTo16(position.y);
    const int16_t ix = TruncateTo16(x);
    const int16_t iy = TruncateTo16(y);
    // At x position 10 and width 100, points from 10 to 110 hit.
    return px <= ix && ix <= px + m_width && py <= iy && iy <= py + m_height ? 1.0f : 0.0f;
}
