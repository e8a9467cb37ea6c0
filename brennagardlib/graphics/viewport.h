// CViewport: a screen rectangle with its own camera, the scenes drawn through it and its frustum planes.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/graphics/camera.h"
#include "brennagardlib/graphics/plane.h"
#include "brennagardlib/platform/rendertypes.h"

class CScene;

// One on-screen 3D view. The graphics object owns a default one for the whole back buffer; the interface
// states make others and add the scenes they show through them. The viewport owns its camera, not its
// scenes. Its six frustum planes (near, far, left, right, top, bottom) follow the camera only when
// UpdateFrustum is called after the camera moved.
class CViewport {
public:
    enum EPlane : int32_t { PLANE_NEAR, PLANE_FAR, PLANE_LEFT, PLANE_RIGHT, PLANE_TOP, PLANE_BOTTOM };

    // The whole of a width x height area, pickable, with a perspective camera (field of view pi/4, aspect
    // 1, near 0.1, far 1000).
    CViewport(uint32_t width, uint32_t height);
    // A rectangle from packed values (x or width in the low 16 bits, y or height in the high), a camera
    // built from the projection arguments that looks from the eye at the target with the up vector.
    CViewport(uint32_t packedPosition, uint32_t packedSize, const CVector3& eye, const CVector3& target,
              const CVector3& up, int32_t orthographic, float p1, float p2, float zNear, float zFar,
              bool pickable);
    CViewport(const CViewport&) = delete;
    CViewport& operator=(const CViewport&) = delete;

    // The planes from the inverse of the camera's view x projection: the corners of the clip box taken
    // back to world space.
    void UpdateFrustum();
    void AddScene(CScene* scene) { m_scenes.push_back(scene); }
    int32_t IsOrthographic() const { return m_orthographic; }
    // Takes over the other camera's state.
    void CopyCameraState(const CCamera& camera) { m_camera.CopyFrom(camera); }

    // Whether the screen point lies in the rectangle, right and bottom borders included.
    bool ContainsPoint(float x, float y) const;

    const platform::SRenderViewport& GetRect() const { return m_rect; }
    // A new size of the rectangle (its corner stays).
    void SetSize(uint32_t width, uint32_t height) {
        m_rect.width = width;
        m_rect.height = height;
    }
    CCamera& GetCamera() { return m_camera; }
    const CCamera& GetCamera() const { return m_camera; }
    bool IsPickable() const { return m_pickable; }
    void SetPickable(bool pickable) { m_pickable = pickable; }
    const std::vector<CScene*>& GetScenes() const { return m_scenes; }
    const CPlane& GetFrustumPlane(int32_t index) const { return m_planes[index]; }

private:
    platform::SRenderViewport m_rect;
    bool m_pickable = true;
    CCamera m_camera;
    int32_t m_orthographic = 0;
    std::vector<CScene*> m_scenes;
    CPlane m_planes[6];
};
