// CVector2: length and normalisation.
#include "brennagardlib/graphics/vector2.h"

#include <cmath>

// Measures a vector and normalises it in place: (3, 4) has length 5 and becomes (0.6, 0.8).
float CVector2::Length() const { return std::sqrt(x * x + y * y); }

CVector2& CVector2::Normalize() {
    const float length = Length();
    if (length > 0.0f) {
        x /= length;
        y /= length;
    }
    return *this;
}
