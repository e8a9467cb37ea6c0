// The map icons' rules: type names by tier and level, action icon slots, the projection of a panel's
// point and the order in which clicks test overlapping icons.
#include "source/mapgraphics/mapiconrules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/vector3.h"
#include "source/mapgraphics/mapiconarms.h"

namespace {

TEST(MapIconRulesTest, TypeNamesBySlotTierAndLevel) {
    const std::pair<int32_t, const char*> shields[] = {
        {0, "count_shield"}, {1, "count_shield"},   {2, "count_shield"}, {3, "duke_shield"},
        {4, "king_shield"},  {5, "emperor_shield"}, {6, "count_shield"}};
    for (const auto& c : shields) EXPECT_STREQ(mapicons::ShieldTypeName(c.first), c.second) << c.first;
    const std::pair<int32_t, const char*> castles[] = {
        {0, "castle_1"}, {1, "castle_1"}, {2, "castle_2"}, {9, "castle_9"}, {12, "castle_9"}};
    for (const auto& c : castles) EXPECT_EQ(mapicons::CastleTypeName(c.first), c.second) << c.first;
    // A fourth courtier acting in the same province gets no icon and no slot to be picked in.
    const std::pair<int32_t, int32_t> actions[] = {{0, 9}, {1, 10}, {2, 11}, {3, -1}, {7, -1}, {-1, -1}};
    for (const auto& c : actions) EXPECT_EQ(mapicons::ActionIconSlot(c.first), c.second) << c.first;
}

TEST(MapIconRulesTest, ProjectionPlacesPanelsAndReleasesThemBehindOrFar) {
    const CMatrix44 identity;
    struct SCase {
        CVector3 point;
        bool shown;
        float x, y;
    };
    const SCase cases[] = {
        {CVector3(0.0f, 0.0f, 0.5f), true, 640.0f, 360.0f}, {CVector3(1.0f, 1.0f, 0.5f), true, 1280.0f, 0.0f},
        {CVector3(-1.0f, -1.0f, 0.1f), true, 0.0f, 720.0f}, {CVector3(0.0f, 0.0f, 0.0f), false, 0.0f, 0.0f},
        {CVector3(0.0f, 0.0f, -0.3f), false, 0.0f, 0.0f},   {CVector3(0.0f, 0.0f, 0.995f), false, 0.0f, 0.0f},
    };
    for (const SCase& c : cases) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        EXPECT_EQ(mapicons::ProjectToScreen(identity, c.point, 1280, 720, x, y, z), c.shown) << c.point.z;
        if (!c.shown) continue;
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
        EXPECT_FLOAT_EQ(z, c.point.z);
    }
    CMatrix44 projection = CMatrix44::Scaling(2.0f, 4.0f, 1.0f);
    const CVector3 ray = mapicons::PickRayDirection(1280, 0, 1280, 720, projection);
    EXPECT_FLOAT_EQ(ray.x, 0.5f);
    EXPECT_FLOAT_EQ(ray.y, 0.25f);
    EXPECT_FLOAT_EQ(ray.z, 1.0f);
}

