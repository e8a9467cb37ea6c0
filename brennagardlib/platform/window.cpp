// The window layer's shared part: window records, the message queue, key and cursor state, cursors and
// message boxes, on the back end chosen when the layer starts (windowbackend.h).
#include "brennagardlib/platform/window.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/platform/windowbackend.h"
#include "brennagardlib/platform/windowheadless.h"
#include "brennagardlib/platform/windowinternal.h"
#ifdef BRENNAGARD_WITH_SDL2
#include "brennagardlib/platform/windowsdl.h"
#endif

namespace platform {
namespace {

// Imitates the Win32 window calls on top of an exchangeable back end. Window and cursor records,
// the message queue, key states and the cursor position live in one shared state, and the back end
// does the native work. PeekMessage lets the back end pump its events, then takes the oldest
// message; the program passes it to TranslateMessage and DispatchMessage, which calls the window's
// procedure. Messages may be queued from any thread, but the window and cursor lists have no lock
// and belong to one thread. InitWindowSystem picks the back end and ShutdownWindowSystem returns
// to the headless one.
constexpr uint32_t WS_CAPTION = 0x00C00000;
// Fixed frame sizes: a caption bar and a frame of 4 pixels, which puts the client origin where the mouse
// expects it (4 pixels right, caption plus frame down).
constexpr int32_t CAPTION_HEIGHT = 23;
constexpr int32_t FRAME_WIDTH = 4;
constexpr int32_t FRAME_HEIGHT = 4;
// The screen without a display.
constexpr int32_t HEADLESS_SCREEN_WIDTH = 1920;
constexpr int32_t HEADLESS_SCREEN_HEIGHT = 1080;
// Cursor files are small; anything larger is refused unread.
constexpr std::streamoff MAX_CURSOR_FILE = 16 * 1024 * 1024;

struct SState {
    bool initialized = false;
    // Headless until InitWindowSystem chooses; never null.
    std::unique_ptr<CWindowBackend> backend = std::make_unique<CWindowHeadless>();
    // Windows in order of creation; the first is the main window.
    std::vector<SWindow*> windows;
    // Guards the queue alone. It is not recursive, so it must be released before calling a window
    // procedure or the back end, which may post messages.
    std::mutex queueMutex;
    std::condition_variable queueCondition;
    std::deque<SMessage> queue;
    // Indexed by virtual key code, 0 to 255. Atomic, like the cursor position, so these can be
    // read without the queue's lock.
    std::atomic<bool> keys[256];
    std::atomic<int32_t> cursorX{0};
    std::atomic<int32_t> cursorY{0};
    // A counter, not a flag: the cursor shows while it is 0 or more, so two calls hiding it need
    // two calls showing it.
    int32_t showCount = 0;
    SCursor* current = nullptr;
    uint32_t cursorChanges = 0;
    // Cursors loaded from files. The arrow is not in this list, which is why DestroyCursor and
    // GetCursorImage refuse it.
    std::vector<SCursor*> cursors;
    SCursor arrow;

