// CMatrix44: the builders and the row-by-row product.
#include "brennagardlib/graphics/matrix44.h"

#include <cmath>

#include "brennagardlib/graphics/vector4.h"

// Builds 4x4 transforms and combines them under the row-vector convention: each builder starts
// from the identity or lists its rows, and products apply the left matrix first. Scaling(2, 2, 2)
// x Translation(5, 0, 0) therefore takes x = 1 to 2 and then to 7, while the reverse order gives
// 12. The builders share no state.
CMatrix44::CMatrix44()
    : m{{1.0f, 0.0f, 0.0f, 0.0f},
        {0.0f, 1.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 1.0f, 0.0f},
        {0.0f, 0.0f, 0.0f, 1.0f}} {}

CMatrix44::CMatrix44(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                     float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
    : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}

CMatrix44 CMatrix44::Translation(float x, float y, float z) {
    CMatrix44 out;
    out.m[3][0] = x;
    out.m[3][1] = y;
    out.m[3][2] = z;
    return out;
}

CMatrix44 CMatrix44::Scaling(float sx, float sy, float sz) {
    CMatrix44 out;
    out.m[0][0] = sx;
    out.m[1][1] = sy;
    out.m[2][2] = sz;
    return out;
}

CMatrix44 CMatrix44::RotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return CMatrix44(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

// A positive quarter turn takes +z to +x and +x to -z, since the rows are the images of the axes.
CMatrix44 CMatrix44::RotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return CMatrix44(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

CMatrix44 CMatrix44::RotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return CMatrix44(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// All four product rows are finished in a local array before out is written, so out may alias this
// or other without spoiling later rows.
CMatrix44& CMatrix44::Multiply(CMatrix44& out, const CMatrix44& other) const {
    CVector4 rows[4];
    for (int i = 0; i < 4; ++i) CVector4(m[i][0], m[i][1], m[i][2], m[i][3]).Transform(rows[i], other);
    for (int i = 0; i < 4; ++i) {
        out.m[i][0] = rows[i].x;
        out.m[i][1] = rows[i].y;
        out.m[i][2] = rows[i].z;
        out.m[i][3] = rows[i].w;
    }
    return out;
}

// No tolerance is applied: rounding differences count as unequal, 0 equals -0, and a NaN element
// makes a matrix differ from itself.
bool CMatrix44::operator==(const CMatrix44& other) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != other.m[i][j]) return false;
    return true;
}
