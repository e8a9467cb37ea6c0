// CInputHook: the optional receiver of the main window's input and of the device's loss and reset.
#pragma once

#include <cstdint>

// The object a hook serves. While it answers IsActive the window's mouse, key and character input goes to
// it instead of the interface state; it is also told when the device is lost and reset.
class CInputHookTarget {
public:
    // The edit commands the hook makes from keys.
    enum EEditCommand : int32_t {
        EDIT_HOME = 0,
        EDIT_END = 1,
        EDIT_LEFT = 2,
        EDIT_RIGHT = 3,
        EDIT_DELETE = 4,
        EDIT_BACKSPACE = 5,
        EDIT_TAB = 6,
        EDIT_RETURN = 7,
    };

    virtual ~CInputHookTarget() = default;
    virtual void OnMouseMove(int32_t x, int32_t y) = 0;
    // 1 for the left button pressed, 0 released.
    virtual void OnButton(int32_t state) = 0;
    virtual void OnCharacter(uint16_t code) = 0;
    virtual void OnEditCommand(int32_t command) = 0;
    virtual bool IsActive() = 0;
    virtual void OnEscape() = 0;
    virtual void OnDeviceLost() = 0;
    virtual void OnDeviceReset() = 0;
};

// Turns window input into calls on its target (not owned): raw mouse position and left button, printable
// characters, and edit commands from the keys of a fixed table (Home, End, Left, Right, Delete, Backspace,
// Tab, Return); Escape has its own call; any other key, the up and down arrows among them, is dropped.
class CInputHook {
public:
    explicit CInputHook(CInputHookTarget* target) : m_target(target) {}
    CInputHook(const CInputHook&) = delete;
    CInputHook& operator=(const CInputHook&) = delete;
    virtual ~CInputHook() = default;

    // The target's answer; false without a target.
    bool IsActive() const;
    void OnKeyDown(uint32_t virtualKey);
    // Codes 0 to 13 (Return among them) are not characters: they are dropped.
    void OnChar(uint16_t code);
    void OnMouseMove(int32_t x, int32_t y);
    void OnButton(int32_t state);
    void OnLostDevice();
    void OnResetDevice();

    // The window procedure's routing: for a left-button press or release, a key press, a character or a
    // mouse move, while the hook (which may be null) is active, hands the message to it and answers true;
    // false leaves the message to the normal input path.
    static bool RouteWindowMessage(CInputHook* hook, uint32_t message, uintptr_t wParam, intptr_t lParam);

    CInputHookTarget* GetTarget() const { return m_target; }

private:
    CInputHookTarget* m_target = nullptr;
};
