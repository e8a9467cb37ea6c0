// Tests of the look-at camera: placement, projections, moving, zooming, orbiting, the frustum and TestBox.
#include <gtest/gtest.h>

#include <cmath>

#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/gfxmath.h"
#include "tests/graphics/gfxexpect.h"

namespace {

// Checks CCamera against matrices built separately with the gfxmath functions and against points
// worked out by hand. Most tests start from the same perspective camera at (5, 0, 5) looking at
// the origin, change it through its setters and compare the eye, target, view or projection. The
// camera keeps base points beside the current ones, and several tests repeat a call to show that
// moves start from the base and do not add up. Results are compared exactly where the same
// calculation is repeated or copied, and with a tolerance where rounding may differ. No state is
// shared between tests.
constexpr float kPi = 3.14159265358979f;

// Up is fixed at +y, so the test that changes the up vector has to call MatrixLookAtLH itself.
CMatrix44 LookAt(const CVector3& eye, const CVector3& target) {
    CMatrix44 view;
    return MatrixLookAtLH(view, eye, target, CVector3(0, 1, 0));
}

// A perspective camera of 60 degrees, aspect 4:3, depth 1..100, ready for culling.
struct PerspectiveCamera : CCamera {
    PerspectiveCamera() : CCamera(false, kPi / 3, 4.0f / 3.0f, 1.0f, 100.0f) {
        // The view-projection and the planes are brought up to date by explicit calls. The tests
        // that read them leave the camera where it starts, so once is enough.
        UpdateViewProjection();
        UpdateFrustum();
    }
};

TEST(CameraTest, NewPerspectiveCameraLooksFromFiveZeroFiveAtTheOrigin) {
    PerspectiveCamera camera;
    EXPECT_EQ(camera.GetEye(), CVector3(5, 0, 5));
    EXPECT_EQ(camera.GetTarget(), CVector3(0, 0, 0));
    EXPECT_EQ(camera.GetUp(), CVector3(0, 1, 0));
    EXPECT_FALSE(camera.IsOrthographic());
    EXPECT_EQ(camera.GetView(), LookAt(CVector3(5, 0, 5), CVector3(0, 0, 0)));
    // A matrix times its inverse gives the identity only up to rounding, hence the tolerance.
    ExpectNear(camera.GetView() * camera.GetInverseView(), CMatrix44::Identity());
    CMatrix44 projection;
    // Near, not equal: an optimised build may work the tangent of the constant out while compiling the
    // test, and the camera's at run time, which can differ in the last bits.
    ExpectNear(camera.GetProjection(),
               MatrixPerspectiveFovLH(projection, kPi / 3, 4.0f / 3.0f, 1.0f, 100.0f));
    // The order is view first, then projection, and the match is exact because the same product is
    // formed.
    EXPECT_EQ(camera.GetViewProjection(), camera.GetView() * camera.GetProjection());
    ExpectNear(camera.GetViewProjection() * camera.GetInverseViewProjection(), CMatrix44::Identity());

    // For an orthographic camera the second and third arguments are width and height instead of
    // angle and aspect. Its matrix is right-handed, while the perspective one is left-handed.
    const CCamera ortho(true, 200.0f, 100.0f, 1.0f, 50.0f);
    EXPECT_EQ(ortho.GetProjection(), MatrixOrthoRH(projection, 200.0f, 100.0f, 1.0f, 50.0f));
}

TEST(CameraTest, ProjectionChangesFollowTheStoredParameters) {
    PerspectiveCamera camera;
    const CMatrix44 perspective = camera.GetProjection();

    camera.SetProjection(true, 1024.0f, 768.0f);
    CMatrix44 expected;
    // The depth range here is 40 to -40, not the 1 to 100 the camera was made with.
    EXPECT_EQ(camera.GetProjection(), MatrixOrthoRH(expected, 1024.0f, 768.0f, 40.0f, -40.0f));
    EXPECT_TRUE(camera.IsOrthographic());

    camera.SetProjection(false, 1.0f, 1.0f);  // width and height ignored
    // Coming back to exactly the first matrix shows that angle, aspect and depth range outlived
    // the orthographic spell.
    EXPECT_EQ(camera.GetProjection(), perspective);

    // SetAspect only stores the value; the matrix keeps its old shape until SetProjection builds
    // it again.
    camera.SetAspect(2.0f);
    EXPECT_EQ(camera.GetProjection(), perspective);
    camera.SetProjection(false, 0.0f, 0.0f);
    ExpectNear(camera.GetProjection(), MatrixPerspectiveFovLH(expected, kPi / 3, 2.0f, 1.0f, 100.0f));
}

TEST(CameraTest, MovesAndZoomsAreRelativeToTheBasePoints) {
    PerspectiveCamera camera;
    camera.Translate(CVector3(1, 2, 3));
    // The second call replaces the first. The eye is the base (5, 0, 5) plus (1, 2, 3), that is
    // (6, 2, 8); adding up would give (7, 4, 11).
    camera.Translate(CVector3(1, 2, 3));
    EXPECT_EQ(camera.GetEye(), CVector3(6, 2, 8));
    EXPECT_EQ(camera.GetTarget(), CVector3(1, 2, 3));
    EXPECT_EQ(camera.GetView(), LookAt(CVector3(6, 2, 8), CVector3(1, 2, 3)));

    camera.SetEye(CVector3(10, 10, 0));
    camera.SetTarget(CVector3(2, 0, 0));
    // SetEye moves the base eye as well, so the zooms below start from (10, 10, 0).
    EXPECT_EQ(camera.GetBaseEye(), CVector3(10, 10, 0));
    // Zoom scales the base distance from the target: (2, 0, 0) + 0.5 * (8, 10, 0) = (6, 5, 0).
    camera.Zoom(0.5f);
    EXPECT_EQ(camera.GetEye(), CVector3(6, 5, 0));
    EXPECT_EQ(camera.GetTarget(), CVector3(2, 0, 0));
    EXPECT_EQ(camera.GetView(), LookAt(CVector3(6, 5, 0), CVector3(2, 0, 0)));
    // A factor of 1 gives back the base eye, because it applies to the base distance and not to
    // the one already halved.
    camera.Zoom(1.0f);
    EXPECT_EQ(camera.GetEye(), CVector3(10, 10, 0));

    camera.SetUp(CVector3(0, 0, 1));
    CMatrix44 view;
    EXPECT_EQ(camera.GetView(),
              MatrixLookAtLH(view, CVector3(10, 10, 0), CVector3(2, 0, 0), CVector3(0, 0, 1)));
}

TEST(CameraTest, OrbitTurnsTheBaseDirectionAboutTheCurrentEye) {
    PerspectiveCamera camera;
    // Without a turn the target is the eye plus the base direction: (5, 0, 5) + (-5, 0, -5) = (0,
    // 0, 0).
    camera.Orbit(0.0f, 0.0f);
    ExpectNear(camera.GetTarget(), CVector3(0, 0, 0));

    camera.Zoom(0.5f);  // eye (2.5, 0, 2.5): the pivot, while the direction stays base target - base eye
    camera.Orbit(kPi / 2, 0.0f);
    // The quarter turn takes the direction (-5, 0, -5) to (5, 0, -5); added to the eye (2.5, 0,
    // 2.5) it gives this target.
    ExpectNear(camera.GetTarget(), CVector3(7.5f, 0, -2.5f));
    camera.Orbit(kPi / 2, 0.0f);  // the base points did not change: the same target again
    ExpectNear(camera.GetTarget(), CVector3(7.5f, 0, -2.5f));
    EXPECT_EQ(camera.GetEye(), CVector3(2.5f, 0, 2.5f));
    ExpectNear(camera.GetView(), LookAt(CVector3(2.5f, 0, 2.5f), camera.GetTarget()));
}

TEST(CameraTest, FrustumPlanesHaveUnitNormalsPointingOut) {
    PerspectiveCamera camera;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const CPlane& plane = camera.GetFrustumPlane(i);
        // Unit normals make DotCoord a true distance, which the near plane check below relies on.
        EXPECT_NEAR(plane.GetNormal().Length(), 1.0f, 1e-5f);
        EXPECT_LT(plane.DotCoord(CVector3(0, 0, 0)), 0.0f);  // the target is inside every plane
    }
    // Behind the eye is outside the near plane only; beyond 100 outside the far plane only.
    EXPECT_GT(camera.GetFrustumPlane(4).DotCoord(CVector3(6, 0, 6)), 0.0f);
    EXPECT_LT(camera.GetFrustumPlane(5).DotCoord(CVector3(6, 0, 6)), 0.0f);
    // The point is 85 * 1.414, about 120 units, from the eye along the view, past the far depth of
    // 100.
    EXPECT_GT(camera.GetFrustumPlane(5).DotCoord(CVector3(-80, 0, -80)), 0.0f);
    // The near plane lies one unit in front of the eye.
    const float eyeToNear = std::sqrt(0.5f);
    // A step of 0.707 along both x and z is one unit long, which is the near depth.
    EXPECT_NEAR(camera.GetFrustumPlane(4).DotCoord(CVector3(5 - eyeToNear, 0, 5 - eyeToNear)), 0.0f, 1e-4f);
    // Seen from (5, 0, 5), +y is up: a point high above the target is outside the top plane.
    EXPECT_GT(camera.GetFrustumPlane(2).DotCoord(CVector3(0, 20, 0)), 0.0f);
    // The same point is inside the opposite plane, so swapping the two would be noticed.
    EXPECT_LT(camera.GetFrustumPlane(3).DotCoord(CVector3(0, 20, 0)), 0.0f);
}

