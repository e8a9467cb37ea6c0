// CWindowSdl: SDL windows, SDL events turned into window messages with Windows virtual-key codes, colour
// cursors and message boxes.
#include "brennagardlib/platform/windowsdl.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "brennagardlib/platform/windowinternal.h"
#include "brennagardlib/platform/windowtext.h"

namespace platform {
namespace {

using detail::ClearKeyStates;
using detail::FindByNative;
using detail::FrameOf;
using detail::QueueMessage;
using detail::SetKeyState;
using detail::StoreCursorPos;

// Mouse-message key flags of wParam.
constexpr uintptr_t MK_LBUTTON = 0x01;
constexpr uintptr_t MK_RBUTTON = 0x02;
constexpr uintptr_t MK_SHIFT = 0x04;
constexpr uintptr_t MK_CONTROL = 0x08;
constexpr uintptr_t MK_MBUTTON = 0x10;
// OnWheel multiplies SDL's whole wheel steps by this, so one step up arrives as +120 and one step
// down as -120.
constexpr int32_t WHEEL_DELTA = 120;

// The virtual-key code of an SDL key, or 0 for a key the game has no code for.
int32_t VirtualKeyOf(const SDL_Keysym& key) {
    // The key's meaning in the current layout is tried first and its position on the keyboard only
    // when no case matches. SDL names letters by their lower-case character and virtual-key codes
    // use the capital, so SDLK_c gives 'A' + 2 = 0x43.
    SDL_Keycode code = key.sym;
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<int32_t>('A' + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<int32_t>('0' + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return 0x70 + static_cast<int32_t>(code - SDLK_F1);
    // A range of its own, because SDL's codes for F13 to F24 do not follow directly after F12.
    if (code >= SDLK_F13 && code <= SDLK_F24) return 0x7C + static_cast<int32_t>(code - SDLK_F13);
    // SDL orders the keypad digits 1 to 9 and then 0, so only 1 to 9 fit a range (keypad 5 gives
    // 0x61 + 4 = 0x65). Keypad 0 has its own case below.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return 0x61 + static_cast<int32_t>(code - SDLK_KP_1);
    switch (code) {
        case SDLK_BACKSPACE:
            return 0x08;
        case SDLK_TAB:
            return 0x09;
        case SDLK_RETURN:
            return 0x0D;
        // The same code as the main Return key; a receiver can tell the two apart only by the
        // scancode that OnKey puts into lParam.
        case SDLK_KP_ENTER:
            return 0x0D;
        case SDLK_PAUSE:
            return 0x13;
        case SDLK_CAPSLOCK:
            return 0x14;
        case SDLK_ESCAPE:
            return 0x1B;
        case SDLK_SPACE:
            return 0x20;
        case SDLK_PAGEUP:
            return 0x21;
        case SDLK_PAGEDOWN:
            return 0x22;
        case SDLK_END:
            return 0x23;
        case SDLK_HOME:
            return 0x24;
        case SDLK_LEFT:
            return 0x25;
        case SDLK_UP:
            return 0x26;
        case SDLK_RIGHT:
            return 0x27;
        case SDLK_DOWN:
            return 0x28;
        case SDLK_PRINTSCREEN:
            return 0x2C;
        case SDLK_INSERT:
            return 0x2D;
        case SDLK_DELETE:
            return 0x2E;
        case SDLK_LGUI:
            return 0x5B;
        case SDLK_RGUI:
            return 0x5C;
        case SDLK_APPLICATION:
            return 0x5D;
        case SDLK_KP_0:
            return 0x60;
        case SDLK_KP_MULTIPLY:
            return 0x6A;
        case SDLK_KP_PLUS:
            return 0x6B;
        case SDLK_KP_MINUS:
            return 0x6D;
        case SDLK_KP_PERIOD:
            return 0x6E;
        case SDLK_KP_DIVIDE:
            return 0x6F;
        case SDLK_NUMLOCKCLEAR:
            return 0x90;
        case SDLK_SCROLLLOCK:
            return 0x91;
        case SDLK_LSHIFT:
            return VK_LSHIFT;
        case SDLK_RSHIFT:
            return VK_RSHIFT;
        case SDLK_LCTRL:
            return VK_LCONTROL;
        case SDLK_RCTRL:
            return VK_RCONTROL;
        case SDLK_LALT:
            return VK_LMENU;
        case SDLK_RALT:
            return VK_RMENU;
        case SDLK_SEMICOLON:
            return 0xBA;
        case SDLK_EQUALS:
            return 0xBB;
        case SDLK_PLUS:
            return 0xBB;
        case SDLK_COMMA:
            return 0xBC;
        case SDLK_MINUS:
            return 0xBD;
        case SDLK_PERIOD:
            return 0xBE;
        case SDLK_SLASH:
            return 0xBF;
        case SDLK_BACKQUOTE:
            return 0xC0;
        case SDLK_LEFTBRACKET:
            return 0xDB;
        case SDLK_BACKSLASH:
            return 0xDC;
        case SDLK_RIGHTBRACKET:
            return 0xDD;
        case SDLK_QUOTE:
            return 0xDE;
        default:
            break;
    }
    // Keys of other layouts: the position on the keyboard decides.
    switch (key.scancode) {
        // For example, the ö key of a German keyboard has a key code that matches no case above,
        // but it sits at the semicolon position and so gives 0xBA.
        case SDL_SCANCODE_NONUSBACKSLASH:
            return 0xE2;
        case SDL_SCANCODE_GRAVE:
            return 0xC0;
        case SDL_SCANCODE_MINUS:
            return 0xBD;
        case SDL_SCANCODE_EQUALS:
            return 0xBB;
        case SDL_SCANCODE_LEFTBRACKET:
            return 0xDB;
        case SDL_SCANCODE_RIGHTBRACKET:
            return 0xDD;
        case SDL_SCANCODE_BACKSLASH:
            return 0xDC;
        case SDL_SCANCODE_SEMICOLON:
            return 0xBA;
        case SDL_SCANCODE_APOSTROPHE:
            return 0xDE;
        case SDL_SCANCODE_COMMA:
            return 0xBC;
        case SDL_SCANCODE_PERIOD:
            return 0xBE;
        case SDL_SCANCODE_SLASH:
            return 0xBF;
        default:
            // OnKey drops the event on 0: no key state is recorded and no message is queued.
            return 0;
    }
}

// The generic code of a side-specific modifier key (Shift, Control, Alt), or the key itself.
int32_t GenericKeyOf(int32_t virtualKey) {
    // Any other key comes back unchanged, and RecordKey relies on that to recognise keys that have
    // no left and right side.
    switch (virtualKey) {
        case VK_LSHIFT:
        case VK_RSHIFT:
            return VK_SHIFT;
        case VK_LCONTROL:
        case VK_RCONTROL:
            return VK_CONTROL;
        case VK_LMENU:
        case VK_RMENU:
            return VK_MENU;
        default:
            return virtualKey;
    }
}

// Records a key's state: side-specific modifiers keep their own state and the generic one follows both.
void RecordKey(int32_t virtualKey, bool down) {
    // The key's own state must be stored first, since the generic state below is worked out from
    // both sides.
    SetKeyState(virtualKey, down);
    int32_t generic = GenericKeyOf(virtualKey);
    if (generic == virtualKey) return;
    int32_t left = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
    // The right-hand code must be the left-hand code plus one for this to read both sides. With
    // both Shift keys held, releasing the left one clears VK_LSHIFT but leaves VK_SHIFT down,
    // because the right one still counts.
    SetKeyState(generic, IsAsyncKeyDown(left) || IsAsyncKeyDown(left + 1));
}

// An event whose window has no record goes to the main window instead. The result can still be
// null when there is no main window either.
WindowHandle WindowOfId(uint32_t id) {
    WindowHandle window = FindByNative(SDL_GetWindowFromID(id));
    return window ? window : GetMainWindow();
}

// The client origin of the window on the screen.
SPoint ClientOrigin(WindowHandle window) {
    // SDL reports the position of the client area, without title bar and borders, so no frame size
    // is subtracted here. Without a native window the point keeps its initial value.
    SPoint origin;
    if (window && window->native)
        SDL_GetWindowPosition(static_cast<SDL_Window*>(window->native), &origin.x, &origin.y);
    return origin;
}

// Packs a point into lParam with x in the low 16 bits and y in the next 16. Negative coordinates
// keep their 16-bit two's complement form, so (-5, 10) becomes 0x000AFFFB and the receiver must
// sign-extend each half. Coordinates outside the 16-bit range lose their upper bits.
intptr_t PackPoint(int32_t x, int32_t y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFF) |
                                 ((static_cast<uint32_t>(y) & 0xFFFF) << 16));
}

// Builds the wParam flags from SDL's button and modifier state at the time of the call, not from
// the event being translated. Either Shift or either Control key sets its flag.
uintptr_t MouseKeyFlags() {
    uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    SDL_Keymod modifiers = SDL_GetModState();
    uintptr_t flags = 0;
    if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    if (modifiers & KMOD_SHIFT) flags |= MK_SHIFT;
    if (modifiers & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

// Alt counts as held for system keys when Control is not also held (Control with Alt types characters on
// several layouts).
bool AltContext() {
    // OnKey and OnText share this test, so a key press that becomes a system key does not type a
    // character as well.
    SDL_Keymod modifiers = SDL_GetModState();
    return (modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_CTRL) == 0;
}

// Turns a key event into a recorded key state and one message. The state is recorded before the
// message is queued, so it is already current when the message is handled.
void OnKey(const SDL_KeyboardEvent& event) {
    int32_t virtualKey = VirtualKeyOf(event.keysym);
    if (virtualKey == 0) return;
    bool down = event.type == SDL_KEYDOWN;
    RecordKey(virtualKey, down);
    int32_t generic = GenericKeyOf(virtualKey);
    // The Alt key itself counts as a system key whatever the modifier state says, so its release
    // is still WM_SYSKEYUP when SDL no longer reports Alt as held.
    bool alt = AltContext() || generic == VK_MENU;
    // Bit 0 is a repeat count of 1 and bits 16 to 23 hold the scancode in SDL's numbering, which
    // is not the PC keyboard's. SDL_SCANCODE_A is 4, so a plain press of A gives 0x00040001.
    intptr_t lParam = 1 | (static_cast<intptr_t>(event.keysym.scancode & 0xFF) << 16);
    if (alt) lParam |= KF_ALTCONTEXT;
    // Bit 30 says that the key was already down, which lets a receiver ignore automatic repeats.
    if (down && event.repeat) lParam |= 0x40000000;
    // A release sets bit 30 (was down) and bit 31 (is going up), so letting go of A gives
    // 0xC0040001.
    if (!down) lParam |= static_cast<intptr_t>(0xC0000000u);
    // F10 is a system key even without Alt, but then the Alt context bit in lParam stays clear.
    bool system = alt || generic == VK_F10;
    uint32_t message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // The message carries the generic code, such as VK_SHIFT for either Shift key; which side was
    // pressed can be read only from the recorded key states or the scancode.
    QueueMessage(WindowOfId(event.windowID), message, static_cast<uintptr_t>(generic), lParam);
}

void OnText(const SDL_TextInputEvent& event) {
    // With Alt (and no Control) held the keys are system keys and type nothing.
    if (AltContext()) return;
    // After the conversion one byte is one character, so the loop can queue a WM_CHAR for each
    // byte.
    std::string text = Utf8To1252(event.text);
    WindowHandle window = WindowOfId(event.windowID);
    for (char c : text) {
        // Where char is signed, a letter such as é (0xE9) would be negative: it would fail the
        // test against 0x20 and widen to a huge wParam.
        uint8_t code = static_cast<uint8_t>(c);
        if (code < 0x20 || code == 0x7F) continue;
        QueueMessage(window, WM_CHAR, code, 1);
    }
}

void OnMotion(const SDL_MouseMotionEvent& event) {
    WindowHandle window = WindowOfId(event.windowID);
    SPoint origin = ClientOrigin(window);
    // The event's position is relative to the client area while the stored cursor position is in
    // screen coordinates. With the client area at (100, 50), an event at (20, 30) stores (120,
    // 80), and the message still carries (20, 30).
    StoreCursorPos(origin.x + event.x, origin.y + event.y);
    QueueMessage(window, WM_MOUSEMOVE, MouseKeyFlags(), PackPoint(event.x, event.y));
}

void OnButton(const SDL_MouseButtonEvent& event) {
    bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // A second click of a pair is a double click; a third starts over.
    bool doubleClick = down && event.clicks >= 2 && event.clicks % 2 == 0;
    uint32_t message = 0;
    int32_t virtualKey = 0;
    switch (event.button) {
        case SDL_BUTTON_LEFT:
            // The double-click message takes the place of the second press, so a double click
            // arrives as down, up, double click, up.
            message = down ? (doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
            virtualKey = VK_LBUTTON;
            break;
        case SDL_BUTTON_RIGHT:
            message = down ? (doubleClick ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
            virtualKey = VK_RBUTTON;
            break;
        case SDL_BUTTON_MIDDLE:
            message = down ? (doubleClick ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
            virtualKey = VK_MBUTTON;
            break;
        default:
            // Further buttons, such as the side buttons, leave the key states and the cursor
            // position untouched and send nothing.
            return;
    }
    SetKeyState(virtualKey, down);
    WindowHandle window = WindowOfId(event.windowID);
    SPoint origin = ClientOrigin(window);
    StoreCursorPos(origin.x + event.x, origin.y + event.y);
    QueueMessage(window, message, MouseKeyFlags(), PackPoint(event.x, event.y));
}

void OnWheel(const SDL_MouseWheelEvent& event) {
    int32_t steps = event.y;
    // With flipped ("natural") scrolling SDL reports the opposite sign; negating it gives both
    // settings the same meaning.
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
    // A purely horizontal scroll has y = 0 and sends no message.
    if (steps == 0) return;
    // Going through 16 bits keeps the sign inside the high word of wParam: one step down is -120,
    // or 0xFF88, and gives 0xFF880000 plus the key flags.
    uint32_t delta = static_cast<uint16_t>(static_cast<int16_t>(steps * WHEEL_DELTA));
    // Wheel messages carry the screen position, unlike motion and button messages, which carry the
    // client position.
    SPoint cursor = GetCursorPos();
    QueueMessage(WindowOfId(event.windowID), WM_MOUSEWHEEL,
                 (static_cast<uintptr_t>(delta) << 16) | MouseKeyFlags(), PackPoint(cursor.x, cursor.y));
}

void OnWindowEvent(const SDL_WindowEvent& event) {
    WindowHandle window = WindowOfId(event.windowID);
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // The application message comes before the window message on activation, and the order
            // is reversed when the focus is lost.
            QueueMessage(window, WM_ACTIVATEAPP, 1, 0);
            QueueMessage(window, WM_ACTIVATE, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys released while another window has the focus are never seen: release them all now.
            ClearKeyStates();
            QueueMessage(window, WM_ACTIVATE, 0, 0);
            QueueMessage(window, WM_ACTIVATEAPP, 0, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // This only asks for the close; the native window stays until DestroyNativeWindow is
            // called.
            if (window) QueueMessage(window, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The client area's new size (SDL gives it for every change, made by the user or asked for).
            if (window) QueueMessage(window, WM_SIZE, 0, PackPoint(event.data1, event.data2));
            break;
        default:
            break;
    }
}

// The outer rectangle of the window as it is on the screen now.
SRect WindowRectOf(const SWindow& window) {
    // The caller must make sure that the native window exists. SDL gives the client area and the
    // frame is added around it: a 640x480 client area at (108, 131) with a frame of 8, 31, 8, 8
    // gives the rectangle 100, 100, 756, 619.
    SDL_Window* native = static_cast<SDL_Window*>(window.native);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(native, &x, &y);
    SDL_GetWindowSize(native, &width, &height);
    SRect frame = FrameOf(window.style);
    SRect rect;
    rect.left = x - frame.left;
    rect.top = y - frame.top;
    rect.right = x + width + frame.right;
    rect.bottom = y + height + frame.bottom;
    return rect;
}

}  // namespace

CWindowSdl::~CWindowSdl() = default;

bool CWindowSdl::Start() {
    if (m_started) return true;
    // A failure leaves m_started false, so Start can be tried again and Stop does nothing.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    // Windows are made for OpenGL: the frame buffer the render device draws into has depth and stencil.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // SDL sends its text events only while text input is on, and OnText makes every WM_CHAR from
    // them.
    SDL_StartTextInput();
    m_started = true;
    return true;
}

void CWindowSdl::Stop() {
    if (!m_started) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // This ends every SDL subsystem in the process, not just video, so other users of SDL must
    // have finished by now.
    SDL_Quit();
    m_started = false;
}

bool CWindowSdl::CreateNativeWindow(SWindow& window) {
    SRect frame = FrameOf(window.style);
    int x = window.rect.left + frame.left;
    int y = window.rect.top + frame.top;
    // SDL wants the client size, so the frame is taken off the outer rectangle, the reverse of
    // WindowRectOf. A rectangle smaller than its frame would give zero or less and is raised to 1.
    int width = std::max(1, window.rect.right - window.rect.left - frame.left - frame.right);
    int height = std::max(1, window.rect.bottom - window.rect.top - frame.top - frame.bottom);
    Uint32 flags = window.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if ((window.style & WS_THICKFRAME) != 0 && (window.style & WS_POPUP) == 0) flags |= SDL_WINDOW_RESIZABLE;
    // A popup window becomes a full-screen window: its position is left to SDL and it is never
    // resizable, even with WS_THICKFRAME.
    if (window.style & WS_POPUP) {
        flags |= SDL_WINDOW_FULLSCREEN;
        x = SDL_WINDOWPOS_UNDEFINED;
        y = SDL_WINDOWPOS_UNDEFINED;
    } else if (window.defaultPosition) {
        x = SDL_WINDOWPOS_UNDEFINED;
        y = SDL_WINDOWPOS_UNDEFINED;
    }
    std::string title = Cp1252ToUtf8(window.title);
    // The multisampled surface is chosen with the window (its visual), before any context exists.
    const int32_t samples = detail::GetWindowMultisampling();
    // SDL keeps these attributes between windows, so they are also set back to 0 when no
    // multisampling is asked for. A sample count of 1 means none.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
    SDL_Window* native = SDL_CreateWindow(title.c_str(), x, y, width, height, flags | SDL_WINDOW_OPENGL);
    if (!native && samples > 1) {
        // No surface of that many samples: the window is made without.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        native = SDL_CreateWindow(title.c_str(), x, y, width, height, flags | SDL_WINDOW_OPENGL);
    }
    // Without OpenGL the window still carries input and cursors.
    if (!native) native = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (!native) return false;
    window.native = native;
    // The window system may have chosen another position or size, so the real one is read back.
    // This needs window.native to be set already.
    window.rect = WindowRectOf(window);
    return true;
}

void CWindowSdl::DestroyNativeWindow(SWindow& window) {
    if (!window.native) return;
    SDL_DestroyWindow(static_cast<SDL_Window*>(window.native));
    window.native = nullptr;
}

void CWindowSdl::ShowNativeWindow(SWindow& window, bool show) {
    SDL_Window* native = static_cast<SDL_Window*>(window.native);
    if (!native) return;
    if (show) {
        SDL_ShowWindow(native);
    } else {
        SDL_HideWindow(native);
    }
}

void CWindowSdl::SetNativeTitle(SWindow& window) {
    if (!window.native) return;
    // Titles are kept in code page 1252 and SDL expects UTF-8. The converted string lives until
    // the end of the statement, long enough for the call.
    SDL_SetWindowTitle(static_cast<SDL_Window*>(window.native), Cp1252ToUtf8(window.title).c_str());
}

void CWindowSdl::RefreshWindowRect(SWindow& window) {
    if (window.native) window.rect = WindowRectOf(window);
}

// Empties SDL's event queue without waiting and translates each event into queued messages and
// stored input state. Event types without a case are dropped.
void CWindowSdl::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                OnKey(event.key);
                break;
            case SDL_TEXTINPUT:
                OnText(event.text);
                break;
            case SDL_MOUSEMOTION:
                OnMotion(event.motion);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                OnButton(event.button);
                break;
            case SDL_MOUSEWHEEL:
                OnWheel(event.wheel);
                break;
            case SDL_WINDOWEVENT:
                OnWindowEvent(event.window);
                break;
            case SDL_QUIT: {
                // By default SDL also raises this event for SIGINT and SIGTERM, so those signals
                // ask the main window to close as well.
                WindowHandle main = GetMainWindow();
                if (main) {
                    QueueMessage(main, WM_CLOSE, 0, 0);
                } else {
                    PostQuitMessage(0);
                }
                break;
            }
            default:
                break;
        }
    }
}

void CWindowSdl::WarpMouse(int32_t x, int32_t y) {
    WindowHandle main = GetMainWindow();
    if (!main || !main->native) return;
    SPoint origin = ClientOrigin(main);
    // SDL wants a position inside the window, so the screen position is converted back: with the
    // client area at (100, 50), a target of (120, 80) becomes (20, 30).
    SDL_WarpMouseInWindow(static_cast<SDL_Window*>(main->native), x - origin.x, y - origin.y);
}

void CWindowSdl::CreateNativeCursor(SCursor& cursor) {
    if (cursor.native) return;
    if (cursor.system) {
        // A null result is not reported; ApplyCursor then shows SDL's default cursor.
        cursor.native = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        return;
    }
    // A display that cannot show colour cursors keeps its own cursor in their place.
    const SCursorImage& image = cursor.image;
    // SDL reads width times height pixels straight from the vector, so an empty image or a pixel
    // count that does not match must stop here.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
        return;
    }
    // The surface uses the image's pixels without copying them, so they must outlive it; freeing
    // the surface leaves them alone. The row length is in bytes, 4 per pixel. ARGB8888 describes
    // whole 32-bit values, so it matches 0xAARRGGBB in either byte order.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    cursor.native = SDL_CreateColorCursor(surface, image.hotspotX, image.hotspotY);
    SDL_FreeSurface(surface);
}

void CWindowSdl::FreeNativeCursor(SCursor& cursor) {
    if (cursor.native) SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor.native));
    // Clearing the pointer prevents a second free and lets CreateNativeCursor build the cursor
    // again.
    cursor.native = nullptr;
}

void CWindowSdl::ApplyCursor(SCursor* cursor, bool visible) {
    // Nothing is created here: a cursor whose native one was not made, or could not be, shows
    // SDL's default. A null cursor hides the pointer even when visible is true.
    if (cursor)
        SDL_SetCursor(cursor->native ? static_cast<SDL_Cursor*>(cursor->native) : SDL_GetDefaultCursor());
    SDL_ShowCursor(visible && cursor ? SDL_ENABLE : SDL_DISABLE);
}

void CWindowSdl::ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                                uint32_t flags) {
    // The mask picks out the icon bits of the flags. The other bits, such as the choice of
    // buttons, have no effect, as SDL's simple box has a single button.
    Uint32 kind = (flags & 0xF0) == MB_ICONEXCLAMATION ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    SDL_Window* parent = owner ? static_cast<SDL_Window*>(owner->native) : nullptr;
    SDL_ShowSimpleMessageBox(kind, Cp1252ToUtf8(caption).c_str(), Cp1252ToUtf8(text).c_str(), parent);
}

void CWindowSdl::GetScreenSize(int32_t& width, int32_t& height) {
    SDL_DisplayMode mode;
    // On failure the caller's values stay as they were, so they serve as the default.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return;
    width = mode.w;
    height = mode.h;
}

void CWindowSdl::GetWorkArea(SRect& area) {
    SDL_Rect bounds;
    // The usable bounds leave out areas such as a taskbar. A failed or empty answer keeps the
    // caller's rectangle.
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return;
    area.left = bounds.x;
    area.top = bounds.y;
    area.right = bounds.x + bounds.w;
    area.bottom = bounds.y + bounds.h;
}

bool CWindowSdl::GetNativeClientSize(const SWindow& window, int32_t& width, int32_t& height) {
    SDL_Window* native = static_cast<SDL_Window*>(window.native);
    if (!native) return false;
    int w = 0, h = 0;
    // This is the client area alone, whereas window.rect includes the frame.
    SDL_GetWindowSize(native, &w, &h);
    width = w;
    height = h;
    return true;
}

bool CWindowSdl::SetNativeClientSize(SWindow& window, int32_t width, int32_t height) {
    SDL_Window* native = static_cast<SDL_Window*>(window.native);
    if (!native) return false;
    SDL_SetWindowSize(native, width, height);
    // The rectangle is read back because the window system may not grant the size asked for. SDL
    // also reports the change as an event, which becomes WM_SIZE in a later PumpEvents.
    window.rect = WindowRectOf(window);
    return true;
}

void CWindowSdl::SetNativeMinimumSize(SWindow& window, int32_t width, int32_t height) {
    if (SDL_Window* native = static_cast<SDL_Window*>(window.native))
        SDL_SetWindowMinimumSize(native, width, height);
}

std::string CWindowSdl::GetAdapterDescription() const {
    // The driver name is null until video has been started; with the X11 driver the text is
    // "OpenGL display adapter (x11)".
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && *driver ? "OpenGL display adapter (" + std::string(driver) + ")"
                             : "OpenGL display adapter";
}

}  // namespace platform
