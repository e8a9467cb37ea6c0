// CClickableElement: the press state machine, the notifications and the shortcut.
#include "brennagardlib/gui/clickableelement.h"

#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guicallback.h"
#include "brennagardlib/session/inputevent.h"

// Turns mouse and key records into press states and callback notifications. HandleInput reacts to
// single records, while Update settles the same m_state once a frame from the hover flag and the
// held buttons, then hands over to the derived class's UpdateVisual. UpdateHover is a second set
// of frame transitions for derived classes that want it. The Notify methods carry the outcome to
// the callbacks in m_callbacks.
CClickableElement::CClickableElement(CGuiTypeBase* type, CGui* gui) : CGuiIconElement(type, gui) {}

void CClickableElement::HandleInput(CInputEvent& event, CMouseDevice* /*input*/) {
    if (m_state == STATE_DISABLED) {
        if (m_shown && m_blockWhenDisabled) event.MarkConsumed();
    } else if (!event.IsKeyEvent() && m_hoveredNow) {
        // Returning here also skips the check at the end, so even a shown, selected element lets
        // the record through.
        if (!m_acceptsClicks) return;
        const int32_t kind = event.GetKind();
        const int32_t button = event.GetButton();
        if (kind == CInputEvent::KIND_BUTTON_DOWN && button == CInputEvent::BUTTON_LEFT) {
            m_state = STATE_PRESSED;
            NotifyPress();
            event.MarkConsumed();
        } else if (kind == CInputEvent::KIND_BUTTON_UP && button == CInputEvent::BUTTON_LEFT) {
            // A release counts as a click just when the press began here or was taken over by the
            // state machine; otherwise the record is consumed and no callback hears of it.
            if (m_state == STATE_PRESSED) {
                // Set before the callbacks run, so one that disables the element is not
                // overwritten afterwards.
                m_state = STATE_OVER;
                NotifyRelease();
                NotifyClick();
                NotifyReleaseEnd();
                OnActivated();
            }
            event.MarkConsumed();
        } else if (kind == CInputEvent::KIND_DOUBLE_CLICK) {
            // Leaves the pressed state, so the button-up that follows a double click finds no
            // press and sends no second click.
            m_state = STATE_NORMAL;
            NotifyBeforeDoubleClick();
            NotifyDoubleClick();
            OnActivated();
            event.MarkConsumed();
        } else if (kind == CInputEvent::KIND_BUTTON_DOWN && button == CInputEvent::BUTTON_RIGHT) {
            m_rightPressed = true;
            event.MarkConsumed();
        } else if (kind == CInputEvent::KIND_BUTTON_UP && button == CInputEvent::BUTTON_RIGHT &&
                   m_rightPressed) {
            // Cleared before the callbacks, so one button-down gives at most one right click.
            m_rightPressed = false;
            NotifyRightClick();
            event.MarkConsumed();
        } else if (button == CInputEvent::BUTTON_WHEEL) {
            // Told but not taken: the window or list under the element still scrolls.
            CMouseDevice* device = event.GetDevice();
            NotifyWheel(device ? device->GetWheelDelta() : 0);
        }
    } else if (event.IsKeyEvent() && !m_shortcut.IsEmpty() && !event.GetKeyInput().IsEmpty() && m_gui &&
               m_gui->AreShortcutsEnabled()) {
        if (!m_acceptsClicks) return;
        // The shortcut needs no hover and leaves m_state alone; callbacks get a release and a
        // click, without a press or a release end, and OnActivated is not run.
        if (event.GetKeyInput() == m_shortcut) {
            NotifyRelease();
            NotifyClick();
            event.MarkConsumed();
        }
    }
    if (m_shown && IsSelected()) event.MarkConsumed();
}