    SState() {
        for (std::atomic<bool>& key : keys) key = false;
        arrow.system = true;
    }
};

SState& State() {
    static SState* state = new SState;  // Never destroyed: messages may be posted during exit.
    return *state;
}

CWindowBackend& Backend() { return *State().backend; }

// True when a display looks reachable (DISPLAY or WAYLAND_DISPLAY set, BRENNAGARD_HEADLESS not set).
bool DisplayAvailable() {
    if (std::getenv("BRENNAGARD_HEADLESS")) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The back end of a display, not started; null where none is built in.
std::unique_ptr<CWindowBackend> MakeDisplayBackend() {
#ifdef BRENNAGARD_WITH_SDL2
    return std::make_unique<CWindowSdl>();
#else
    return nullptr;
#endif
}

// Looks the pointer up in the list without dereferencing it, so a handle to a window already
// deleted can be tested. The public functions check this before they touch a record.
bool IsLive(WindowHandle window) {
    if (!window) return false;
    const std::vector<SWindow*>& windows = State().windows;
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data) {
    std::ifstream file(DiscPath(path), std::ios::binary);
    if (!file) return false;
    file.seekg(0, std::ios::end);
    std::streamoff size = file.tellg();
    // An empty file is refused here, and so is a failed tellg, which returns -1.
    if (size <= 0 || size > MAX_CURSOR_FILE) return false;
    file.seekg(0, std::ios::beg);
    data.resize(static_cast<size_t>(size));
    file.read(reinterpret_cast<char*>(data.data()), size);
    return static_cast<std::streamoff>(file.gcount()) == size;
}

void ApplyCursor() {
    SState& state = State();
    // This runs for a cursor that may already have its native part from loading, so
    // CreateNativeCursor must accept repeated calls for the same record. It also restores a cursor
    // whose native part was freed by a shutdown.
    if (state.current) Backend().CreateNativeCursor(*state.current);
    Backend().ApplyCursor(state.current, state.showCount >= 0);
}

}  // namespace

namespace detail {

void QueueMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    SState& state = State();
    {
        // The block ends before the notify, so a woken thread does not run straight into a lock
        // still held.
        std::lock_guard<std::mutex> lock(state.queueMutex);
        SMessage entry;
        entry.window = window;
        entry.message = message;
        entry.wParam = wParam;
        entry.lParam = lParam;
        state.queue.push_back(entry);
    }
    state.queueCondition.notify_one();
}

void SetKeyState(int32_t virtualKey, bool down) {
    if (virtualKey < 0 || virtualKey > 255) return;
    State().keys[virtualKey] = down;
}

void ClearKeyStates() {
    for (std::atomic<bool>& key : State().keys) key = false;
}

void StoreCursorPos(int32_t x, int32_t y) {
    State().cursorX = x;
    State().cursorY = y;
}

WindowHandle FindByNative(void* native) {
    // A record whose native pointer is null would otherwise match a null argument.
    if (!native) return nullptr;
    for (SWindow* window : State().windows) {
        if (window->native == native) return window;
    }
    return nullptr;
}

SRect FrameOf(uint32_t style) {
    SRect frame;
    // WS_CAPTION consists of two bits and both must be set; a style with one of them has no
    // caption. A captioned window gets 4 left, right and bottom and 23 + 4 = 27 on top, while any
    // other style keeps a frame of zeros.
    if ((style & WS_POPUP) == 0 && (style & WS_CAPTION) == WS_CAPTION) {
        frame.left = GetSystemMetrics(SM_CXDLGFRAME);
        frame.right = frame.left;
        frame.bottom = GetSystemMetrics(SM_CYDLGFRAME);
        frame.top = GetSystemMetrics(SM_CYCAPTION) + frame.bottom;
    }
    return frame;
}

bool WaitForMessage(int32_t milliseconds) {
    SState& state = State();
    std::unique_lock<std::mutex> lock(state.queueMutex);
    // The wait has no predicate and may end early without a message, so the result is read from
    // the queue itself. The back end's events are not pumped here; that happens in PeekMessage.
    if (state.queue.empty()) state.queueCondition.wait_for(lock, std::chrono::milliseconds(milliseconds));
    return !state.queue.empty();
}

}  // namespace detail

EWindowBackend InitWindowSystem(EWindowBackend preferred) {
    SState& state = State();
    // A second call changes nothing and ignores its argument; a different back end needs a
    // shutdown first.
    if (state.initialized) return state.backend->GetKind();
    state.initialized = true;
    std::unique_ptr<CWindowBackend> backend;
    if (preferred == EWindowBackend::Sdl && DisplayAvailable()) {
        backend = MakeDisplayBackend();
        // A display that looked reachable can still fail to start. The back end is then dropped
        // and the headless one takes its place, so this function does not report failure; the
        // caller sees the outcome in the returned kind.
        if (backend && !backend->Start()) backend.reset();
    }
    if (!backend) {
        backend = std::make_unique<CWindowHeadless>();
        backend->Start();
    }
    state.backend = std::move(backend);
    return state.backend->GetKind();
}

EWindowBackend GetWindowBackend() { return State().backend->GetKind(); }

// Native windows and cursors are released while the back end still runs, and it is stopped after
// that. Window procedures get no WM_DESTROY here, and old window handles are no longer live
// afterwards.
void ShutdownWindowSystem() {
    SState& state = State();
    for (SWindow* window : state.windows) {
        state.backend->DestroyNativeWindow(*window);
        delete window;
    }
    state.windows.clear();
    // Cursor records stay with their owners; only the back end's cursors go with the display.
    for (SCursor* cursor : state.cursors) state.backend->FreeNativeCursor(*cursor);
    state.backend->FreeNativeCursor(state.arrow);
    {
        std::lock_guard<std::mutex> lock(state.queueMutex);
        state.queue.clear();
    }
    detail::ClearKeyStates();
    detail::StoreCursorPos(0, 0);
    state.showCount = 0;
    state.current = nullptr;
    state.cursorChanges = 0;
    state.backend->Stop();
    // A fresh headless back end keeps the pointer non-null, so calls made after the shutdown still
    // work and InitWindowSystem can run again.
    state.backend = std::make_unique<CWindowHeadless>();
    state.initialized = false;
}

WindowHandle CreateWindow(const std::string& className, const std::string& title, uint32_t style, int32_t x,
                          int32_t y, int32_t width, int32_t height, WindowProcedure procedure) {
    SWindow* window = new SWindow;
    window->className = className;
    window->title = title;
    window->style = style;
    window->procedure = procedure;
    window->rect.left = x == CW_USEDEFAULT ? 0 : x;
    // A default coordinate is recorded as 0. One default coordinate is enough to set
    // defaultPosition below, which tells the back end that the position was left open.
    window->rect.top = y == CW_USEDEFAULT ? 0 : y;
    window->rect.right = window->rect.left + std::max(width, 0);
    window->rect.bottom = window->rect.top + std::max(height, 0);
    window->visible = (style & WS_VISIBLE) != 0;
    window->defaultPosition = x == CW_USEDEFAULT || y == CW_USEDEFAULT;
    if (!Backend().CreateNativeWindow(*window)) {
        delete window;
        return nullptr;
    }
    // The window must be in the list before WM_CREATE, since the procedure may call functions that
    // check IsLive.
    State().windows.push_back(window);
    if (procedure) procedure(window, WM_CREATE, 0, 0);
    // The procedure may have destroyed the window while handling WM_CREATE. The pointer is then
    // dangling, and null is returned instead.
    return IsLive(window) ? window : nullptr;
}

bool FindWindow(const std::string& className) {
    for (const SWindow* window : State().windows) {
        if (!window->destroying && window->className == className) return true;
    }
    return false;
}

// The window stays live while its procedure handles WM_DESTROY, so the handler can still query it.
// The flag set beforehand turns a nested call for the same window into a no-op, and hides the
// window from FindWindow and GetMainWindow.
void DestroyWindow(WindowHandle window) {
    if (!IsLive(window) || window->destroying) return;
    window->destroying = true;
    if (window->procedure) window->procedure(window, WM_DESTROY, 0, 0);
    SState& state = State();
    state.windows.erase(std::find(state.windows.begin(), state.windows.end(), window));
    {
        // Messages still queued for the window are dropped, as they would be for a destroyed window.
        std::lock_guard<std::mutex> lock(state.queueMutex);
        // A later window could be allocated at the same address and would receive the old
        // messages. A quit message posted by the WM_DESTROY handler has no window and therefore
        // survives.
        state.queue.erase(std::remove_if(state.queue.begin(), state.queue.end(),
                                         [window](const SMessage& entry) { return entry.window == window; }),
                          state.queue.end());
    }
    Backend().DestroyNativeWindow(*window);
    delete window;
}

void ShowWindow(WindowHandle window, int32_t command) {
    if (!IsLive(window)) return;
    // Any command other than SW_HIDE counts as showing; minimised or maximised states are not told
    // apart.
    window->visible = command != SW_HIDE;
    Backend().ShowNativeWindow(*window, window->visible);
}

void UpdateWindow(WindowHandle) {}

SRect GetWindowRect(WindowHandle window) {
    if (!IsLive(window)) return SRect();
    // The back end updates the record first, because a display's window can be moved without a
    // call from the program.
    Backend().RefreshWindowRect(*window);
    return window->rect;
}

// Grows a client rectangle to the outer window around it. For a captioned style, (0, 0, 800, 600)
// becomes (-4, -27, 804, 604), an outer size of 808 x 631.
bool AdjustWindowRect(SRect& rect, uint32_t style) {
    SRect frame = detail::FrameOf(style);
    rect.left -= frame.left;
    rect.top -= frame.top;
    rect.right += frame.right;
    rect.bottom += frame.bottom;
    return true;
}

int32_t GetSystemMetrics(int32_t index) {
    // Starting values for the two screen queries; they stand when the back end leaves them
    // unchanged.
    int32_t width = HEADLESS_SCREEN_WIDTH;
    int32_t height = HEADLESS_SCREEN_HEIGHT;
    switch (index) {
        case SM_CXSCREEN:
            Backend().GetScreenSize(width, height);
            return width;
        case SM_CYSCREEN:
            Backend().GetScreenSize(width, height);
            return height;
        case SM_CYCAPTION:
            return CAPTION_HEIGHT;
        case SM_CXDLGFRAME:
            return FRAME_WIDTH;
        case SM_CYDLGFRAME:
            return FRAME_HEIGHT;
        default:
            return 0;
    }
}

SRect GetWorkArea() {
    SRect area;
    // The area starts as the whole screen, which remains the answer unless the back end narrows
    // it.
    area.right = GetSystemMetrics(SM_CXSCREEN);
    area.bottom = GetSystemMetrics(SM_CYSCREEN);
    Backend().GetWorkArea(area);
    return area;
}

SPoint GetClientSize(WindowHandle window) {
    SPoint size;
    if (!IsLive(window)) return size;
    // The native size wins where the back end knows it. Otherwise the frame is taken off the
    // recorded rectangle: 808 x 631 with a caption gives 800 x 600, and a window smaller than its
    // frame gives 0.
    if (Backend().GetNativeClientSize(*window, size.x, size.y)) return size;
    const SRect frame = detail::FrameOf(window->style);
    size.x = std::max(0, window->rect.right - window->rect.left - frame.left - frame.right);
    size.y = std::max(0, window->rect.bottom - window->rect.top - frame.top - frame.bottom);
    return size;
}

void SetClientSize(WindowHandle window, int32_t width, int32_t height) {
    if (!IsLive(window) || width <= 0 || height <= 0) return;
    if (Backend().SetNativeClientSize(*window, width, height)) return;
    // Without a display the record takes the size at once and the change is told as a display's would be.
    const SPoint before = GetClientSize(window);
    const SRect frame = detail::FrameOf(window->style);
    window->rect.right = window->rect.left + frame.left + width + frame.right;
    window->rect.bottom = window->rect.top + frame.top + height + frame.bottom;
    // The old size was read before the rectangle changed, so setting the same size again posts no
    // message. Width goes in the low and height in the high 16 bits: 800 x 600 gives 0x02580320.
    if (before.x != width || before.y != height)
        detail::QueueMessage(window, WM_SIZE, 0,
                             static_cast<intptr_t>((static_cast<uint32_t>(height) << 16) |
                                                   (static_cast<uint32_t>(width) & 0xFFFFu)));
}

namespace {
int32_t g_windowSamples = 0;
}  // namespace

// Stores the request without touching existing windows. 0 and 1 both mean off and are kept as 0; 4
// stays 4 and 32 is cut to 16.
void SetWindowMultisampling(int32_t samples) { g_windowSamples = samples > 1 ? std::min(samples, 16) : 0; }

int32_t detail::GetWindowMultisampling() { return g_windowSamples; }

void SetMinimumClientSize(WindowHandle window, int32_t width, int32_t height) {
    if (IsLive(window)) Backend().SetNativeMinimumSize(*window, width, height);
}

void SetWindowText(WindowHandle window, const std::string& text) {
    if (!IsLive(window)) return;
    // The record is changed first because the back end is handed only the record and takes the
    // title from there.
    window->title = text;
    Backend().SetNativeTitle(*window);
}

void* GetNativeWindow(WindowHandle window) { return IsLive(window) ? window->native : nullptr; }

// The oldest window not being destroyed; when the first one goes, the next in order of creation
// takes over the role.
WindowHandle GetMainWindow() {
    for (SWindow* window : State().windows) {
        if (!window->destroying) return window;
    }
    return nullptr;
}

bool PeekMessage(SMessage& message) {
    SState& state = State();
    // Pumping must happen before the lock is taken: events arriving now are queued through
    // QueueMessage, which locks the same mutex and would deadlock.
    Backend().PumpEvents();
    std::lock_guard<std::mutex> lock(state.queueMutex);
    if (state.queue.empty()) return false;
    message = state.queue.front();
    state.queue.pop_front();
    return true;
}

// Adds the WM_CHAR for keys that stand for control characters. It should be called once per key
// message, since each call queues another character; other keys, such as plain letters, produce
// nothing here.
void TranslateMessage(const SMessage& message) {
    if (message.message != WM_KEYDOWN) return;
    uintptr_t character = 0;
    // The virtual key codes of these four keys equal their characters: 8, 9, 13 and 27.
    if (message.wParam == VK_BACK || message.wParam == VK_TAB || message.wParam == VK_RETURN ||
        message.wParam == VK_ESCAPE) {
        character = message.wParam;
    } else if (message.wParam >= 'A' && message.wParam <= 'Z' && IsAsyncKeyDown(VK_CONTROL)) {
        // Ctrl with a letter gives the control codes 1 to 26: Ctrl+C is 67 - 65 + 1 = 3. The Ctrl
        // state is the one at the time of this call, not when the key was pressed.
        character = message.wParam - 'A' + 1;
    }
    if (character == 0) return;
    // The character comes next, before anything queued after the key.
    SState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.queueMutex);
        SMessage entry;
        entry.window = message.window;
        entry.message = WM_CHAR;
        entry.wParam = character;
        entry.lParam = message.lParam;
        state.queue.push_front(entry);
    }
    state.queueCondition.notify_one();
}

