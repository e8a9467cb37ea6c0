// The mouse interface of the platform services and its do-nothing form.
#pragma once

#include <cstdint>

#include "brennagardlib/core/list.h"
#include "brennagardlib/core/listenerlist.h"

class CClock;

// Told when a mouse button goes down.
class CMouseDownListener {
public:
    virtual ~CMouseDownListener() = default;
    virtual void OnMouseDown(int32_t button, const CPoint& position) = 0;
};

// Told when a mouse button goes up.
class CMouseUpListener {
public:
    virtual ~CMouseUpListener() = default;
    virtual void OnMouseUp(int32_t button, const CPoint& position) = 0;
};

// Told of a double click.
class CMouseDoubleClickListener {
public:
    virtual ~CMouseDoubleClickListener() = default;
    virtual void OnMouseDoubleClick(int32_t button, const CPoint& position) = 0;
};

// Told when the mouse moves.
class CMouseMoveListener {
public:
    virtual ~CMouseMoveListener() = default;
    virtual void OnMouseMove(const CPoint& position) = 0;
};

// Told when the wheel turns.
class CMouseWheelListener {
public:
    virtual ~CMouseWheelListener() = default;
    virtual void OnMouseWheel(int32_t steps) = 0;
};

// The mouse: fed with window messages, updated once a frame, asked for buttons and position.
// Its own listener operations are those of its button-down listeners; the other four lists
// are members. It has a clock of its own from the services object.
class CMouse : public CListenerList<CMouseDownListener> {
public:
    // Empty listener lists and a new clock from the installed services object.
    CMouse();
    ~CMouse() override;
    CMouse(const CMouse&) = delete;
    CMouse& operator=(const CMouse&) = delete;

    // Sets the current cursor by its index.
    virtual void SetCursor(int32_t index) = 0;
    // The current cursor's index.
    virtual int32_t GetCursor() = 0;
    // Handles a window message; true when it was a mouse message.
    virtual bool OnWindowMessage(uint32_t message, uint32_t first, int32_t second) = 0;
    // The per-frame update; true when the cursor moved.
    virtual bool Update() = 0;
    // True while the left button is down.
    virtual bool IsLeftDown() = 0;
    // True while the right button is down.
    virtual bool IsRightDown() = 0;
    // True while the middle button is down.
    virtual bool IsMiddleDown() = 0;
    // Moves the cursor, kept within the bounds.
    virtual void SetPosition(int32_t x, int32_t y) = 0;
    // Sets the range of positions.
    virtual void SetBounds(int32_t width, int32_t height) = 0;
    // True while the cursor is inside the window.
    virtual bool IsInsideWindow() = 0;
    // The movement of the last update.
    virtual CPoint GetDelta() = 0;
    // The cursor position relative to the window.
    virtual CPoint GetPosition() = 0;
    // The wheel steps of all frames.
    virtual int32_t GetWheelTotal() = 0;
    // The wheel steps of the current frame.
    virtual int32_t GetWheelDelta() = 0;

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
    CClock* m_clock = nullptr;
};

// The mouse of the do-nothing services object: ignores messages and cursor requests, reports
// no button and no movement, sits at (0, 0) and counts as inside the window.
class CNullMouse : public CMouse {
public:
    void SetCursor(int32_t) override {}
    int32_t GetCursor() override { return 0; }
    bool OnWindowMessage(uint32_t, uint32_t, int32_t) override { return false; }
    bool Update() override { return false; }
    bool IsLeftDown() override { return false; }
    bool IsRightDown() override { return false; }
    bool IsMiddleDown() override { return false; }
    void SetPosition(int32_t, int32_t) override {}
    void SetBounds(int32_t, int32_t) override {}
    bool IsInsideWindow() override { return true; }
    CPoint GetDelta() override { return CPoint(); }
    CPoint GetPosition() override { return CPoint(); }
    int32_t GetWheelTotal() override { return 0; }
    int32_t GetWheelDelta() override { return 0; }
};
