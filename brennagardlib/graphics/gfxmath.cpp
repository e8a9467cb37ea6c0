// The matrix, vector and plane functions of the drawing code.
#include "brennagardlib/graphics/gfxmath.h"

#include <cmath>

#include "brennagardlib/graphics/vector4.h"

// Builds, inverts and applies the matrices of the drawing code, and adds spline, plane and ray
// helpers; no state is kept between calls. Vectors are rows multiplied from the left, so a
// translation sits in the last row and the left factor of a product acts first. Vec3Unproject ties
// several parts together: it multiplies world, view and projection, inverts the product with
// MatrixInverse and sends a clip-space point through Vec3TransformCoord. Both Catmull-Rom
// functions take their factors from CatmullRomWeights.
CMatrix44& MatrixMultiply(CMatrix44& out, const CMatrix44& a, const CMatrix44& b) {
    return a.Multiply(out, b);
}

bool MatrixInverse(CMatrix44& out, float* determinant, const CMatrix44& matrix) {
    // Cofactor expansion on the flat array; the inverse of the transpose is the transpose of the inverse,
    // so the formula holds for rows and columns alike.
    const float* m = matrix.Data();
    // Collects the cofactors apart from the input, so out may be the same object as matrix. For a
    // diagonal of 2, 4, 1, 1, inv[0] is 4, the determinant 2 * 4 = 8 and the first result 4 / 8 =
    // 0.5.
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Expands along the first four elements, reusing the cofactors already worked out.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (determinant) *determinant = det;
    // Comes after the determinant is handed out, so the caller gets it for a singular matrix too.
    // The test is for exactly zero, infinity or NaN; a tiny determinant still passes and gives
    // large elements.
    if (det == 0.0f || !std::isfinite(det)) return false;
    const float scale = 1.0f / det;
    float* o = out.Data();
    for (int i = 0; i < 16; ++i) o[i] = inv[i] * scale;
    return true;
}

CMatrix44& MatrixLookAtLH(CMatrix44& out, const CVector3& eye, const CVector3& target, const CVector3& up) {
    // Eye and target must differ, and up must not be parallel to the line between them, or a zero
    // vector leaves no direction for an axis.
    CVector3 zAxis = target - eye;
    zAxis.Normalize();
    CVector3 xAxis = up.Cross(zAxis);
    xAxis.Normalize();
    // Needs no normalising: it is the cross product of two perpendicular unit vectors. The x axis
    // does need it, since up may lean towards the view direction.
    const CVector3 yAxis = zAxis.Cross(xAxis);
    // The axes stand in the columns, and the last row moves the eye to the origin. An eye at (0,
    // 0, -5) looking at the origin gets 5 as its z offset, so the origin lands 5 units in front.
    out = CMatrix44(xAxis.x, yAxis.x, zAxis.x, 0.0f,  //
                    xAxis.y, yAxis.y, zAxis.y, 0.0f,  //
                    xAxis.z, yAxis.z, zAxis.z, 0.0f,  //
                    -xAxis.Dot(eye), -yAxis.Dot(eye), -zAxis.Dot(eye), 1.0f);
    return out;
}

CMatrix44& MatrixPerspectiveFovLH(CMatrix44& out, float fovY, float aspect, float zNear, float zFar) {
    // A field of view of 90 degrees gives a yScale of 1; an aspect of 2 then halves xScale to 0.5.
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    // With near 1 and far 101 this is 1.01: z = 1 gives 1.01 - 1.01 = 0, and z = 101 gives 101,
    // which the divide by w = 101 turns into 1. The 1 in the third row is what copies z into w.
    const float depth = zFar / (zFar - zNear);
    out = CMatrix44(xScale, 0.0f, 0.0f, 0.0f,  //
                    0.0f, yScale, 0.0f, 0.0f,  //
                    0.0f, 0.0f, depth, 1.0f,   //
                    0.0f, 0.0f, -zNear * depth, 0.0f);
    return out;
}

