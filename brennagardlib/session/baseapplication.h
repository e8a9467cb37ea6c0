// CBaseApplication: the engine's application object: the main window, the input devices, the interface
// states and the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "brennagardlib/core/checksum.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/script/persistent.h"

class CGameSettings;
class CIdler;
class CInputEvent;
class CKeyboardDevice;
class CMouseDevice;
class COverlayConsole;
class CSystem;

// The one application object of the process. It owns the main window, the keyboard and mouse devices and
// the current and pending interface states; its main loop pumps the window messages, pushes the volumes,
// sets the mouse speed and runs one frame of the current interface state per pass. The game's
// application derives from it and adds the game's objects and the loading sequence.
class CBaseApplication : public CDefinitionReader {
public:
    // Names both checksums with the version text, installs the state that does nothing and placeholder
    // devices, stores the services and the settings (neither owned), and creates the main window.
    CBaseApplication(CSystem* system, CGameSettings* settings, const std::string& name,
                     const std::string& version);
    // Deletes the states, the devices and the main window.
    ~CBaseApplication() override;
    CBaseApplication(const CBaseApplication&) = delete;
    CBaseApplication& operator=(const CBaseApplication&) = delete;

    // Key `name`: the application name; other keys as the base.
    void ReadField(CParser& parser, int keyId) override;
    // Creates the main window.
    void PostRead() override;

    // Shows the main window, creates the real keyboard and mouse devices for it, gives the mouse its
    // origin and the screen size, and names the product checksum.
    virtual void Init();
    // Called by Run before its loop; nothing here.
    virtual void OnStart();
    // The checksum machines compare: the product checksum here.
    virtual const CChecksum& GetChecksum() const;

    // The main loop: pins the main thread and runs frames until the quit message; returns the exit code 0,
    // so that the caller shuts the program down in order (the application, the world, the databases, the
    // logs) instead of leaving the process with everything still standing.
    int Run();
    // One pass of the loop. full false neither sleeps nor lets the state execute commands (a long piece of
    // work inside a frame keeps the window alive this way). Answers false when the quit message was read
    // (the quit flag is then set and the rest of the pass skipped).
    bool RunFrame(bool full);
    // Requests that the state becomes current at the end of the current frame; takes ownership. A different
    // state that was pending is deleted.
    void SetNextIdler(CIdler* idler);
    // Called in every outermost frame of the loop: with false before the window messages are read, with
    // true after the current state's Update (before a requested switch). Scripted input and start-up
    // timings watch the loop through it; empty by default.
    void SetFrameHook(std::function<void(bool afterUpdate)> hook) { m_frameHook = std::move(hook); }
    // The main window's message procedure.
    intptr_t WindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    // The window class procedure: hands every message to the one application object.
    static intptr_t MainWindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                                   intptr_t lParam);

    // The processor the main thread is pinned to for an affinity mask: with c > 1 allowed processors the
    // n-th allowed one, n = min(c, c / 2 + 1), counted among bits 0..31; -1 (not pinned) otherwise.
    static int32_t ChooseAffinityBit(uint64_t mask);
    // The mouse speed handed to the device each frame for the mouse_speed setting (percent).
    static int32_t ComputeMouseSpeed(float mouseSpeed);
    // The client rectangle of a window of the wanted client size with that frame (what AdjustWindowRect
    // adds) on that work area: at (30, 30) when the whole window fits there, else moved to the work
    // area's corner and, where it is still too large, made smaller so that the whole window shows, but
    // not below the smallest size the game takes (1024 x 600).
    static platform::SRect FitClientToWorkArea(int32_t width, int32_t height, const platform::SRect& work,
                                               const platform::SRect& frame);

    // The settings given at construction (not owned).
    CGameSettings* GetSettings() const { return m_settings; }
    CSystem* GetSystem() const { return m_system; }
    platform::WindowHandle GetWindow() const { return m_window; }
    CMouseDevice* GetMouse() const { return m_mouse.get(); }
    CKeyboardDevice* GetKeyboard() const { return m_keyboard.get(); }
    // The optional overlay console; none is created at start-up.
    COverlayConsole* GetOverlayConsole() const { return m_overlayConsole; }
    CIdler* GetCurrentIdler() const { return m_idler.get(); }
    CIdler* GetPendingIdler() const { return m_pendingIsCurrent ? m_idler.get() : m_pendingIdler.get(); }
    bool IsSwitchRequested() const { return m_switchRequested; }
    // True once the quit message was read.
    bool IsQuitting() const { return m_quit; }
    // False while the main window is inactive.
    bool IsWindowActive() const { return m_active; }
    const std::string& GetName() const { return m_name; }
    CChecksum& GetVersionChecksum() { return m_versionChecksum; }
    const CChecksum& GetProductChecksum() const { return m_productChecksum; }

