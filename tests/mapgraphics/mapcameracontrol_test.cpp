// The map camera's limits: the aim at a point, zoom steps at the height limits, the map's bounds, the
// terrain below, the angles and the longest view offset.
#include "source/mapgraphics/mapcameracontrol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/gamesettings.h"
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

// ---- The per-frame movement ----

// A camera at rest over the middle of the 400 x 300 map at a height, looking north at the default pitch.
CMapCameraControl& AtRest(CMapCameraControl& camera, float height) {
    camera.SetPosition(CVector3(150.0f, height, 150.0f));
    camera.SetTargetPosition(camera.GetPosition());
    camera.SetAngles(0.5f, 0.0f);
    camera.SetTargetAngles(0.5f, 0.0f);
    camera.Clamp();
    camera.ApplyToCamera();
    return camera;
}

// The cursor in the middle of a 1024 x 768 screen: no edge scrolling.
SMapCameraInput Centred() {
    SMapCameraInput input;
    input.mouseX = 512;
    input.mouseY = 384;
    return input;
}

// Scrolling: the cursor at an edge (or an arrow key) moves the target by scroll speed x frame time x 2.5
// x the zoom factor (height / 150 within 1..10) in the direction the camera faces; frames longer than
// 0.7 seconds count as 0.7; a locked camera does not scroll, and with the console's mouse scroll
// switched off the edges do not scroll (the arrows still do).
TEST_F(MapCameraControlTest, EdgesAndArrowsScrollByTheHeightAndTheFrameTime) {
    struct SCase {
        const char* name;
        float height;
        float seconds;
        int32_t mouseX, mouseY;
        bool arrowRight;
        bool locked;
        bool edgeScroll;
        float dx, dz;  // the expected target movement
    };
    // Scroll speed 50: 50 x 0.1 x 2.5 = 12.5 per frame of 0.1 seconds at factor 1.
    const SCase cases[] = {
        {"left edge, low", 100.0f, 0.1f, 3, 384, false, false, true, -12.5f, 0.0f},
        {"top edge, factor 2", 300.0f, 0.1f, 512, 2, false, false, true, 0.0f, 25.0f},
        {"bottom edge, factor 10 (height 1600)", 1600.0f, 0.1f, 512, 765, false, false, true, 0.0f, -125.0f},
        {"right arrow, two seconds count as 0.7", 100.0f, 2.0f, 512, 384, true, false, true, 87.5f, 0.0f},
        {"locked", 100.0f, 0.1f, 3, 384, true, true, true, 0.0f, 0.0f},
        {"left edge, mouse scroll off", 100.0f, 0.1f, 3, 384, false, false, false, 0.0f, 0.0f},
        {"left edge and right arrow, mouse scroll off", 100.0f, 0.1f, 3, 384, true, false, false, 12.5f,
         0.0f},
    };
    for (const SCase& c : cases) {
        CMapCameraControl camera(nullptr, nullptr);
        AtRest(camera, c.height);
        camera.SetInputLocked(c.locked);
        CMapCameraControl::SetEdgeScrollEnabled(c.edgeScroll);
        const CVector3 before = camera.GetTargetPosition();
        SMapCameraInput input = Centred();
        input.mouseX = c.mouseX;
        input.mouseY = c.mouseY;
        input.right = c.arrowRight;
        camera.UpdateMapCamera(input, c.seconds);
        EXPECT_NEAR(c.dx, camera.GetTargetPosition().x - before.x, 1e-3f) << c.name;
        EXPECT_NEAR(c.dz, camera.GetTargetPosition().z - before.z, 1e-3f) << c.name;
        EXPECT_EQ(c.dx != 0.0f || c.dz != 0.0f, camera.IsMoving()) << c.name;
    }
    CMapCameraControl::SetEdgeScrollEnabled(true);
}

