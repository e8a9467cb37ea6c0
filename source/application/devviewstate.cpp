// CDevViewState: the GUI over the map view, the settings window key, province clicks and the screenshot.
#include "source/application/devviewstate.h"

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <utility>

#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/scene.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guieventqueue.h"
#include "brennagardlib/gui/reloadablegui.h"
#include "brennagardlib/platform/window.h"
#include "source/application/gamestate.h"
#include "source/application/gamestatefiles.h"
#include "source/map/map.h"

namespace {

const char* const SOURCE = "devviewstate";

// The folder of the data directory the screenshot goes to.
const char* const SHOT_FOLDER = "screenshots";

}  // namespace

const char* const CDevViewState::SETTINGS_WINDOW = "sample_settings";

CDevViewState::CDevViewState(CGraphics& graphics, CGraphicalMap& map, CGui* gui, int32_t shotFrames,
                             SResult* result)
    : CMapViewState(graphics, map),
      m_graphics(graphics),
      m_gui(gui),
      m_shotFrames(shotFrames),
      m_result(result) {
    // The water and rivers move by the view's clock once a game is loaded.
    SetGameStartedQuery([] {
        const CGameState* state = GetGameState();
        return state && state->IsGameStarted();
    });
}

void CDevViewState::Init() {
    CMapViewState::Init();
    SetGui(m_gui);
    const CMap* map = CMap::GetCurrent();
    if (!m_placed && map && map->GetBitmapWidth() > 0) {
        // The view opens over the middle of the map, at the camera's own height.
        CMapCameraControl& camera = GetCameraControl();
        camera.JumpTo(CVector3(0.5f * static_cast<float>(map->GetBitmapWidth()), camera.GetPosition().y,
                               0.5f * static_cast<float>(map->GetBitmapHeight())));
        m_placed = true;
    }
    StartPlaying();
    if (!m_gui || m_settings) return;
    m_settings = m_gui->CreateTopWindow(SETTINGS_WINDOW);
    if (!m_settings) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "No window type " << SETTINGS_WINDOW << ": F12 shows nothing." << std::endl;
        return;
    }
    m_settings->Hide();
    CreateSampleLists();
    CreateSampleWidgets();
    RegisterForReload();
}

CKeyInput CDevViewState::KeyForName(const std::string& name) const {
    // The function keys F1..F12 and single digits and letters are pressed keys (key down, the key code),
    // as the colouring keys and F12 arrive from the keyboard.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' &&
        std::isdigit(static_cast<unsigned char>(name[1]))) {
        const int32_t number = std::atoi(name.c_str() + 1);
        if (number >= 1 && number <= 12 && std::to_string(number) == name.substr(1))
            return CKeyInput(KEY_F1 + number - 1, CKeyInput::MESSAGE_KEY_DOWN);
        return CKeyInput();
    }
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return CKeyInput(std::toupper(static_cast<unsigned char>(name[0])), CKeyInput::MESSAGE_KEY_DOWN);
    // Other keys by the GUI's names (arrows, Escape, Enter...).
    return m_gui ? m_gui->KeyFromName(name) : CKeyInput();
}

bool CDevViewState::PressKey(const std::string& name) {
    const CKeyInput key = KeyForName(name);
    if (key.IsEmpty()) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Unknown key name " << name << ", not pressed." << std::endl;
        return false;
    }
    m_pending.emplace_back(key);
    return true;
}

bool CDevViewState::ToggleSettingsWindow() {
    if (!m_settings) return false;
    if (m_settings->IsShown()) {
        m_settings->Hide();
    } else {
        m_settings->Show();
    }
    return true;
}

void CDevViewState::SelectAt(int32_t x, int32_t y) {
    const CMap* map = CMap::GetCurrent();
    int32_t width = 0, height = 0;
    m_graphics.GetResolution(width, height);
    SMapCamera camera;
    CMapCameraControl::FillMapCamera(GetView().GetCamera(), width, height, camera);
    m_selectedProvince = map ? map->PickProvince(CPoint(x, y), &camera, true) : -1;
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
        << "Selected province " << m_selectedProvince << " at (" << x << ", " << y << ")." << std::endl;
}

