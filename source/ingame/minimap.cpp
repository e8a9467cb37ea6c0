// CMinimap: the view outline, its clipping to the chart, and the click that moves the camera.
#include "source/ingame/minimap.h"

#include <cmath>

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/lineobject.h"
#include "brennagardlib/graphics/vector3.h"
#include "brennagardlib/gui/icontype.h"
#include "brennagardlib/session/inputevent.h"
#include "source/mapgraphics/mapcameracontrol.h"

namespace {

// Projects what the camera sees onto the chart icon as a closed white line, and turns a left press
// on the chart into a camera move. Update compares the camera's values and the icon's place with
// the cached ones; on a difference RebuildOutline runs the screen's corners through ScreenToMap,
// MapToMinimap and ClipToMinimap. HandleInput goes the other way through MinimapToMap. The
// graphics makes and destroys the line object, so later methods check that it is still listed
// there before they touch it.
SIconPlacement PlacementOf(const CIconType& type, int32_t referenceWidth, int32_t referenceHeight) {
    SIconPlacement placement;
    placement.m_x = static_cast<float>(type.GetX());
    placement.m_y = static_cast<float>(type.GetY());
    placement.m_scale = type.GetScale();
    placement.m_rotation = type.GetRotation();
    placement.m_orientation = type.GetOrientation();
    placement.m_referenceWidth = referenceWidth;
    placement.m_referenceHeight = referenceHeight;
    return placement;
}

// One Sutherland-Hodgman pass against a line: `inside` says which side is kept, `cross` gives the
// intersection of an edge with the line.
template <class Inside, class Cross>
std::vector<SMinimapPoint> ClipAgainst(const std::vector<SMinimapPoint>& in, Inside inside, Cross cross) {
    std::vector<SMinimapPoint> out;
    if (in.empty()) return out;
    // Starting from the last vertex makes the closing edge, last to first, the first one tested,
    // so the polygon needs no repeated end point. The empty case has returned before, since back()
    // needs an element.
    SMinimapPoint previous = in.back();
    for (const SMinimapPoint& current : in) {
        const bool previousIn = inside(previous);
        const bool currentIn = inside(current);
        if (previousIn && currentIn) {
            out.push_back(current);
        } else if (previousIn) {
            // Leaving the kept side: only the crossing stays. For y >= 0 the edge from (0, 10) to
            // (0, -10) adds (0, 0); the way back in adds the crossing and then the vertex, which
            // keeps the ring in order.
            out.push_back(cross(previous, current));
        } else if (currentIn) {
            out.push_back(cross(previous, current));
            out.push_back(current);
        }
        previous = current;
    }
    return out;
}

// The point of the edge a-b at y = line (or x = line).
SMinimapPoint AtY(const SMinimapPoint& a, const SMinimapPoint& b, float line) {
    const float t = (line - a.y) / (b.y - a.y);
    return {a.x + t * (b.x - a.x), line};
}
SMinimapPoint AtX(const SMinimapPoint& a, const SMinimapPoint& b, float line) {
    const float t = (line - a.x) / (b.x - a.x);
    return {line, a.y + t * (b.y - a.y)};
}

}  // namespace

CMinimap::CMinimap(CIconType* type, CGraphics* graphics, CGui* gui, CSceneObject* parent,
                   int32_t referenceWidth, int32_t referenceHeight, CMapCameraControl* camera, float mapWidth,
                   float mapHeight, int32_t minimapWidth, int32_t minimapHeight)
    : CIcon(type, graphics, gui, type ? type->GetSprite() : std::string(), nullptr,
            type ? PlacementOf(*type, referenceWidth, referenceHeight) : SIconPlacement(), parent),
      m_graphics(graphics),
      m_camera(camera),
      m_mapWidth(mapWidth),
      m_mapHeight(mapHeight),
      m_width(minimapWidth),
      m_height(minimapHeight) {
    if (type) SetNodeTag(static_cast<uint16_t>(type->GetFrame()));
    if (m_graphics) {
        m_viewFrame = m_graphics->CreateLineObject(nullptr);
        if (m_viewFrame) {
            m_viewFrame->SetWidth(1.0f);
            m_viewFrame->SetColor(CColor(1.0f, 1.0f, 1.0f, 1.0f));
        }
    }
}

