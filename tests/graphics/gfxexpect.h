// Comparisons of vectors and matrices within a tolerance, for the graphics tests.
#pragma once

#include <gtest/gtest.h>

#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/vector3.h"

// Failures are non-fatal, so one call can report up to three wrong components. The tolerance is
// absolute, so large coordinates may need a wider one.
inline void ExpectNear(const CVector3& actual, const CVector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(const CMatrix44& actual, const CMatrix44& expected, float tolerance = 1e-4f) {
    // Goes on after a mismatch, so one run shows the whole pattern of wrong elements.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), tolerance) << "row " << r << " col " << c;
}
