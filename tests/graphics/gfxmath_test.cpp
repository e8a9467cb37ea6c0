// Tests of the matrix, vector and plane functions: the row-vector convention, products, inverse, view and
// projection matrices, unprojection, planes, ray-triangle tests and splines.
#include <gtest/gtest.h>

#include <cmath>

#include "brennagardlib/graphics/gfxmath.h"
#include "brennagardlib/graphics/vector4.h"
#include "tests/graphics/gfxexpect.h"

namespace {

constexpr float kPi = 3.14159265358979f;

CVector3 Transform(const CVector3& v, const CMatrix44& m) {
    CVector3 out;
    return Vec3TransformCoord(out, v, m);
}

// A matrix with rotation, scale and translation, so that products and inverses are not trivial.
CMatrix44 Composed() {
    return CMatrix44::Scaling(2.0f, 3.0f, 0.5f) * CMatrix44::RotationX(0.3f) * CMatrix44::RotationY(-1.1f) *
           CMatrix44::RotationZ(2.0f) * CMatrix44::Translation(4.0f, -5.0f, 6.0f);
}

TEST(GfxMathTest, PointsAreRowVectorsWithTheTranslationInRowFour) {
    const CMatrix44 translation = CMatrix44::Translation(1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(translation.Data()[12], 1.0f);
    EXPECT_FLOAT_EQ(translation.Data()[13], 2.0f);
    EXPECT_FLOAT_EQ(translation.Data()[14], 3.0f);
    ExpectNear(Transform(CVector3(1, 1, 1), translation), CVector3(2, 3, 4));

    // The rotation rows of each axis: (1, 0, 0) about z by a quarter turn goes to (0, 1, 0), and so on.
    ExpectNear(Transform(CVector3(1, 0, 0), CMatrix44::RotationZ(kPi / 2)), CVector3(0, 1, 0));
    ExpectNear(Transform(CVector3(0, 1, 0), CMatrix44::RotationX(kPi / 2)), CVector3(0, 0, 1));
    ExpectNear(Transform(CVector3(0, 0, 1), CMatrix44::RotationY(kPi / 2)), CVector3(1, 0, 0));

    // The left factor acts first: rotate then translate differs from translate then rotate.
    const CMatrix44 rotateThenMove = CMatrix44::RotationZ(kPi / 2) * translation;
    const CMatrix44 moveThenRotate = translation * CMatrix44::RotationZ(kPi / 2);
    ExpectNear(Transform(CVector3(1, 0, 0), rotateThenMove), CVector3(1, 3, 3));
    ExpectNear(Transform(CVector3(1, 0, 0), moveThenRotate), CVector3(-2, 2, 3));
}

TEST(GfxMathTest, ProductFormsAgreeAndMayWriteOverAnOperand) {
    const CMatrix44 a = Composed();
    const CMatrix44 b = CMatrix44::RotationY(0.7f) * CMatrix44::Translation(-1.0f, 0.5f, 2.0f);
    CMatrix44 byRows, inline_;
    a.Multiply(byRows, b);
    a.MultiplyInto(inline_, b);
    EXPECT_EQ(byRows, inline_);
    CMatrix44 viaFunction;
    EXPECT_EQ(MatrixMultiply(viaFunction, a, b), byRows);

    CMatrix44 left = a;
    left.Multiply(left, b);
    EXPECT_EQ(left, byRows);
    CMatrix44 right = b;
    a.MultiplyInto(right, right);
    EXPECT_EQ(right, byRows);

    CVector4 row;
    CVector4(1, 2, 3, 1).Transform(row, CMatrix44::Translation(1, 1, 1));
    EXPECT_EQ(row, CVector4(2, 3, 4, 1));
}

TEST(GfxMathTest, InverseUndoesAMatrixAndRefusesASingularOne) {
    const CMatrix44 m = Composed();
    CMatrix44 inverse;
    float determinant = 0.0f;
    ASSERT_TRUE(MatrixInverse(inverse, &determinant, m));
    EXPECT_NEAR(determinant, 3.0f, 1e-4f);  // the scaling's 2 * 3 * 0.5; rotations keep volume
    ExpectNear(m * inverse, CMatrix44::Identity());
    ExpectNear(Transform(Transform(CVector3(7, -2, 1), m), inverse), CVector3(7, -2, 1), 1e-3f);

    CMatrix44 untouched = CMatrix44::Translation(9, 9, 9);
    EXPECT_FALSE(MatrixInverse(untouched, &determinant, CMatrix44::Scaling(1.0f, 0.0f, 1.0f)));
    EXPECT_EQ(determinant, 0.0f);
    EXPECT_EQ(untouched, CMatrix44::Translation(9, 9, 9));
}

TEST(GfxMathTest, LookAtPutsTheEyeAtTheOriginLookingDownPositiveZ) {
    const CVector3 eye(5, 0, 5), target(0, 0, 0), up(0, 1, 0);
    CMatrix44 view;
    MatrixLookAtLH(view, eye, target, up);
    ExpectNear(Transform(eye, view), CVector3(0, 0, 0));
    ExpectNear(Transform(target, view), CVector3(0, 0, std::sqrt(50.0f)));
    ExpectNear(Transform(CVector3(0, 1, 0), view), CVector3(0, 1, std::sqrt(50.0f)));
    // Left-handed: view-space x = up x forward. Looking from (5, 0, 5) at the origin, the point (-1, 0, 1)
    // lies on that side, (1, 0, -1) on the other.
    ExpectNear(Transform(CVector3(-1, 0, 1), view), CVector3(std::sqrt(2.0f), 0, std::sqrt(50.0f)));
    EXPECT_LT(Transform(CVector3(1, 0, -1), view).x, 0.0f);
}

TEST(GfxMathTest, ProjectionsMapNearAndFarToDepthZeroAndOne) {
    CMatrix44 perspective;
    MatrixPerspectiveFovLH(perspective, kPi / 2, 2.0f, 1.0f, 100.0f);
    EXPECT_NEAR(Transform(CVector3(0, 0, 1), perspective).z, 0.0f, 1e-5f);
    EXPECT_NEAR(Transform(CVector3(0, 0, 100), perspective).z, 1.0f, 1e-5f);
    // A 90-degree field of view: y = z lands on the top edge; x = 2z on the right edge (aspect 2).
    EXPECT_NEAR(Transform(CVector3(0, 10, 10), perspective).y, 1.0f, 1e-5f);
    EXPECT_NEAR(Transform(CVector3(20, 0, 10), perspective).x, 1.0f, 1e-5f);

    CMatrix44 ortho;
    MatrixOrthoRH(ortho, 1024, 768, 1.0f, 11.0f);
    // Right-handed: the view looks down -z; z = -near is depth 0 and z = -far depth 1.
    ExpectNear(Transform(CVector3(512, -384, -1), ortho), CVector3(1, -1, 0));
    ExpectNear(Transform(CVector3(0, 0, -11), ortho), CVector3(0, 0, 1));
}

TEST(GfxMathTest, YawPitchRollRollsThenPitchesThenYaws) {
    CMatrix44 m;
    MatrixRotationYawPitchRoll(m, 0.4f, -0.9f, 1.3f);
    ExpectNear(m, CMatrix44::RotationZ(1.3f) * CMatrix44::RotationX(-0.9f) * CMatrix44::RotationY(0.4f));
    MatrixRotationYawPitchRoll(m, kPi / 2, 0.0f, 0.0f);
    ExpectNear(Transform(CVector3(0, 0, 1), m), CVector3(1, 0, 0));
}

TEST(GfxMathTest, UnprojectInvertsTheProjectionThroughTheViewport) {
    CMatrix44 view, projection;
    MatrixLookAtLH(view, CVector3(3, 8, -6), CVector3(0, 0, 0), CVector3(0, 1, 0));
    MatrixPerspectiveFovLH(projection, 0.8f, 4.0f / 3.0f, 1.0f, 500.0f);
    const CMatrix44 world = CMatrix44::Translation(1, 0, 2);
    platform::SRenderViewport viewport;
    viewport.x = 100;
    viewport.y = 50;
    viewport.width = 800;
    viewport.height = 600;

    const CVector3 point(0.5f, 1.5f, -2.0f);
    const CVector3 clip = Transform(point, world * view * projection);
    const CVector3 screen(100.0f + (clip.x + 1.0f) * 0.5f * 800.0f, 50.0f + (1.0f - clip.y) * 0.5f * 600.0f,
                          clip.z);
    CVector3 back;
    ExpectNear(Vec3Unproject(back, screen, viewport, projection, view, world), point, 1e-3f);

    // The viewport's centre at depth 0 is on the near plane straight ahead of the eye.
    CVector3 centre;
    Vec3Unproject(centre, CVector3(500, 350, 0), viewport, projection, view, CMatrix44::Identity());
    ExpectNear(Transform(centre, view), CVector3(0, 0, 1), 1e-3f);
}

TEST(GfxMathTest, PlaneFromPointsHasAUnitNormalAndTheWindingDecidesItsSide) {
    CPlane plane;
    PlaneFromPoints(plane, CVector3(0, 2, 0), CVector3(0, 2, 1), CVector3(1, 2, 0));
    EXPECT_NEAR(plane.GetNormal().Length(), 1.0f, 1e-6f);
    EXPECT_NEAR(plane.DotCoord(CVector3(5, 7, -3)), 5.0f, 1e-5f);  // (0, 1, 0) normal, 2 below
    PlaneFromPoints(plane, CVector3(0, 2, 0), CVector3(1, 2, 0), CVector3(0, 2, 1));
    EXPECT_NEAR(plane.DotCoord(CVector3(5, 7, -3)), -5.0f, 1e-5f);
}

TEST(GfxMathTest, IntersectTriFindsHitsInFrontOnly) {
    const CVector3 p0(0, 0, 5), p1(4, 0, 5), p2(0, 4, 5);
    struct Case {
        const char* name;
        CVector3 origin, direction;
        bool hit;
        float u, v, distance;
    } cases[] = {
        {"straight on", {1, 1, 0}, {0, 0, 1}, true, 0.25f, 0.25f, 5.0f},
        {"longer direction scales the distance", {1, 1, 0}, {0, 0, 2}, true, 0.25f, 0.25f, 2.5f},
        {"at a corner", {4, 0, 0}, {0, 0, 1}, true, 1.0f, 0.0f, 5.0f},
        {"beside the triangle", {3, 3, 0}, {0, 0, 1}, false, 0, 0, 0},
        {"triangle behind the ray", {1, 1, 9}, {0, 0, 1}, false, 0, 0, 0},
        {"parallel to the plane", {1, 1, 0}, {1, 0, 0}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float u = -1, v = -1, distance = -1;
        ASSERT_EQ(IntersectTri(p0, p1, p2, c.origin, c.direction, &u, &v, &distance), c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(u, c.u, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        EXPECT_NEAR(distance, c.distance, 1e-5f);
    }
}

TEST(GfxMathTest, CatmullRomRunsThroughTheInnerPoints) {
    const CVector3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 3, 1), p3(4, 0, 2);
    CVector3 out;
    ExpectNear(Vec3CatmullRom(out, p0, p1, p2, p3, 0.0f), p1);
    ExpectNear(Vec3CatmullRom(out, p0, p1, p2, p3, 1.0f), p2);
    // Evenly spaced points on a line give the straight line.
    ExpectNear(
        Vec3CatmullRom(out, CVector3(0, 0, 0), CVector3(1, 1, 1), CVector3(2, 2, 2), CVector3(3, 3, 3), 0.3f),
        CVector3(1.3f, 1.3f, 1.3f));
    // The tangent at p1 is half of p2 - p0: a little way along, the curve leaves p1 in that direction.
    const float s = 1e-3f;
    Vec3CatmullRom(out, p0, p1, p2, p3, s);
    ExpectNear((out - p1) * (1.0f / s), (p2 - p0) * 0.5f, 1e-2f);

    CVector2 flat;
    Vec2CatmullRom(flat, CVector2(0, 0), CVector2(1, 2), CVector2(3, 3), CVector2(4, 0), 1.0f);
    EXPECT_NEAR(flat.x, 3.0f, 1e-5f);
    EXPECT_NEAR(flat.y, 3.0f, 1e-5f);
    Vec2Normalize(flat, CVector2(3, 4));
    EXPECT_NEAR(flat.x, 0.6f, 1e-6f);
    EXPECT_NEAR(flat.y, 0.8f, 1e-6f);
    Vec2Normalize(flat, CVector2(0, 0));
    EXPECT_EQ(flat, CVector2(0, 0));
}

}  // namespace
