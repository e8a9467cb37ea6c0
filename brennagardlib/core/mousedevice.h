// The mouse device interface, its listener interfaces and its inert placeholder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/listenerlist.h"

// The record of a button notification: one position per button (left, right, middle), all (-1, -1)
// except that of the button concerned, which holds the click position in client coordinates.
class CMouseClick {
public:
    CPoint m_left = CPoint(-1, -1);
    CPoint m_right = CPoint(-1, -1);
    CPoint m_middle = CPoint(-1, -1);
};

// Told when a mouse button goes down.
class CMouseDownListener {
public:
    virtual ~CMouseDownListener() = default;
    virtual void OnMouseDown(const CMouseClick& click) = 0;
};

// Told when a mouse button goes up.
class CMouseUpListener {
public:
    virtual ~CMouseUpListener() = default;
    virtual void OnMouseUp(const CMouseClick& click) = 0;
};

// Told of a double click.
class CMouseDoubleClickListener {
public:
    virtual ~CMouseDoubleClickListener() = default;
    virtual void OnMouseDoubleClick(const CMouseClick& click) = 0;
};

// Told when the cursor moves: the new cursor position in screen coordinates.
class CMouseMoveListener {
public:
    virtual ~CMouseMoveListener() = default;
    virtual void OnMouseMove(int32_t x, int32_t y) = 0;
};

// Told when the wheel turns: the wheel steps of the previous wheel message.
class CMouseWheelListener {
public:
    virtual ~CMouseWheelListener() = default;
    virtual void OnMouseWheel(int32_t steps) = 0;
};

// The mouse: fed with the main window's mouse messages, updated once a frame by the current interface
// state, asked for buttons, position and wheel; it owns the table of 16 cursors. Its own listener
// operations are those of its button-down listeners; the other four lists are members.
class CMouseDevice : public CListenerList<CMouseDownListener> {
public:
    // The number of entries of the cursor table.
    static constexpr int32_t CURSOR_COUNT = 16;

    CMouseDevice() = default;
    ~CMouseDevice() override = default;
    CMouseDevice(const CMouseDevice&) = delete;
    CMouseDevice& operator=(const CMouseDevice&) = delete;

    // Makes the cursor of the table index (0..15) the window's cursor; the same index again does
    // nothing, except index 0, which is applied on every call.
    virtual void SetCursor(int32_t index) = 0;
    // The current cursor's index.
    virtual int32_t GetCursor() = 0;
    // Fills the cursor table from the file paths (index i from entry i); a missing, empty or unloadable
    // entry gives the arrow cursor.
    virtual void LoadCursors(const std::vector<std::string>& paths) = 0;
    // Handles a window message (message, wParam, lParam); true when it was a mouse message.
    virtual bool OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    // The per-frame update; true when the cursor moved.
    virtual bool Update() = 0;
    // Stores the speed setting when it is 1 to 4; other values are ignored.
    virtual void SetSpeed(int32_t speed) = 0;
    // Sets the factor applied to the wheel values read out.
    virtual void SetScale(int32_t scale) = 0;
    // True while the right button is down.
    virtual bool IsRightDown() = 0;
    // True while the left button is down.
    virtual bool IsLeftDown() = 0;
    // True while the middle button is down.
    virtual bool IsMiddleDown() = 0;
    // Stores the position, then clamps it to the bounds.
    virtual void SetPosition(int32_t x, int32_t y) = 0;
    // Sets the range of positions: 0..width and 0..height.
    virtual void SetBounds(int32_t width, int32_t height) = 0;
    // Clears the activity flag.
    virtual void ClearActivity() = 0;
    // True while the cursor is inside the window.
    virtual bool IsInsideWindow() = 0;
    // The movement of the last update.
    virtual CPoint GetDelta() = 0;
    // The cursor position relative to the window's client area.
    virtual CPoint GetPosition() = 0;
    // Scale times the wheel steps of all frames.
    virtual int32_t GetWheelTotal() = 0;
    // Scale times the wheel steps of the current frame.
    virtual int32_t GetWheelDelta() = 0;
    // True when a mouse message arrived since the last update.
    virtual bool HasActivity() = 0;
    // Clamps the stored position to 0..width and 0..height.
    virtual void ClampPosition() = 0;

    // The listener lists of the other kinds of events.
    CListenerList<CMouseUpListener>& GetUpListeners() { return m_upListeners; }
    CListenerList<CMouseDoubleClickListener>& GetDoubleClickListeners() { return m_doubleClickListeners; }
    CListenerList<CMouseMoveListener>& GetMoveListeners() { return m_moveListeners; }
    CListenerList<CMouseWheelListener>& GetWheelListeners() { return m_wheelListeners; }

protected:
    CListenerList<CMouseUpListener> m_upListeners;
    CListenerList<CMouseDoubleClickListener> m_doubleClickListeners;
    CListenerList<CMouseMoveListener> m_moveListeners;
    CListenerList<CMouseWheelListener> m_wheelListeners;
};

// The placeholder mouse: ignores messages and cursor requests, reports no button and no movement, sits
// at (0, 0) and counts as inside the window.
class CNullMouse : public CMouseDevice {
public:
    void SetCursor(int32_t) override {}
    int32_t GetCursor() override { return 0; }
    void LoadCursors(const std::vector<std::string>&) override {}
    bool OnWindowMessage(uint32_t, uintptr_t, intptr_t) override { return false; }
    bool Update() override { return false; }
    void SetSpeed(int32_t) override {}
    void SetScale(int32_t) override {}
    bool IsRightDown() override { return false; }
    bool IsLeftDown() override { return false; }
    bool IsMiddleDown() override { return false; }
    void SetPosition(int32_t, int32_t) override {}
    void SetBounds(int32_t, int32_t) override {}
    void ClearActivity() override {}
    bool IsInsideWindow() override { return true; }
    CPoint GetDelta() override { return CPoint(); }
    CPoint GetPosition() override { return CPoint(); }
    int32_t GetWheelTotal() override { return 0; }
    int32_t GetWheelDelta() override { return 0; }
    bool HasActivity() override { return false; }
    void ClampPosition() override {}
};
