// The window of the OpenGL tests that run on a virtual display (xvfb-run): opened over SDL, closed with the
// window system when the test ends. Without a display such a test skips; under the xvfb-run test
// (BRENNAGARD_REQUIRE_GL set) it fails instead.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "brennagardlib/platform/window.h"

// Skips the test, or fails it when a display is required, for the reason.
#define GL_TEST_SKIP_OR_FAIL(reason)                       \
    do {                                                   \
        if (CGlTestWindow::Required()) FAIL() << (reason); \
        GTEST_SKIP() << (reason);                          \
    } while (0)

class CGlTestWindow {
public:
    CGlTestWindow() = default;
    CGlTestWindow(const CGlTestWindow&) = delete;
    CGlTestWindow& operator=(const CGlTestWindow&) = delete;
    ~CGlTestWindow() {
        if (m_window != nullptr) platform::DestroyWindow(m_window);
        if (m_open) platform::ShutdownWindowSystem();
    }

    // Opens a shown window whose client area is width x height; empty when it is open, else why not.
    std::string Open(const char* className, const char* title, int width, int height) {
        using namespace platform;
        if (!std::getenv("DISPLAY")) return "no display (the xvfb-run test runs this)";
        // A virtual display now and then refuses the connection of a process that has just closed its
        // previous one ("x11 not available"): try again a few times before giving up.
        m_open = true;
        bool started = false;
        for (int attempt = 0; attempt < 10 && !started; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ShutdownWindowSystem();
            started = InitWindowSystem(EWindowBackend::Sdl) == EWindowBackend::Sdl;
        }
        if (!started) return "SDL cannot open the display";
        SRect rect{0, 0, width, height};
        AdjustWindowRect(rect, WS_OVERLAPPEDWINDOW);
        m_window = CreateWindow(className, title, WS_OVERLAPPEDWINDOW, 0, 0, rect.right - rect.left,
                                rect.bottom - rect.top, &Procedure);
        if (m_window == nullptr) return "no window";
        ShowWindow(m_window, SW_SHOWDEFAULT);
        return "";
    }
    platform::WindowHandle Get() const { return m_window; }
    static bool Required() { return std::getenv("BRENNAGARD_REQUIRE_GL") != nullptr; }

private:
    static intptr_t Procedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                              intptr_t lParam) {
        return platform::DefWindowProc(window, message, wParam, lParam);
    }

    platform::WindowHandle m_window = nullptr;
    bool m_open = false;
};