CMatrix44& MatrixOrthoRH(CMatrix44& out, float width, float height, float zNear, float zFar) {
    // Negative when far exceeds near, because a right-handed view looks along -z. With near 1 and
    // far 11 it is -0.1, so z = -1 maps to 0 and z = -11 to 1.
    const float depth = 1.0f / (zNear - zFar);
    out = CMatrix44(2.0f / width, 0.0f, 0.0f, 0.0f,   //
                    0.0f, 2.0f / height, 0.0f, 0.0f,  //
                    0.0f, 0.0f, depth, 0.0f,          //
                    0.0f, 0.0f, zNear * depth, 1.0f);
    return out;
}

CMatrix44& MatrixOrthoOffCenterLH(CMatrix44& out, float left, float right, float bottom, float top,
                                  float zNear, float zFar) {
    const float depth = 1.0f / (zFar - zNear);
    // For left 0 and right 800 the x scale is 2 / 800 and the offset -1, so 0 maps to -1 and 800
    // to 1. Passing bottom 600 and top 0 makes the y scale negative, which puts y = 0 at the top.
    out = CMatrix44(2.0f / (right - left), 0.0f, 0.0f, 0.0f,  //
                    0.0f, 2.0f / (top - bottom), 0.0f, 0.0f,  //
                    0.0f, 0.0f, depth, 0.0f,                  //
                    (left + right) / (left - right), (top + bottom) / (bottom - top), -zNear * depth, 1.0f);
    return out;
}

CMatrix44& MatrixRotationYawPitchRoll(CMatrix44& out, float yaw, float pitch, float roll) {
    // Row vectors: the first factor acts first.
    const CMatrix44 rollPitch = CMatrix44::RotationZ(roll) * CMatrix44::RotationX(pitch);
    return rollPitch.Multiply(out, CMatrix44::RotationY(yaw));
}

CVector3& Vec3TransformCoord(CVector3& out, const CVector3& v, const CMatrix44& m) {
    CVector4 r;
    CVector4(v.x, v.y, v.z, 1.0f).Transform(r, m);
    // A w of zero has no finite point; the factor 0 then yields the origin instead of a division
    // by zero.
    const float inverseW = r.w != 0.0f ? 1.0f / r.w : 0.0f;
    out = CVector3(r.x * inverseW, r.y * inverseW, r.z * inverseW);
    return out;
}

CVector3& Vec3TransformNormal(CVector3& out, const CVector3& v, const CMatrix44& m) {
    CVector4 r;
    // The w of 0 cancels the translation row. The result is not normalised, so a scale in m
    // changes its length.
    CVector4(v.x, v.y, v.z, 0.0f).Transform(r, m);
    out = CVector3(r.x, r.y, r.z);
    return out;
}

CVector3& Vec3Unproject(CVector3& out, const CVector3& v, const platform::SRenderViewport& viewport,
                        const CMatrix44& projection, const CMatrix44& view, const CMatrix44& world) {
    const CMatrix44 combined = world * view * projection;
    CMatrix44 inverse;
    if (!MatrixInverse(inverse, nullptr, combined)) {
        out = v;
        return out;
    }
    const float depthRange = viewport.maxZ - viewport.minZ;
    const float left = static_cast<float>(viewport.x), top = static_cast<float>(viewport.y);
    const float width = static_cast<float>(viewport.width), height = static_cast<float>(viewport.height);
    // Turns pixels into clip space, with y flipped because pixel rows count downwards. In an
    // 800x600 viewport at (0, 0), the pixel (400, 300) becomes (0, 0) and (0, 0) becomes (-1, 1).
    // An empty depth range maps to depth 0; width and height must not be zero.
    const CVector3 clip((v.x - left) * 2.0f / width - 1.0f, 1.0f - (v.y - top) * 2.0f / height,
                        depthRange != 0.0f ? (v.z - viewport.minZ) / depthRange : 0.0f);
    return Vec3TransformCoord(out, clip, inverse);
}

