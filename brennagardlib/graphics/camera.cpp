// CCamera: view and projection building, moving, zooming and orbiting, the frustum and the box test.
#include "brennagardlib/graphics/camera.h"

#include "brennagardlib/graphics/gfxmath.h"

CCamera::CCamera() : m_eye(5.0f, 0.0f, 5.0f) {}

CCamera::CCamera(bool orthographic, float p1, float p2, float zNear, float zFar)
    : m_p1(p1), m_p2(p2), m_near(zNear), m_far(zFar), m_orthographic(orthographic) {
    BuildProjection();
    // A zero offset copies the base points into eye and target and builds the first view.
    CCamera::Translate(CVector3());
}

CCamera::~CCamera() = default;

void CCamera::BuildProjection() {
    if (m_orthographic)
        MatrixOrthoRH(m_projection, m_p1, m_p2, m_near, m_far);
    else
        MatrixPerspectiveFovLH(m_projection, m_p1, m_p2, m_near, m_far);
}

void CCamera::RebuildView() {
    // The look-at needs eye and target apart and up not parallel to the line between them, or no
    // view axes can be derived.
    MatrixLookAtLH(m_view, m_eye, m_target, m_up);
    MatrixInverse(m_inverseView, nullptr, m_view);
}

void CCamera::Translate(const CVector3& v) {
    // Starting from the base points discards whatever an earlier Zoom or Orbit did to eye and
    // target.
    m_eye = m_baseEye + v;
    m_target = m_baseTarget + v;
    RebuildView();
}

void CCamera::SetProjection(bool orthographic, float width, float height) {
    // Width and height go into the matrix only; m_p1 and m_p2 keep their values for the next
    // perspective projection.
    m_orthographic = orthographic;
    if (orthographic)
        MatrixOrthoRH(m_projection, width, height, 40.0f, -40.0f);
    else
        MatrixPerspectiveFovLH(m_projection, m_p1, m_p2, m_near, m_far);
}

void CCamera::SetEye(const CVector3& v) {
    m_eye = m_baseEye = v;
    RebuildView();
}

void CCamera::SetTarget(const CVector3& v) {
    m_target = m_baseTarget = v;
    RebuildView();
}

void CCamera::SetUp(const CVector3& v) {
    m_up = v;
    RebuildView();
}

void CCamera::SetAspect(float aspect) {
    m_p2 = aspect;
    RebuildView();
}

void CCamera::Zoom(float t) {
    // With base eye (5, 0, 5), base target at the origin and t 0.5, the eye lands at (2.5, 0,
    // 2.5). The current target is left alone.
    m_eye = m_baseTarget + (m_baseEye - m_baseTarget) * t;
    RebuildView();
}

void CCamera::Orbit(float yaw, float pitch) {
    // Angles apply to the base direction on each call, so they do not add up over calls. The
    // target ends as far from the current eye as the base points are from each other.
    const CVector3 v = m_baseTarget - m_baseEye;
    CMatrix44 r;
    MatrixRotationYawPitchRoll(r, yaw, pitch, 0.0f);
    // v is taken as a column vector here, and the current eye is the pivot.
    float target[3];
    for (int i = 0; i < 3; ++i)
        target[i] = m_eye[i] + r.m[i][0] * v.x + r.m[i][1] * v.y + r.m[i][2] * v.z + r.m[i][3];
    m_target = CVector3(target[0], target[1], target[2]);
    RebuildView();
}

void CCamera::UpdateViewProjection() {
    // This is a snapshot of the current view and projection; it has to be taken again after either
    // changes.
    MatrixMultiply(m_viewProjection, m_view, m_projection);
    MatrixInverse(m_inverseViewProjection, nullptr, m_viewProjection);
}

void CCamera::UpdateFrustum() {
    // Multiplied afresh, so the planes do not depend on UpdateViewProjection having run first.
    const CMatrix44 m = m_view * m_projection;
    // Points are row vectors, so column k dotted with a point gives its clip coordinate k.
    auto column = [&m](int k) { return CPlane(m.m[0][k], m.m[1][k], m.m[2][k], m.m[3][k]); };
    auto add = [](const CPlane& p, const CPlane& q) {
        return CPlane(p.a + q.a, p.b + q.b, p.c + q.c, p.d + q.d);
    };
    auto sub = [](const CPlane& p, const CPlane& q) {
        return CPlane(p.a - q.a, p.b - q.b, p.c - q.c, p.d - q.d);
    };
    const CPlane c0 = column(0), c1 = column(1), c2 = column(2), c3 = column(3);
    // Each plane is one clip condition with its inside positive: -w <= x gives c3 + c0, x <= w
    // gives c3 - c0, 0 <= z gives c2 alone, z <= w gives c3 - c2.
    const CPlane planes[6] = {add(c3, c0), sub(c3, c0), sub(c3, c1), add(c3, c1), c2, sub(c3, c2)};
    for (int i = 0; i < 6; ++i) {
        CPlane plane;
        PlaneNormalize(plane, planes[i]);
        // Normals out of the frustum: a point lies outside a plane when the plane's value there is above 0.
        m_planes[i] = CPlane(-plane.a, -plane.b, -plane.c, -plane.d);
    }
}

int32_t CCamera::TestBox(const float box[6]) const {
    bool crossing = false;
    for (const CPlane& plane : m_planes) {
        // The corner nearest the inside of the plane and the one farthest.
        const float nearX = plane.a >= 0.0f ? box[0] : box[3];
        const float nearY = plane.b >= 0.0f ? box[1] : box[4];
        const float nearZ = plane.c >= 0.0f ? box[2] : box[5];
        const float farX = plane.a >= 0.0f ? box[3] : box[0];
        const float farY = plane.b >= 0.0f ? box[4] : box[1];
        const float farZ = plane.c >= 0.0f ? box[5] : box[2];
        // If even the innermost corner is outside, the whole box is. For the plane x - 10, a box
        // of x 12..15 gives 2 and is outside, while 8..15 gives -2 and then 5 at its far corner,
        // so it crosses. A box near a frustum corner can miss the frustum yet be outside no single
        // plane, and is reported as crossing.
        if (plane.a * nearX + plane.b * nearY + plane.c * nearZ + plane.d > 0.0f) return BOX_OUTSIDE;
        if (plane.a * farX + plane.b * farY + plane.c * farZ + plane.d >= 0.0f) crossing = true;
    }
    return crossing ? BOX_CROSSING : BOX_INSIDE;
}

// TestBox relies on normals pointing outwards, and the values are stored as given. The next
// UpdateFrustum replaces them.
void CCamera::SetFrustumPlanes(const float planes[24]) {
    for (int i = 0; i < 6; ++i)
        m_planes[i] = CPlane(planes[i * 4], planes[i * 4 + 1], planes[i * 4 + 2], planes[i * 4 + 3]);
}

// The combined matrices and the frustum planes are not taken over; UpdateViewProjection and
// UpdateFrustum must run before they match the copied points.
void CCamera::CopyFrom(const CCamera& other) {
    m_eye = other.m_eye;
    m_target = other.m_target;
    m_up = other.m_up;
    m_baseEye = other.m_baseEye;
    m_baseTarget = other.m_baseTarget;
    m_p1 = other.m_p1;
    m_p2 = other.m_p2;
    m_near = other.m_near;
    m_far = other.m_far;
    m_orthographic = other.m_orthographic;
    m_projection = other.m_projection;
    m_view = other.m_view;
    SetLocalMatrix(other.GetLocalMatrix());
    m_world = other.GetWorldMatrix();
    RebuildView();
}