bool CDevViewState::HandleViewKey(const CKeyInput& key) {
    // The view's own keys; the rest go to the map view.
    using Action = bool (CDevViewState::*)();
    static const std::pair<int32_t, Action> KEYS[] = {
        {KEY_F12, &CDevViewState::ToggleSettingsWindow}, {KEY_F11, &CDevViewState::ToggleSampleLists},
        {KEY_W, &CDevViewState::ToggleSampleWidgets},    {KEY_P, &CDevViewState::TogglePause},
        {KEY_A, &CDevViewState::SelectOwnArmies},        {KEY_F5, &CDevViewState::ReloadSampleInterface}};
    if (key.GetMessage() != CKeyInput::MESSAGE_KEY_DOWN) return false;
    for (const auto& entry : KEYS) {
        if (entry.first != key.GetKey()) continue;
        (this->*entry.second)();
        return true;
    }
    return false;
}

void CDevViewState::DispatchPending() {
    std::vector<CInputEvent> records;
    records.swap(m_pending);
    if (m_gui && m_mouse && m_keyboard) {
        // The GUI sees every record first: a click on the settings window stays the window's.
        CGuiEventQueue queue;
        for (const CInputEvent& record : records) queue.Push(record);
        m_gui->Update(m_mouse, m_keyboard, queue);
        records.clear();
        for (const CInputEvent& record : queue.GetRecords())
            if (!record.IsConsumed()) records.push_back(record);
    }
    for (const CInputEvent& record : records) {
        if (record.IsKeyEvent()) {
            if (HandleViewKey(record.GetKeyInput())) continue;
        } else if (record.GetKind() == CInputEvent::KIND_BUTTON_DOWN &&
                   record.GetButton() == CInputEvent::BUTTON_LEFT) {
            // A press starts a drag; its release decides between a click and a box.
            const CPoint position = m_mouse ? m_mouse->GetPosition() : CPoint();
            m_dragging = true;
            m_dragX = position.m_x;
            m_dragY = position.m_y;
            continue;
        } else if (record.GetKind() == CInputEvent::KIND_BUTTON_UP &&
                   record.GetButton() == CInputEvent::BUTTON_LEFT && m_dragging) {
            const CPoint position = m_mouse ? m_mouse->GetPosition() : CPoint(m_dragX, m_dragY);
            m_dragging = false;
            if (std::abs(position.m_x - m_dragX) < DRAG_PIXELS &&
                std::abs(position.m_y - m_dragY) < DRAG_PIXELS)
                PickAt(m_dragX, m_dragY);
            else
                SelectInBox(m_dragX, m_dragY, position.m_x, position.m_y);
            continue;
        }
        CMapViewState::QueueInputEvent(record);
    }
}

void CDevViewState::Update(bool executeCommands) {
    DispatchPending();
    PlayDay();
    FillIconFrame();
    CMapViewState::Update(executeCommands);
    ++m_frames;
    if (m_result) m_result->frames = m_frames;
    // The quit message ends the main loop after this frame; the program then shuts down in order.
    if (m_shotFrames > 0 && m_frames == m_shotFrames) platform::PostQuitMessage(0);
}

void CDevViewState::RenderOverMap() {
    RenderWidgetScene();
    if (m_gui) m_graphics.RenderGui(false);
}

void CDevViewState::OnFrameDrawn() {
    if (m_shotFrames <= 0 || m_frames + 1 != m_shotFrames) return;
    LogMapIcons();
    const std::string path = m_graphics.SaveScreenshot(SHOT_FOLDER, "devview");
    if (m_result) m_result->shotPath = path;
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
        << (path.empty() ? std::string("No screenshot was written.") : "Screenshot " + path + " written.")
        << std::endl;
}
