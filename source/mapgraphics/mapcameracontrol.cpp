// CMapCameraControl: aiming, jumping, zooming and the limits of the map camera.
#include "source/mapgraphics/mapcameracontrol.h"

#include <algorithm>
#include <cmath>

#include "brennagardlib/graphics/graphics.h"
#include "source/map/map.h"

namespace {

const float PI = 3.14159265358979f;
const float FIELD_OF_VIEW = 0.785f;
const float NEAR_PLANE = 5.0f;
const float FAR_PLANE = 4000.0f;
// The longest view offset: the look-at point stays within this many map units of the eye.
const float MAX_OFFSET = 1000.0f;

float ClampTo(float value, float low, float high) { return std::min(std::max(value, low), high); }

// Brings an angle above pi or below -pi back by one turn.
float WrapOnce(float angle) {
    if (angle > PI) return angle - 2.0f * PI;
    if (angle < -PI) return angle + 2.0f * PI;
    return angle;
}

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
    m_position = CVector3(1024.0f, 1200.0f, 800.0f);
    m_targetPosition = m_position;
    CenterOnPoint(m_position);
    m_position = m_targetPosition;
    ApplyToCamera();
    m_scrollArea[2] = width;
    m_scrollArea[3] = height;
}

CVector3 CMapCameraControl::GetViewOffset(float pitch, float yaw, float height, float extra) {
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

    m_position.x = ClampTo(m_position.x, 0.0f, width);
    m_position.z = ClampTo(m_position.z, 0.0f, height);
    const float ground = map->GetHeightAtPosition(m_position.x, m_position.z, true);
    m_position.y = ClampTo(m_position.y, std::max(static_cast<float>(m_lowestHeight), ground),
                           static_cast<float>(m_highestHeight));
    m_targetPitch = ClampTo(m_targetPitch, MIN_PITCH, MAX_PITCH);
    m_pitch = ClampTo(m_pitch, MIN_PITCH, MAX_PITCH);
    m_yaw = WrapOnce(m_yaw);
    m_targetYaw = WrapOnce(m_targetYaw);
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
    m_targetPosition = m_targetPosition - (m_lookAt - m_position) * 0.75f;
    Clamp();
    if (std::fabs(m_targetPosition.y - before.y) < 1.0f) m_targetPosition = before;
}

void CMapCameraControl::ApplyToCamera() {
    m_camera.SetTarget(m_lookAt);
    m_camera.SetEye(m_position);
    m_camera.SetUp(CVector3(0.0f, 1.0f, 0.0f));
}
