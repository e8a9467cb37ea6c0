// CBaseApplication: main window, window procedure, interface-state switching and the main loop.
#include "brennagardlib/session/baseapplication.h"

#include <algorithm>
#include <cstdlib>

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/musicplayer.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/platform/affinity.h"
#include "brennagardlib/platform/clock.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/session/idler.h"
#include "brennagardlib/session/inputevent.h"

namespace {

const char* const SOURCE = "baseapplication";

// The one application object, set when its main window is created.
CBaseApplication* g_application = nullptr;

// Window messages of the key records.
constexpr int32_t KEY_DOWN = static_cast<int32_t>(platform::WM_KEYDOWN);
constexpr int32_t KEY_CHAR = static_cast<int32_t>(platform::WM_CHAR);
constexpr int32_t KEY_SYSDOWN = static_cast<int32_t>(platform::WM_SYSKEYDOWN);

}  // namespace

CBaseApplication* GetApplication() { return g_application; }

CBaseApplication::CBaseApplication(CSystem* system, CGameSettings* settings, const std::string& name,
                                   const std::string& version)
    : m_versionChecksum(version),
      m_productChecksum(version),
      m_idler(new CNullIdler),
      m_name(name),
      m_system(system),
      m_mouse(new CNullMouse),
      m_keyboard(new CNullKeyboard),
      m_settings(settings) {
    CreateMainWindow();
}

CBaseApplication::~CBaseApplication() {
    // The window's last messages must not reach an object that is going away.
    if (g_application == this) g_application = nullptr;
    if (m_window) platform::DestroyWindow(m_window);
    // The states go before the devices they were given.
    m_pendingIdler.reset();
    m_idler.reset();
    m_mouse.reset();
    m_keyboard.reset();
}

void CBaseApplication::ReadField(CParser& parser, int keyId) {
    static constexpr SRecordField FIELDS[] = {RecordField<&CBaseApplication::m_name>(TOKEN_NAME)};
    if (!ReadRecordField(parser, keyId, *this, RecordTable(FIELDS)))
        CDefinitionReader::ReadField(parser, keyId);
}

void CBaseApplication::PostRead() { CreateMainWindow(); }

void CBaseApplication::CreateMainWindow() {
    if (m_window) {
        // A window made again (after reading the application from data) replaces the earlier one; its
        // destruction is no request to quit, so it does not reach the window procedure.
        g_application = nullptr;
        platform::WindowHandle old = m_window;
        m_window = nullptr;
        platform::DestroyWindow(old);
    }
    // Set before the window exists, so that its first messages reach this object. A second instance of
    // the program starts normally.
    g_application = this;
    int32_t width = 1024;
    int32_t height = 768;
    const CGraphicsSettings& graphics = m_settings->GetGraphicsSettings();
    graphics.GetResolution(width, height);
    // The device draws with the level the settings chose (and the adapter offers).
    platform::SetWindowMultisampling(graphics.GetMultisampling());
    if (!graphics.IsFullScreen()) {
        // A window larger than the desktop would hide its lower part (and the buttons there): it is made
        // to fit the work area. The back buffer follows the client area the window gets.
        platform::SRect frame;
        platform::AdjustWindowRect(frame, platform::WS_OVERLAPPEDWINDOW);
        platform::SRect rect = FitClientToWorkArea(width, height, platform::GetWorkArea(), frame);
        platform::AdjustWindowRect(rect, platform::WS_OVERLAPPEDWINDOW);
        m_window = platform::CreateWindow(m_name, m_name, platform::WS_OVERLAPPEDWINDOW, rect.left, rect.top,
                                          rect.right - rect.left, rect.bottom - rect.top, &MainWindowProc);
        platform::SetMinimumClientSize(m_window, CGraphicsSettings::MIN_WIDTH, CGraphicsSettings::MIN_HEIGHT);
    } else {
        m_window = platform::CreateWindow(m_name, m_name, platform::WS_POPUP | platform::WS_VISIBLE | 0x8,
                                          platform::CW_USEDEFAULT, platform::CW_USEDEFAULT, width, height,
                                          &MainWindowProc);
    }
    platform::ShowCursor(false);
}

