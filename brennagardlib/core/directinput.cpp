// The keyboard and mouse devices that run on the main window's messages and the platform's key and
// cursor state.
#include "brennagardlib/core/directinput.h"

#include <cstring>

#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/window.h"

namespace {

const char* const SOURCE = "directinput";

constexpr uint32_t MESSAGE_KEYDOWN = platform::WM_KEYDOWN;
constexpr uint32_t MESSAGE_SYSKEYDOWN = platform::WM_SYSKEYDOWN;
constexpr int32_t MESSAGE_CHAR = static_cast<int32_t>(platform::WM_CHAR);
// The pixels between the window's left edge and its client area.
constexpr int32_t WINDOW_BORDER = 4;

// The key names that GetKeyInput knows, in the order they are compared.
struct SKeyName {
    const char* name;
    int32_t key;
    int32_t message;
};
// Entries with MESSAGE_CHAR carry a character code, the others a virtual key code. Names are
// matched exactly, including case.
const SKeyName KEY_NAMES[] = {
    {"RIGHT", 39, MESSAGE_KEYDOWN}, {"LEFT", 37, MESSAGE_KEYDOWN},    {"UP", 38, MESSAGE_KEYDOWN},
    {"DOWN", 40, MESSAGE_KEYDOWN},  {"ESCAPE", 27, MESSAGE_KEYDOWN},  {"SPACE", 32, MESSAGE_CHAR},
    {"ENTER", 13, MESSAGE_CHAR},    {"PAGE_UP", 33, MESSAGE_KEYDOWN}, {"PAGE_DOWN", 34, MESSAGE_KEYDOWN},
    {"F1", 112, MESSAGE_KEYDOWN},   {"F2", 113, MESSAGE_KEYDOWN},     {"F3", 114, MESSAGE_KEYDOWN},
    {"F4", 115, MESSAGE_KEYDOWN},   {"F5", 116, MESSAGE_KEYDOWN},     {"F6", 117, MESSAGE_KEYDOWN},
    {"F7", 118, MESSAGE_KEYDOWN},   {"F8", 119, MESSAGE_KEYDOWN},     {"DEL", 46, MESSAGE_KEYDOWN},
};

// Guards the 256-entry key tables against codes from callers; a code outside them reads as not
// pressed and not held.
bool IsKeyCode(int32_t key) { return key >= 0 && key < 256; }

// The record of a button notification: the click position (the unsigned low and high words of lParam)
// in the slot of the button.
CMouseClick ClickOf(int32_t button, intptr_t lParam) {
    CMouseClick click;
    // An lParam of 0x00640032 gives x = 50 and y = 100. The slots of the other buttons keep their
    // default value.
    CPoint position(static_cast<int32_t>(lParam & 0xFFFF), static_cast<int32_t>((lParam >> 16) & 0xFFFF));
    if (button == 0) click.m_left = position;
    if (button == 1) click.m_right = position;
    if (button == 2) click.m_middle = position;
    return click;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// CWindowKeyboard

CWindowKeyboard::CWindowKeyboard() {
    std::memset(m_held, 0, sizeof(m_held));
    std::memset(m_pressed, 0, sizeof(m_pressed));
}

// Records key presses in two tables: m_held lasts until Update finds the key up, m_pressed only
// until the next Update. Repeated key-down messages of a key kept down count as new presses. The
// answer is true for every message, handled or not.
bool CWindowKeyboard::OnWindowMessage(uint32_t message, uintptr_t key, intptr_t lParam) {
    if (message != MESSAGE_KEYDOWN && message != MESSAGE_SYSKEYDOWN) return true;
    // With Alt down the message names the other key of the combination, so Alt itself is marked
    // from the context flag.
    if (message == MESSAGE_SYSKEYDOWN && (lParam & platform::KF_ALTCONTEXT) != 0) {
        m_held[platform::VK_MENU] = true;
        m_pressed[platform::VK_MENU] = true;
    }
    // A key code is a byte; anything larger names no key.
    if (key < 256) {
        m_held[key] = true;
        m_pressed[key] = true;
        m_anyPressed = true;
    }
    return true;
}

// Ends the frame's input: code that asks WasKeyPressed or AnyKeyPressed must do so before this
// call. A key tapped and let go between two updates is still seen as pressed, because presses are
// cleared only here.
bool CWindowKeyboard::Update() {
    // Releases are taken from the key state, not from messages.
    for (int32_t key = 0; key < 256; ++key) {
        // The key state can only end a hold, never begin one; a hold starts with a message.
        if (m_held[key] && !platform::IsAsyncKeyDown(key)) m_held[key] = false;
    }
    std::memset(m_pressed, 0, sizeof(m_pressed));
    m_anyPressed = false;
    return true;
}

bool CWindowKeyboard::WasKeyPressed(int32_t key) { return IsKeyCode(key) && m_pressed[key]; }

// The second argument has no effect on the answer.
bool CWindowKeyboard::WasKeyPressed(int32_t key, int32_t) { return WasKeyPressed(key); }

// Looks through the table itself, so an Alt marked from the context flag counts as well.
bool CWindowKeyboard::AnyKeyPressed() {
    for (bool pressed : m_pressed) {
        if (pressed) return true;
    }
    return false;
}

bool CWindowKeyboard::IsKeyDown(int32_t key) { return IsKeyCode(key) && m_held[key]; }

bool CWindowKeyboard::IsShiftDown() { return m_held[platform::VK_SHIFT]; }

bool CWindowKeyboard::IsAltDown() { return m_held[platform::VK_MENU]; }

bool CWindowKeyboard::IsControlDown() { return m_held[platform::VK_CONTROL]; }

// Keys are not queued by this device, so the list is always empty.
CList<int32_t> CWindowKeyboard::GetBufferedKeys() { return CList<int32_t>(); }

// The table is searched first, then a one-character name stands for that character. An empty or
// unknown longer name gives a default CKeyInput.
CKeyInput CWindowKeyboard::GetKeyInput(const std::string& name) {
    for (const SKeyName& entry : KEY_NAMES) {
        if (name == entry.name) return CKeyInput(entry.key, entry.message);
    }
    // "A" gives 65 with WM_CHAR. The character is taken as a signed byte, so 0xE9 gives -23.
    if (name.size() == 1) return CKeyInput(static_cast<int32_t>(static_cast<int8_t>(name[0])), MESSAGE_CHAR);
    return CKeyInput();
}

// ---------------------------------------------------------------------------------------------------------
// CWindowMouse

CWindowMouse::CWindowMouse(platform::SWindow* window, bool fullScreen)
    : m_window(window), m_fullScreen(fullScreen) {
    // Filling every slot with the arrow lets SetCursor work before LoadCursors has run.
    for (platform::SCursor*& cursor : m_cursors) cursor = platform::GetArrowCursor();
}

CWindowMouse::~CWindowMouse() {
    for (platform::SCursor*& cursor : m_cursors) {
        platform::SCursor* loaded = cursor;
        cursor = nullptr;
        // A cursor appears once in the table; the arrow is shared and never freed.
        if (loaded != platform::GetArrowCursor()) platform::DestroyCursor(loaded);
    }
}

// Frees the loaded cursors and puts the arrow back in each slot. The arrow must be left out of the
// freeing because it is shared. The selected index stays as it is.
void CWindowMouse::ResetCursorTable() {
    for (platform::SCursor*& cursor : m_cursors) {
        if (cursor && cursor != platform::GetArrowCursor()) platform::DestroyCursor(cursor);
        cursor = platform::GetArrowCursor();
    }
}

void CWindowMouse::SetCursor(int32_t index) {
    if (index < 0 || index >= CURSOR_COUNT) return;
    // Asking again for the current cursor costs no platform call, except for index 0, which is
    // applied every time.
    if (index == m_cursor && index != 0) return;
    m_cursor = index;
    platform::SetCursor(m_cursors[index]);
}

int32_t CWindowMouse::GetCursor() { return m_cursor; }

void CWindowMouse::LoadCursors(const std::vector<std::string>& paths) {
    // Loading again replaces the cursors of an earlier call, which are freed.
    ResetCursorTable();
    for (int32_t index = 0; index < CURSOR_COUNT; ++index) {
        // Slots without a path, or with an empty one, keep the arrow; paths beyond CURSOR_COUNT
        // are ignored.
        if (static_cast<size_t>(index) >= paths.size() || paths[index].empty()) continue;
        platform::SCursor* cursor = platform::LoadCursorFromFile(paths[index]);
        // A failed load is logged and leaves the arrow in its slot, and the remaining cursors are
        // still loaded.
        if (!cursor) {
            Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Error loading cursor: " << paths[index] << "\n";
            continue;
        }
        m_cursors[index] = cursor;
    }
}

// Turns mouse messages into button flags, wheel steps and listener calls. Unlike the keyboard, it
// answers false for a message it does not handle, and such a message does not count as activity.
bool CWindowMouse::OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case platform::WM_LBUTTONDOWN:
        case platform::WM_RBUTTONDOWN:
        case platform::WM_MBUTTONDOWN: {
            // Relies on the left, right and middle messages lying 3 apart: right gives 3 / 3 = 1
            // and middle 6 / 3 = 2. The flag is set before the listeners run, so a listener asking
            // IsLeftDown sees the new state.
            int32_t button = static_cast<int32_t>((message - platform::WM_LBUTTONDOWN) / 3);
            (button == 0 ? m_left : button == 1 ? m_right : m_middle) = true;
            CMouseClick click = ClickOf(button, lParam);
            Notify([&click](CMouseDownListener* listener) { listener->OnMouseDown(click); });
            break;
        }
        case platform::WM_LBUTTONUP:
        case platform::WM_RBUTTONUP:
        case platform::WM_MBUTTONUP: {
            // The same spacing of 3 gives the button, and the flag is again changed before the
            // listeners are told.
            int32_t button = static_cast<int32_t>((message - platform::WM_LBUTTONUP) / 3);
            (button == 0 ? m_left : button == 1 ? m_right : m_middle) = false;
            CMouseClick click = ClickOf(button, lParam);
            m_upListeners.Notify([&click](CMouseUpListener* listener) { listener->OnMouseUp(click); });
            break;
        }
        case platform::WM_LBUTTONDBLCLK:
        case platform::WM_RBUTTONDBLCLK:
        case platform::WM_MBUTTONDBLCLK: {
            // A double click only reaches its listeners; the button flags are left as they are.
            CMouseClick click =
                ClickOf(static_cast<int32_t>((message - platform::WM_LBUTTONDBLCLK) / 3), lParam);
            m_doubleClickListeners.Notify(
                [&click](CMouseDoubleClickListener* listener) { listener->OnMouseDoubleClick(click); });
            break;
        }
        case platform::WM_MOUSEWHEEL: {
            // One notch is 120; the steps are the signed high word divided by 100, truncated toward zero.
            int32_t delta = static_cast<int16_t>(static_cast<uint16_t>((wParam >> 16) & 0xFFFF));
            int32_t previous = m_wheelSteps;
            // A notch of 120 gives 1 step, -120 gives -1 and a delta of 50 gives 0. The steps
            // replace those of the message before, while m_wheelTotal adds them up.
            m_wheelSteps = delta / 100;
            // The wheel listeners hear the steps of the previous wheel message.
            m_wheelListeners.Notify(
                [previous](CMouseWheelListener* listener) { listener->OnMouseWheel(previous); });
            m_wheelTotal += m_wheelSteps;
            m_wheelSet = true;
            break;
        }
        default:
            return false;
    }
    m_activity = true;
    return true;
}

