// CWindowSdl: the window layer's back end on SDL2 (built only where SDL2 is found).
#pragma once

#include "brennagardlib/platform/windowbackend.h"

namespace platform {

// SDL windows (made for OpenGL where it can), SDL events turned into window messages with Windows
// virtual-key codes, colour cursors and message boxes. SDL turns SIGINT and SIGTERM into its quit event,
// which becomes WM_CLOSE.
class CWindowSdl : public CWindowBackend {
public:
    ~CWindowSdl() override;

    EWindowBackend GetKind() const override { return EWindowBackend::Sdl; }
    // Starts SDL video and text input; false when SDL cannot.
    bool Start() override;
    // Stops SDL.
    void Stop() override;
    // Turns every waiting SDL event into messages, key states and the cursor position.
    void PumpEvents() override;

    bool CreateNativeWindow(SWindow& window) override;
    void DestroyNativeWindow(SWindow& window) override;
    void ShowNativeWindow(SWindow& window, bool show) override;
    void SetNativeTitle(SWindow& window) override;
    void RefreshWindowRect(SWindow& window) override;
    void WarpMouse(int32_t x, int32_t y) override;
    void CreateNativeCursor(SCursor& cursor) override;
    void FreeNativeCursor(SCursor& cursor) override;
    void ApplyCursor(SCursor* cursor, bool visible) override;
    void ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                        uint32_t flags) override;
    // The desktop size where SDL can tell it.
    void GetScreenSize(int32_t& width, int32_t& height) override;
    // The first display's usable bounds.
    void GetWorkArea(SRect& area) override;
    bool GetNativeClientSize(const SWindow& window, int32_t& width, int32_t& height) override;
    bool SetNativeClientSize(SWindow& window, int32_t width, int32_t height) override;
    void SetNativeMinimumSize(SWindow& window, int32_t width, int32_t height) override;
    // "OpenGL display adapter", with the video driver's name where SDL has one.
    std::string GetAdapterDescription() const override;

private:
    bool m_started = false;
};

}  // namespace platform