namespace {

// The Catmull-Rom weights of p0..p3 at s.
void CatmullRomWeights(float s, float weights[4]) {
    // The weights add up to 1. At s = 0 they are 0, 1, 0, 0 and at s = 1 they are 0, 0, 1, 0, so
    // the curve meets p1 and p2; at s = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625.
    const float s2 = s * s, s3 = s2 * s;
    weights[0] = 0.5f * (-s3 + 2.0f * s2 - s);
    weights[1] = 0.5f * (3.0f * s3 - 5.0f * s2 + 2.0f);
    weights[2] = 0.5f * (-3.0f * s3 + 4.0f * s2 + s);
    weights[3] = 0.5f * (s3 - s2);
}

}  // namespace

CVector3& Vec3CatmullRom(CVector3& out, const CVector3& p0, const CVector3& p1, const CVector3& p2,
                         const CVector3& p3, float s) {
    float w[4];
    CatmullRomWeights(s, w);
    out = p0 * w[0] + p1 * w[1] + p2 * w[2] + p3 * w[3];
    return out;
}

CVector2& Vec2CatmullRom(CVector2& out, const CVector2& p0, const CVector2& p1, const CVector2& p2,
                         const CVector2& p3, float s) {
    float w[4];
    CatmullRomWeights(s, w);
    out = p0 * w[0] + p1 * w[1] + p2 * w[2] + p3 * w[3];
    return out;
}

CVector2& Vec2Normalize(CVector2& out, const CVector2& v) {
    out = v;
    out.Normalize();
    return out;
}

CPlane& PlaneFromPoints(CPlane& out, const CVector3& p1, const CVector3& p2, const CVector3& p3) {
    // The order of the points decides which way the normal faces. (0, 0, 2), (1, 0, 2), (0, 1, 2)
    // give the normal (0, 0, 1) and d = -2. Points on one line have a zero cross product and
    // define no plane.
    CVector3 normal = (p2 - p1).Cross(p3 - p1);
    normal.Normalize();
    out = CPlane(normal.x, normal.y, normal.z, -normal.Dot(p1));
    return out;
}

CPlane& PlaneNormalize(CPlane& out, const CPlane& plane) {
    const float length = plane.GetNormal().Length();
    if (length > 0.0f) {
        const float inverse = 1.0f / length;
        // d is scaled along with the normal, or the plane would move: (0, 3, 4, 10) has length 5
        // and becomes (0, 0.6, 0.8, 2).
        out = CPlane(plane.a * inverse, plane.b * inverse, plane.c * inverse, plane.d * inverse);
    } else {
        out = plane;
    }
    return out;
}

bool IntersectTri(const CVector3& p0, const CVector3& p1, const CVector3& p2, const CVector3& origin,
                  const CVector3& direction, float* u, float* v, float* distance) {
    // Moeller-Trumbore: solve origin + t * direction = p0 + u * (p1 - p0) + v * (p2 - p0).
    const CVector3 edge1 = p1 - p0;
    const CVector3 edge2 = p2 - p0;
    const CVector3 p = direction.Cross(edge2);
    // The sign is left in and only the size is tested, so the triangle is hit from both sides. For
    // (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25, 0.25, -2) along +z, det is -1, u and v are
    // 0.25 and t is 2.
    const float det = edge1.Dot(p);
    if (std::fabs(det) < 1e-8f) return false;  // the ray runs parallel to the triangle
    const float inverseDet = 1.0f / det;
    const CVector3 toOrigin = origin - p0;
    const float uu = toOrigin.Dot(p) * inverseDet;
    if (uu < 0.0f || uu > 1.0f) return false;
    const CVector3 q = toOrigin.Cross(edge1);
    const float vv = direction.Dot(q) * inverseDet;
    // v needs no upper test of its own: u is at least 0 here, so u + v <= 1 covers it.
    if (vv < 0.0f || uu + vv > 1.0f) return false;
    const float t = edge2.Dot(q) * inverseDet;
    if (t < 0.0f) return false;
    // The outputs are written on a hit alone; a miss leaves them as they were. t counts in lengths
    // of direction, so it is a true distance just for a unit vector.
    if (u) *u = uu;
    if (v) *v = vv;
    if (distance) *distance = t;
    return true;
}
