// The keyboard device interface and its inert placeholder.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/keyinput.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/listenerlist.h"

// Told of key presses.
class CKeyListener {
public:
    virtual ~CKeyListener() = default;
    // A key went down.
    virtual void OnKeyDown(int32_t key) = 0;
};

// Told of typed characters.
class CCharListener {
public:
    virtual ~CCharListener() = default;
    // A character was typed.
    virtual void OnChar(int32_t character) = 0;
};

// The keyboard: fed with the main window's key messages, updated once a frame by the current interface
// state, asked for key states and for the key record of a key name. Its own listener operations are
// those of its key listeners; the character listeners are a second list.
class CKeyboardDevice : public CListenerList<CKeyListener> {
public:
    CKeyboardDevice() = default;
    ~CKeyboardDevice() override = default;

    // Handles a window message (message, virtual-key code, message parameter); answers true.
    virtual bool OnWindowMessage(uint32_t message, uintptr_t key, intptr_t lParam) = 0;
    // The per-frame update (key releases, pressed flags cleared); answers true.
    virtual bool Update() = 0;
    // True when the key was pressed since the last update.
    virtual bool WasKeyPressed(int32_t key) = 0;
    // As WasKeyPressed(key); the second argument is ignored.
    virtual bool WasKeyPressed(int32_t key, int32_t ignored) = 0;
    // True when any key was pressed since the last update.
    virtual bool AnyKeyPressed() = 0;
    // True while the key is held.
    virtual bool IsKeyDown(int32_t key) = 0;
    // True while Shift (16) is held.
    virtual bool IsShiftDown() = 0;
    // True while Alt (18) is held.
    virtual bool IsAltDown() = 0;
    // True while Control (17) is held.
    virtual bool IsControlDown() = 0;
    // The keys buffered by the device; the window keyboard buffers none, so the list is empty.
    virtual CList<int32_t> GetBufferedKeys() = 0;
    // The key record of a key name ("RIGHT", "ESCAPE", "F1", "a"...); the empty record for an unknown name.
    virtual CKeyInput GetKeyInput(const std::string& name) = 0;

    // The listeners told of typed characters.
    CListenerList<CCharListener>& GetCharListeners() { return m_charListeners; }

protected:
    CListenerList<CCharListener> m_charListeners;
};

// The placeholder keyboard: ignores messages and reports no key.
class CNullKeyboard : public CKeyboardDevice {
public:
    bool OnWindowMessage(uint32_t, uintptr_t, intptr_t) override { return false; }
    bool Update() override { return false; }
    bool WasKeyPressed(int32_t) override { return false; }
    bool WasKeyPressed(int32_t, int32_t) override { return false; }
    bool AnyKeyPressed() override { return false; }
    bool IsKeyDown(int32_t) override { return false; }
    bool IsShiftDown() override { return false; }
    bool IsAltDown() override { return false; }
    bool IsControlDown() override { return false; }
    CList<int32_t> GetBufferedKeys() override { return CList<int32_t>(); }
    CKeyInput GetKeyInput(const std::string&) override { return CKeyInput(); }
};