platform::SRect CBaseApplication::FitClientToWorkArea(int32_t width, int32_t height,
                                                      const platform::SRect& work,
                                                      const platform::SRect& frame) {
    // The frame's sides as AdjustWindowRect gives them for an empty rectangle (left and top negative).
    const int32_t frameWidth = frame.right - frame.left;
    const int32_t frameHeight = frame.bottom - frame.top;
    platform::SRect client;
    client.left = 30;
    client.top = 30;
    const bool fitsAt30 = 30 + frame.left >= work.left && 30 + frame.top >= work.top &&
                          30 + width + frame.right <= work.right && 30 + height + frame.bottom <= work.bottom;
    if (!fitsAt30) {
        client.left = work.left - frame.left;
        client.top = work.top - frame.top;
        width = std::max(CGraphicsSettings::MIN_WIDTH, std::min(width, work.right - work.left - frameWidth));
        height =
            std::max(CGraphicsSettings::MIN_HEIGHT, std::min(height, work.bottom - work.top - frameHeight));
    }
    client.right = client.left + width;
    client.bottom = client.top + height;
    return client;
}

void CBaseApplication::OnClientResized(int32_t width, int32_t height) { m_mouse->SetBounds(width, height); }

void CBaseApplication::Init() {
    platform::ShowWindow(m_window, platform::SW_SHOWDEFAULT);
    platform::UpdateWindow(m_window);

    CKeyboardDevice* keyboard = m_system->CreateKeyboard();
    if (keyboard) m_keyboard.reset(keyboard);
    const CGraphicsSettings& graphics = m_settings->GetGraphicsSettings();
    CMouseDevice* mouse = m_system->CreateMouse(m_window, graphics.IsFullScreen() ? 1 : 0);
    if (mouse) m_mouse.reset(mouse);
    int32_t width = 1024;
    int32_t height = 768;
    graphics.GetResolution(width, height);
    // A window has the size it could be given on this desktop.
    const platform::SPoint client = platform::GetClientSize(m_window);
    if (!graphics.IsFullScreen() && client.x > 0 && client.y > 0) {
        width = client.x;
        height = client.y;
    }
    m_mouse->SetPosition(0, 0);
    m_mouse->SetBounds(width, height);

    m_productChecksum.SetName("wyl3 1.0");
    m_productChecksum.SetExecutable(668);
    m_productChecksum.SetData(667);
}

void CBaseApplication::OnStart() {}

const CChecksum& CBaseApplication::GetChecksum() const { return m_productChecksum; }

int32_t CBaseApplication::ChooseAffinityBit(uint64_t mask) {
    int32_t count = 0;
    for (int32_t bit = 0; bit < 32; ++bit) {
        if (mask & (uint64_t(1) << bit)) ++count;
    }
    if (count <= 1) return -1;
    const int32_t wanted = count / 2 + 1 < count ? count / 2 + 1 : count;
    int32_t seen = 0;
    for (int32_t bit = 0; bit < 32; ++bit) {
        if (!(mask & (uint64_t(1) << bit))) continue;
        if (++seen == wanted) return bit;
    }
    return -1;
}

int32_t CBaseApplication::ComputeMouseSpeed(float mouseSpeed) {
    return static_cast<int32_t>(static_cast<double>(mouseSpeed) * 0.01 * 4.0 + 1.0);
}

void CBaseApplication::PinMainThread() {
    const int32_t bit = ChooseAffinityBit(platform::GetProcessAffinityMask());
    if (bit >= 0) platform::SetCurrentThreadAffinityMask(uint64_t(1) << bit);
}

int CBaseApplication::Run() {
    platform::UpdateWindow(m_window);
    PinMainThread();
    OnStart();
    m_lastMessage = platform::SMessage();
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Entering the main loop." << std::endl;
    while (!m_quit && RunFrame(true)) {
    }
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Leaving the main loop." << std::endl;
    return 0;
}

