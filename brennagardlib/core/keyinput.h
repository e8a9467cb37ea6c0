// The key record: a key code or character code with the window message it came from.
#pragma once

#include <cstdint>

// A key record {key code, window message}: the virtual-key code with 256 (key down) or 260 (system key
// down), or the character code with 258 (character). The empty record is {0, 0}.
class CKeyInput {
public:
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

    int32_t m_key = 0;
    int32_t m_message = 0;
};
