// The window layer's records and the shared state its back ends use (for the window layer's own files
// only).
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
    // The back end's window (an SDL_Window), or null without a display.
    void* native = nullptr;
};

// A cursor: the decoded image and the back end's cursor (created on first use with a display).
struct SCursor {
    SCursorImage image;
    bool system = false;
    void* native = nullptr;
};

namespace detail {

// The shared state the back ends use.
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
// Waits up to the time for a message when the queue is empty; true when one is waiting.
bool WaitForMessage(int32_t milliseconds);
// The samples per pixel asked for by SetWindowMultisampling (0: none).
int32_t GetWindowMultisampling();

}  // namespace detail
}  // namespace platform
