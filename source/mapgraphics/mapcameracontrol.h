// CMapCameraControl: the camera over the 3D map, where it is and where it is going, kept within the map
// and between its lowest and highest height.
#pragma once

#include <cstdint>

#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/vector3.h"

class CGraphics;
class CIdler;
struct SMapCamera;

// What the per-frame movement reads of the input devices and the state's input queue this frame.
struct SMapCameraInput {
    // The cursor in client pixels.
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    // The middle button held (grab), Ctrl held (rotate).
    bool middleButton = false;
    bool control = false;
    // A wheel record was in the queue (it is consumed), and the wheel amount since the last frame
    // (positive forward).
    bool wheelQueued = false;
    int32_t wheel = 0;
    // The cursor is over a GUI element that is no unit or combat map panel: the wheel does not zoom.
    bool overGui = false;
    // Arrow keys held (the state passes them only with a queued keyboard record of empty key part).
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
};

// Steers the map camera. Callers move the target (or jump onto it); the per-frame movement glides the
// camera toward it. Positions are map units: x and z across the province bitmap, y the height. Pitch is
// the angle of the line of sight from the vertical, yaw its compass direction (0 looks toward growing z),
// always within -pi..pi.
class CMapCameraControl {
public:
    static constexpr float MIN_PITCH = 0.02f;
    static constexpr float MAX_PITCH = 1.4707963f;  // pi / 2 - 0.1
    static constexpr float LOOK_AT_HEIGHT = -100.0f;
    static constexpr int32_t LOWEST_HEIGHT = 70;
    static constexpr int32_t HIGHEST_HEIGHT = 2200;

    // Builds the camera from the device's resolution and aims at the map's default point (1024, 1200,
    // 800). Neither argument is owned; the graphics object may be null (a 4:3 screen is assumed).
    CMapCameraControl(CGraphics* graphics, CIdler* owner);

    // Aims the target at the point: pitch 0.1, yaw 0, the target set back so that the point lies in view.
    void CenterOnPoint(const CVector3& point);
    // CenterOnPoint at (x, current height, z).
    void CenterOn(float x, float z);
    // CenterOnPoint, then puts the camera on its target at once.
    void JumpTo(const CVector3& point);
    // One zoom step of the target toward (in) or away from (out) the look-at point. A step that changes
    // the target height by less than 1 is undone, so that at a height limit the view does not slide.
    void ZoomIn();
    void ZoomOut();
    // Keeps position, angles and target inside their limits and refreshes the look-at point; does
    // nothing while no map is loaded.
    void Clamp();
    // The horizontal offset from an eye to the point it looks at: (sin yaw, 0, cos yaw) x (tan(pitch) x
    // height - extra), never longer than 1000.
    static CVector3 GetViewOffset(float pitch, float yaw, float height, float extra);
    // Refreshes the look-at point from the position, pitch and yaw.
    void UpdateLookAt();
    // The per-frame movement: a grab with the middle button, rotation with Ctrl, or else wheel zoom,
    // edge scrolling (while switched on) and arrow scrolling (neither while the input is locked) and the
    // glide toward the target. The frame time is taken as at most 0.7 seconds. The settings'
    // scroll_speed, zoom_speed, camera_speed and centered_zoom_in are read each frame.
    void UpdateMapCamera(const SMapCameraInput& input, float frameSeconds);
    // The console's mouse-scroll switch, process-wide and on at start: scrolling the map with the cursor
    // at the screen's edge.
    static void SetEdgeScrollEnabled(bool enabled);
    static bool IsEdgeScrollEnabled();
    // Takes the back buffer's size when it changed (a resized window): the camera's aspect and the
    // edge-scrolling area follow it. UpdateMapCamera calls it first.
    void FollowScreenSize();
    // The point of the map plane under a screen point through the camera (false: none).
    bool ScreenToMap(int32_t x, int32_t y, CVector3& point) const;
    // The map's picking camera of a camera and its screen size: the camera's view and projection.
    static void FillMapCamera(const CCamera& camera, int32_t width, int32_t height, SMapCamera& out);
    // An angle brought into -pi..pi, however many turns it is off.
    static float WrapAngle(float angle);

    CCamera& GetCamera() { return m_camera; }
    const CVector3& GetPosition() const { return m_position; }
    void SetPosition(const CVector3& position) { m_position = position; }
    const CVector3& GetTargetPosition() const { return m_targetPosition; }
    void SetTargetPosition(const CVector3& position) { m_targetPosition = position; }
    const CVector3& GetLookAt() const { return m_lookAt; }
    float GetPitch() const { return m_pitch; }
    float GetTargetPitch() const { return m_targetPitch; }
    float GetYaw() const { return m_yaw; }
    float GetTargetYaw() const { return m_targetYaw; }
    void SetAngles(float pitch, float yaw) {
        m_pitch = pitch;
        m_yaw = yaw;
    }
    void SetTargetAngles(float pitch, float yaw) {
        m_targetPitch = pitch;
        m_targetYaw = yaw;
    }
    int32_t GetLowestHeight() const { return m_lowestHeight; }
    int32_t GetHighestHeight() const { return m_highestHeight; }
    bool IsMoving() const { return m_moving; }
    void SetMoving(bool moving) { m_moving = moving; }
    bool IsInputLocked() const { return m_inputLocked; }
    void SetInputLocked(bool locked) { m_inputLocked = locked; }
    CIdler* GetOwner() const { return m_owner; }
    // The scroll area: left, top, right, bottom (the screen).
    const int32_t* GetScrollArea() const { return m_scrollArea; }

    // Hands the camera the look-at point, the position as its eye and the up vector.
    void ApplyToCamera();

private:
    // The steps of UpdateMapCamera.
    void Grab(const SMapCameraInput& input);
    void Rotate(const SMapCameraInput& input);
    void WheelZoom(const SMapCameraInput& input, float zoomStep);
    void Glide(float seconds);

    CGraphics* m_graphics;
    CIdler* m_owner;
    CCamera m_camera;
    CVector3 m_position;
    CVector3 m_lookAt;
    CVector3 m_targetPosition;
    float m_pitch = 0.0f;
    float m_targetPitch = 0.0f;
    float m_yaw = 0.0f;
    float m_targetYaw = 0.0f;
    int32_t m_scrollArea[4] = {0, 0, 0, 0};
    int32_t m_lowestHeight = LOWEST_HEIGHT;
    int32_t m_highestHeight = HIGHEST_HEIGHT;
    bool m_moving = false;
    bool m_inputLocked = false;
    // The per-frame movement's own state: the grab (or rotation) and its anchor, the last cursor
    // position, the zoom burst's timer and target.
    bool m_grabActive = false;
    CVector3 m_grabAnchor;
    float m_lastMouse[2] = {0.0f, 0.0f};
    float m_zoomTimer = 0.0f;
    CVector3 m_zoomTarget;
};
