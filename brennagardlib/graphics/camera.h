// CCamera: the look-at camera through which a scene is drawn, with its projection and view frustum.
#pragma once

#include "brennagardlib/graphics/plane.h"
#include "brennagardlib/graphics/sceneobject3d.h"
#include "brennagardlib/graphics/vector3.h"

// A 3D node that keeps a look-at description (eye, target, up), the base eye and target from which moving,
// zooming and orbiting derive the eye and target, a perspective (left-handed) or orthographic
// (right-handed) projection, the view, projection and combined matrices with their inverses, and the six
// frustum planes (left, right, top, bottom, near, far; normals of length 1 pointing out of the frustum).
// Per frame its owner moves it, then calls UpdateViewProjection and UpdateFrustum before culling with
// TestBox. Every change of eye, target or up rebuilds the view matrix and its inverse.
class CCamera : public CSceneObject3D {
public:
    // What TestBox answers.
    enum EBoxTest : int32_t { BOX_INSIDE = 0, BOX_OUTSIDE = 1, BOX_CROSSING = 2 };

    // A camera whose user sets eye, target, up and the projection itself; the matrices are the identity.
    CCamera();
    // p1 and p2 are the vertical field of view (radians) and the aspect ratio of a perspective camera, or
    // the width and height of an orthographic one. The eye starts at (5, 0, 5) looking at the origin.
    CCamera(bool orthographic, float p1, float p2, float zNear, float zFar);
    ~CCamera() override;

    // eye = base eye + v, target = base target + v: relative to the base points, not cumulative.
    void Translate(const CVector3& v) override;

    const CMatrix44& GetView() const { return m_view; }
    const CMatrix44& GetInverseView() const { return m_inverseView; }
    const CMatrix44& GetProjection() const { return m_projection; }
    // Orthographic: a right-handed projection width x height with near 40 and far -40 (the stored near and
    // far are not used); otherwise the perspective of the stored parameters, width and height ignored.
    virtual void SetProjection(bool orthographic, float width, float height);
    // eye = base eye = v.
    virtual void SetEye(const CVector3& v);
    // target = base target = v.
    virtual void SetTarget(const CVector3& v);
    virtual void SetUp(const CVector3& v);
    // Stores the aspect ratio; the projection keeps the old one until the next SetProjection.
    virtual void SetAspect(float aspect);
    // eye = base target + (base eye - base target) * t: 1 is the base eye, 0 the base target.
    virtual void Zoom(float t);
    // Turns the base view direction by yaw and pitch about the current eye: the target moves, the eye stays.
    virtual void Orbit(float yaw, float pitch);

    // view-projection = view x projection, and its inverse.
    void UpdateViewProjection();
    // Rebuilds the six frustum planes from view x projection.
    void UpdateFrustum();
    // A box given as minimum x, y, z then maximum x, y, z in world space: BOX_INSIDE when it lies wholly in
    // the frustum, BOX_OUTSIDE when it lies wholly outside one plane, else BOX_CROSSING.
    int32_t TestBox(const float box[6]) const;
    // Copies 24 floats into the plane table.
    void SetFrustumPlanes(const float planes[24]);
    // Takes over the other camera's points, projection, view, local and world matrices, then rebuilds the
    // view and its inverse.
    void CopyFrom(const CCamera& other);

    const CVector3& GetEye() const { return m_eye; }
    const CVector3& GetTarget() const { return m_target; }
    const CVector3& GetUp() const { return m_up; }
    const CVector3& GetBaseEye() const { return m_baseEye; }
    const CVector3& GetBaseTarget() const { return m_baseTarget; }
    const CMatrix44& GetViewProjection() const { return m_viewProjection; }
    const CMatrix44& GetInverseViewProjection() const { return m_inverseViewProjection; }
    const CPlane& GetFrustumPlane(int index) const { return m_planes[index]; }
    bool IsOrthographic() const { return m_orthographic; }
    float GetFieldOfView() const { return m_p1; }
    float GetAspect() const { return m_p2; }
    float GetNear() const { return m_near; }
    float GetFar() const { return m_far; }

private:
    // view = look-at (eye, target, up) and its inverse.
    void RebuildView();
    // The projection of the stored parameters.
    void BuildProjection();

    CVector3 m_eye;
    CVector3 m_target;
    CVector3 m_up{0.0f, 1.0f, 0.0f};
    CVector3 m_baseEye{5.0f, 0.0f, 5.0f};
    CVector3 m_baseTarget;
    float m_p1 = 0.0f;
    float m_p2 = 0.0f;
    float m_near = 0.0f;
    float m_far = 0.0f;
    bool m_orthographic = false;
    CMatrix44 m_projection;
    CMatrix44 m_viewProjection;
    CMatrix44 m_view;
    CMatrix44 m_inverseView;
    CMatrix44 m_inverseViewProjection;
    CPlane m_planes[6];
};
