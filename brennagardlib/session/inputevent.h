// CInputEvent: one mouse or keyboard record that the main window hands to the current interface state.
#pragma once

#include <cstdint>

#include "brennagardlib/core/keyinput.h"

class CMouseDevice;

// An input record, copied into the interface state's queue. A mouse record carries the mouse device
// that received the raw message, the kind (3 button down, 4 button up, 5 double click) and the button
// (1 left, 2 right, 3 middle, 4 wheel, sent with kind 3). A keyboard record carries a CKeyInput (key
// code with 256 or 260, or character code with 258). The key part is the first member.
class CInputEvent {
public:
    // Mouse record kinds.
    static constexpr int32_t KIND_BUTTON_DOWN = 3;
    static constexpr int32_t KIND_BUTTON_UP = 4;
    static constexpr int32_t KIND_DOUBLE_CLICK = 5;
    // Mouse record buttons.
    static constexpr int32_t BUTTON_LEFT = 1;
    static constexpr int32_t BUTTON_RIGHT = 2;
    static constexpr int32_t BUTTON_MIDDLE = 3;
    static constexpr int32_t BUTTON_WHEEL = 4;

    // A keyboard record: the key record copied, no device, kind and button 0.
    explicit CInputEvent(const CKeyInput& key) : m_key(key), m_isKey(1) {}
    // A mouse record: the empty key record, the device, kind and button.
    CInputEvent(CMouseDevice* device, int32_t kind, int32_t button)
        : m_device(device), m_kind(kind), m_button(button) {}
    // A mouse record of a press or release at a point of the window's client area.
    CInputEvent(CMouseDevice* device, int32_t kind, int32_t button, int32_t x, int32_t y)
        : m_device(device), m_kind(kind), m_button(button), m_x(x), m_y(y), m_hasPoint(1) {}

    // The key record; empty in a mouse record.
    const CKeyInput& GetKeyInput() const { return m_key; }
    // True for a keyboard record.
    bool IsKeyEvent() const { return m_isKey != 0; }
    // The mouse device of a mouse record; null in a keyboard record.
    CMouseDevice* GetDevice() const { return m_device; }
    // 3 button down, 4 button up, 5 double click; 0 in a keyboard record.
    int32_t GetKind() const { return m_kind; }
    // 1 left, 2 right, 3 middle, 4 wheel; 0 in a keyboard record.
    int32_t GetButton() const { return m_button; }
    // Whether the record carries the point of its press or release, and the point (client pixels). The
    // records of a frame are handled after all of them arrived: the cursor may have moved on by then.
    bool HasPoint() const { return m_hasPoint != 0; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    // True once an element has handled the record.
    bool IsConsumed() const { return m_consumed != 0; }
    // Marks the record as handled.
    void MarkConsumed() { m_consumed = 1; }

private:
    CKeyInput m_key;
    int32_t m_isKey = 0;
    CMouseDevice* m_device = nullptr;
    int32_t m_kind = 0;
    int32_t m_button = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    uint8_t m_hasPoint = 0;
    uint8_t m_consumed = 0;
};