bool CBaseApplication::RunFrame(bool full) {
    if (full) {
        // Yield while the device is usable or absent; retry a lost device ten times a second.
        platform::Sleep(IsGraphicsDeviceUsable() ? 0 : 100);
    }

    const bool outermost = m_frameDepth == 0;
    if (outermost && m_frameHook) m_frameHook(false);
    platform::SMessage message;
    while (platform::PeekMessage(message)) {
        m_lastMessage = message;
        if (message.message == platform::WM_QUIT) {
            m_quit = true;
            return false;
        }
        platform::TranslateMessage(message);
        platform::DispatchMessage(message);
    }
    // The last size of the frame's messages is the one the frame draws at.
    if (m_resizePending && outermost) {
        m_resizePending = false;
        OnClientResized(m_resizeWidth, m_resizeHeight);
    }

    PushVolumes();
    UpdateSound(m_system ? m_system->GetTime() : 0.0);
    if (m_settings) m_mouse->SetSpeed(ComputeMouseSpeed(m_settings->GetMouseSpeed()));

    ++m_frameDepth;
    if (m_idler) m_idler->Update(full);
    --m_frameDepth;
    if (outermost && m_frameHook) m_frameHook(true);

    // A frame entered from inside the state's Update leaves the switch to the frame that called it: the
    // state whose Update is still running must not be deleted under it.
    if (m_switchRequested && m_frameDepth == 0) SwitchIdler();
    return true;
}

void CBaseApplication::PushVolumes() {
    if (!m_settings) return;
    const float master = static_cast<float>(static_cast<double>(m_settings->GetMasterVolume()) * 0.01);
    const float effects = static_cast<float>(static_cast<double>(m_settings->GetSoundFxVolume()) * 0.01 *
                                             static_cast<double>(master));
    const float music = static_cast<float>(static_cast<double>(m_settings->GetMusicVolume()) * 0.01 *
                                           static_cast<double>(master));
    if (effects != m_lastEffectsVolume) PushEffectsVolume(effects);
    if (music != m_lastMusicVolume) PushMusicVolume(music);
    m_lastEffectsVolume = effects;
    m_lastMusicVolume = music;
}

void CBaseApplication::SwitchIdler() {
    if (m_idler) m_idler->Deactivate();
    // The old state is deleted here unless the request restarts it.
    if (!m_pendingIsCurrent) m_idler = std::move(m_pendingIdler);
    m_pendingIdler.reset();
    m_pendingIsCurrent = false;
    m_switchRequested = false;
    if (m_idler) {
        m_idler->SetInputDevices(m_mouse.get(), m_keyboard.get());
        m_idler->Init();
    }
}

void CBaseApplication::SetNextIdler(CIdler* idler) {
    m_switchRequested = true;
    if (idler == m_idler.get()) {
        // The current state again: a different pending one is deleted, the current one kept.
        m_pendingIdler.reset();
        m_pendingIsCurrent = true;
    } else {
        // A new state replaces (and deletes) a different pending one; the same one again is kept.
        if (idler != m_pendingIdler.get()) m_pendingIdler.reset(idler);
        m_pendingIsCurrent = false;
    }
}

bool CBaseApplication::IsGraphicsDeviceUsable() const { return true; }

void CBaseApplication::PushEffectsVolume(float volume) { CSoundSystem::GetInstance()->SetVolume(volume); }

void CBaseApplication::PushMusicVolume(float volume) { CMusicPlayer::GetInstance()->SetVolumeLinear(volume); }

void CBaseApplication::UpdateSound(double time) { CSoundSystem::GetInstance()->Update(time); }

intptr_t CBaseApplication::MainWindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                                          intptr_t lParam) {
    if (!g_application) return platform::DefWindowProc(window, message, wParam, lParam);
    return g_application->WindowProc(window, message, wParam, lParam);
}

void CBaseApplication::QueueInputEvent(const CInputEvent& event) {
    if (m_idler) m_idler->QueueInputEvent(event);
}

