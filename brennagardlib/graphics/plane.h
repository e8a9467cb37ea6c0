// CPlane: a plane a*x + b*y + c*z + d = 0.
#pragma once

#include "brennagardlib/graphics/vector3.h"

// Four floats; (a, b, c) is the normal. A point p lies on the positive side when a*p.x + b*p.y + c*p.z + d >
// 0.
struct CPlane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    CPlane() = default;
    CPlane(float a0, float b0, float c0, float d0) : a(a0), b(b0), c(c0), d(d0) {}

    // The signed value a*p.x + b*p.y + c*p.z + d (a distance when the normal has length 1).
    float DotCoord(const CVector3& p) const { return a * p.x + b * p.y + c * p.z + d; }
    // The normal (a, b, c).
    CVector3 GetNormal() const { return {a, b, c}; }
};