intptr_t DispatchMessage(const SMessage& message) {
    // Messages for a destroyed window are dropped. WM_QUIT has no window and also ends here with
    // 0, so the message loop must check for it itself.
    if (!IsLive(message.window) || !message.window->procedure) return 0;
    return message.window->procedure(message.window, message.message, message.wParam, message.lParam);
}

void PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    detail::QueueMessage(window, message, wParam, lParam);
}

void PostQuitMessage(int32_t exitCode) {
    // The code passes through uint32_t so that a negative value is not widened with its sign: -1
    // arrives as 0xFFFFFFFF, and casting wParam back to int32_t restores it.
    detail::QueueMessage(nullptr, WM_QUIT, static_cast<uintptr_t>(static_cast<uint32_t>(exitCode)), 0);
}

intptr_t DefWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_CLOSE) {
        DestroyWindow(window);
    } else if (message == WM_SYSKEYDOWN && wParam == VK_F4 && (lParam & KF_ALTCONTEXT) != 0) {
        // Alt+F4 posts WM_CLOSE instead of destroying the window, so the window's procedure sees
        // the request and can handle it before it comes back here.
        PostMessage(window, WM_CLOSE, 0, 0);
    }
    return 0;
}

bool IsAsyncKeyDown(int32_t virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return false;
    return State().keys[virtualKey];
}

