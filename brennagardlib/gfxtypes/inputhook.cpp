// CInputHook: the key table, the character filter and the routing of window messages.
#include "brennagardlib/gfxtypes/inputhook.h"

#include "brennagardlib/platform/window.h"

namespace {

struct SEditKey {
    uint32_t virtualKey;
    int32_t command;
};

// The first number of each row is a Windows virtual-key code in decimal. A key without a row, such
// as Up (38) or Down (40), makes no command.
const SEditKey EDIT_KEYS[] = {
    {36, CInputHookTarget::EDIT_HOME},   {35, CInputHookTarget::EDIT_END},
    {37, CInputHookTarget::EDIT_LEFT},   {39, CInputHookTarget::EDIT_RIGHT},
    {46, CInputHookTarget::EDIT_DELETE}, {8, CInputHookTarget::EDIT_BACKSPACE},
    {9, CInputHookTarget::EDIT_TAB},     {13, CInputHookTarget::EDIT_RETURN},
};
const uint32_t KEY_ESCAPE = 27;
// The highest control code that is not passed on as a character.
const uint16_t LAST_CONTROL_CODE = 13;

}  // namespace

bool CInputHook::IsActive() const { return m_target && m_target->IsActive(); }

void CInputHook::OnKeyDown(uint32_t virtualKey) {
    if (!m_target) return;
    // Escape is handled before the table because it calls OnEscape and has no edit command.
    if (virtualKey == KEY_ESCAPE) {
        m_target->OnEscape();
        return;
    }
    for (const SEditKey& key : EDIT_KEYS) {
        if (key.virtualKey == virtualKey) {
            m_target->OnEditCommand(key.command);
            return;
        }
    }
}

void CInputHook::OnChar(uint16_t code) {
    // Backspace (8), Tab (9) and Return (13) arrive both as a key press and as a character.
    // Dropping the character here keeps the target from getting them twice, since OnKeyDown has
    // already sent the edit command.
    if (m_target && code > LAST_CONTROL_CODE) m_target->OnCharacter(code);
}

void CInputHook::OnMouseMove(int32_t x, int32_t y) {
    if (m_target) m_target->OnMouseMove(x, y);
}

void CInputHook::OnButton(int32_t state) {
    if (m_target) m_target->OnButton(state);
}

// Device loss and reset reach the target even while it is inactive; only RouteWindowMessage asks
// IsActive.
void CInputHook::OnLostDevice() {
    if (m_target) m_target->OnDeviceLost();
}

void CInputHook::OnResetDevice() {
    if (m_target) m_target->OnDeviceReset();
}

bool CInputHook::RouteWindowMessage(CInputHook* hook, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Other messages are turned away first, so the target is asked whether it is active only for
    // the five kinds routed here.
    switch (message) {
        case platform::WM_LBUTTONDOWN:
        case platform::WM_LBUTTONUP:
        case platform::WM_KEYDOWN:
        case platform::WM_CHAR:
        case platform::WM_MOUSEMOVE:
            break;
        default:
            return false;
    }
    if (!hook || !hook->IsActive()) return false;
    switch (message) {
        case platform::WM_LBUTTONDOWN:
            hook->OnButton(1);
            break;
        case platform::WM_LBUTTONUP:
            hook->OnButton(0);
            break;
        case platform::WM_KEYDOWN:
            hook->OnKeyDown(static_cast<uint32_t>(wParam));
            break;
        case platform::WM_CHAR:
            hook->OnChar(static_cast<uint16_t>(wParam));
            break;
        // Only WM_MOUSEMOVE can get here, as the first switch let no other kind through.
        default: {
            // x in the low and y in the high 16 bits, both signed.
            const uint32_t position = static_cast<uint32_t>(lParam);
            // The 16-bit casts restore the sign: a position of 0x000AFFFB gives x = -5 and y = 10.
            // Without them x would be 65531.
            hook->OnMouseMove(static_cast<int16_t>(position & 0xFFFFu), static_cast<int16_t>(position >> 16));
            break;
        }
    }
    // The message counts as taken even when the hook dropped it, so an Up key press does not reach
    // the normal input path while the hook is active.
    return true;
}
