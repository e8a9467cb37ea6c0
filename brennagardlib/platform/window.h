// The window layer: one main window, its message queue, keyboard and cursor state, cursors and
// message boxes, on SDL2 where a display exists and on a headless queue everywhere else.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Window messages, with the numeric codes the game's window procedure expects.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
// The client area's new size: the width in the low 16 bits of lParam, the height in the high ones.
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_GETMINMAXINFO = 0x0024;
constexpr uint32_t WM_NCLBUTTONDOWN = 0x00A1;
constexpr uint32_t WM_NCLBUTTONUP = 0x00A2;
constexpr uint32_t WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr uint32_t WM_NCRBUTTONDOWN = 0x00A4;
constexpr uint32_t WM_NCRBUTTONUP = 0x00A5;
constexpr uint32_t WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr uint32_t WM_NCMBUTTONDOWN = 0x00A7;
constexpr uint32_t WM_NCMBUTTONUP = 0x00A8;
constexpr uint32_t WM_NCMBUTTONDBLCLK = 0x00A9;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;

// Window styles.
constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
// The sizing border (part of WS_OVERLAPPEDWINDOW): the user may resize the window.
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
// The default position of a new window.
constexpr int32_t CW_USEDEFAULT = static_cast<int32_t>(0x80000000);
// Show commands.
constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWDEFAULT = 10;
// Indices of GetSystemMetrics.
constexpr int32_t SM_CXSCREEN = 0;
constexpr int32_t SM_CYSCREEN = 1;
constexpr int32_t SM_CYCAPTION = 4;
constexpr int32_t SM_CXDLGFRAME = 7;
constexpr int32_t SM_CYDLGFRAME = 8;
// The Alt context bit of a key message's lParam.
constexpr intptr_t KF_ALTCONTEXT = 0x20000000;
// Virtual-key codes of the keys and buttons that the window layer and the game name ('0'..'9' and
// 'A'..'Z' are their characters; F1..F24 run from VK_F1 to VK_F24).
constexpr int32_t VK_LBUTTON = 0x01;
constexpr int32_t VK_RBUTTON = 0x02;
constexpr int32_t VK_MBUTTON = 0x04;
constexpr int32_t VK_BACK = 0x08;
constexpr int32_t VK_TAB = 0x09;
constexpr int32_t VK_RETURN = 0x0D;
constexpr int32_t VK_SHIFT = 0x10;
constexpr int32_t VK_CONTROL = 0x11;
constexpr int32_t VK_MENU = 0x12;
constexpr int32_t VK_PAUSE = 0x13;
constexpr int32_t VK_ESCAPE = 0x1B;
constexpr int32_t VK_PRIOR = 0x21;
constexpr int32_t VK_NEXT = 0x22;
constexpr int32_t VK_END = 0x23;
constexpr int32_t VK_HOME = 0x24;
constexpr int32_t VK_LEFT = 0x25;
constexpr int32_t VK_UP = 0x26;
constexpr int32_t VK_RIGHT = 0x27;
constexpr int32_t VK_DOWN = 0x28;
constexpr int32_t VK_INSERT = 0x2D;
constexpr int32_t VK_DELETE = 0x2E;
constexpr int32_t VK_F1 = 0x70;
constexpr int32_t VK_F4 = 0x73;
constexpr int32_t VK_F10 = 0x79;
constexpr int32_t VK_F24 = 0x87;
constexpr int32_t VK_LSHIFT = 0xA0;
constexpr int32_t VK_RSHIFT = 0xA1;
constexpr int32_t VK_LCONTROL = 0xA2;
constexpr int32_t VK_RCONTROL = 0xA3;
constexpr int32_t VK_LMENU = 0xA4;
constexpr int32_t VK_RMENU = 0xA5;
// Message box flags.
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_ICONEXCLAMATION = 0x30;

struct SWindow;
// A window; null for none.
using WindowHandle = SWindow*;
// The procedure that handles a window's messages and returns the message result.
using WindowProcedure = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam);