protected:
    // Creates the main window of the configured resolution: windowed at (30, 30) of the client area as far
    // as the desktop's work area holds it (see FitClientToWorkArea), resizeable, or a visible pop-up in
    // full screen; hides the cursor until Init.
    void CreateMainWindow();
    // The main window's client area has a new size (a resize, once per frame before the state's update):
    // the mouse's range follows it; the game's application resizes its drawing and interface.
    virtual void OnClientResized(int32_t width, int32_t height);
    // False while the graphics device is lost; the loop then sleeps 100 ms a pass. Without a graphics
    // object there is no device to lose.
    virtual bool IsGraphicsDeviceUsable() const;
    // Offered every window message first: true when it took the message (an installed input hook whose
    // target is active); the base takes none.
    virtual bool RouteToInputHook(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Hands the effects volume (0..1) to the sound system.
    virtual void PushEffectsVolume(float volume);
    // Hands the music volume (0..1) to the music player.
    virtual void PushMusicVolume(float volume);
    // Advances the sound system to the time.
    virtual void UpdateSound(double time);

    CChecksum m_versionChecksum;
    CChecksum m_productChecksum;
    COverlayConsole* m_overlayConsole = nullptr;
    std::unique_ptr<CIdler> m_idler;
    bool m_switchRequested = false;
    std::string m_name;
    platform::WindowHandle m_window = nullptr;
    CSystem* m_system = nullptr;
    // The state a switch makes current; when the request named the current state itself, this is empty
    // and m_pendingIsCurrent is set (the state is restarted, not deleted).
    std::unique_ptr<CIdler> m_pendingIdler;
    bool m_pendingIsCurrent = false;
    std::unique_ptr<CMouseDevice> m_mouse;
    std::unique_ptr<CKeyboardDevice> m_keyboard;
    CGameSettings* m_settings = nullptr;
    bool m_quit = false;
    bool m_active = true;
    platform::SMessage m_lastMessage;

private:
    // Pushes the volumes that changed since the last push.
    void PushVolumes();
    // Carries out a requested switch of the interface state.
    void SwitchIdler();
    // Pins the main thread as ChooseAffinityBit says.
    void PinMainThread();
    // Queues the record to the current state.
    void QueueInputEvent(const CInputEvent& event);
    intptr_t OnKeyDown(uintptr_t wParam, intptr_t lParam);
    intptr_t OnChar(uintptr_t wParam, intptr_t lParam);
    intptr_t OnSysKeyDown(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    intptr_t OnMouseButton(int32_t kind, int32_t button, uint32_t message, uintptr_t wParam, intptr_t lParam);
    void OnGetMinMaxInfo(intptr_t lParam);

    // The volumes last pushed; -1 so that the first frame pushes.
    float m_lastEffectsVolume = -1.0f;
    float m_lastMusicVolume = -1.0f;
    // Frames running now: a frame entered from inside a state's Update is nested.
    int32_t m_frameDepth = 0;
    // The client size of the last WM_SIZE not yet handed to OnClientResized.
    bool m_resizePending = false;
    int32_t m_resizeWidth = 0;
    int32_t m_resizeHeight = 0;
    std::function<void(bool)> m_frameHook;
};

// The one application object; null before its main window is created.
CBaseApplication* GetApplication();