// Measures movement by polling the cursor, not from messages, and answers whether it moved. The
// difference is taken from the stored position, so a SetPosition between two updates changes the
// next delta.
bool CWindowMouse::Update() {
    // HasActivity therefore covers the button and wheel messages since the last update; movement
    // alone does not set it.
    m_activity = false;
    platform::SPoint cursor = platform::GetCursorPos();
    m_dx = cursor.x - m_x;
    m_dy = cursor.y - m_y;
    bool moved = m_dx != 0 || m_dy != 0;
    // Listeners get the cursor position as the platform reports it, before the stored position is
    // moved and clamped.
    if (moved) {
        m_moveListeners.Notify(
            [&cursor](CMouseMoveListener* listener) { listener->OnMouseMove(cursor.x, cursor.y); });
    }
    m_x += m_dx;
    m_y += m_dy;
    ClampPosition();
    // Wheel steps stay visible for the frame of their message and are cleared by the update after it.
    if (m_wheelSet) {
        m_wheelSet = false;
    } else {
        m_wheelSteps = 0;
    }
    return moved;
}

void CWindowMouse::SetSpeed(int32_t speed) {
    // A speed outside 1 to 4 is ignored and the earlier one stays.
    if (speed >= 1 && speed <= 4) m_speed = speed;
}

