// The map camera's limits: the aim at a point, zoom steps at the height limits, the map's bounds, the
// terrain below, the angles and the longest view offset.
#include "source/mapgraphics/mapcameracontrol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "source/map/map.h"
#include "tests/map/mapfolder.h"

namespace {

const int32_t WIDTH = 400;
const int32_t HEIGHT = 300;

// A 400 x 300 map at sea level with a hill (topology 255, height 51) over x 300..399.
class MapCameraControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::make_unique<maptest::CMapFolder>("mapcamera");
        m_folder->Write8Bit("topology.bmp", WIDTH, HEIGHT,
                            [](int32_t x, int32_t) { return static_cast<uint8_t>(x >= 300 ? 255 : 0); });
        m_folder->DrawProvinces(std::vector<std::string>(HEIGHT, std::string(WIDTH, '1')), 8);
        m_map.reset(m_folder->Load());
        ASSERT_EQ(WIDTH, m_map->GetBitmapWidth());
    }
    void TearDown() override {
        CMap::SetCurrent(nullptr);
        m_map.reset();
        m_folder.reset();
    }

    std::unique_ptr<maptest::CMapFolder> m_folder;
    std::unique_ptr<CMap> m_map;
};

TEST_F(MapCameraControlTest, CenterOnPointAimsFromTheSouthAtAShallowPitch) {
    CMapCameraControl camera(nullptr, nullptr);
    camera.CenterOnPoint(CVector3(200.0f, 500.0f, 150.0f));
    EXPECT_FLOAT_EQ(0.1f, camera.GetTargetPitch());
    EXPECT_FLOAT_EQ(0.0f, camera.GetTargetYaw());
    EXPECT_FLOAT_EQ(200.0f, camera.GetTargetPosition().x);
    EXPECT_FLOAT_EQ(500.0f, camera.GetTargetPosition().y);
    EXPECT_NEAR(150.0f - (std::tan(0.1f) * 500.0f + 50.0f), camera.GetTargetPosition().z, 1e-3f);
    EXPECT_NEAR(49.83f, camera.GetTargetPosition().z, 0.01f);

    // JumpTo puts the camera on the target and hands the camera its eye and look-at point.
    camera.JumpTo(CVector3(100.0f, 400.0f, 200.0f));
    EXPECT_EQ(camera.GetTargetPosition(), camera.GetPosition());
    EXPECT_FLOAT_EQ(0.1f, camera.GetPitch());
    EXPECT_EQ(camera.GetPosition(), camera.GetCamera().GetEye());
    EXPECT_EQ(camera.GetLookAt(), camera.GetCamera().GetTarget());
    EXPECT_FLOAT_EQ(-100.0f, camera.GetLookAt().y);
    EXPECT_NEAR(camera.GetPosition().z + std::tan(0.1f) * 400.0f + 100.0f, camera.GetLookAt().z, 1e-3f);
}

TEST_F(MapCameraControlTest, ZoomStepsMoveTheTargetUnlessTheHeightLimitHoldsIt) {
    CMapCameraControl camera(nullptr, nullptr);
    camera.SetPosition(CVector3(200.0f, 2200.0f, 150.0f));
    camera.SetAngles(0.5f, 0.0f);
    camera.SetTargetPosition(camera.GetPosition());
    camera.Clamp();

    camera.ZoomOut();  // already at the highest height: nothing moves
    EXPECT_EQ(camera.GetPosition(), camera.GetTargetPosition());

    camera.ZoomIn();  // halfway toward the look-at point (y -100)
    EXPECT_FLOAT_EQ(1050.0f, camera.GetTargetPosition().y);
    EXPECT_GT(camera.GetTargetPosition().z, 150.0f);
    const CVector3 lowered = camera.GetTargetPosition();
    camera.ZoomOut();  // back up, 0.75 of the same step, cut at 2200
    EXPECT_FLOAT_EQ(2200.0f, camera.GetTargetPosition().y);
    EXPECT_LT(camera.GetTargetPosition().z, lowered.z);
}

