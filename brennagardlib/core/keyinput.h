// The key record: a key code or character code with the window message it came from.
#pragma once

#include <cstdint>
#include <string>

// A key record {key code, window message}: the virtual-key code with 256 (key down) or 260 (system key
// down), or the character code with 258 (character). The empty record is {0, 0}.
//
// The key tests answer for the editing, focus and shortcut keys. Where a test names Ctrl or Shift as
// "held", it asks the platform's key state at the moment of the test, not the record.
class CKeyInput {
public:
    // The window messages of key records.
    static constexpr int32_t MESSAGE_KEY_DOWN = 256;
    static constexpr int32_t MESSAGE_CHARACTER = 258;
    static constexpr int32_t MESSAGE_SYSTEM_KEY_DOWN = 260;

    // The empty record.
    CKeyInput() = default;
    // A record of the key (or character) code and the window message.
    CKeyInput(int32_t key, int32_t message) : m_key(key), m_message(message) {}

    // The key code, or the character code of a character record.
    int32_t GetKey() const { return m_key; }
    // The window message: 256 key down, 258 character, 260 system key down, 0 when empty.
    int32_t GetMessage() const { return m_message; }
    // True for the empty record (both fields 0).
    bool IsEmpty() const { return m_key == 0 && m_message == 0; }
    // True when both fields are equal.
    bool operator==(const CKeyInput& other) const {
        return m_key == other.m_key && m_message == other.m_message;
    }
    bool operator!=(const CKeyInput& other) const { return !(*this == other); }

    // The typed character of a character record as a one-character string of the code's low byte;
    // empty for every other record.
    std::string GetCharacterText() const;

    // A character record (message 258).
    bool IsCharacter() const { return m_message == MESSAGE_CHARACTER; }
    // Tests on the key alone, whatever the message.
    bool IsTab() const { return m_key == 9; }
    bool IsEscape() const { return m_key == 27; }
    // F1 to F24.
    bool IsFunctionKey() const { return m_key >= 112 && m_key <= 135; }
    bool IsPageUp() const { return m_key == 33; }
    bool IsPageDown() const { return m_key == 34; }
    // Left and right arrows with neither Ctrl nor Shift held (the message is not looked at).
    bool IsLeft() const;
    bool IsRight() const;
    // Arrows and Insert with Ctrl held.
    bool IsCtrlLeft() const;
    bool IsCtrlRight() const;
    bool IsCtrlInsert() const;
    // Insert with Shift held.
    bool IsShiftInsert() const;
    // Delete with Shift not held.
    bool IsDelete() const;
    // Arrows of a non-character record with Shift held.
    bool IsShiftLeft() const;
    bool IsShiftRight() const;
    // Tests on the key of a non-character record.
    bool IsUp() const { return IsKeyDownRecord(38); }
    bool IsDown() const { return IsKeyDownRecord(40); }
    bool IsHome() const { return IsKeyDownRecord(36); }
    bool IsEnd() const { return IsKeyDownRecord(35); }
    bool IsShift() const { return IsKeyDownRecord(16); }
    bool IsControl() const { return IsKeyDownRecord(17); }
    bool IsPause() const { return IsKeyDownRecord(19); }
    // A typed space (character 32).
    bool IsSpace() const { return m_key == 32 && IsCharacter(); }

    // True for the keys that text editing, focus movement and shortcuts take as key-down records: of a
    // character record only Tab; of any other record the arrows, Home, End, Page Up/Down, Tab, Escape,
    // Pause, Shift, Control, F1 to F24, Delete without Shift and Insert with Ctrl or Shift.
    bool IsEditingKey() const;

    int32_t m_key = 0;
    int32_t m_message = 0;

private:
    bool IsKeyDownRecord(int32_t key) const { return m_key == key && !IsCharacter(); }
};
