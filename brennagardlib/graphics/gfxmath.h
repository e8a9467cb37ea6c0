// The matrix, vector and plane functions the drawing code calls: look-at and projection matrices, inverse,
// yaw-pitch-roll rotation, point transforms, unprojection, planes, ray-triangle tests and Catmull-Rom
// splines. All matrices are row-vector matrices (CMatrix44); left-handed look-at and perspective,
// right-handed orthographic, clip depth 0..1.
#pragma once

#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/plane.h"
#include "brennagardlib/graphics/vector2.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/platform/rendertypes.h"

// out = a x b; returns out (out may be either operand).
CMatrix44& MatrixMultiply(CMatrix44& out, const CMatrix44& a, const CMatrix44& b);
// out = the inverse of m; returns false and leaves out unchanged when m is singular. The determinant is
// written to determinant when it is given.
bool MatrixInverse(CMatrix44& out, float* determinant, const CMatrix44& m);
// The left-handed view matrix of an eye looking at a target with an up direction.
CMatrix44& MatrixLookAtLH(CMatrix44& out, const CVector3& eye, const CVector3& target, const CVector3& up);
// The left-handed perspective projection of a vertical field of view (radians), an aspect ratio
// (width / height) and near and far planes; depth 0 at the near plane, 1 at the far plane.
CMatrix44& MatrixPerspectiveFovLH(CMatrix44& out, float fovY, float aspect, float zNear, float zFar);
// The right-handed orthographic projection of a view volume width x height between near and far.
CMatrix44& MatrixOrthoRH(CMatrix44& out, float width, float height, float zNear, float zFar);
// The left-handed orthographic projection of the box left..right, bottom..top between near and far;
// depth 0 at the near plane, 1 at the far plane.
CMatrix44& MatrixOrthoOffCenterLH(CMatrix44& out, float left, float right, float bottom, float top,
                                  float zNear, float zFar);
// Rotation that rolls about z first, then pitches about x, then yaws about y.
CMatrix44& MatrixRotationYawPitchRoll(CMatrix44& out, float yaw, float pitch, float roll);

// (v, 1) x m divided by its w; returns out (out may be v).
CVector3& Vec3TransformCoord(CVector3& out, const CVector3& v, const CMatrix44& m);
// (v, 0) x m: a direction transformed without the translation; returns out (out may be v).
CVector3& Vec3TransformNormal(CVector3& out, const CVector3& v, const CMatrix44& m);
// The world-space point of a screen point (x, y in pixels, z in the viewport's depth range) seen through the
// viewport, projection, view and world matrices. When the combined matrix is singular out is the input.
CVector3& Vec3Unproject(CVector3& out, const CVector3& v, const platform::SRenderViewport& viewport,
                        const CMatrix44& projection, const CMatrix44& view, const CMatrix44& world);
// The uniform Catmull-Rom spline through p1 (s = 0) and p2 (s = 1) with p0 and p3 as the outer points.
CVector3& Vec3CatmullRom(CVector3& out, const CVector3& p0, const CVector3& p1, const CVector3& p2,
                         const CVector3& p3, float s);
CVector2& Vec2CatmullRom(CVector2& out, const CVector2& p0, const CVector2& p1, const CVector2& p2,
                         const CVector2& p3, float s);
// v scaled to length 1 (a zero vector stays zero).
CVector2& Vec2Normalize(CVector2& out, const CVector2& v);

// The plane through three points, its normal (p2 - p1) x (p3 - p1) normalised.
CPlane& PlaneFromPoints(CPlane& out, const CVector3& p1, const CVector3& p2, const CVector3& p3);
// The plane scaled so that its normal has length 1 (a zero normal leaves it unchanged).
CPlane& PlaneNormalize(CPlane& out, const CPlane& plane);

// Whether the ray from origin along direction meets the triangle p0, p1, p2 at or in front of its origin.
// On a hit, u and v are the barycentric weights of p1 and p2 and distance the ray parameter t of the
// hit point origin + t * direction (each may be null).
bool IntersectTri(const CVector3& p0, const CVector3& p1, const CVector3& p2, const CVector3& origin,
                  const CVector3& direction, float* u, float* v, float* distance);