bool CBaseApplication::RouteToInputHook(uint32_t, uintptr_t, intptr_t) { return false; }

intptr_t CBaseApplication::WindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                                      intptr_t lParam) {
    if (RouteToInputHook(message, wParam, lParam)) return 0;
    switch (message) {
        case platform::WM_DESTROY:
            // The handle is gone once the window is destroyed.
            if (window == m_window) m_window = nullptr;
            platform::PostQuitMessage(0);
            return 0;
        case platform::WM_ACTIVATE:
            if (wParam == 0) {
                m_active = false;
            } else if (wParam == 1 || wParam == 2) {
                m_active = true;
            }
            return platform::DefWindowProc(window, message, wParam, lParam);
        case platform::WM_ACTIVATEAPP:
        case platform::WM_SETCURSOR:
            m_mouse->SetCursor(m_mouse->GetCursor());
            return 0;
        case platform::WM_SIZE: {
            const int32_t width = static_cast<int32_t>(lParam & 0xFFFF);
            const int32_t height = static_cast<int32_t>((lParam >> 16) & 0xFFFF);
            // A minimised window has no client area to draw into: the last size stays.
            if (window == m_window && width > 0 && height > 0) {
                m_resizePending = true;
                m_resizeWidth = width;
                m_resizeHeight = height;
            }
            return 0;
        }
        case platform::WM_GETMINMAXINFO:
            if (!lParam) return platform::DefWindowProc(window, message, wParam, lParam);
            OnGetMinMaxInfo(lParam);
            return 0;
        case platform::WM_KEYDOWN:
            return OnKeyDown(wParam, lParam);
        case platform::WM_CHAR:
            return OnChar(wParam, lParam);
        case platform::WM_SYSKEYDOWN:
            return OnSysKeyDown(window, message, wParam, lParam);
        case platform::WM_MOUSEMOVE:
            // The mouse device reads the motion itself at its update.
            return 0;
        case platform::WM_LBUTTONDOWN:
        case platform::WM_NCLBUTTONDOWN:
            // A press on the caption goes to the default handling, so that the window can be dragged.
            if (wParam == 2) return platform::DefWindowProc(window, message, wParam, lParam);
            return OnMouseButton(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_LEFT, message, wParam,
                                 lParam);
        case platform::WM_LBUTTONUP:
        case platform::WM_NCLBUTTONUP:
            return OnMouseButton(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_LEFT, message, wParam,
                                 lParam);
        case platform::WM_LBUTTONDBLCLK:
        case platform::WM_NCLBUTTONDBLCLK:
            return OnMouseButton(CInputEvent::KIND_DOUBLE_CLICK, CInputEvent::BUTTON_LEFT, message, wParam,
                                 lParam);
        case platform::WM_RBUTTONDOWN:
        case platform::WM_NCRBUTTONDOWN:
            return OnMouseButton(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_RIGHT, message, wParam,
                                 lParam);
        case platform::WM_RBUTTONUP:
        case platform::WM_NCRBUTTONUP:
            return OnMouseButton(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_RIGHT, message, wParam,
                                 lParam);
        case platform::WM_RBUTTONDBLCLK:
        case platform::WM_NCRBUTTONDBLCLK:
            return OnMouseButton(CInputEvent::KIND_DOUBLE_CLICK, CInputEvent::BUTTON_RIGHT, message, wParam,
                                 lParam);
        case platform::WM_MBUTTONDOWN:
        case platform::WM_NCMBUTTONDOWN:
            return OnMouseButton(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_MIDDLE, message, wParam,
                                 lParam);
        case platform::WM_MBUTTONUP:
        case platform::WM_NCMBUTTONUP:
            return OnMouseButton(CInputEvent::KIND_BUTTON_UP, CInputEvent::BUTTON_MIDDLE, message, wParam,
                                 lParam);
        case platform::WM_MBUTTONDBLCLK:
        case platform::WM_NCMBUTTONDBLCLK:
            return OnMouseButton(CInputEvent::KIND_DOUBLE_CLICK, CInputEvent::BUTTON_MIDDLE, message, wParam,
                                 lParam);
        case platform::WM_MOUSEWHEEL:
            return OnMouseButton(CInputEvent::KIND_BUTTON_DOWN, CInputEvent::BUTTON_WHEEL, message, wParam,
                                 lParam);
        default:
            return platform::DefWindowProc(window, message, wParam, lParam);
    }
}

