/*
 * Places and hit-tests a 2D node that is turned about its lower-left corner. RotatedWorld turns
 * the drawn quad and Intersect applies the opposite turn to the point, so the type only ever tests
 * an upright rectangle. Both take the height from GetSize, and the two must keep the same pivot
 * and direction or clicks miss the picture.
 */
#include "brennagardlib/gfxtypes/rotatedobject2d.h"

#include <cmath>
#include <cstring>

#include "brennagardlib/core/list.h"
#include "brennagardlib/gfxtypes/gfx2dtype.h"
#include "brennagardlib/graphics/vector2.h"

CRotatedObject2D::CRotatedObject2D(uint32_t referenceSize, CGfx2DType* type)
    : CSceneObject2D(referenceSize), m_type(type) {}

void CRotatedObject2D::SetAuxiliary(uint32_t value) { std::memcpy(&m_rotation, &value, sizeof(m_rotation)); }

CMatrix44 CRotatedObject2D::RotatedWorld(const CMatrix44& world) const {
    SPixelSize size;
    GetSize(size);
    CMatrix44 placed = CentredMatrix(world, size.height);
    const CMatrix44 rotation = CMatrix44::RotationZ(m_rotation);
    CMatrix44 turned = placed * rotation;
    // Row 3 holds the translation. The product has turned that too, which would swing the node
    // around the frame's origin, so the unturned position is put back.
    for (int c = 0; c < 4; ++c) turned.m[3][c] = placed.m[3][c];
    return turned;
}

float CRotatedObject2D::Intersect(float x, float y, const CMatrix44&, float, float, float, int32_t, int32_t) {
    if (m_type == nullptr) return 0.0f;
    CVector2 position;
    GetScreenPosition(position);
    SPixelSize size;
    GetSize(size);
    const int32_t px = TruncateTo16(position.x);
    const int32_t py = TruncateTo16(position.y);
    // The drawn quad turns anticlockwise (y up) about its lower-left corner: turn the point back, in the
    // screen's y-down pixels.
    const float dx = x - static_cast<float>(px);
    const float dy = y - static_cast<float>(py + size.height);
    const float c = std::cos(m_rotation);
    const float s = std::sin(m_rotation);
    // At a quarter turn (c = 0, s = 1) a point 10 pixels above the corner has dx = 0, dy = -10 and
    // comes back as (10, 0), on the unturned bottom edge.
    const float backX = dx * c - dy * s;
    const float backY = dx * s + dy * c;
    const CPoint point(TruncateTo16(static_cast<float>(px) + backX),
                       TruncateTo16(static_cast<float>(py + size.height) + backY));
    const CPoint origin(px, py);
    if (!m_type->IsPointInside(point, origin, 1.0f)) return 0.0f;
    const CPoint relative(point.m_x - px, point.m_y - py);
    return m_type->IsPixelTransparent(relative, GetValue()) ? 0.0f : 1.0f;
}
