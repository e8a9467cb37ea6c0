// Synthetic input through SDL's event queue; without SDL nothing can be queued.
#include "brennagardlib/platform/syntheticinput.h"

#include "brennagardlib/platform/window.h"
#include "brennagardlib/platform/windowinternal.h"

#ifdef BRENNAGARD_WITH_SDL2
#include <SDL.h>

#include <cstring>
#endif

namespace platform {

#ifdef BRENNAGARD_WITH_SDL2

namespace {

// Builds SDL events by hand and pushes them into SDL's queue, addressed to the main window. Each
// push function first looks up that window's native handle and returns false when there is none,
// which covers the headless back end and the time before a window exists or while the last one is
// being destroyed. It then zeroes an event, fills in the fields that matter and queues it. Nothing
// is handled during the call: the events wait until the program pumps SDL's queue. Without SDL
// every function returns false.
SDL_Window* MainNativeWindow() {
    if (GetWindowBackend() != EWindowBackend::Sdl) return nullptr;
    WindowHandle main = GetMainWindow();
    return main ? static_cast<SDL_Window*>(main->native) : nullptr;
}

// SDL_PushEvent returns 1 when the event was queued, 0 when an event filter dropped it and a
// negative value on error, so both of the latter count as failure.
bool Push(SDL_Event& event) { return SDL_PushEvent(&event) == 1; }

}  // namespace

bool CanPushSyntheticInput() { return MainNativeWindow() != nullptr; }

bool PushMouseMotion(int32_t x, int32_t y) {
    SDL_Window* window = MainNativeWindow();
    if (!window) return false;
    SDL_Event event;
    // SDL_Event is a union; clearing all of it leaves the fields not set below, such as the
    // relative motion and the button state, at zero instead of stack contents.
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(window);
    event.motion.x = x;
    event.motion.y = y;
    return Push(event);
}

bool PushMouseButton(EMouseButton button, bool down, int32_t x, int32_t y, int32_t clicks) {
    SDL_Window* window = MainNativeWindow();
    if (!window) return false;
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(window);
    event.button.button = button == EMouseButton::Left    ? SDL_BUTTON_LEFT
                          : button == EMouseButton::Right ? SDL_BUTTON_RIGHT
                                                          : SDL_BUTTON_MIDDLE;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // SDL keeps the click count in eight bits, so it is clamped before the cast: 0 becomes 1 and
    // 300 becomes 255, where a bare cast would give 44.
    event.button.clicks = static_cast<uint8_t>(clicks < 1 ? 1 : clicks > 255 ? 255 : clicks);
    event.button.x = x;
    event.button.y = y;
    return Push(event);
}

bool PushMouseWheel(int32_t notches) {
    SDL_Window* window = MainNativeWindow();
    // Zero notches is refused, since such an event would report no movement.
    if (!window || notches == 0) return false;
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = SDL_GetWindowID(window);
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return Push(event);
}

bool IsKnownKeyName(const std::string& name) {
    return !name.empty() && SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN;
}

bool PushKey(const std::string& name, bool down) {
    SDL_Window* window = MainNativeWindow();
    if (!window || !IsKnownKeyName(name)) return false;
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(window);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
    // The scancode is derived from the key code through the current keyboard layout, so both
    // fields describe the same key. The modifier field stays zero even if a modifier was pushed
    // before.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    return Push(event);
}

// Empty text queues nothing and returns true. When a push fails part way, the pieces already
// queued stay there, so false does not mean that no text arrives.
bool PushText(const std::string& text) {
    SDL_Window* window = MainNativeWindow();
    if (!window) return false;
    // One event holds a short piece of text; longer text goes in pieces, cut between characters.
    const size_t limit = sizeof(SDL_TextInputEvent::text) - 1;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start + limit < text.size() ? start + limit : text.size();
        // A UTF-8 continuation byte has the form 10xxxxxx, so the cut moves back until the next
        // piece begins with a lead byte. With 31 usable bytes and three-byte characters, byte 31
        // lies inside the character at 30 to 32, so the cut moves to 30. Stopping at start + 1
        // makes each round advance even on malformed text.
        while (end > start + 1 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        SDL_Event event;
        std::memset(&event, 0, sizeof(event));
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(window);
        // No terminator is copied: a piece is at most one byte shorter than the field, and the
        // cleared event supplies the zero.
        std::memcpy(event.text.text, text.data() + start, end - start);
        if (!Push(event)) return false;
        start = end;
    }
    return true;
}

#else

bool CanPushSyntheticInput() { return false; }
bool PushMouseMotion(int32_t, int32_t) { return false; }
bool PushMouseButton(EMouseButton, bool, int32_t, int32_t, int32_t) { return false; }
bool PushMouseWheel(int32_t) { return false; }
bool IsKnownKeyName(const std::string&) { return false; }
bool PushKey(const std::string&, bool) { return false; }
bool PushText(const std::string&) { return false; }

#endif

}  // namespace platform
