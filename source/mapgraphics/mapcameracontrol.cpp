// CMapCameraControl: aiming, jumping, zooming and the limits of the map camera.
#include "source/mapgraphics/mapcameracontrol.h"

#include <algorithm>
#include <cmath>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/graphics/graphics.h"
#include "source/map/map.h"

namespace {

// Moves the map camera mostly by way of a target: centering, zooming and scrolling change the
// target, and Glide closes part of the gap at the end of a frame's update. Grabbing, rotating and
// JumpTo skip the glide by setting position and target together. Clamp then brings both inside the
// limits and refreshes the look-at point, and ApplyToCamera hands the result to the camera, so
// these two must run in that order. ScreenToMap goes the other way, from the cursor through that
// camera to a map point.
const float PI = 3.14159265358979f;
const float FIELD_OF_VIEW = 0.785f;
const float NEAR_PLANE = 5.0f;
const float FAR_PLANE = 4000.0f;
// The longest view offset: the look-at point stays within this many map units of the eye.
const float MAX_OFFSET = 1000.0f;

// The upper limit is applied last and wins if the two cross: with ground above the highest height,
// Clamp still returns the highest height.
float ClampTo(float value, float low, float high) { return std::min(std::max(value, low), high); }

// The edge margin of scrolling, in pixels; the longest frame the movement takes; the angle step.
const int32_t EDGE_MARGIN = 6;
const float LONGEST_FRAME = 0.7f;
const float ANGLE_STEP = 0.05f;
// How long a burst of wheel steps keeps its zoom target, and how far below the ground point it lies.
const float ZOOM_BURST = 0.3f;
const float ZOOM_TARGET_DEPTH = -50.0f;
// The glide stops within this squared distance and angle of the target.
const float REST_DISTANCE = 0.02f;

// The console's mouse-scroll switch (CMapCameraControl::SetEdgeScrollEnabled).
bool g_edgeScroll = true;

// A size below 1 becomes 1, so callers can divide by the height.
void Resolution(const CGraphics* graphics, int32_t& width, int32_t& height) {
    width = 1024;
    height = 768;
    if (graphics != nullptr) graphics->GetResolution(width, height);
    if (width <= 0) width = 1;
    if (height <= 0) height = 1;
}

}  // namespace

CMapCameraControl::CMapCameraControl(CGraphics* graphics, CIdler* owner)
    : m_graphics(graphics),
      m_owner(owner),
      m_camera(false, FIELD_OF_VIEW, 4.0f / 3.0f, NEAR_PLANE, FAR_PLANE) {
    int32_t width = 0;
    int32_t height = 0;
    Resolution(graphics, width, height);
    m_camera.SetAspect(static_cast<float>(width) / static_cast<float>(height));
    m_camera.SetProjection(false, 0.0f, 0.0f);
    m_position = CVector3(1024.0f, 1200.0f, 800.0f);
    m_targetPosition = m_position;
    CenterOnPoint(m_position);
    // Starts on the target, which CenterOnPoint has set back from the default point, so that the
    // first frames do not fly there.
    m_position = m_targetPosition;
    ApplyToCamera();
    m_scrollArea[2] = width;
    m_scrollArea[3] = height;
}

float CMapCameraControl::WrapAngle(float angle) {
    if (angle >= -PI && angle <= PI) return angle;
    // fmod keeps the sign of its argument, so a negative rest gets one turn added. 4.0 becomes
    // 7.14, then 0.86, then -2.28; -4.0 becomes -0.86, then 5.42, then 2.28.
    angle = std::fmod(angle + PI, 2.0f * PI);
    if (angle < 0.0f) angle += 2.0f * PI;
    return angle - PI;
}

CVector3 CMapCameraControl::GetViewOffset(float pitch, float yaw, float height, float extra) {
    // While the line of sight falls by the height, it travels tan(pitch) times that sideways; a
    // negative extra lengthens the offset. UpdateLookAt passes -100, so its offset is at least 100
    // long at clamped values, which keeps the view off the vertical, the direction of the up
    // vector.
    const float distance = std::tan(pitch) * height - extra;
    float x = std::sin(yaw) * distance;
    float z = std::cos(yaw) * distance;
    const float squared = x * x + z * z;
    if (squared > MAX_OFFSET * MAX_OFFSET) {
        const float scale = MAX_OFFSET / std::sqrt(squared);
        x *= scale;
        z *= scale;
    }
    return CVector3(x, 0.0f, z);
}

void CMapCameraControl::UpdateLookAt() {
    const CVector3 offset = GetViewOffset(m_pitch, m_yaw, m_position.y, LOOK_AT_HEIGHT);
    m_lookAt = CVector3(m_position.x + offset.x, LOOK_AT_HEIGHT, m_position.z + offset.z);
}

