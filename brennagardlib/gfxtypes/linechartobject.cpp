/*
 * Turns a chart's values into per-point vectors and hands itself to its line chart type for
 * drawing. The maximum must be set before SetData, because heights are divided by it at that
 * moment and a later change leaves the stored points alone. Draw then lets the type read those
 * points and the unpacked pixel size.
 */
#include "brennagardlib/gfxtypes/linechartobject.h"

#include <cmath>

#include "brennagardlib/gfxtypes/linecharttype.h"
#include "brennagardlib/gfxtypes/texturedquad.h"
#include "brennagardlib/graphics/graphics.h"

CLineChartObject::CLineChartObject(uint32_t referenceSize, CChartType* type)
    : CSceneObject2D(referenceSize), m_type(type) {}

CLineChartObject::~CLineChartObject() = default;

void CLineChartObject::SetSource(void* source) { UnpackSize(source, m_width, m_height); }

void CLineChartObject::SetSource(uint32_t packedSize) { UnpackSize(packedSize, m_width, m_height); }

void CLineChartObject::GetSize(SPixelSize& out) const {
    out.width = m_width;
    out.height = m_height;
}

void CLineChartObject::SetData(const std::vector<SChartValue>& values) {
    m_points.clear();
    m_points.reserve(values.size());
    // The 0.0005 rounds the maximum to the nearest thousandth: 100 gives 100000, so a value of
    // 25000 becomes 250 and its height 0.25.
    const int64_t maximum =
        static_cast<int64_t>(std::floor((static_cast<double>(m_maximum) + 0.0005) * 1000.0));
    for (const SChartValue& entry : values) {
        // value x 1000 / maximum in thousandths, in 64 bits so that no value overflows.
        const int64_t height = maximum == 0 ? -1 : static_cast<int64_t>(entry.value) * 1000 / maximum;
        m_points.push_back({{entry.colour.GetRed(), entry.colour.GetGreen(), entry.colour.GetBlue(),
                             static_cast<float>(height) / 1000.0f}});
    }
}

void CLineChartObject::Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world,
                            float, int32_t, int32_t) {
    // The cast below needs m_type to be a line chart type, although the constructor accepts any
    // CChartType.
    if (graphics == nullptr) return;
    // The 2D walk holds the node's top-left pixel as (x, -y) in the fourth row.
    static_cast<CLineChartType*>(m_type)->DrawLineChart(*graphics, device, *this, world.m[3][0],
                                                        -world.m[3][1]);
}

float CLineChartObject::Intersect(float, float, const CMatrix44&, float, float, float, int32_t, int32_t) {
    return 0.0f;
}
