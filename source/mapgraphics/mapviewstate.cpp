// CMapViewState: input to the camera, the colouring keys and the map's frame order.
#include "source/mapgraphics/mapviewstate.h"

#include <chrono>
#include <string>

#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guielement.h"
#include "source/mapgraphics/graphicalmap.h"
#include "source/mapgraphics/maprenderer.h"

namespace {

// The frame time assumed for the first frame.
constexpr float FIRST_FRAME = 1.0f / 60.0f;

// A width of 0 or less becomes 1, since a negative number cast to uint32_t would turn into a huge
// one.
uint32_t ScreenWidth(const CGraphics& graphics) {
    int32_t width = 0, height = 0;
    graphics.GetResolution(width, height);
    return static_cast<uint32_t>(width > 0 ? width : 1);
}

uint32_t ScreenHeight(const CGraphics& graphics) {
    int32_t width = 0, height = 0;
    graphics.GetResolution(width, height);
    return static_cast<uint32_t>(height > 0 ? height : 1);
}

}  // namespace

// The view starts at the current resolution and BeginFrame resizes it each frame; the map learns
// of the camera and the view only in Init.
CMapViewState::CMapViewState(CGraphics& graphics, CGraphicalMap& map)
    : m_graphics(graphics),
      m_map(map),
      m_camera(&graphics, this),
      m_view(ScreenWidth(graphics), ScreenHeight(graphics)) {}

// The map holds pointers to m_camera and m_view, and its renderer a callback on this object, so
// they must be taken back before the members go.
CMapViewState::~CMapViewState() { Deactivate(); }

void CMapViewState::Init() {
    m_map.SetCamera(&m_camera);
    m_map.SetPickCamera(&m_view);
    m_map.GetRenderer().SetTimeSource([this] { return GetWaterTime(); });
}

void CMapViewState::Deactivate() {
    // Another state may have set its own camera since, and then its camera and time source are
    // left in place.
    if (m_map.GetCamera() == &m_camera) {
        m_map.SetCamera(nullptr);
        m_map.GetRenderer().SetTimeSource(nullptr);
    }
    if (m_map.GetPickCamera() == &m_view) m_map.SetPickCamera(nullptr);
}

float CMapViewState::GetWaterTime() const {
    return m_gameStarted && m_gameStarted() ? static_cast<float>(m_clockSeconds) : 0.0f;
}

// Key 49 gives 1, key 112 gives 10 and key 121 gives 19; key 122 is past the range and gives -1.
int32_t CMapViewState::MapModeForKey(int32_t key) {
    if (key >= KEY_DIGIT_0 && key < KEY_DIGIT_0 + 10) return key - KEY_DIGIT_0;
    if (key >= KEY_F1 && key < KEY_F1 + 10) return 10 + key - KEY_F1;
    return -1;
}

bool CMapViewState::BlocksWheelZoom(const CGuiElement* hovered) {
    if (!hovered) return false;
    const std::string& view = hovered->GetViewName();
    return view != "unit_mapicon" && view != "combat_mapicon";
}

int32_t CMapViewState::LabelModeForColoring(int32_t coloring) {
    switch (coloring) {
        case 1:
            return 0;
        case 3:
            return 1;
        case 4:
            return 2;
        case 18:
            return 3;
        default:
            return 4;
    }
}

float CMapViewState::NextFrameSeconds() {
    // A fixed time leaves m_lastFrame alone, so the first measured frame after it spans everything
    // since the last measured one.
    if (m_fixedSeconds > 0.0f) return m_fixedSeconds;
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // m_lastFrame starts at -1, which marks that there is no earlier frame to measure from.
    const float seconds = m_lastFrame < 0.0 ? FIRST_FRAME : static_cast<float>(now - m_lastFrame);
    m_lastFrame = now;
    return seconds;
}