void CWindowMouse::SetScale(int32_t scale) { m_scale = scale; }

bool CWindowMouse::IsRightDown() { return m_right; }

bool CWindowMouse::IsLeftDown() { return m_left; }

bool CWindowMouse::IsMiddleDown() { return m_middle; }

void CWindowMouse::SetPosition(int32_t x, int32_t y) {
    m_x = x;
    m_y = y;
    // Clamping uses the bounds in force now, so SetBounds has to come before SetPosition for a new
    // size to count.
    ClampPosition();
}

// The stored position is not clamped here; that waits for the next Update or SetPosition.
void CWindowMouse::SetBounds(int32_t width, int32_t height) {
    m_width = width;
    m_height = height;
}

void CWindowMouse::ClearActivity() { m_activity = false; }

bool CWindowMouse::IsInsideWindow() {
    if (m_fullScreen) return true;
    CPoint position = GetPosition();
    platform::SRect rect = platform::GetWindowRect(m_window);
    // Both edges count as inside, and the limits are the size of the whole window rectangle.
    return position.m_x >= 0 && position.m_x <= rect.right - rect.left && position.m_y >= 0 &&
           position.m_y <= rect.bottom - rect.top;
}

CPoint CWindowMouse::GetDelta() { return CPoint(m_dx, m_dy); }