TEST(MapIconRulesTest, ClicksCycleThroughOverlappingIcons) {
    // Objects 1, 2 and 4 of six overlap under the point.
    const std::vector<bool> overlap = {false, true, true, false, true, false};
    std::vector<int32_t> tested;
    const auto hits = [&](int32_t i) {
        tested.push_back(i);
        return overlap[static_cast<size_t>(i)];
    };
    struct SCase {
        int32_t selected;
        bool cycle;
        int32_t picked;
    };
    const SCase cases[] = {
        {-1, false, 1},                // nothing selected: first to last, the first hit
        {-1, true, 1},  {1, true, 2},  // the previous pick selected: the next overlapping one
        {2, true, 4},   {4, true, 1},  // after the last the scan wraps
        {1, false, 1},                 // without cycling the selection does not matter
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(mapicons::ScanForPick(6, c.selected, c.cycle, hits), c.picked) << c.selected;
    }
    // Only the selected object is hit: it is tested last and still returned.
    tested.clear();
    EXPECT_EQ(mapicons::ScanForPick(3, 1, true,
                                    [&](int32_t i) {
                                        tested.push_back(i);
                                        return i == 1;
                                    }),
              1);
    EXPECT_EQ(tested, (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(mapicons::ScanForPick(0, -1, false, hits), -1);
}

TEST(MapIconRulesTest, SiegeBarFillsToAHundredAndNoFurther) {
    const struct {
        int32_t result, maximum, percent;
    } cases[] = {{0, 50, 0},    {25, 50, 50}, {49, 50, 98}, {50, 50, 100},
                 {80, 50, 100}, {-5, 50, 0},  {10, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(mapicons::SiegeBarPercent(c.result, c.maximum), c.percent) << c.result << "/" << c.maximum;
}

// A box over the whole view gives the camera's own frustum; a box over its left half keeps the points of
// that half and drops those of the other.
TEST(MapIconRulesTest, ABoxNarrowsTheViewFrustum) {
    CCamera camera(false, 0.785398f, 1.0f, 50.0f, 1000.0f);
    camera.SetEye(CVector3(100.0f, 200.0f, 100.0f));
    camera.SetTarget(CVector3(100.0f, 0.0f, 100.0f));
    camera.SetUp(CVector3(0.0f, 0.0f, 1.0f));
    camera.UpdateViewProjection();
    camera.UpdateFrustum();
    float planes[24];
    mapicons::BoxFrustumPlanes(camera.GetViewProjection(), 0.0f, 0.0f, 640.0f, 640.0f, 640, 640, planes);
    for (int32_t i = 0; i < 6; ++i) {
        const CPlane& own = camera.GetFrustumPlane(i);
        EXPECT_NEAR(planes[i * 4 + 0], own.a, 1e-4f) << i;
        EXPECT_NEAR(planes[i * 4 + 1], own.b, 1e-4f) << i;
        EXPECT_NEAR(planes[i * 4 + 2], own.c, 1e-4f) << i;
        EXPECT_NEAR(planes[i * 4 + 3], own.d, 1e-2f) << i;
    }
    // The screen point of a ground point tells on which half it lies.
    auto inside = [](const float p[24], const CVector3& point) {
        for (int32_t i = 0; i < 4; ++i)
            if (p[i * 4] * point.x + p[i * 4 + 1] * point.y + p[i * 4 + 2] * point.z + p[i * 4 + 3] > 0.0f)
                return false;
        return true;
    };
    float x = 0, y = 0, z = 0;
    const CVector3 a(80.0f, 0.0f, 100.0f), b(120.0f, 0.0f, 100.0f);
    ASSERT_TRUE(mapicons::ProjectToScreen(camera.GetViewProjection(), a, 640, 640, x, y, z));
    const bool aLeft = x < 320.0f;
    ASSERT_TRUE(mapicons::ProjectToScreen(camera.GetViewProjection(), b, 640, 640, x, y, z));
    ASSERT_NE(aLeft, x < 320.0f);
    float left[24];
    mapicons::BoxFrustumPlanes(camera.GetViewProjection(), 320.0f, 640.0f, 0.0f, 0.0f, 640, 640, left);
    EXPECT_EQ(inside(left, a), aLeft);
    EXPECT_EQ(inside(left, b), !aLeft);
    EXPECT_TRUE(inside(planes, a) && inside(planes, b));
}

TEST(MapIconRulesTest, ModelsTurnAboutTheVerticalTowardsTheirTarget) {
    const CMatrix44 identity;
    const CMatrix44 turned = mapicons::RotatedAbout(identity, 1.5707963f, CVector3(3.0f, 4.0f, 5.0f));
    // A quarter turn: rows (0, 0, -1), (0, 1, 0), (1, 0, 0); the translation is the point.
    EXPECT_NEAR(turned.m[0][2], -1.0f, 1e-6f);
    EXPECT_NEAR(turned.m[2][0], 1.0f, 1e-6f);
    EXPECT_NEAR(turned.m[1][1], 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(turned.m[3][0], 3.0f);
    EXPECT_FLOAT_EQ(turned.m[3][1], 4.0f);
    EXPECT_FLOAT_EQ(turned.m[3][2], 5.0f);
    // Towards +x: -atan2(0, 1) - pi/2; towards +z: -pi/2 - pi/2; the same point: no turn.
    EXPECT_NEAR(mapicons::FacingAngle(CVector3(0, 0, 0), CVector3(10, 7, 0)), -1.5707963f, 1e-6f);
    EXPECT_NEAR(mapicons::FacingAngle(CVector3(0, 0, 0), CVector3(0, 0, 2)), -3.1415927f, 1e-6f);
    EXPECT_FLOAT_EQ(mapicons::FacingAngle(CVector3(1, 0, 1), CVector3(1, 5, 1)), 0.0f);
}

}  // namespace