CMinimap::~CMinimap() {
    if (m_viewFrame && m_graphics && m_graphics->IsListed(m_viewFrame))
        m_graphics->DestroySpriteObject(m_viewFrame, false);
    m_viewFrame = nullptr;
}

void CMinimap::Show() {
    CIcon::Show();
    if (m_viewFrame && m_graphics && m_graphics->IsListed(m_viewFrame)) m_viewFrame->Show();
}

void CMinimap::Hide() {
    CIcon::Hide();
    if (m_viewFrame && m_graphics && m_graphics->IsListed(m_viewFrame)) m_viewFrame->Hide();
}

void CMinimap::ClearViewFrame() {
    m_outline.clear();
    // Without this an unmoved camera would match the cached values and the next Update would leave
    // the outline empty.
    m_cached = false;
    if (m_viewFrame && m_graphics && m_graphics->IsListed(m_viewFrame)) m_viewFrame->ClearPoints();
}

void CMinimap::GetScreenCorner(int32_t& x, int32_t& y) const {
    const uint32_t position = GetVisualPosition();
    x = GuiPointX(position);
    y = GuiPointY(position);
}

SMinimapPoint CMinimap::MapToMinimap(float x, float z, float mapWidth, float mapHeight, float width,
                                     float height) {
    SMinimapPoint point;
    point.x = mapWidth > 0.0f ? width * (x / mapWidth) : 0.0f;
    // z grows up the bitmap but y grows down the screen, hence the flip. On a 2000 x 1000 map and
    // a 200 x 100 minimap, (500, 250) gives x = 50 and y = 100 - 25 = 75. A map size of 0 skips
    // the division.
    point.y = mapHeight > 0.0f ? height - height * (z / mapHeight) : height;
    return point;
}

std::vector<SMinimapPoint> CMinimap::ClipToMinimap(const std::vector<SMinimapPoint>& polygon, float width,
                                                   float height) {
    // Each pass clips what the one before it left, and an emptied polygon stays empty. Crossings
    // lie on the line itself, so a cut at the right or bottom gives points at exactly width or
    // height.
    std::vector<SMinimapPoint> out = ClipAgainst(
        polygon, [height](const SMinimapPoint& p) { return p.y < height; },
        [height](const SMinimapPoint& a, const SMinimapPoint& b) { return AtY(a, b, height); });
    out = ClipAgainst(
        out, [](const SMinimapPoint& p) { return p.y >= 0.0f; },
        [](const SMinimapPoint& a, const SMinimapPoint& b) { return AtY(a, b, 0.0f); });
    out = ClipAgainst(
        out, [](const SMinimapPoint& p) { return p.x >= 0.0f; },
        [](const SMinimapPoint& a, const SMinimapPoint& b) { return AtX(a, b, 0.0f); });
    return ClipAgainst(
        out, [width](const SMinimapPoint& p) { return p.x < width; },
        [width](const SMinimapPoint& a, const SMinimapPoint& b) { return AtX(a, b, width); });
}

bool CMinimap::MinimapToMap(int32_t localX, int32_t localY, float mapWidth, float mapHeight, int32_t width,
                            int32_t height, float& x, float& z) {
    // The strict bounds also turn away every point when a size is 0, so the divisions below are
    // never by zero.
    if (localX <= 0 || localX >= width || localY <= 0 || localY >= height) return false;
    x = static_cast<float>(localX - 1) * (mapWidth / static_cast<float>(width));
    // Undoes the flip of MapToMinimap, counting pixels from 1: on a 200 x 100 minimap of a 2000 x
    // 1000 map, (51, 76) gives x = 50 x 10 = 500 and z = (100 - 75) x 10 = 250.
    z = static_cast<float>(height - (localY - 1)) * (mapHeight / static_cast<float>(height));
    return true;
}

