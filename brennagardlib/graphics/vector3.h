// CVector3: three floats, a point or direction in 3D space.
#pragma once

// A plain triple of floats; points are row vectors that matrices transform from the left (v x M).
struct CVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    CVector3() = default;
    CVector3(float x0, float y0, float z0) : x(x0), y(y0), z(z0) {}

    CVector3 operator+(const CVector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    CVector3 operator-(const CVector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    CVector3 operator-() const { return {-x, -y, -z}; }
    CVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    CVector3& operator+=(const CVector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    bool operator==(const CVector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const CVector3& o) const { return !(*this == o); }
    // Element i (0 x, 1 y, 2 z).
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    // Dot product.
    float Dot(const CVector3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Cross product this x o (left-handed or right-handed alike: the usual component formula).
    CVector3 Cross(const CVector3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    // Length of the vector.
    float Length() const;
    // Scales x, y, z by 1 / length; a zero vector stays zero.
    CVector3& Normalize();
};
