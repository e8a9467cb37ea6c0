// CClickableElement: the base of the sprite elements the player presses: press state machine, click,
// double-click, right-click and drag notifications, a keyboard shortcut, enabling and disabling.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/keyinput.h"
#include "brennagardlib/gui/guiiconelement.h"

// The visual side (which frame shows in which state, tooltips) is left to the derived classes through
// UpdateVisual, which the base calls at the end of every frame.
class CClickableElement : public CGuiIconElement {
public:
    // The states of the press state machine; derived classes add held and pressed-elsewhere.
    enum EState : int32_t {
        STATE_NORMAL = 0,
        STATE_PRESSED = 1,
        STATE_OVER = 2,
        STATE_DISABLED = 3,
        STATE_HELD = 4,
        STATE_PRESSED_ELSEWHERE = 5,
    };

    // State normal, no shortcut, accepting clicks, an empty callback list.
    CClickableElement(CGuiTypeBase* type, CGui* gui);

    // Presses, releases, clicks, double and right clicks of the mouse over the element, and the
    // shortcut key; a shown and selected element takes every record offered to it.
    void HandleInput(CInputEvent& event, CMouseDevice* input) override;
    // Follows the mouse: over while hovered, back to normal when it leaves or the press ended elsewhere;
    // OnPress each frame the left button is held down over the pressed element. Ends in UpdateVisual.
    void Update(CMouseDevice* input) override;
    // Writes the accepts-clicks flag; without it mouse records pass through and shortcuts are ignored.
    void SetClickable(bool clickable) override { m_acceptsClicks = clickable; }
    // One tag behind both tag pairs.
    int32_t GetTagA() const override { return m_tag; }
    void SetTagA(int32_t tag) override { m_tag = tag; }
    void SetTagB(int32_t tag) override { m_tag = tag; }
    int32_t GetTagB() const override { return m_tag; }

    // Disabled -> normal; other states unchanged.
    virtual void Enable();
    // State disabled (no notifications, no state change by input); redraws with no input state.
    virtual void Disable();
    virtual bool IsDisabled() const { return m_state == STATE_DISABLED; }
    virtual void ClearShortcut() { m_shortcut = CKeyInput(); }
    // The shortcut: the key record the global GUI's keyboard gives for the key name ("F1", "ESCAPE",
    // "a"); an unknown name leaves no shortcut.
    virtual void SetShortcut(const std::string& keyName);
    // The hover transitions against the held buttons, ending in UpdateVisual; the GUI does not call it
    // (icon elements run it at the end of their own update).
    virtual void UpdateHover(CMouseDevice* input);
    // After a click and after a double click; nothing in the base.
    virtual void OnActivated() {}
    // Shows the state (input may be null).
    virtual void UpdateVisual(CMouseDevice* input) = 0;

    int32_t GetState() const { return m_state; }
    const CKeyInput& GetShortcut() const { return m_shortcut; }
    bool AcceptsClicks() const { return m_acceptsClicks; }
    bool IsRightPressed() const { return m_rightPressed; }
    // While sticky, the per-frame update does not fall back from over or pressed to normal.
    void SetSticky(bool sticky) { m_sticky = sticky; }
    // While set, a disabled shown element consumes the records offered to it.
    void SetBlockWhenDisabled(bool block) { m_blockWhenDisabled = block; }

protected:
    // Notifications to every callback in list order.
    void NotifyClick();
    void NotifyRelease();
    void NotifyDragStep();
    void NotifyPress();
    void NotifyReleaseEnd();
    // The hover notification of the window buttons (their over visual, on entering): the callbacks'
    // OnChange, the one notification the base itself never sends.
    void NotifyHover();
    void NotifyDoubleClick();
    void NotifyBeforeDoubleClick();
    void NotifyRightClick();
    // The wheel turned by the steps over the element.
    void NotifyWheel(int32_t steps);
    // The input state's buttons; none held without an input state.
    bool IsLeftHeld(CMouseDevice* input) const;
    bool IsRightHeld(CMouseDevice* input) const;
    bool IsAnyButtonHeld(CMouseDevice* input) const;

    bool m_blockWhenDisabled = false;
    int32_t m_state = STATE_NORMAL;
    int32_t m_value = 0;
    bool m_sticky = false;
    bool m_rightPressed = false;
    CKeyInput m_shortcut;
    bool m_frameFlag = false;
    int32_t m_tag = 0;
    bool m_acceptsClicks = true;
};