// One queued window message.
struct SMessage {
    WindowHandle window = nullptr;
    uint32_t message = WM_NULL;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

struct SRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct SPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// The record that WM_GETMINMAXINFO points to with its lParam.
struct SMinMaxInfo {
    SPoint reserved;
    SPoint maxSize;
    SPoint maxPosition;
    SPoint minTrackSize;
    SPoint maxTrackSize;
};

// Which back end runs the windows.
enum class EWindowBackend { Headless, Sdl };

// Starts the window layer. Sdl is used when asked for and a display can be opened (and the
// environment variable BRENNAGARD_HEADLESS is not set); otherwise the headless back end. Returns the
// back end in use. Calling it again returns the back end already running.
EWindowBackend InitWindowSystem(EWindowBackend preferred);
// The back end in use (Headless before InitWindowSystem).
EWindowBackend GetWindowBackend();
// Destroys every window and closes the display; the headless state is cleared (tests call it between
// cases).
void ShutdownWindowSystem();

// Creates a top-level window with a title, style, position and outer size; its procedure receives
// every message dispatched to it. CW_USEDEFAULT as x or y places it where the back end likes.
WindowHandle CreateWindow(const std::string& className, const std::string& title, uint32_t style, int32_t x,
                          int32_t y, int32_t width, int32_t height, WindowProcedure procedure);
// True when a window of this class exists in this process.
bool FindWindow(const std::string& className);
// Sends WM_DESTROY to the window's procedure and destroys it.
void DestroyWindow(WindowHandle window);
// Shows (SW_SHOWDEFAULT) or hides (SW_HIDE) the window.
void ShowWindow(WindowHandle window, int32_t command);
// Asks for the window to be drawn again; nothing to do without a display.
void UpdateWindow(WindowHandle window);
// The window's outer rectangle in screen coordinates.
SRect GetWindowRect(WindowHandle window);
// Grows a client rectangle to the outer rectangle of a window of that style (the caption and frame of
// WS_OVERLAPPEDWINDOW; nothing for WS_POPUP).
bool AdjustWindowRect(SRect& rect, uint32_t style);
// Screen and frame sizes (SM_*); 0 for an unknown index.
int32_t GetSystemMetrics(int32_t index);
// The part of the screen that windows may use (the screen less the desktop's own panels), in screen
// coordinates; the whole screen where the back end cannot tell.
SRect GetWorkArea();
// The size of the window's client area (x width, y height); a window's back buffer follows it.
SPoint GetClientSize(WindowHandle window);
// Asks for a client area of that size; the window's procedure gets WM_SIZE once it has changed.
void SetClientSize(WindowHandle window, int32_t width, int32_t height);
// The samples per pixel of the drawing surfaces of the windows made from now on (0 or 1: none). A
// window whose surface cannot have them is made without.
void SetWindowMultisampling(int32_t samples);
// The smallest client area the user may make by resizing the window.
void SetMinimumClientSize(WindowHandle window, int32_t width, int32_t height);
// Sets the window's title (Windows-1252 text).
void SetWindowText(WindowHandle window, const std::string& text);
// The back end's own window (an SDL_Window, created for OpenGL) for the drawing layer; null without a
// display or for no window.
void* GetNativeWindow(WindowHandle window);
// The first created window that still exists; null for none. Closing signals are sent to it.
WindowHandle GetMainWindow();

// Takes the next waiting message, first turning the back end's events into messages. False when none
// is waiting. Without a display, an empty queue waits up to 1 ms so that an idle loop does not spin.
bool PeekMessage(SMessage& message);
// Adds the WM_CHAR of a WM_KEYDOWN for the keys whose character the back end does not deliver as text:
// Backspace (8), Tab (9), Return (13) and Escape (27), and Control with a letter (1 to 26).
void TranslateMessage(const SMessage& message);
// Hands the message to its window's procedure and returns the result; 0 for no window.
intptr_t DispatchMessage(const SMessage& message);
// Queues a message for a window (tests feed the headless back end this way).
void PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Queues WM_QUIT with the exit code.
void PostQuitMessage(int32_t exitCode);
// True once for a SIGINT or SIGTERM that came since the last call and that no message pump has taken
// yet (without a display): for a loop that pumps no messages, such as the headless runner's days. Under
// SDL, which turns the signals into its own quit event, always false.
bool TakeCloseSignal();
// The default handling: WM_CLOSE destroys the window; WM_SYSKEYDOWN of F4 with Alt queues WM_CLOSE;
// WM_GETMINMAXINFO and every other message answer 0.
intptr_t DefWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// True while the key with this virtual-key code is held, as the back end last saw it.
bool IsAsyncKeyDown(int32_t virtualKey);
// The cursor position in screen coordinates.
SPoint GetCursorPos();
// Moves the cursor (screen coordinates).
void SetCursorPos(int32_t x, int32_t y);
// Headless back end: sets the held state of a key as the keyboard would (tests).
void SetHeadlessKeyDown(int32_t virtualKey, bool down);

struct SCursor;
// A loaded cursor; null for none.
using CursorHandle = SCursor*;
// Loads a cursor file (".cur" or animated ".ani"); null when the file is missing or not a cursor.
CursorHandle LoadCursorFromFile(const std::string& path);
// The system's arrow cursor (shared; never destroyed).
CursorHandle GetArrowCursor();
// Frees a cursor loaded from a file; the arrow and null are ignored. A freed current cursor is replaced
// by the arrow.
void DestroyCursor(CursorHandle cursor);
struct SCursorImage;
// Copies the decoded image of a loaded cursor (the arrow has none); false for none.
bool GetCursorImage(CursorHandle cursor, SCursorImage& image);
// The number of SetCursor calls since the window layer started (tests count cursor changes with it).
uint32_t GetCursorChangeCount();
// Makes the cursor the window's cursor; null hides it.
void SetCursor(CursorHandle cursor);
// The cursor last set.
CursorHandle GetCurrentCursor();
// Shows or hides the cursor; returns the display count (shown while it is 0 or more).
int32_t ShowCursor(bool show);

// Shows a message box: the caption and text go to standard error, and where a display exists a box is
// shown until it is closed.
void MessageBox(WindowHandle owner, const std::string& text, const std::string& caption, uint32_t flags);

// The display adapter as the graphics settings record it.
struct SAdapterInfo {
    std::string description;
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    // Video memory in MB.
    uint32_t videoMemoryMB = 0;
    // Pixel shader version: major in the high byte, minor in the low byte.
    uint32_t pixelShaderVersion = 0;
};
// The adapter of the display; without a display, a software adapter with 256 MB and shaders 3.0.
SAdapterInfo GetGraphicsAdapterInfo();

}  // namespace platform
