/*
 * Draws a disc of coloured slices as triangle fans built on the stack each frame, and tests points
 * against that disc. A running step count and the last rim point pass from one slice to the next,
 * so the slices join up in list order. The radii arrive packed in one value through SetSource and
 * stay 0 until then, which leaves nothing to see or hit.
 */
#include "brennagardlib/gfxtypes/piechartobject.h"

#include <algorithm>
#include <cmath>

#include "brennagardlib/gfxtypes/texturedquad.h"
#include "brennagardlib/graphics/vector2.h"
#include "brennagardlib/platform/renderdevice.h"

using namespace platform;

namespace {

struct SColourVertex {
    float x, y, z;
    uint32_t colour;
};

}  // namespace

CPieChartObject::CPieChartObject(uint32_t referenceSize, CPieChartType* type)
    : CSceneObject2D(referenceSize), m_type(type) {}

void CPieChartObject::SetSource(void* source) { UnpackSize(source, m_radiusX, m_radiusY); }

void CPieChartObject::SetSource(uint32_t packedRadii) { UnpackSize(packedRadii, m_radiusX, m_radiusY); }

void CPieChartObject::Draw(CGraphics*, CRenderDevice* device, const CMatrix44& world, float, int32_t,
                           int32_t) {
    if (m_slices.empty() || device == nullptr) return;
    // The centre sits on the node's pixel position in the 2D layer's projection.
    const CMatrix44 centred = CentredMatrix(world, 0.0f);
    device->SetTransform(TS_WORLD, &centred.m[0][0]);
    // At stage 0 the current colour is the vertex colour, so selecting it draws the slices
    // untextured, whatever texture is bound.
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device->SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
    device->SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    device->SetFVF(FVF_XYZ | FVF_DIFFUSE);
    const float radiusX = m_radiusX;
    const float radiusY = m_radiusY;
    // A fan of n triangles needs the centre and n + 1 rim points, hence the 2 on top of the step
    // limit.
    SColourVertex fan[MAX_SLICE_STEPS + 2];
    int32_t step = 0;
    float edgeX = radiusX;
    float edgeY = 0.0f;
    // With slices of 25 and 50 steps, the first ends at step 25, a quarter turn, at (0, radiusY);
    // the second starts there and ends at step 75, at (0, -radiusY).
    for (const SPieSlice& slice : m_slices) {
        if (slice.steps <= 0) continue;
        // A slice past the fan's array is cut to what the array holds.
        const int32_t steps = std::min(slice.steps, MAX_SLICE_STEPS);
        const uint32_t colour = slice.colour.ToArgb();
        fan[0] = {0.0f, 0.0f, 1.0f, colour};
        fan[1] = {edgeX, edgeY, 1.0f, colour};
        for (int32_t j = 1; j <= steps; ++j) {
            ++step;
            const float angle = static_cast<float>(step) * 6.2831855f / 100.0f;
            fan[j + 1] = {std::cos(angle) * radiusX, std::sin(angle) * radiusY, 1.0f, colour};
        }
        // The next fan starts from this very point rather than a recomputed one, so no gap can
        // open between neighbours.
        edgeX = fan[steps + 1].x;
        edgeY = fan[steps + 1].y;
        device->DrawPrimitiveUP(PT_TRIANGLEFAN, static_cast<uint32_t>(steps), fan, sizeof(SColourVertex));
    }
    // Stage 0 is left on texture times current colour. These are fixed values, not the ones found
    // on entry.
    device->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device->SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
    device->SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
}

// The comparison is strict: with a radius of 50, a point 30 across and 40 down is at distance 50
// and misses.
float CPieChartObject::Intersect(float x, float y, const CMatrix44&, float, float, float, int32_t, int32_t) {
    CVector2 centre;
    GetScreenPosition(centre);
    const float dx = x - static_cast<float>(TruncateTo16(centre.x));
    const float dy = y - static_cast<float>(TruncateTo16(centre.y));
    return std::sqrt(dx * dx + dy * dy) < static_cast<float>(m_radiusX) ? 1.0f : 0.0f;
}
