// CViewport: construction, the frustum planes and the point test.
#include "brennagardlib/graphics/viewport.h"

#include "brennagardlib/graphics/gfxmath.h"

// Joins a screen rectangle with a camera and keeps the six planes bounding what that camera sees.
// Both constructors fill the rectangle and camera first and call UpdateFrustum last, since the
// planes are computed from the camera's matrices and stored. A later camera change needs another
// call. ContainsPoint uses the rectangle alone.
CViewport::CViewport(uint32_t width, uint32_t height)
    : m_camera(false, 3.14159265f / 4.0f, 1.0f, 0.1f, 1000.0f) {
    m_rect.width = width;
    m_rect.height = height;
    UpdateFrustum();
}

CViewport::CViewport(uint32_t packedPosition, uint32_t packedSize, const CVector3& eye,
                     const CVector3& target, const CVector3& up, int32_t orthographic, float p1, float p2,
                     float zNear, float zFar, bool pickable)
    : m_pickable(pickable), m_camera(orthographic != 0, p1, p2, zNear, zFar), m_orthographic(orthographic) {
    // The low half holds x and the high half y: 0x00C80064 gives x 100 and y 200.
    m_rect.x = packedPosition & 0xFFFFu;
    m_rect.y = packedPosition >> 16;
    m_rect.width = packedSize & 0xFFFFu;
    m_rect.height = packedSize >> 16;
    m_camera.SetTarget(target);
    m_camera.SetEye(eye);
    m_camera.SetUp(up);
    UpdateFrustum();
}

void CViewport::UpdateFrustum() {
    const CMatrix44 viewProjection = m_camera.GetView() * m_camera.GetProjection();
    CMatrix44 inverse;
    // A singular product (a camera not yet set up) leaves the identity: the planes of the clip box itself.
    MatrixInverse(inverse, nullptr, viewProjection);
    // Clip-box corners, with z from 0 to 1. Index bits 0, 1 and 2 select the high x, y and z: p[5]
    // is (1, -1, 1).
    CVector3 p[8] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0},
                     {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
    for (CVector3& corner : p) Vec3TransformCoord(corner, corner, inverse);
    // Point order sets each plane's facing: in the untransformed box, (b - a) x (c - a) points
    // inward for all six triples.
    PlaneFromPoints(m_planes[PLANE_NEAR], p[0], p[1], p[2]);
    PlaneFromPoints(m_planes[PLANE_FAR], p[6], p[7], p[5]);
    PlaneFromPoints(m_planes[PLANE_LEFT], p[2], p[6], p[4]);
    PlaneFromPoints(m_planes[PLANE_RIGHT], p[7], p[3], p[5]);
    PlaneFromPoints(m_planes[PLANE_TOP], p[2], p[3], p[6]);
    PlaneFromPoints(m_planes[PLANE_BOTTOM], p[1], p[0], p[4]);
}

bool CViewport::ContainsPoint(float x, float y) const {
    const float left = static_cast<float>(m_rect.x);
    const float top = static_cast<float>(m_rect.y);
    // Both edges count as inside: with x 100 and width 200, 100 and 300 both pass.
    return x >= left && x <= left + static_cast<float>(m_rect.width) && y >= top &&
           y <= top + static_cast<float>(m_rect.height);
}
