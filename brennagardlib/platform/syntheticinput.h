// Synthetic input: mouse, key and text events put into the window system's own event queue, so that
// they reach the program through the same path as a person's input (scripted runs and tests).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The mouse buttons of PushMouseButton.
enum class EMouseButton { Left, Right, Middle };

// True when events can be queued: the SDL back end is running and the main window exists.
bool CanPushSyntheticInput();
// The cursor moves to (x, y) in the main window's client area.
bool PushMouseMotion(int32_t x, int32_t y);
// A press or release of the button at (x, y) in the main window's client area; `clicks` is the count of
// quick presses it belongs to (2 on the second press of a double click).
bool PushMouseButton(EMouseButton button, bool down, int32_t x, int32_t y, int32_t clicks = 1);
// The wheel turned by the notches (positive: away from the user) with the cursor where it stands.
bool PushMouseWheel(int32_t notches);
// Whether the key name ("F11", "Space", "Return", "Escape", "A", "Keypad +"...) names a key.
bool IsKnownKeyName(const std::string& name);
// A press or release of the named key; false for an unknown name.
bool PushKey(const std::string& name, bool down);
// Typed text (UTF-8), as the keyboard's text input delivers it.
bool PushText(const std::string& text);

}  // namespace platform