SPoint GetCursorPos() {
    SPoint point;
    point.x = State().cursorX;
    point.y = State().cursorY;
    return point;
}

void SetCursorPos(int32_t x, int32_t y) {
    // Stored first, so GetCursorPos returns the new position at once, without waiting for a motion
    // event from the back end.
    detail::StoreCursorPos(x, y);
    Backend().WarpMouse(x, y);
}

void SetHeadlessKeyDown(int32_t virtualKey, bool down) { detail::SetKeyState(virtualKey, down); }

// Returns null when the file cannot be read or decoded. The record stays valid until
// DestroyCursor, even across a shutdown, which frees only its native part.
CursorHandle LoadCursorFromFile(const std::string& path) {
    std::vector<uint8_t> data;
    if (!ReadWholeFile(path, data)) return nullptr;
    SCursor* cursor = new SCursor;
    if (!DecodeCursorFile(data, cursor->image)) {
        delete cursor;
        return nullptr;
    }
    // A display that cannot show colour cursors keeps its own cursor in their place; the file was good.
    Backend().CreateNativeCursor(*cursor);
    State().cursors.push_back(cursor);
    return cursor;
}

CursorHandle GetArrowCursor() { return &State().arrow; }

void DestroyCursor(CursorHandle cursor) {
    SState& state = State();
    std::vector<SCursor*>::iterator found = std::find(state.cursors.begin(), state.cursors.end(), cursor);
    // Null, the arrow and cursors already destroyed are not in the list and are ignored.
    if (found == state.cursors.end()) return;
    state.cursors.erase(found);
    // The arrow replaces a cursor in use before its native part is freed, so neither the display
    // nor state.current refers to a deleted record.
    if (state.current == cursor) {
        state.current = &state.arrow;
        ApplyCursor();
    }
    Backend().FreeNativeCursor(*cursor);
    delete cursor;
}