// The glide: the eye moves a share of the way each frame, each angle at most 0.05 a frame (the smaller
// difference in proportion, so both arrive together), the yaw the short way round; at rest the moving
// flag clears.
TEST_F(MapCameraControlTest, TheGlideStepsTheAnglesTogetherAndTheYawTheShortWay) {
    CMapCameraControl camera(nullptr, nullptr);
    AtRest(camera, 500.0f);
    camera.SetTargetAngles(0.6f, 0.0f + 0.2f);  // pitch +0.1, yaw +0.2
    camera.UpdateMapCamera(Centred(), 0.01f);
    EXPECT_NEAR(0.5f + 0.025f, camera.GetPitch(), 1e-5f);
    EXPECT_NEAR(0.05f, camera.GetYaw(), 1e-5f);
    EXPECT_TRUE(camera.IsMoving());

    AtRest(camera, 500.0f);
    camera.SetTargetAngles(0.5f, 6.0f);  // 6 radians ahead is 0.28 behind
    camera.UpdateMapCamera(Centred(), 0.01f);
    EXPECT_NEAR(-0.05f, camera.GetYaw(), 1e-5f);

    AtRest(camera, 500.0f);
    camera.SetTargetPosition(CVector3(250.0f, 500.0f, 150.0f));
    // Camera speed 50: 50 x 0.13 x 0.1 = 0.65 of the way.
    camera.UpdateMapCamera(Centred(), 0.1f);
    EXPECT_NEAR(150.0f + 65.0f, camera.GetPosition().x, 1e-2f);
    EXPECT_EQ(camera.GetPosition(), camera.GetCamera().GetEye());
    for (int32_t frame = 0; frame < 60 && camera.IsMoving(); ++frame) camera.UpdateMapCamera(Centred(), 0.1f);
    EXPECT_FALSE(camera.IsMoving());
    EXPECT_NEAR(250.0f, camera.GetPosition().x, 0.2f);
}

// The wheel: a queued wheel record zooms toward the map point under the cursor unless the cursor is
// over the GUI; a second step within 0.3 seconds keeps the first step's target; zooming out at the
// highest height leaves the target where it was.
TEST_F(MapCameraControlTest, TheWheelZoomsTowardTheFirstTargetOfABurst) {
    CMapCameraControl camera(nullptr, nullptr);
    AtRest(camera, 800.0f);
    SMapCameraInput wheel = Centred();
    wheel.wheelQueued = true;
    wheel.wheel = 120;

    SMapCameraInput overGui = wheel;
    overGui.overGui = true;
    camera.UpdateMapCamera(overGui, 0.01f);
    EXPECT_EQ(camera.GetPosition(), camera.GetTargetPosition());

    camera.UpdateMapCamera(wheel, 0.01f);
    const CVector3 first = camera.GetTargetPosition();
    EXPECT_LT(first.y, 800.0f);
    // Centred zoom moves toward the point under the cursor, which lies ahead (north) of the eye.
    EXPECT_GT(first.z, 150.0f);

    // The second step within the burst heads for the same target even with the cursor elsewhere.
    CMapCameraControl twin(nullptr, nullptr);
    AtRest(twin, 800.0f);
    twin.UpdateMapCamera(wheel, 0.01f);
    SMapCameraInput moved = wheel;
    moved.mouseX = 900;
    moved.mouseY = 100;
    camera.UpdateMapCamera(moved, 0.01f);
    twin.UpdateMapCamera(wheel, 0.01f);
    EXPECT_NEAR(twin.GetTargetPosition().x, camera.GetTargetPosition().x, 1e-2f);
    EXPECT_NEAR(twin.GetTargetPosition().z, camera.GetTargetPosition().z, 1e-2f);

    AtRest(camera, 2200.0f);
    SMapCameraInput out = Centred();
    out.wheelQueued = true;
    out.wheel = -120;
    camera.UpdateMapCamera(out, 1.0f);
    EXPECT_EQ(camera.GetPosition(), camera.GetTargetPosition());
}