void CMinimap::Update(CMouseDevice* input) {
    CIcon::Update(input);
    if (!m_camera) return;
    int32_t screenX = 0, screenY = 0;
    GetScreenCorner(screenX, screenY);
    const CVector3& position = m_camera->GetPosition();
    const float values[5] = {position.x, position.z, position.y, m_camera->GetPitch(), m_camera->GetYaw()};
    bool same = m_cached && screenX == m_cachedX && screenY == m_cachedY;
    for (int32_t i = 0; same && i < 5; ++i) same = values[i] == m_cameraValues[i];
    if (same) return;
    for (int32_t i = 0; i < 5; ++i) m_cameraValues[i] = values[i];
    m_cachedX = screenX;
    m_cachedY = screenY;
    m_cached = true;
    RebuildOutline(screenX, screenY);
}

void CMinimap::RebuildOutline(int32_t screenX, int32_t screenY) {
    ++m_redraws;
    m_outline.clear();
    int32_t viewWidth = 0, viewHeight = 0;
    if (m_graphics) m_graphics->GetResolution(viewWidth, viewHeight);
    // The corners run round the screen in order, so that neighbours in quad form the sides of the
    // view; another order would make the outline cross itself.
    const int32_t corners[4][2] = {
        {1, 1}, {viewWidth - 1, 1}, {viewWidth - 1, viewHeight - 1}, {1, viewHeight - 1}};
    std::vector<SMinimapPoint> quad;
    for (const auto& corner : corners) {
        CVector3 point;
        // A corner whose line of sight misses the map plane (above the horizon) adds no point.
        if (!m_camera->ScreenToMap(corner[0], corner[1], point)) continue;
        quad.push_back(MapToMinimap(point.x, point.z, m_mapWidth, m_mapHeight, static_cast<float>(m_width),
                                    static_cast<float>(m_height)));
    }
    const std::vector<SMinimapPoint> clipped =
        ClipToMinimap(quad, static_cast<float>(m_width), static_cast<float>(m_height));
    for (const SMinimapPoint& point : clipped) {
        m_outline.push_back({std::trunc(point.x + static_cast<float>(screenX)),
                             std::trunc(point.y + static_cast<float>(screenY))});
    }
    if (!m_outline.empty()) m_outline.push_back(m_outline.front());
    if (!m_viewFrame || !m_graphics || !m_graphics->IsListed(m_viewFrame)) return;
    // Over the windows made since: the outline lies on the chart.
    if (CSceneObject* root = m_graphics->GetGuiRoot()) m_graphics->AttachObject(m_viewFrame, root);
    m_viewFrame->ClearPoints();
    for (const SMinimapPoint& point : m_outline)
        m_viewFrame->AddPoint(static_cast<int32_t>(point.x), static_cast<int32_t>(point.y));
    // Updating a hidden minimap refreshes the points but must not bring the line up; Show does
    // that later.
    if (IsShown()) m_viewFrame->Show();
}

void CMinimap::HandleInput(CInputEvent& event, CMouseDevice* input) {
    if (event.IsKeyEvent() || !IsShown() || !m_camera) return;
    if (event.GetKind() != CInputEvent::KIND_BUTTON_DOWN || event.GetButton() != CInputEvent::BUTTON_LEFT)
        return;
    int32_t screenX = 0, screenY = 0;
    GetScreenCorner(screenX, screenY);
    // The record's own point, else the cursor's.
    CPoint at(event.GetX(), event.GetY());
    if (!event.HasPoint() && input) at = input->GetPosition();
    float x = 0.0f, z = 0.0f;
    // A press on the border or outside returns before MarkConsumed, so the event is left
    // unconsumed.
    if (!MinimapToMap(at.m_x - screenX, at.m_y - screenY, m_mapWidth, m_mapHeight, m_width, m_height, x, z))
        return;
    m_camera->CenterOn(x, z);
    event.MarkConsumed();
}
