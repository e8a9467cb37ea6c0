// The display window of the benchmarks' OpenGL halves (Mesa's software renderer under xvfb-run).
#pragma once

#include <cstdlib>

#include "brennagardlib/platform/window.h"

namespace benchwindow {

inline intptr_t Procedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                          intptr_t lParam) {
    return platform::DefWindowProc(window, message, wParam, lParam);
}

// One shown window of the client size for the whole program, opened on the first call; null (and the
// OpenGL half skipped) without a display.
inline platform::WindowHandle Open(const char* name, int width, int height) {
    using namespace platform;
    static WindowHandle window = nullptr;
    static bool tried = false;
    if (tried) return window;
    tried = true;
    if (std::getenv("DISPLAY") == nullptr) return nullptr;
    if (InitWindowSystem(EWindowBackend::Sdl) != EWindowBackend::Sdl) return nullptr;
    SRect rect{0, 0, width, height};
    AdjustWindowRect(rect, WS_OVERLAPPEDWINDOW);
    window = CreateWindow(name, name, WS_OVERLAPPEDWINDOW, 0, 0, rect.right - rect.left,
                          rect.bottom - rect.top, Procedure);
    if (window != nullptr) ShowWindow(window, SW_SHOWDEFAULT);
    return window;
}

}  // namespace benchwindow
