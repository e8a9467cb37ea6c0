// The window of a test that draws on OpenGL on the display in DISPLAY (a virtual one under xvfb-run).
#pragma once

#include <cstdlib>
#include <string>

#include "brennagardlib/platform/window.h"

namespace glwindow {

inline intptr_t Procedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                          intptr_t lParam) {
    return platform::DefWindowProc(window, message, wParam, lParam);
}

// True under the xvfb-run tests (BRENNAGARD_REQUIRE_GL set): a display or device that is missing there is
// a failure, elsewhere a reason to skip.
inline bool IsRequired() { return std::getenv("BRENNAGARD_REQUIRE_GL") != nullptr; }

// A shown SDL window whose client area is width x height; null with the reason when there is no display
// or SDL cannot open it.
inline platform::WindowHandle Open(const char* name, int width, int height, std::string& reason) {
    using namespace platform;
    if (!std::getenv("DISPLAY")) {
        reason = "no display (the xvfb-run test runs this)";
        return nullptr;
    }
    ShutdownWindowSystem();
    if (InitWindowSystem(EWindowBackend::Sdl) != EWindowBackend::Sdl) {
        ShutdownWindowSystem();
        reason = "SDL cannot open the display";
        return nullptr;
    }
    SRect rect{0, 0, width, height};
    AdjustWindowRect(rect, WS_OVERLAPPEDWINDOW);
    WindowHandle window = CreateWindow(name, name, WS_OVERLAPPEDWINDOW, 0, 0, rect.right - rect.left,
                                       rect.bottom - rect.top, Procedure);
    if (window == nullptr) {
        reason = "no window";
        return nullptr;
    }
    ShowWindow(window, SW_SHOWDEFAULT);
    return window;
}

}  // namespace glwindow