bool GetCursorImage(CursorHandle cursor, SCursorImage& image) {
    SState& state = State();
    // The handle is looked up before it is dereferenced, so a stale one gives false.
    if (std::find(state.cursors.begin(), state.cursors.end(), cursor) == state.cursors.end()) return false;
    image = cursor->image;
    return true;
}

uint32_t GetCursorChangeCount() { return State().cursorChanges; }

void SetCursor(CursorHandle cursor) {
    SState& state = State();
    // Counts the calls, including those that set the same cursor again.
    ++state.cursorChanges;
    // The handle is not looked up, so it must be null, the arrow or a cursor not yet destroyed.
    state.current = cursor;
    ApplyCursor();
}

CursorHandle GetCurrentCursor() { return State().current; }

int32_t ShowCursor(bool show) {
    SState& state = State();
    // The counter has no bounds; after three calls with false it is -3, and three calls with true
    // bring the cursor back.
    state.showCount += show ? 1 : -1;
    ApplyCursor();
    return state.showCount;
}

void MessageBox(WindowHandle owner, const std::string& text, const std::string& caption, uint32_t flags) {
    std::string line = caption + ": " + text + "\n";
    // The text goes to stderr first and is flushed, so it can be read even where no box appears or
    // while the box waits for an answer.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    // Before the window layer starts (start-up errors), a box is shown when a display is reachable.
    CWindowBackend* backend = &Backend();
    std::unique_ptr<CWindowBackend> early;
    // This back end serves one box: it is not started, does not replace the shared one and is
    // destroyed on return.
    if (!State().initialized && DisplayAvailable()) early = MakeDisplayBackend();
    if (early) backend = early.get();
    backend->ShowMessageBox(IsLive(owner) ? owner : nullptr, text, caption, flags);
}

SAdapterInfo GetGraphicsAdapterInfo() {
    SAdapterInfo info;
    // Memory size and shader version are fixed answers, not measurements; only the description
    // comes from the back end.
    info.videoMemoryMB = 256;
    info.pixelShaderVersion = 0x300;
    info.description = Backend().GetAdapterDescription();
    return info;
}

}  // namespace platform
