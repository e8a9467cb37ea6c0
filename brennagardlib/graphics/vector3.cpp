// CVector3: length and normalisation.
#include "brennagardlib/graphics/vector3.h"

#include <cmath>

// Measures a vector and normalises it in place, dividing once and multiplying three times; the
// guard avoids dividing by zero.
float CVector3::Length() const { return std::sqrt(x * x + y * y + z * z); }

CVector3& CVector3::Normalize() {
    const float length = Length();
    if (length > 0.0f) {
        const float inverse = 1.0f / length;
        x *= inverse;
        y *= inverse;
        z *= inverse;
    }
    return *this;
}