intptr_t CBaseApplication::OnMouseButton(int32_t kind, int32_t button, uint32_t message, uintptr_t wParam,
                                         intptr_t lParam) {
    m_mouse->OnWindowMessage(message, wParam, lParam);
    // A press or release in the client area carries its own point (the unsigned low and high words):
    // the click is where it happened, wherever the cursor went before the frame handles it.
    const bool client = message >= platform::WM_LBUTTONDOWN && message <= platform::WM_MBUTTONDBLCLK;
    if (client) {
        QueueInputEvent(CInputEvent(m_mouse.get(), kind, button, static_cast<int32_t>(lParam & 0xFFFF),
                                    static_cast<int32_t>((lParam >> 16) & 0xFFFF)));
    } else {
        QueueInputEvent(CInputEvent(m_mouse.get(), kind, button));
    }
    return 0;
}

intptr_t CBaseApplication::OnKeyDown(uintptr_t wParam, intptr_t lParam) {
    const CKeyInput input(static_cast<int32_t>(wParam), KEY_DOWN);
    // Ordinary keys reach the state as the characters they type; with Control held every key-down goes
    // through, for the shortcuts.
    if (input.IsEditingKey() || m_keyboard->IsControlDown()) {
        QueueInputEvent(CInputEvent(input));
        m_keyboard->OnWindowMessage(KEY_DOWN, wParam, lParam);
    }
    return 0;
}

intptr_t CBaseApplication::OnChar(uintptr_t wParam, intptr_t lParam) {
    if (m_keyboard->IsControlDown()) return 0;
    const CKeyInput input(static_cast<int32_t>(wParam), KEY_CHAR);
    // Tab reaches the state as its key-down record only.
    if (!input.IsEditingKey()) {
        QueueInputEvent(CInputEvent(input));
        m_keyboard->OnWindowMessage(KEY_CHAR, wParam, lParam);
    }
    return 0;
}

intptr_t CBaseApplication::OnSysKeyDown(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                                        intptr_t lParam) {
    const bool alt = (lParam & platform::KF_ALTCONTEXT) != 0;
    if (wParam == platform::VK_F10 || (wParam == platform::VK_RETURN && alt)) {
        QueueInputEvent(CInputEvent(CKeyInput(static_cast<int32_t>(wParam), KEY_SYSDOWN)));
        m_keyboard->OnWindowMessage(KEY_SYSDOWN, wParam, lParam);
        return 0;
    }
    // Alt+F4 and the other system keys take the usual way (Alt+F4 closes the window).
    return platform::DefWindowProc(window, message, wParam, lParam);
}

void CBaseApplication::OnGetMinMaxInfo(intptr_t lParam) {
    // The window may be resized (the interface follows the new size), but not below the smallest size
    // the game takes; the largest size is left to the system.
    const CGraphicsSettings& graphics = m_settings->GetGraphicsSettings();
    platform::SRect rect;
    rect.right = CGraphicsSettings::MIN_WIDTH;
    rect.bottom = CGraphicsSettings::MIN_HEIGHT;
    const uint32_t style =
        graphics.IsFullScreen() ? platform::WS_POPUP | platform::WS_VISIBLE : platform::WS_OVERLAPPEDWINDOW;
    platform::AdjustWindowRect(rect, style);
    platform::SMinMaxInfo* info = reinterpret_cast<platform::SMinMaxInfo*>(lParam);
    info->minTrackSize.x = rect.right - rect.left;
    info->minTrackSize.y = rect.bottom - rect.top;
}