// Rotation with Ctrl turns the yaw with the cursor's x and the pitch with its y; a still cursor changes
// nothing.
TEST_F(MapCameraControlTest, ControlRotatesWithTheCursor) {
    CMapCameraControl camera(nullptr, nullptr);
    AtRest(camera, 500.0f);
    SMapCameraInput input = Centred();
    input.control = true;
    camera.UpdateMapCamera(input, 0.01f);
    EXPECT_FLOAT_EQ(0.5f, camera.GetPitch());
    EXPECT_FLOAT_EQ(0.0f, camera.GetYaw());
    input.mouseX += 20;
    input.mouseY -= 10;
    camera.UpdateMapCamera(input, 0.01f);
    EXPECT_NEAR(0.1f, camera.GetYaw(), 1e-5f);
    EXPECT_NEAR(0.55f, camera.GetPitch(), 1e-5f);
    EXPECT_FLOAT_EQ(camera.GetYaw(), camera.GetTargetYaw());
}

// The settings' scroll_speed and zoom_speed are read each frame: a change shows in the next frame.
TEST_F(MapCameraControlTest, ScrollAndZoomSpeedsComeFromTheSettingsEachFrame) {
    CGameSettings* settings = CGameSettings::GetInstance();
    const float scroll = settings->GetScrollSpeed(), zoom = settings->GetZoomSpeed();
    struct SCase {
        float scrollSpeed, zoomSpeed;
        float dx;    // left edge, 0.1 seconds at height 100: speed x 0.25
        float rise;  // one wheel step out, 0.01 seconds: speed x 0.5
    };
    const SCase cases[] = {{50.0f, 50.0f, -12.5f, 25.0f}, {100.0f, 20.0f, -25.0f, 10.0f}};
    CMapCameraControl camera(nullptr, nullptr);
    for (const SCase& c : cases) {
        settings->SetScrollSpeed(c.scrollSpeed);
        settings->SetZoomSpeed(c.zoomSpeed);
        AtRest(camera, 100.0f);
        SMapCameraInput edge = Centred();
        edge.mouseX = 3;
        CVector3 before = camera.GetTargetPosition();
        camera.UpdateMapCamera(edge, 0.1f);
        EXPECT_NEAR(c.dx, camera.GetTargetPosition().x - before.x, 1e-3f) << c.scrollSpeed;

        AtRest(camera, 500.0f);
        SMapCameraInput out = Centred();
        out.wheelQueued = true;
        out.wheel = -120;
        before = camera.GetTargetPosition();
        camera.UpdateMapCamera(out, 0.01f);
        EXPECT_NEAR(c.rise, camera.GetTargetPosition().y - before.y, 1e-3f) << c.zoomSpeed;
    }
    settings->SetScrollSpeed(scroll);
    settings->SetZoomSpeed(zoom);
}

// Every yaw stays within -pi..pi however far the cursor turns it in one frame, and a target many turns
// away is still reached the short way.
TEST_F(MapCameraControlTest, TheYawIsWrappedOneWayWhateverTheTurn) {
    const float PI = 3.14159265f;
    struct SCase {
        float angle, wrapped;
    };
    const SCase cases[] = {{0.5f, 0.5f},
                           {PI, PI},
                           {-PI, -PI},
                           {4.0f, 4.0f - 2 * PI},
                           {-4.0f, 2 * PI - 4.0f},
                           {15.0f, 15.0f - 4 * PI},
                           {-15.0f, 4 * PI - 15.0f},
                           {6.0f + 4 * PI, 6.0f - 2 * PI}};
    for (const SCase& c : cases)
        EXPECT_NEAR(c.wrapped, CMapCameraControl::WrapAngle(c.angle), 1e-4f) << c.angle;

    CMapCameraControl camera(nullptr, nullptr);
    AtRest(camera, 500.0f);
    SMapCameraInput input = Centred();
    input.control = true;
    camera.UpdateMapCamera(input, 0.01f);
    input.mouseX -= 3000;  // 15 radians the other way
    camera.UpdateMapCamera(input, 0.01f);
    EXPECT_NEAR(4 * PI - 15.0f, camera.GetYaw(), 1e-3f);
    EXPECT_FLOAT_EQ(camera.GetYaw(), camera.GetTargetYaw());

    AtRest(camera, 500.0f);
    camera.SetTargetAngles(0.5f, 6.0f + 4 * PI);
    camera.UpdateMapCamera(Centred(), 0.01f);
    EXPECT_NEAR(-0.05f, camera.GetYaw(), 1e-5f);
}