SMapCameraInput CMapViewState::TakeInput() {
    SMapCameraInput input;
    bool readArrows = false;
    for (CInputEvent& event : m_queue) {
        if (event.IsKeyEvent()) {
            const CKeyInput& key = event.GetKeyInput();
            // A record with an empty key part asks the camera to read the held arrow keys.
            if (key.GetKey() == 0 && key.GetMessage() == 0) {
                // Only noted here; the arrow keys are polled after the loop, once however many
                // such records came.
                readArrows = true;
                event.MarkConsumed();
                continue;
            }
            if (key.GetMessage() != CKeyInput::MESSAGE_KEY_DOWN) continue;
            const int32_t mode = MapModeForKey(key.GetKey());
            if (mode < 0) continue;
            // The colouring changes first, then the label mode that goes with it: F9, key 120,
            // gives colouring 18 and label mode 3.
            m_map.RefreshProvinceColors(mode);
            m_map.SetMapMode(LabelModeForColoring(mode));
            event.MarkConsumed();
        } else if (event.GetButton() == WHEEL_BUTTON) {
            // The record only flags that a wheel step came; its size is read from the mouse below.
            input.wheelQueued = true;
            event.MarkConsumed();
        }
    }
    // Unconsumed records are dropped too, so nothing carries over to the next frame.
    m_queue.clear();
    input.overGui = m_gui && BlocksWheelZoom(m_gui->GetHoveredElement());
    if (m_mouse) {
        const CPoint position = m_mouse->GetPosition();
        input.mouseX = position.m_x;
        input.mouseY = position.m_y;
        input.middleButton = m_mouse->IsMiddleDown();
        input.wheel = m_mouse->GetWheelDelta();
    } else {
        // Without a mouse the cursor rests in the middle of the screen: no edge scrolling.
        const int32_t* area = m_camera.GetScrollArea();
        input.mouseX = (area[0] + area[2]) / 2;
        input.mouseY = (area[1] + area[3]) / 2;
    }
    if (m_keyboard) {
        input.control = m_keyboard->IsControlDown();
        if (readArrows) {
            input.left = m_keyboard->IsKeyDown(KEY_LEFT);
            input.up = m_keyboard->IsKeyDown(KEY_UP);
            input.right = m_keyboard->IsKeyDown(KEY_RIGHT);
            input.down = m_keyboard->IsKeyDown(KEY_DOWN);
        }
    }
    return input;
}

void CMapViewState::Update(bool /*executeCommands*/) {
    const float seconds = BeginFrame();
    UpdateMap(seconds);
    // Checked after the update, so the camera and the clock keep moving through frames that cannot
    // be drawn.
    if (!m_graphics.CheckDevice()) return;
    DrawMap();
    RenderOverMap();
    m_graphics.EndScene();
    OnFrameDrawn();
    m_graphics.Present();
}

float CMapViewState::BeginFrame() {
    const float seconds = NextFrameSeconds();
    m_clockSeconds += seconds;
    m_camera.UpdateMapCamera(TakeInput(), seconds);
    // The view covers the back buffer, whatever size a resize of the window gave it.
    m_view.SetSize(ScreenWidth(m_graphics), ScreenHeight(m_graphics));
    m_view.CopyCameraState(m_camera.GetCamera());
    // Works on the camera state just copied, so it must follow CopyCameraState, or the view would
    // lag a frame behind the camera control.
    m_view.GetCamera().UpdateViewProjection();
    m_view.GetCamera().UpdateFrustum();
    m_view.UpdateFrustum();
    return seconds;
}

bool CMapViewState::UpdateMap(float seconds) {
    if (!m_graphics.IsDeviceUsable()) return false;
    m_map.Update(m_view, seconds);
    return true;
}

// PrepareRender comes before BeginScene, and EndScene is left to the caller so that RenderOverMap
// can still draw into the same scene.
void CMapViewState::DrawMap() {
    m_map.PrepareRender(m_view);
    m_graphics.BeginScene(false);
    m_graphics.Clear();
    m_map.Render(m_view);
    m_map.RenderSkyAndPostEffects(m_view);
}
