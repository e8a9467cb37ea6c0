// CMinimap: the small chart of the whole map in the main interface, with the outline of what the camera
// sees; a left click on it moves the camera there.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/gui/icon.h"

class CGraphics;
class CGui;
class CIconType;
class CLineObject;
class CMapCameraControl;
class CSceneObject;

// A point of the minimap or of the screen, in pixels (float while clipped).
struct SMinimapPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// The icon of "minimap_pic" (its chart sprite) and a line object with the camera's view outline, kept
// in screen pixels and redrawn when the camera or the minimap moves.
class CMinimap : public CIcon {
public:
    // The icon of the type under the parent node; the map's size in map pixels (the province bitmap's),
    // the minimap's in screen pixels ("minimap_size"). The camera is the map view's (not owned; null: no
    // outline and no clicks).
    CMinimap(CIconType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent, int32_t referenceWidth,
             int32_t referenceHeight, CMapCameraControl* camera, float mapWidth, float mapHeight,
             int32_t minimapWidth, int32_t minimapHeight);
    ~CMinimap() override;

    // A left button press strictly inside the minimap centres the camera on that point (consumed).
    void HandleInput(CInputEvent& event, CMouseDevice* input) override;
    // The icon's update, then the outline when the camera or the minimap's place changed.
    void Update(CMouseDevice* input) override;
    void Show() override;
    void Hide() override;
    // Empties the outline (the game is left).
    void ClearViewFrame();

    // The outline's points in screen pixels (closed: the first point again at the end).
    const std::vector<SMinimapPoint>& GetOutline() const { return m_outline; }
    const CLineObject* GetViewFrame() const { return m_viewFrame; }
    // How many times the outline was rebuilt.
    int32_t GetRedrawCount() const { return m_redraws; }

    // The minimap point of a map point (x across, z up the bitmap).
    static SMinimapPoint MapToMinimap(float x, float z, float mapWidth, float mapHeight, float width,
                                      float height);
    // The quadrilateral clipped to 0 <= y < height and 0 <= x < width (Sutherland-Hodgman, the four
    // edges in the order bottom, top, left, right).
    static std::vector<SMinimapPoint> ClipToMinimap(const std::vector<SMinimapPoint>& polygon, float width,
                                                    float height);
    // The map point (x, z) of a local minimap point; false on or outside the border.
    static bool MinimapToMap(int32_t localX, int32_t localY, float mapWidth, float mapHeight, int32_t width,
                             int32_t height, float& x, float& z);

private:
    // The minimap's top-left corner on the screen.
    void GetScreenCorner(int32_t& x, int32_t& y) const;
    void RebuildOutline(int32_t screenX, int32_t screenY);

    CGraphics* m_graphics;
    CMapCameraControl* m_camera;
    CLineObject* m_viewFrame = nullptr;
    float m_mapWidth;
    float m_mapHeight;
    int32_t m_width;
    int32_t m_height;
    bool m_cached = false;
    float m_cameraValues[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_cachedX = 0;
    int32_t m_cachedY = 0;
    std::vector<SMinimapPoint> m_outline;
    int32_t m_redraws = 0;
};