TEST(CameraTest, TestBoxAnswersInsideOutsideOrCrossing) {
    PerspectiveCamera camera;
    struct Case {
        const char* name;
        // The smallest x, y and z, then the largest.
        float box[6];
        int32_t expected;
    } cases[] = {
        {"small box at the target", {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f}, CCamera::BOX_INSIDE},
        {"box around the eye straddles the near plane", {4, -1, 4, 6, 1, 6}, CCamera::BOX_CROSSING},
        {"box behind the camera", {9, -1, 9, 11, 1, 11}, CCamera::BOX_OUTSIDE},
        {"box beyond the far plane", {-90, -1, -90, -80, 1, -80}, CCamera::BOX_OUTSIDE},
        {"box high above the view", {-1, 50, -1, 1, 52, 1}, CCamera::BOX_OUTSIDE},
        {"tall box through the top plane", {-1, -1, -1, 1, 50, 1}, CCamera::BOX_CROSSING},
        {"huge box holding the whole frustum", {-500, -500, -500, 500, 500, 500}, CCamera::BOX_CROSSING},
    };
    // The box round the eye reaches a depth of about 1.41 at its corner (4, y, 4), past the near
    // plane at 1, while the rest is behind it. The huge box holds the whole view, but parts of it
    // lie outside the planes, so it counts as crossing and never as inside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(camera.TestBox(c.box), c.expected);
    }
}

