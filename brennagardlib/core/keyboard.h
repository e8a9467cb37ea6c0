// The keyboard interface of the platform services and its do-nothing form.
#pragma once

#include <cstdint>
#include <vector>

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

// The keyboard: fed with window messages, updated once a frame, asked for key states.
// Its own listener operations are those of its key listeners; the character listeners are
// a second list.
class CKeyboard : public CListenerList<CKeyListener> {
public:
    // Empty listener lists and an empty key vector.
    CKeyboard() = default;
    ~CKeyboard() override = default;

    // Handles a window message with its key and flags; true when handled.
    virtual bool OnWindowMessage(uint32_t message, int32_t key, int32_t flags) = 0;
    // The per-frame update; true when done.
    virtual bool Update() = 0;
    // True when the key was pressed since the last update.
    virtual bool WasKeyPressed(int32_t key) = 0;
    // True when any key was pressed since the last update.
    virtual bool AnyKeyPressed() = 0;
    // True while the key is held.
    virtual bool IsKeyDown(int32_t key) = 0;
    // True while a Shift key is held.
    virtual bool IsShiftDown() = 0;
    // True while an Alt key is held.
    virtual bool IsAltDown() = 0;
    // True while a Control key is held.
    virtual bool IsControlDown() = 0;
    // The keys held now.
    virtual CList<int32_t> GetKeysDown() = 0;
    // The key records (key code, message) received since the last update.
    virtual CList<CPoint> GetKeyInputs() = 0;

    // The listeners told of typed characters.
    CListenerList<CCharListener>& GetCharListeners() { return m_charListeners; }

protected:
    CListenerList<CCharListener> m_charListeners;
    std::vector<int32_t> m_keys;
};

// The keyboard of the do-nothing services object: ignores messages and reports no key.
class CNullKeyboard : public CKeyboard {
public:
    bool OnWindowMessage(uint32_t, int32_t, int32_t) override { return false; }
    bool Update() override { return true; }
    bool WasKeyPressed(int32_t) override { return false; }
    bool AnyKeyPressed() override { return false; }
    bool IsKeyDown(int32_t) override { return false; }
    bool IsShiftDown() override { return false; }
    bool IsAltDown() override { return false; }
    bool IsControlDown() override { return false; }
    CList<int32_t> GetKeysDown() override { return CList<int32_t>(); }
    CList<CPoint> GetKeyInputs() override { return CList<CPoint>(); }
};
