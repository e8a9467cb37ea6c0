// CSceneObject2D: pixel placement, positions read back from the matrices and the rectangle hit test.
#include "brennagardlib/graphics/sceneobject2d.h"

#include "brennagardlib/core/list.h"
#include "brennagardlib/graphics/vector2.h"

int16_t CSceneObject2D::TruncateTo16(float value) {
    // The result matches keeping the low 16 bits of a value clamped to 32 bits: the lowest integer
    // ends in 0x0000, hence 0, and the highest in 0xFFFF, hence -1. The checks come first because
    // converting an out-of-range float to an integer is undefined.
    if (!(value > -2147483648.0f)) return 0;  // also NaN
    if (value >= 2147483647.0f) return -1;
    return static_cast<int16_t>(static_cast<int32_t>(value));
}

// The width sits in the low 16 bits and the height in the high ones: 0x02580320 is 800 x 600.
CSceneObject2D::CSceneObject2D(uint32_t referenceSize)
    : m_referenceWidth(static_cast<uint16_t>(referenceSize & 0xFFFFu)),
      m_referenceHeight(static_cast<uint16_t>(referenceSize >> 16)) {}

CSceneObject2D::~CSceneObject2D() = default;

// Pixel y grows downwards and matrix y upwards, hence the minus sign. On an 800 x 600 area, pixel
// (100, 50) with height 20 becomes x = 100 - 400 = -300 and y = -50 + 300 - 20 = 230.
CMatrix44 CSceneObject2D::PlacementMatrix(const CPoint& position, float height) const {
    const float x = static_cast<float>(position.m_x), y = static_cast<float>(position.m_y);
    return CentredMatrix(CMatrix44::Translation(x, -y, -1.0f), height);
}

CMatrix44 CSceneObject2D::CentredMatrix(const CMatrix44& world, float height) const {
    CMatrix44 centred = world;
    centred.m[3][0] -= m_referenceWidth * 0.5f;
    centred.m[3][1] += m_referenceHeight * 0.5f - height;
    return centred;
}

void CSceneObject2D::SetReferenceSize(uint16_t width, uint16_t height) {
    // The local matrix holds the position centred on the reference area: moved by half the change, it
    // names the same pixel in the new area.
    m_local.m[3][0] -= (static_cast<float>(width) - static_cast<float>(m_referenceWidth)) * 0.5f;
    // Going from 800 x 600 to 1024 x 768 moves y by +84, against x by -112. Both lines need the
    // old size, so the fields are replaced afterwards.
    m_local.m[3][1] += (static_cast<float>(height) - static_cast<float>(m_referenceHeight)) * 0.5f;
    m_referenceWidth = width;
    m_referenceHeight = height;
}

// The inverse of CentredMatrix, given the same height and reference size: -300 and 230 with height
// 20 give back (100, 50).
CVector2 CSceneObject2D::PixelPosition(const CMatrix44& matrix, float height) const {
    return CVector2(m_referenceWidth * 0.5f + matrix.m[3][0],
                    -(matrix.m[3][1] - m_referenceHeight * 0.5f + height));
}

float CSceneObject2D::HeightOrDefault() const {
    SPixelSize size;
    GetSize(size);
    if (size.width == 0 && size.height == 0) return m_defaultHeight;
    return size.height;
}

void CSceneObject2D::SetPosition(const CPoint& position) {
    m_x = static_cast<float>(position.m_x);
    m_y = static_cast<float>(position.m_y);
    SPixelSize size;
    GetSize(size);
    // The whole local matrix is replaced, so an earlier Move is lost. The world matrix follows
    // only at the next update.
    m_local = PlacementMatrix(position, size.height);
}

void CSceneObject2D::SetWorldPixelPosition(const CPoint& position) {
    m_x = static_cast<float>(position.m_x);
    m_y = static_cast<float>(position.m_y);
    SPixelSize size;
    GetSize(size);
    // Only the world matrix is written; the next update from a parent overwrites it with local x
    // parent's world.
    m_world = PlacementMatrix(position, size.height);
}

void CSceneObject2D::GetPosition(CVector2& out) const { out = PixelPosition(m_world, HeightOrDefault()); }

void CSceneObject2D::GetScreenPosition(CVector2& out) const {
    out = CVector2(m_world.m[3][0], -m_world.m[3][1]);
}

void CSceneObject2D::GetPositionForSize(CVector2& out, uint32_t packedSize) const {
    out = PixelPosition(m_world, static_cast<float>(static_cast<int16_t>(packedSize >> 16)));
}

void CSceneObject2D::GetLocalPixelPosition(CPoint& out) const {
    const CVector2 position = PixelPosition(m_local, HeightOrDefault());
    out = CPoint(static_cast<int32_t>(position.x), static_cast<int32_t>(position.y));
}

// The offsets are in matrix directions, so a positive dy moves the node up. m_x and m_y keep the
// position last set.
void CSceneObject2D::Move(float dx, float dy) { m_local = m_local * CMatrix44::Translation(dx, dy, 0.0f); }

bool CSceneObject2D::SetText(const std::string& text) {
    m_text = text;
    return true;
}

float CSceneObject2D::Intersect(float x, float y, const CMatrix44&, float, float, float, int32_t, int32_t) {
    // The corner is the world translation without the centring offset. Both edges count as inside:
    // left 10 and width 20 accept x from 10 to 30.
    const int16_t left = TruncateTo16(m_world.m[3][0]);
    const int16_t top = TruncateTo16(-m_world.m[3][1]);
    const bool inside = left <= x && x <= left + m_defaultWidth && top <= y && y <= top + m_defaultHeight;
    return inside ? 1.0f : 0.0f;
}