void CMapCameraControl::Clamp() {
    const CMap* map = CMap::GetCurrent();
    if (map == nullptr) return;
    const float width = static_cast<float>(map->GetBitmapWidth());
    const float height = static_cast<float>(map->GetBitmapHeight());

    // x and z come first because the ground height is read at the limited position, and the
    // look-at point is refreshed only after position and angles are final.
    m_position.x = ClampTo(m_position.x, 0.0f, width);
    m_position.z = ClampTo(m_position.z, 0.0f, height);
    const float ground = map->GetHeightAtPosition(m_position.x, m_position.z, true);
    m_position.y = ClampTo(m_position.y, std::max(static_cast<float>(m_lowestHeight), ground),
                           static_cast<float>(m_highestHeight));
    m_targetPitch = ClampTo(m_targetPitch, MIN_PITCH, MAX_PITCH);
    m_pitch = ClampTo(m_pitch, MIN_PITCH, MAX_PITCH);
    m_yaw = WrapAngle(m_yaw);
    m_targetYaw = WrapAngle(m_targetYaw);
    UpdateLookAt();

    m_targetPosition.x = ClampTo(m_targetPosition.x, 0.0f, width);
    m_targetPosition.z = ClampTo(m_targetPosition.z, 0.0f, height);
    // The lowest height keeps the camera itself off the ground; the target only stays above the terrain.
    const float targetGround = map->GetHeightAtPosition(m_targetPosition.x, m_targetPosition.z, true);
    m_targetPosition.y = ClampTo(m_targetPosition.y, targetGround, static_cast<float>(m_highestHeight));
}

void CMapCameraControl::CenterOnPoint(const CVector3& point) {
    m_targetPitch = 0.1f;
    m_targetYaw = 0.0f;
    m_targetPosition = point;
    // For the default point, tan(0.1) x 1200 + 50 is about 170, so the target is set back from z
    // 800 to about 630.
    const CVector3 offset = GetViewOffset(0.1f, 0.0f, point.y, -50.0f);
    m_targetPosition.x -= offset.x;
    m_targetPosition.z -= offset.z;
    Clamp();
}

void CMapCameraControl::CenterOn(float x, float z) { CenterOnPoint(CVector3(x, m_position.y, z)); }

void CMapCameraControl::JumpTo(const CVector3& point) {
    CenterOnPoint(point);
    m_pitch = m_targetPitch;
    m_yaw = m_targetYaw;
    m_position = m_targetPosition;
    // CenterOnPoint refreshed the look-at point from the old position and angles, so it must be
    // refreshed again before the camera takes it.
    Clamp();
    ApplyToCamera();
}

void CMapCameraControl::ZoomIn() {
    const CVector3 before = m_targetPosition;
    m_targetPosition += (m_lookAt - m_position) * 0.5f;
    Clamp();
    if (std::fabs(m_targetPosition.y - before.y) < 1.0f) m_targetPosition = before;
}

void CMapCameraControl::ZoomOut() {
    const CVector3 before = m_targetPosition;
    // The factors 0.5 and 0.75 do not cancel: from height 500 with the look-at point at -100, a
    // step in leads to 200, and a step out from there only to 425.
    m_targetPosition = m_targetPosition - (m_lookAt - m_position) * 0.75f;
    Clamp();
    if (std::fabs(m_targetPosition.y - before.y) < 1.0f) m_targetPosition = before;
}

void CMapCameraControl::ApplyToCamera() {
    m_camera.SetTarget(m_lookAt);
    m_camera.SetEye(m_position);
    m_camera.SetUp(CVector3(0.0f, 1.0f, 0.0f));
}

void CMapCameraControl::FillMapCamera(const CCamera& camera, int32_t width, int32_t height, SMapCamera& out) {
    out.m_viewportWidth = width;
    out.m_viewportHeight = height;
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t column = 0; column < 4; ++column) {
            out.m_view[row][column] = camera.GetView().m[row][column];
            out.m_projection[row][column] = camera.GetProjection().m[row][column];
        }
    }
}

bool CMapCameraControl::ScreenToMap(int32_t x, int32_t y, CVector3& point) const {
    const CMap* map = CMap::GetCurrent();
    if (map == nullptr) return false;
    SMapCamera camera;
    FillMapCamera(m_camera, m_scrollArea[2] - m_scrollArea[0], m_scrollArea[3] - m_scrollArea[1], camera);
    const SWorldPoint hit = map->ScreenToMap(CPoint(x, y), &camera, nullptr, false);
    point = CVector3(hit.m_x, hit.m_y, hit.m_z);
    return true;
}

void CMapCameraControl::SetEdgeScrollEnabled(bool enabled) { g_edgeScroll = enabled; }