// Reads the cursor afresh instead of using the stored position, and makes it relative to the
// window. With the window's left edge at 100 and the cursor at 150, x is 50 in full screen and 46
// otherwise. Left of or above the origin the result is negative.
CPoint CWindowMouse::GetPosition() {
    platform::SPoint cursor = platform::GetCursorPos();
    platform::SRect rect = platform::GetWindowRect(m_window);
    int32_t left = rect.left;
    int32_t top = rect.top;
    if (!m_fullScreen) {
        left += WINDOW_BORDER;
        top += platform::GetSystemMetrics(platform::SM_CYCAPTION) +
               platform::GetSystemMetrics(platform::SM_CYDLGFRAME);
    }
    return CPoint(cursor.x - left, cursor.y - top);
}

// The scale is applied on reading, so SetScale also changes the value of steps counted earlier.
// Two notches at scale 3 give 6.
int32_t CWindowMouse::GetWheelTotal() { return m_scale * m_wheelTotal; }

int32_t CWindowMouse::GetWheelDelta() { return m_scale * m_wheelSteps; }

bool CWindowMouse::HasActivity() { return m_activity; }

// The limits are inclusive: a position may equal the width or height itself.
void CWindowMouse::ClampPosition() {
    if (m_x < 0) m_x = 0;
    if (m_y < 0) m_y = 0;
    if (m_x > m_width) m_x = m_width;
    if (m_y > m_height) m_y = m_height;
}

// The table keeps ownership: callers must not free the handle, and a loaded one is gone after the
// next LoadCursors or the destructor. An index outside the table gives null.
platform::SCursor* CWindowMouse::GetCursorHandle(int32_t index) const {
    return index >= 0 && index < CURSOR_COUNT ? m_cursors[index] : nullptr;
}
