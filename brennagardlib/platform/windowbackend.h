// CWindowBackend: what the window layer's shared part asks of the system that shows its windows.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/platform/window.h"

namespace platform {

// One back end of the window layer, chosen once by InitWindowSystem: SDL where a display exists
// (CWindowSdl, built only where SDL2 is found) and the headless one everywhere else (CWindowHeadless).
// The shared part keeps the window records, the message queue, the key and cursor state; a back end
// gives the records their native windows and cursors and feeds the queue from its events.
class CWindowBackend {
public:
    CWindowBackend() = default;
    CWindowBackend(const CWindowBackend&) = delete;
    CWindowBackend& operator=(const CWindowBackend&) = delete;
    virtual ~CWindowBackend();

    // Which back end this is.
    virtual EWindowBackend GetKind() const = 0;
    // Starts the back end; false when it cannot (the window layer then runs headless).
    virtual bool Start() = 0;
    // Stops what Start started.
    virtual void Stop() = 0;
    // Turns waiting events into messages; called by PeekMessage before it looks at the queue.
    virtual void PumpEvents() = 0;

    // Gives the record its native window (position and size from its outer rectangle and style); false
    // when the window cannot be made.
    virtual bool CreateNativeWindow(SWindow& window) = 0;
    virtual void DestroyNativeWindow(SWindow& window) = 0;
    virtual void ShowNativeWindow(SWindow& window, bool show) = 0;
    // Hands the record's title to the native window.
    virtual void SetNativeTitle(SWindow& window) = 0;
    // Sets the record's outer rectangle to where the native window is on the screen now.
    virtual void RefreshWindowRect(SWindow& window) = 0;
    // Moves the mouse to the screen position when it lies in a window.
    virtual void WarpMouse(int32_t x, int32_t y) = 0;

    // Gives the record its native cursor (the system arrow for the arrow record) when it has none.
    virtual void CreateNativeCursor(SCursor& cursor) = 0;
    virtual void FreeNativeCursor(SCursor& cursor) = 0;
    // Applies the cursor (null: none) and its visibility.
    virtual void ApplyCursor(SCursor* cursor, bool visible) = 0;

    // Shows a message box until it is closed (Windows-1252 texts); the caller has already written it to
    // standard error.
    virtual void ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                                uint32_t flags) = 0;
    // Sets the screen size where the back end knows it; leaves the values as given otherwise.
    virtual void GetScreenSize(int32_t& width, int32_t& height) = 0;
    // Sets the usable part of the screen where the back end knows it; leaves the rectangle otherwise.
    virtual void GetWorkArea(SRect& /*area*/) {}
    // The client size of a native window; false without one (the record's rectangle then tells).
    virtual bool GetNativeClientSize(const SWindow& /*window*/, int32_t& /*width*/, int32_t& /*height*/) {
        return false;
    }
    // Resizes the native window's client area; false without one.
    virtual bool SetNativeClientSize(SWindow& /*window*/, int32_t /*width*/, int32_t /*height*/) {
        return false;
    }
    virtual void SetNativeMinimumSize(SWindow& /*window*/, int32_t /*width*/, int32_t /*height*/) {}
    // The display adapter's description.
    virtual std::string GetAdapterDescription() const = 0;
};

}  // namespace platform
