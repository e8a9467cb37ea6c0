// The window layer's records and the hooks between its shared part and its SDL back end (for the
// window layer's own files only).
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/platform/window.h"
#include "brennagardlib/platform/windowcursor.h"

namespace platform {

// A window: its class, title, style, outer rectangle and procedure, and the back end's window.
struct SWindow {
    std::string className;
    std::string title;
    uint32_t style = 0;
    SRect rect;
    WindowProcedure procedure = nullptr;
    bool visible = false;
    // True when CW_USEDEFAULT was given for the position: the back end places the window.
    bool defaultPosition = false;
    // Set while WM_DESTROY is being handled, so that the window is destroyed once.
    bool destroying = false;
    // The SDL_Window, or null without a display.
    void* native = nullptr;
};

// A cursor: the decoded image and the back end's cursor (created on first use with a display).
struct SCursor {
    SCursorImage image;
    bool system = false;
    void* native = nullptr;
};

namespace detail {

// Shared state used by the back end.
// Queues a message at the end of the queue.
void QueueMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Sets the held state of a key (0..255).
void SetKeyState(int32_t virtualKey, bool down);
// Releases every key (focus lost).
void ClearKeyStates();
// Stores the cursor position (screen coordinates).
void StoreCursorPos(int32_t x, int32_t y);
// The window whose back-end window is this one; null for none.
WindowHandle FindByNative(void* native);
// The frame sizes that AdjustWindowRect adds for the style: left, top, right, bottom.
SRect FrameOf(uint32_t style);

// The SDL back end (windowsdl.cpp).
// True when a display looks reachable (DISPLAY or WAYLAND_DISPLAY set, BRENNAGARD_HEADLESS not set).
bool DisplayAvailable();
// Starts SDL video; false when it cannot.
bool SdlStart();
// Stops SDL.
void SdlStop();
// Creates the SDL window of the record (position and size from its outer rectangle and style).
bool SdlCreateWindow(SWindow& window);
void SdlDestroyWindow(SWindow& window);
void SdlShowWindow(SWindow& window, bool show);
void SdlSetTitle(SWindow& window);
// The outer rectangle of the window as it is on the screen now.
SRect SdlWindowRect(const SWindow& window);
// Turns every waiting SDL event into messages, key states and the cursor position.
void SdlPumpEvents();
// Moves the mouse to the screen position when it lies in a window.
void SdlWarpMouse(int32_t x, int32_t y);
// Creates the SDL cursor of the record (the system arrow for the arrow record); false on failure.
bool SdlCreateCursor(SCursor& cursor);
void SdlFreeCursor(SCursor& cursor);
// Applies the cursor (null: none) and the visibility.
void SdlApplyCursor(SCursor* cursor, bool visible);
// Shows a message box (Windows-1252 texts).
void SdlMessageBox(WindowHandle owner, const std::string& text, const std::string& caption, uint32_t flags);
// The desktop size; false when SDL cannot tell.
bool SdlDesktopSize(int32_t& width, int32_t& height);
// The current video driver's name, or empty.
std::string SdlDriverName();

}  // namespace detail
}  // namespace platform
