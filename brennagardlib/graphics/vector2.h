// CVector2: two floats, a point or direction on the screen or the map plane.
#pragma once

// A plain pair of floats with the few operations the graphics code needs.
struct CVector2 {
    float x = 0.0f;
    float y = 0.0f;

    CVector2() = default;
    CVector2(float x0, float y0) : x(x0), y(y0) {}

    CVector2 operator+(const CVector2& o) const { return {x + o.x, y + o.y}; }
    CVector2 operator-(const CVector2& o) const { return {x - o.x, y - o.y}; }
    CVector2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const CVector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CVector2& o) const { return !(*this == o); }

    // Length of the vector.
    float Length() const;
    // Scales the vector to length 1; a zero vector stays zero.
    CVector2& Normalize();
};
