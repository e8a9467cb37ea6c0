// CWindowHeadless: the close signals and the idle wait of the window layer without a display.
#include "brennagardlib/platform/windowheadless.h"

#include <atomic>

#include "brennagardlib/platform/windowinternal.h"

namespace platform {
namespace {

// How long an idle loop waits for a message, in milliseconds.
constexpr int32_t IDLE_WAIT = 1;

// Set by the SIGINT/SIGTERM handler; PumpEvents turns it into WM_CLOSE.
std::atomic<int> g_closeSignal(0);

extern "C" void OnCloseSignal(int) { g_closeSignal.store(1); }

// A pending close signal becomes WM_CLOSE to the main window, or WM_QUIT when no window exists.
void PostCloseSignal() {
    if (!g_closeSignal.exchange(0)) return;
    WindowHandle main = GetMainWindow();
    if (main) {
        PostMessage(main, WM_CLOSE, 0, 0);
    } else {
        PostQuitMessage(0);
    }
}

}  // namespace

CWindowHeadless::~CWindowHeadless() = default;

bool CWindowHeadless::Start() {
    if (m_signalsInstalled) return true;
    struct sigaction action;
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, &m_oldInt);
    sigaction(SIGTERM, &action, &m_oldTerm);
    m_signalsInstalled = true;
    return true;
}

void CWindowHeadless::Stop() {
    if (m_signalsInstalled) {
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
        m_signalsInstalled = false;
    }
    g_closeSignal = 0;
}

void CWindowHeadless::PumpEvents() {
    PostCloseSignal();
    // An idle loop waits a little for a message from another thread or a signal.
    if (!detail::WaitForMessage(IDLE_WAIT)) PostCloseSignal();
}

bool TakeCloseSignal() { return g_closeSignal.exchange(0) != 0; }

}  // namespace platform
