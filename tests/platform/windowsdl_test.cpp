// The window layer on SDL, run on SDL's display-less "dummy" video driver: windows, the message queue and
// SIGTERM turned into WM_CLOSE by SDL's quit event.
#include "brennagardlib/platform/window.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace platform;

// Every message Procedure receives, in order of arrival. The test clears the list before
// CreateWindow, so its front and back are the first and last message of the test's own window.
std::vector<uint32_t> g_messages;

intptr_t Procedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    g_messages.push_back(message);
    // The WM_QUIT posted here is what sets quit in the test's second loop; without it that loop
    // would run through all 1000 passes and the test would fail.
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProc(window, message, wParam, lParam);
}

// Sets an environment variable for the test's lifetime.
class CEnvironment {
public:
    CEnvironment(const char* name, const char* value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        // The old value is copied because a later setenv may invalidate the pointer getenv
        // returned.
        if (old) m_old = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~CEnvironment() {
        if (m_had) {
            setenv(m_name.c_str(), m_old.c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    std::string m_old;
    // Tells an unset variable from one set to empty text: m_old is empty in both cases, but only
    // the unset one may be removed again by the destructor.
    bool m_had = false;
};

TEST(WindowSdlTest, DummyDisplayRunsWindowsAndTurnsSigtermIntoClose) {
    // SDL reads this variable when its video part starts, so it has to be set before
    // InitWindowSystem. The destructors restore all three variables on a skip or a failed ASSERT
    // too.
    CEnvironment driver("SDL_VIDEODRIVER", "dummy");
    CEnvironment display("DISPLAY", ":dummy");
    CEnvironment headless("BRENNAGARD_HEADLESS", nullptr);
    ShutdownWindowSystem();
    if (InitWindowSystem(EWindowBackend::Sdl) != EWindowBackend::Sdl) {
        ShutdownWindowSystem();
        GTEST_SKIP() << "SDL has no dummy video driver here";
    }
    g_messages.clear();
    SRect rect{30, 30, 30 + 640, 30 + 480};
    AdjustWindowRect(rect, WS_OVERLAPPEDWINDOW);
    WindowHandle window = CreateWindow("SdlTest", "Title \xE9", WS_OVERLAPPEDWINDOW, rect.left, rect.top,
                                       rect.right - rect.left, rect.bottom - rect.top, Procedure);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(GetNativeWindow(window), nullptr);
    SRect outer = GetWindowRect(window);
    EXPECT_EQ(outer.right - outer.left, rect.right - rect.left);
    EXPECT_EQ(outer.bottom - outer.top, rect.bottom - rect.top);
    ShowWindow(window, SW_SHOWDEFAULT);
    SetWindowText(window, "Other title");

    // Posted messages pass through the same queue as SDL's events.
    PostMessage(window, WM_KEYDOWN, 65, 1);
    SMessage message;
    bool seenKey = false;
    // The pass limit turns a lost message into a failed expectation instead of an endless loop.
    for (int i = 0; i < 100 && !seenKey; ++i) {
        while (PeekMessage(message)) {
            if (message.message == WM_KEYDOWN) seenKey = true;
            DispatchMessage(message);
        }
    }
    EXPECT_TRUE(seenKey);

    std::raise(SIGTERM);
    bool quit = false;
    for (int i = 0; i < 1000 && !quit; ++i) {
        while (PeekMessage(message)) {
            if (message.message == WM_QUIT) quit = true;
            TranslateMessage(message);
            DispatchMessage(message);
        }
    }
    EXPECT_TRUE(quit);
    EXPECT_FALSE(FindWindow("SdlTest"));
    // Guards the size() - 2 index below. Procedure records a message before passing it to
    // DefWindowProc, so WM_CLOSE stands ahead of the WM_DESTROY that follows from it.
    ASSERT_GE(g_messages.size(), 3u);
    EXPECT_EQ(g_messages.front(), WM_CREATE);
    EXPECT_EQ(g_messages[g_messages.size() - 2], WM_CLOSE);
    EXPECT_EQ(g_messages.back(), WM_DESTROY);
    ShutdownWindowSystem();
    EXPECT_EQ(GetWindowBackend(), EWindowBackend::Headless);
}

}  // namespace
