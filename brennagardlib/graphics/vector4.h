// CVector4: four floats x, y, z, w, a homogeneous point or a matrix row.
#pragma once

#include "brennagardlib/graphics/matrix44.h"

// A homogeneous row vector; Transform multiplies it on the left of a matrix (v x M).
struct CVector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    CVector4() = default;
    CVector4(float x0, float y0, float z0, float w0) : x(x0), y(y0), z(z0), w(w0) {}

    bool operator==(const CVector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const CVector4& o) const { return !(*this == o); }

    // out[i] = x * M[0][i] + y * M[1][i] + z * M[2][i] + w * M[3][i]; returns out. out may be this vector.
    CVector4& Transform(CVector4& out, const CMatrix44& matrix) const {
        const float(&a)[4][4] = matrix.m;
        const float x0 = x, y0 = y, z0 = z, w0 = w;
        out.x = x0 * a[0][0] + y0 * a[1][0] + z0 * a[2][0] + w0 * a[3][0];
        out.y = x0 * a[0][1] + y0 * a[1][1] + z0 * a[2][1] + w0 * a[3][1];
        out.z = x0 * a[0][2] + y0 * a[1][2] + z0 * a[2][2] + w0 * a[3][2];
        out.w = x0 * a[0][3] + y0 * a[1][3] + z0 * a[2][3] + w0 * a[3][3];
        return out;
    }
};
