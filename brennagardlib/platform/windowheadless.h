// CWindowHeadless: the window layer's back end without a display.
#pragma once

#include <signal.h>

#include "brennagardlib/platform/windowbackend.h"

namespace platform {

// Windows are records only, the queue is fed by PostMessage (tests feed input this way), and SIGINT or
// SIGTERM becomes WM_CLOSE to the main window (WM_QUIT without one). An idle loop waits up to 1 ms for a
// message instead of spinning.
class CWindowHeadless : public CWindowBackend {
public:
    ~CWindowHeadless() override;

    EWindowBackend GetKind() const override { return EWindowBackend::Headless; }
    // Installs the SIGINT and SIGTERM handlers; true.
    bool Start() override;
    // Restores the earlier handlers and forgets a pending signal.
    void Stop() override;
    // A pending close signal becomes its message; an empty queue waits up to 1 ms.
    void PumpEvents() override;

    // Native windows and cursors: none.
    bool CreateNativeWindow(SWindow&) override { return true; }
    void DestroyNativeWindow(SWindow&) override {}
    void ShowNativeWindow(SWindow&, bool) override {}
    void SetNativeTitle(SWindow&) override {}
    void RefreshWindowRect(SWindow&) override {}
    void WarpMouse(int32_t, int32_t) override {}
    void CreateNativeCursor(SCursor&) override {}
    void FreeNativeCursor(SCursor&) override {}
    void ApplyCursor(SCursor*, bool) override {}
    // Nothing is shown: standard error has the text.
    void ShowMessageBox(WindowHandle, const std::string&, const std::string&, uint32_t) override {}
    // The values stay as given (the headless screen).
    void GetScreenSize(int32_t&, int32_t&) override {}
    std::string GetAdapterDescription() const override { return "Software adapter"; }

private:
    bool m_signalsInstalled = false;
    struct sigaction m_oldInt;
    struct sigaction m_oldTerm;
};

}  // namespace platform