bool CMapCameraControl::IsEdgeScrollEnabled() { return g_edgeScroll; }

void CMapCameraControl::FollowScreenSize() {
    int32_t width = 0;
    int32_t height = 0;
    Resolution(m_graphics, width, height);
    if (width == m_scrollArea[2] && height == m_scrollArea[3]) return;
    // The window was resized: the picture keeps its field of view and takes the new shape.
    m_camera.SetAspect(static_cast<float>(width) / static_cast<float>(height));
    m_camera.SetProjection(false, 0.0f, 0.0f);
    m_scrollArea[2] = width;
    m_scrollArea[3] = height;
    ApplyToCamera();
}

void CMapCameraControl::UpdateMapCamera(const SMapCameraInput& input, float frameSeconds) {
    FollowScreenSize();
    const float dt = std::min(frameSeconds, LONGEST_FRAME);
    // At height 600 scrolling runs 4 times as fast as at 150 or below, and from 1500 up 10 times.
    const float zoomFactor = ClampTo(m_position.y / 150.0f, 1.0f, 10.0f);
    // Wheel steps grow while the camera still lags behind its target in height: a gap of 100 gives
    // factor 4.
    const float heightFactor = ClampTo(std::fabs(m_position.y - m_targetPosition.y) / 25.0f, 1.0f, 5.0f);
    const CGameSettings* settings = CGameSettings::GetInstance();
    const float zoomStep = settings->GetZoomSpeed() * dt * 50.0f * heightFactor;
    const float scrollStep = settings->GetScrollSpeed() * dt * 2.5f * zoomFactor;

    // Grabbing wins over rotating, and both return before Glide because they move position and
    // target together.
    if (input.middleButton && CMap::GetCurrent() != nullptr) {
        Grab(input);
        return;
    }
    if (input.control) {
        Rotate(input);
        return;
    }
    m_grabActive = false;
    bool up = false, down = false, left = false, right = false;
    if (!m_inputLocked) {
        up = input.up;
        down = input.down;
        left = input.left;
        right = input.right;
        if (g_edgeScroll) {
            if (input.mouseY < m_scrollArea[1] + EDGE_MARGIN) up = true;
            if (input.mouseY > m_scrollArea[3] - EDGE_MARGIN) down = true;
            if (input.mouseX < m_scrollArea[0] + EDGE_MARGIN) left = true;
            if (input.mouseX > m_scrollArea[2] - EDGE_MARGIN) right = true;
        }
    }
    float vz = (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f);
    float vx = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    // WheelZoom sets this back to 0.3, so a burst ends 0.3 seconds after its last wheel step.
    m_zoomTimer = std::max(0.0f, m_zoomTimer - dt);
    if (!m_inputLocked && input.wheelQueued && !input.overGui && input.wheel != 0) WheelZoom(input, zoomStep);

    if (vx != 0.0f || vz != 0.0f) {
        const float length = std::sqrt(vx * vx + vz * vz);
        vx = vx / length * scrollStep;
        vz = vz / length * scrollStep;
        // The horizontal direction from the look-at point to the eye: up moves the eye toward the
        // look-at point's side, right moves it sideways.
        float hx = m_position.x - m_lookAt.x, hz = m_position.z - m_lookAt.z;
        const float h = std::sqrt(hx * hx + hz * hz);
        if (h > 0.0f) {
            hx /= h;
            hz /= h;
        } else {
            // With the eye right above the look-at point there is no direction to take; this is
            // the one of yaw 0.
            hx = 0.0f;
            hz = -1.0f;
        }
        // At yaw 0 the direction is (0, -1), so right adds to x and up adds to z. Only the target
        // moves; Glide, called next, carries the camera.
        m_targetPosition.x += -hz * vx - hx * vz;
        m_targetPosition.z += hx * vx - hz * vz;
    }
    Glide(dt);
}

void CMapCameraControl::Grab(const SMapCameraInput& input) {
    CVector3 point;
    ScreenToMap(input.mouseX, input.mouseY, point);
    if (!m_grabActive) {
        m_lastMouse[0] = static_cast<float>(input.mouseX);
        m_lastMouse[1] = static_cast<float>(input.mouseY);
        m_grabAnchor = point;
        m_grabActive = true;
    }
    // The shift that brings the anchor back under the cursor: with the anchor at x 500 and 490 now
    // under the cursor, dx is -10 and the camera moves 10 toward larger x.
    const float dx = point.x - m_grabAnchor.x, dz = point.z - m_grabAnchor.z;
    m_position.x -= dx;
    m_position.z -= dz;
    m_targetPosition = m_position;
    Clamp();
    ApplyToCamera();
}

