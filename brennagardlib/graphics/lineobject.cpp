// CLineObject: the strip's quads and their drawing; CGraphics::CreateLineObject.
#include "brennagardlib/graphics/lineobject.h"

#include <cmath>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/platform/renderdevice.h"

using namespace platform;

namespace {

// Keeps a strip of pixel points and draws it as flat coloured quads, one for each pair of
// neighbouring points. Draw rebuilds the triangles from the current points, width and colour on
// each call, so there is no cached geometry to refresh after a change.
const char* const SOURCE = "lineobject";

}  // namespace

// The graphics object must outlive the line, because the destructor calls it again to remove the
// listener; null is accepted and skips both calls.
CLineObject::CLineObject(uint32_t referenceSize, CGraphics* graphics)
    : CSceneObject2D(referenceSize), m_graphics(graphics), m_color(1.0f, 1.0f, 1.0f, 1.0f) {
    if (m_graphics) m_graphics->AddDeviceListener(this);
}

CLineObject::~CLineObject() {
    if (m_graphics) m_graphics->RemoveDeviceListener(this);
}

bool CLineObject::AddPoint(int32_t x, int32_t y) {
    if (GetPointCount() >= MAX_POINTS) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "A line holds at most " << MAX_POINTS << " points: point (" << x << ", " << y << ") dropped"
            << std::endl;
        return false;
    }
    m_points.push_back({static_cast<float>(x), static_cast<float>(y)});
    return true;
}

std::vector<CLineObject::SVertex> CLineObject::BuildTriangles() const {
    std::vector<SVertex> triangles;
    const uint32_t colour = m_color.ToArgb();
    const float half = m_width * 0.5f;
    // (nx, ny) is the offset from the centre line to one edge, half the width long. a and b lie on
    // either side of the start, c and d of the end, and the two triangles share the edge b-c.
    const auto quad = [&](float x0, float y0, float x1, float y1, float nx, float ny) {
        // Pixels grow down; the 2D layer's y grows up.
        const SVertex a{x0 + nx, -(y0 + ny), 1.0f, colour}, b{x0 - nx, -(y0 - ny), 1.0f, colour};
        const SVertex c{x1 + nx, -(y1 + ny), 1.0f, colour}, d{x1 - nx, -(y1 - ny), 1.0f, colour};
        triangles.insert(triangles.end(), {a, b, c, c, b, d});
    };
    // A lone point has no direction, so it becomes a square as wide as the line: point (10, 10)
    // with width 4 covers 8 to 12 on both axes.
    if (m_points.size() == 1) {
        const SPoint& p = m_points.front();
        quad(p.x - half, p.y, p.x + half, p.y, 0.0f, half);
        return triangles;
    }
    for (size_t i = 1; i < m_points.size(); ++i) {
        const SPoint& p0 = m_points[i - 1];
        const SPoint& p1 = m_points[i];
        const float dx = p1.x - p0.x, dy = p1.y - p0.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Two equal neighbours would divide by zero below. A strip whose points all coincide
        // therefore yields no triangles, unlike a single point.
        if (length <= 0.0f) continue;
        // The direction turned by a right angle and scaled to half the width: from (0, 0) to (10,
        // 0) with width 4 it is (0, 2), so the quad covers y from -2 to 2.
        quad(p0.x, p0.y, p1.x, p1.y, -dy / length * half, dx / length * half);
    }
    return triangles;
}

void CLineObject::Draw(CGraphics* /*graphics*/, CRenderDevice* device, const CMatrix44& world, float /*time*/,
                       int32_t /*a*/, int32_t /*b*/) {
    if (m_points.empty() || !device) return;
    const std::vector<SVertex> triangles = BuildTriangles();
    if (triangles.empty()) return;
    const CMatrix44 placed = CentredMatrix(world, 0.0f);
    device->SetTransform(TS_WORLD, &placed.m[0][0]);
    device->SetTexture(0, nullptr);
    // With no texture bound, colour and alpha are taken from argument 2 alone; at stage 0
    // TA_CURRENT means the vertex's diffuse colour.
    device->SetTextureStageState(0, TSS_COLOROP, TOP_SELECTARG2);
    device->SetTextureStageState(0, TSS_COLORARG2, TA_CURRENT);
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_SELECTARG2);
    device->SetTextureStageState(0, TSS_ALPHAARG2, TA_CURRENT);
    device->SetFVF(FVF_XYZ | FVF_DIFFUSE);
    device->DrawPrimitiveUP(PT_TRIANGLELIST, static_cast<uint32_t>(triangles.size() / 3), triangles.data(),
                            sizeof(SVertex));
    // Puts the stage back to texture times current, as the selection above would otherwise stay on
    // the device and hide the texture of later draws.
    device->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
    device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
    device->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
    device->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
}

CLineObject* CGraphics::CreateLineObject(CSceneObject* parent) {
    // The reference size packs the width into the low 16 bits and the height into the high 16: 800
    // by 600 gives 0x02580320.
    auto* line = new CLineObject(static_cast<uint32_t>(static_cast<uint16_t>(m_width)) |
                                     (static_cast<uint32_t>(static_cast<uint16_t>(m_height)) << 16),
                                 this);
    AddSpriteObject(line);
    AttachObject(line, parent);
    return line;
}