TEST_F(MapCameraControlTest, ClampKeepsPositionAnglesAndTargetInsideTheirLimits) {
    struct SCase {
        const char* what;
        CVector3 position, target;
        float pitch, yaw, targetPitch, targetYaw;
        CVector3 expectedPosition, expectedTarget;
        float expectedPitch, expectedYaw, expectedTargetPitch, expectedTargetYaw;
    };
    const float turn = 2.0f * 3.14159265f;
    const SCase cases[] = {
        {"inside",
         {100, 500, 100},
         {150, 600, 120},
         0.5f,
         1.0f,
         0.4f,
         -1.0f,
         {100, 500, 100},
         {150, 600, 120},
         0.5f,
         1.0f,
         0.4f,
         -1.0f},
        {"outside the map",
         {-50, 500, 900},
         {700, 600, -3},
         0.5f,
         0,
         0.5f,
         0,
         {0, 500, 300},
         {400, 600, 0},
         0.5f,
         0,
         0.5f,
         0},
        {"low over the sea and the hill",
         {100, 10, 100},
         {350, 10, 100},
         0.5f,
         0,
         0.5f,
         0,
         {100, 70, 100},
         {350, 51, 100},
         0.5f,
         0,
         0.5f,
         0},
        {"target below sea level",
         {100, 5000, 100},
         {100, 5, 100},
         0.5f,
         0,
         0.5f,
         0,
         {100, 2200, 100},
         {100, 19, 100},
         0.5f,
         0,
         0.5f,
         0},
        {"angles",
         {100, 500, 100},
         {100, 500, 100},
         2.0f,
         3.5f,
         -1.0f,
         -3.5f,
         {100, 500, 100},
         {100, 500, 100},
         1.4707963f,
         3.5f - turn,
         0.02f,
         -3.5f + turn},
    };
    for (const SCase& c : cases) {
        CMapCameraControl camera(nullptr, nullptr);
        camera.SetPosition(c.position);
        camera.SetTargetPosition(c.target);
        camera.SetAngles(c.pitch, c.yaw);
        camera.SetTargetAngles(c.targetPitch, c.targetYaw);
        camera.Clamp();
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.expectedPosition.x, camera.GetPosition().x, 1e-3f);
        EXPECT_NEAR(c.expectedPosition.y, camera.GetPosition().y, 1e-3f);
        EXPECT_NEAR(c.expectedPosition.z, camera.GetPosition().z, 1e-3f);
        EXPECT_NEAR(c.expectedTarget.x, camera.GetTargetPosition().x, 1e-3f);
        EXPECT_NEAR(c.expectedTarget.y, camera.GetTargetPosition().y, 1e-3f);
        EXPECT_NEAR(c.expectedTarget.z, camera.GetTargetPosition().z, 1e-3f);
        EXPECT_NEAR(c.expectedPitch, camera.GetPitch(), 1e-5f);
        EXPECT_NEAR(c.expectedYaw, camera.GetYaw(), 1e-5f);
        EXPECT_NEAR(c.expectedTargetPitch, camera.GetTargetPitch(), 1e-5f);
        EXPECT_NEAR(c.expectedTargetYaw, camera.GetTargetYaw(), 1e-5f);
    }
}

TEST_F(MapCameraControlTest, TheLookAtPointStaysWithinAThousandUnitsOfTheEye) {
    // Uncut the offset would be tan(1.47) x 2200 + 100, about 21,850 long.
    const CVector3 offset = CMapCameraControl::GetViewOffset(1.47f, 0.3f, 2200.0f, -100.0f);
    EXPECT_NEAR(1000.0f, std::sqrt(offset.x * offset.x + offset.z * offset.z), 1e-2f);
    EXPECT_NEAR(std::tan(0.3f), offset.x / offset.z, 1e-4f);
    EXPECT_FLOAT_EQ(0.0f, offset.y);
    // A short offset is kept as it is.
    const CVector3 shortOffset = CMapCameraControl::GetViewOffset(0.1f, 0.0f, 500.0f, -50.0f);
    EXPECT_NEAR(std::tan(0.1f) * 500.0f + 50.0f, shortOffset.z, 1e-3f);
}

TEST(MapCameraControlWithoutMapTest, ClampChangesNothingWithoutAMap) {
    CMap::SetCurrent(nullptr);
    CMapCameraControl camera(nullptr, nullptr);
    // The default aim: (1024, 1200, 800) set back toward negative z, no map to clamp it.
    EXPECT_FLOAT_EQ(1024.0f, camera.GetPosition().x);
    EXPECT_FLOAT_EQ(1200.0f, camera.GetPosition().y);
    EXPECT_NEAR(800.0f - (std::tan(0.1f) * 1200.0f + 50.0f), camera.GetPosition().z, 1e-3f);
    camera.SetPosition(CVector3(-5000.0f, 10.0f, 99999.0f));
    camera.SetAngles(3.0f, 7.0f);
    camera.Clamp();
    EXPECT_EQ(CVector3(-5000.0f, 10.0f, 99999.0f), camera.GetPosition());
    EXPECT_FLOAT_EQ(3.0f, camera.GetPitch());
    EXPECT_FLOAT_EQ(7.0f, camera.GetYaw());
}

}  // namespace