void CMapCameraControl::Rotate(const SMapCameraInput& input) {
    CVector3 point;
    ScreenToMap(input.mouseX, input.mouseY, point);
    if (!m_grabActive) {
        m_lastMouse[0] = static_cast<float>(input.mouseX);
        m_lastMouse[1] = static_cast<float>(input.mouseY);
        m_grabActive = true;
    }
    // Renewed every frame: Grab finds m_grabActive set if the middle button follows without a
    // pause, and then takes this point as its anchor.
    m_grabAnchor = point;
    const float x = static_cast<float>(input.mouseX), y = static_cast<float>(input.mouseY);
    // One convention for every yaw: -pi..pi, as the limits and the glide keep it.
    m_yaw = WrapAngle(m_yaw - (m_lastMouse[0] - x) * 0.005f);
    m_targetYaw = m_yaw;
    m_lastMouse[0] = x;
    m_targetPosition = m_position;
    // Moving the cursor 100 pixels down lowers the pitch by 0.5, turning the view toward the
    // vertical; Clamp stops it at MIN_PITCH.
    m_pitch -= (y - m_lastMouse[1]) * 0.005f;
    m_targetPitch = m_pitch;
    m_lastMouse[1] = y;
    Clamp();
    ApplyToCamera();
}

void CMapCameraControl::WheelZoom(const SMapCameraInput& input, float zoomStep) {
    // The point is picked only at the start of a burst, because the moving camera would bring
    // another one under a still cursor.
    if (m_zoomTimer <= 0.0f) {
        ScreenToMap(input.mouseX, input.mouseY, m_zoomTarget);
        m_zoomTarget.y += ZOOM_TARGET_DEPTH;
    }
    m_zoomTimer = ZOOM_BURST;
    CVector3 toward = m_zoomTarget - m_targetPosition;
    const float distance = std::sqrt(toward.x * toward.x + toward.y * toward.y + toward.z * toward.z);
    if (distance <= 0.1f && input.wheel > 0) return;
    if (distance > 0.0f) toward = toward * (1.0f / distance);
    CVector3 direction(0.0f, -1.0f, 0.0f);
    float amount = 0.0f;
    if (input.wheel < 0) {
        // Negative along the downward direction means straight up. At least 1, since a height
        // change below 1 is undone at the end.
        amount = -ClampTo(zoomStep, 1.0f, 1000.0f);
    } else {
        // Low cameras zoom in more gently, at height 100 with a quarter of the step, and the
        // distance as limit keeps the step from passing the target.
        amount = ClampTo(ClampTo(m_position.y / 400.0f, 0.1f, 1.0f) * zoomStep, 0.0f, distance);
        if (CGameSettings::GetInstance()->GetCenteredZoomIn()) direction = toward;
    }
    const CVector3 before = m_targetPosition;
    m_targetPosition += direction * amount;
    Clamp();
    // At a height limit a zoom step does not slide the camera sideways.
    if (std::fabs(m_targetPosition.y - before.y) < 1.0f) m_targetPosition = before;
}

void CMapCameraControl::Glide(float seconds) {
    const CVector3 e = m_targetPosition - m_position;
    float dp = m_targetPitch - m_pitch;
    // Wrapped so that the camera turns the short way: from -3.1 to 3.1 is -0.08 and not 6.2.
    const float dy = WrapAngle(m_targetYaw - m_yaw);
    // The distance is compared squared, so the camera rests within about 0.14 units; the gap that
    // remains is not closed.
    if (e.x * e.x + e.y * e.y + e.z * e.z <= REST_DISTANCE && std::fabs(dp) <= REST_DISTANCE &&
        std::fabs(dy) <= REST_DISTANCE) {
        m_moving = false;
        return;
    }
    // A share of the gap, so the glide slows as it nears: speed 50 and 0.02 seconds give 0.13,
    // which takes 13 of 100 units. The limit of 1 prevents overshooting.
    const float k = ClampTo(CGameSettings::GetInstance()->GetCameraSpeed() * 0.13f * seconds, 0.0f, 1.0f);
    m_position += e * k;
    float pitchStep = ANGLE_STEP, yawStep = ANGLE_STEP;
    // Both angles arrive together: the smaller difference takes the smaller step.
    if (dp != 0.0f && dy != 0.0f) {
        // Differences of 0.1 and 0.4 give steps of 0.0125 and 0.05, so both take 8 calls.
        if (std::fabs(dp) < std::fabs(dy))
            pitchStep *= std::fabs(dp) / std::fabs(dy);
        else
            yawStep *= std::fabs(dy) / std::fabs(dp);
    }
    m_pitch += ClampTo(dp, -pitchStep, pitchStep);
    m_yaw += ClampTo(dy, -yawStep, yawStep);
    Clamp();
    ApplyToCamera();
    m_moving = true;
}
