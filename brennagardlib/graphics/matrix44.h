// CMatrix44: a 4x4 float matrix in rows, for row vectors multiplied on the left.
#pragma once

// Sixteen floats in four rows of four. A point p is transformed as the row vector p x M; a translation sits
// in the fourth row (elements 12, 13, 14) and element 15 is the homogeneous weight. Angles are radians.
// The layout is the one the render device takes for its transforms, so Data() goes to it unchanged.
// A new matrix is the identity.
class CMatrix44 {
public:
    float m[4][4];

    // The identity.
    CMatrix44();
    // The sixteen elements row by row.
    CMatrix44(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
              float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33);

    static CMatrix44 Identity() { return CMatrix44(); }
    // Identity with (x, y, z) in the fourth row.
    static CMatrix44 Translation(float x, float y, float z);
    // Scaling by sx, sy, sz along the axes.
    static CMatrix44 Scaling(float sx, float sy, float sz);
    // Rotation about x: rows (1,0,0,0), (0,c,s,0), (0,-s,c,0), (0,0,0,1).
    static CMatrix44 RotationX(float angle);
    // Rotation about y: rows (c,0,-s,0), (0,1,0,0), (s,0,c,0), (0,0,0,1).
    static CMatrix44 RotationY(float angle);
    // Rotation about z: rows (c,s,0,0), (-s,c,0,0), (0,0,1,0), (0,0,0,1).
    static CMatrix44 RotationZ(float angle);

    // out = this x other, each row of this matrix transformed by other; returns out. out may be either
    // operand.
    CMatrix44& Multiply(CMatrix44& out, const CMatrix44& other) const;
    // The same product as Multiply written out inline, for the hot loops (world matrices).
    CMatrix44& MultiplyInto(CMatrix44& out, const CMatrix44& other) const {
        float r[4][4];
        for (int i = 0; i < 4; ++i) {
            const float x = m[i][0], y = m[i][1], z = m[i][2], w = m[i][3];
            for (int j = 0; j < 4; ++j)
                r[i][j] = x * other.m[0][j] + y * other.m[1][j] + z * other.m[2][j] + w * other.m[3][j];
        }
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) out.m[i][j] = r[i][j];
        return out;
    }
    // this x other.
    CMatrix44 operator*(const CMatrix44& other) const {
        CMatrix44 out;
        MultiplyInto(out, other);
        return out;
    }

    // Element in row r, column c.
    float& operator()(int r, int c) { return m[r][c]; }
    float operator()(int r, int c) const { return m[r][c]; }
    // The sixteen floats row by row.
    const float* Data() const { return &m[0][0]; }
    float* Data() { return &m[0][0]; }

    // Exact element-wise comparison.
    bool operator==(const CMatrix44& other) const;
    bool operator!=(const CMatrix44& other) const { return !(*this == other); }
};
