// CKeyInput: the character text and the key tests that read the held Ctrl and Shift keys.
#include "brennagardlib/core/keyinput.h"

#include "brennagardlib/platform/window.h"

namespace {

constexpr int32_t KEY_LEFT = 37;
constexpr int32_t KEY_RIGHT = 39;
constexpr int32_t KEY_INSERT = 45;
constexpr int32_t KEY_DELETE = 46;

// Polled on each call, so the same record can pass IsLeft now and IsShiftLeft a moment later.
bool CtrlHeld() { return platform::IsAsyncKeyDown(platform::VK_CONTROL); }
bool ShiftHeld() { return platform::IsAsyncKeyDown(platform::VK_SHIFT); }

}  // namespace

std::string CKeyInput::GetCharacterText() const {
    if (!IsCharacter()) return std::string();
    // The mask drops higher bits: code 0x141 gives "A" (0x41). Code 0 gives a string of one NUL,
    // not an empty one.
    return std::string(1, static_cast<char>(m_key & 0xFF));
}

bool CKeyInput::IsLeft() const { return m_key == KEY_LEFT && !CtrlHeld() && !ShiftHeld(); }

bool CKeyInput::IsRight() const { return m_key == KEY_RIGHT && !CtrlHeld() && !ShiftHeld(); }

// Shift is not looked at, so Ctrl+Shift+Left passes both this test and IsShiftLeft; a caller
// telling them apart depends on its order of tests.
bool CKeyInput::IsCtrlLeft() const { return m_key == KEY_LEFT && CtrlHeld(); }

bool CKeyInput::IsCtrlRight() const { return m_key == KEY_RIGHT && CtrlHeld(); }

bool CKeyInput::IsCtrlInsert() const { return m_key == KEY_INSERT && CtrlHeld(); }

bool CKeyInput::IsShiftInsert() const { return m_key == KEY_INSERT && ShiftHeld(); }

bool CKeyInput::IsDelete() const { return m_key == KEY_DELETE && !ShiftHeld(); }

bool CKeyInput::IsShiftLeft() const { return IsKeyDownRecord(KEY_LEFT) && ShiftHeld(); }

bool CKeyInput::IsShiftRight() const { return IsKeyDownRecord(KEY_RIGHT) && ShiftHeld(); }

bool CKeyInput::IsEditingKey() const {
    // Character codes overlap key codes: a typed '%' is 37, the same as KEY_LEFT. Characters must
    // leave here, before the tests that ignore the message.
    if (IsCharacter()) return IsTab();
    // The plain, Ctrl and Shift tests together accept an arrow under any mix of the two, while
    // Insert with neither held fails.
    return IsDown() || IsUp() || IsLeft() || IsRight() || IsCtrlInsert() || IsDelete() || IsHome() ||
           IsCtrlLeft() || IsShiftLeft() || IsShiftRight() || IsShift() || IsControl() || IsShiftInsert() ||
           IsPause() || IsCtrlRight() || IsEnd() || IsEscape() || IsFunctionKey() || IsPageDown() ||
           IsPageUp() || IsTab();
}