void CClickableElement::Update(CMouseDevice* input) {
    if (m_state != STATE_DISABLED) {
        if (m_hoveredNow) {
            // A pressed element stays pressed under the mouse, because HandleInput needs that
            // state to turn the button-up into a click.
            if (m_state != STATE_PRESSED && !m_sticky) m_state = STATE_OVER;
        } else {
            // Leaving with the left button still down keeps the press, so coming back and
            // releasing over the element still clicks. Once the button is up outside, the press is
            // dropped without a notification.
            if (m_state == STATE_OVER && !m_sticky) {
                m_state = STATE_NORMAL;
            } else if (m_state == STATE_PRESSED && !IsLeftHeld(input) && !m_sticky) {
                m_state = STATE_NORMAL;
            }
            if (m_rightPressed && !IsRightHeld(input) && !m_sticky) m_rightPressed = false;
        }
        // This comes on top of the OnPress sent by HandleInput: a press followed by three held
        // frames reports OnPress four times.
        if (m_state == STATE_PRESSED && m_hoveredNow) NotifyPress();
    }
    m_frameFlag = false;
    UpdateVisual(input);
}

void CClickableElement::UpdateHover(CMouseDevice* input) {
    if (m_state != STATE_DISABLED) {
        if (m_hoveredNow) {
            // The release has to be handled before the held check below, while m_state still tells
            // that there was a press. No click is sent from here.
            if (!IsLeftHeld(input) && m_state == STATE_PRESSED) {
                m_state = STATE_OVER;
                NotifyRelease();
            }
            // Looks at the button alone, so a mouse that enters with the left button already down
            // presses the element too.
            if (IsLeftHeld(input)) {
                m_state = STATE_PRESSED;
                NotifyPress();
            }
            // With just the right or middle button held, the state stays as it was.
            if (!IsAnyButtonHeld(input)) m_state = STATE_OVER;
        } else {
            // Sent on each call without hover, not just on the one where the mouse leaves.
            NotifyReleaseEnd();
            m_state = STATE_NORMAL;
        }
    }
    UpdateVisual(input);
}

// Does not redraw; the change shows at the next UpdateVisual.
void CClickableElement::Enable() {
    if (m_state == STATE_DISABLED) m_state = STATE_NORMAL;
}

void CClickableElement::Disable() {
    m_state = STATE_DISABLED;
    UpdateVisual(nullptr);
}

void CClickableElement::SetShortcut(const std::string& keyName) {
    // An element without a GUI of its own falls back to the global one; with neither, any earlier
    // shortcut is cleared.
    CGui* gui = m_gui ? m_gui : CGui::GetGlobal();
    m_shortcut = gui ? gui->KeyFromName(keyName) : CKeyInput();
}

void CClickableElement::NotifyClick() {
    m_callbacks.Notify([this](CGuiCallback& callback) { callback.OnClick(this); });
}
void CClickableElement::NotifyRelease() {
    m_callbacks.Notify([](CGuiCallback& callback) { callback.OnRelease(); });
}
void CClickableElement::NotifyDragStep() {
    m_callbacks.Notify([](CGuiCallback& callback) { callback.OnDragStep(); });
}
void CClickableElement::NotifyPress() {
    m_callbacks.Notify([](CGuiCallback& callback) { callback.OnPress(); });
}
void CClickableElement::NotifyReleaseEnd() {
    m_callbacks.Notify([](CGuiCallback& callback) { callback.OnReleaseEnd(); });
}
void CClickableElement::NotifyHover() {
    m_callbacks.Notify([](CGuiCallback& callback) { callback.OnChange(); });
}
void CClickableElement::NotifyDoubleClick() {
    m_callbacks.Notify([this](CGuiCallback& callback) { callback.OnDoubleClick(this); });
}
void CClickableElement::NotifyBeforeDoubleClick() {
    m_callbacks.Notify([](CGuiCallback& callback) { callback.OnBeforeDoubleClick(); });
}
void CClickableElement::NotifyRightClick() {
    m_callbacks.Notify([this](CGuiCallback& callback) { callback.OnRightClick(this); });
}
void CClickableElement::NotifyWheel(int32_t steps) {
    m_callbacks.Notify([this, steps](CGuiCallback& callback) { callback.OnWheel(this, steps); });
}

// A null input reads as a released button, so an update without one ends a press outside the
// element unless it is sticky.
bool CClickableElement::IsLeftHeld(CMouseDevice* input) const { return input && input->IsLeftDown(); }
bool CClickableElement::IsRightHeld(CMouseDevice* input) const { return input && input->IsRightDown(); }
bool CClickableElement::IsAnyButtonHeld(CMouseDevice* input) const {
    return input && (input->IsLeftDown() || input->IsRightDown() || input->IsMiddleDown());
}
