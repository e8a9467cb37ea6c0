// The keyboard and mouse devices that run on the main window's messages and the platform's key and
// cursor state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/keyboarddevice.h"
#include "brennagardlib/core/mousedevice.h"

namespace platform {
struct SWindow;
struct SCursor;
}  // namespace platform

// The keyboard fed by key-down messages; key releases come from the platform's key state at Update.
class CWindowKeyboard : public CKeyboardDevice {
public:
    // All flags clear.
    CWindowKeyboard();

    // 256 (key down) sets held and pressed of the key; 260 (system key down) does the same and, with the
    // Alt context bit of lParam, also for Alt (18). Other messages change nothing. Answers true.
    bool OnWindowMessage(uint32_t message, uintptr_t key, intptr_t lParam) override;
    // Clears the held flag of every key the platform no longer reports down and all pressed flags.
    bool Update() override;
    bool WasKeyPressed(int32_t key) override;
    bool WasKeyPressed(int32_t key, int32_t ignored) override;
    bool AnyKeyPressed() override;
    bool IsKeyDown(int32_t key) override;
    bool IsShiftDown() override;
    bool IsAltDown() override;
    bool IsControlDown() override;
    CList<int32_t> GetBufferedKeys() override;
    // "RIGHT" {39, 256}, "SPACE" {32, 258}, "F1".."F8" {112..119, 256}, a one-character name {its code,
    // 258}... the empty record for any other name. Names are compared case-sensitively.
    CKeyInput GetKeyInput(const std::string& name) override;

private:
    bool m_held[256];
    bool m_pressed[256];
    bool m_anyPressed = false;
};

// The mouse fed by the window's button and wheel messages; motion is read from the platform's cursor
// position at Update. It owns the cursor table.
class CWindowMouse : public CMouseDevice {
public:
    // Position 0,0, no buttons down, scale 1, speed 5, cursor index 0, every table entry the arrow.
    CWindowMouse(platform::SWindow* window, bool fullScreen);
    // Frees the cursors loaded from files.
    ~CWindowMouse() override;

    void SetCursor(int32_t index) override;
    int32_t GetCursor() override;
    // Index i takes entry i of the list; a failed load logs "Error loading cursor: " and the path.
    void LoadCursors(const std::vector<std::string>& paths) override;
    bool OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool Update() override;
    void SetSpeed(int32_t speed) override;
    void SetScale(int32_t scale) override;
    bool IsRightDown() override;
    bool IsLeftDown() override;
    bool IsMiddleDown() override;
    void SetPosition(int32_t x, int32_t y) override;
    void SetBounds(int32_t width, int32_t height) override;
    void ClearActivity() override;
    // Always true in full screen; in a window, whether GetPosition lies within the window's size.
    bool IsInsideWindow() override;
    CPoint GetDelta() override;
    // The platform cursor position minus the window's top-left corner, moved to the client origin in a
    // window (4 pixels right, caption plus dialog frame down).
    CPoint GetPosition() override;
    int32_t GetWheelTotal() override;
    int32_t GetWheelDelta() override;
    bool HasActivity() override;
    void ClampPosition() override;

    // The stored position (screen coordinates kept within the bounds).
    CPoint GetStoredPosition() const { return CPoint(m_x, m_y); }
    // The speed setting.
    int32_t GetSpeed() const { return m_speed; }
    // The cursor handle of the table index; null outside 0..15.
    platform::SCursor* GetCursorHandle(int32_t index) const;

private:
    // Frees the table's cursors that were loaded from files and fills it with the arrow.
    void ResetCursorTable();

    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_dx = 0;
    int32_t m_dy = 0;
    int32_t m_wheelSteps = 0;
    int32_t m_wheelTotal = 0;
    bool m_wheelSet = false;
    bool m_left = false;
    bool m_right = false;
    bool m_middle = false;
    int32_t m_scale = 1;
    int32_t m_speed = 5;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_cursor = 0;
    platform::SCursor* m_cursors[CURSOR_COUNT];
    bool m_activity = false;
    platform::SWindow* m_window = nullptr;
    bool m_fullScreen = false;
};