TEST(CameraTest, CopyFromTakesOverPlacementAndProjection) {
    PerspectiveCamera source;
    source.SetEye(CVector3(1, 20, -3));
    source.SetTarget(CVector3(4, 0, 4));
    // Orthographic, so the copy has to take over the kind of projection as well as the points.
    source.SetProjection(true, 640.0f, 480.0f);
    source.SetLocalMatrix(CMatrix44::Translation(1, 2, 3));
    source.SetWorldMatrix(CMatrix44::Translation(4, 5, 6));

    CCamera copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetEye(), source.GetEye());
    EXPECT_EQ(copy.GetTarget(), source.GetTarget());
    EXPECT_EQ(copy.GetBaseEye(), source.GetBaseEye());
    EXPECT_TRUE(copy.IsOrthographic());
    EXPECT_FLOAT_EQ(copy.GetAspect(), source.GetAspect());
    EXPECT_EQ(copy.GetProjection(), source.GetProjection());
    EXPECT_EQ(copy.GetView(), source.GetView());
    EXPECT_EQ(copy.GetInverseView(), source.GetInverseView());
    EXPECT_EQ(copy.GetLocalMatrix(), source.GetLocalMatrix());
    EXPECT_EQ(copy.GetWorldMatrix(), source.GetWorldMatrix());

    float planes[24];
    for (int i = 0; i < 24; ++i) planes[i] = static_cast<float>(i);
    copy.SetFrustumPlanes(planes);
    // Planes are packed four floats each, a to d: the d of plane 5 is element 5 * 4 + 3 = 23, and
    // the a of plane 1 is element 4.
    EXPECT_FLOAT_EQ(copy.GetFrustumPlane(5).d, 23.0f);
    EXPECT_FLOAT_EQ(copy.GetFrustumPlane(1).a, 4.0f);
}

}  // namespace
