// CGuiCallback: how a clickable element tells a screen of clicks, presses, drags and changes.
#pragma once

#include <cstdint>

class CGuiElement;

// The callback of clickable elements. The operations carry no fixed meaning beyond their names: each
// element kind says which it sends for which event. Only the ones that take an element pass the
// notifying element; the others take nothing. The element-carrying ones do nothing unless overridden.
class CGuiCallback {
public:
    CGuiCallback() = default;
    CGuiCallback(const CGuiCallback&) = default;
    CGuiCallback& operator=(const CGuiCallback&) = default;
    virtual ~CGuiCallback() = default;

    virtual void OnClick(CGuiElement* /*element*/) {}
    virtual void OnRelease() = 0;
    virtual void OnDragStep() = 0;
    virtual void OnPress() = 0;
    virtual void OnReleaseEnd() = 0;
    virtual void OnChange() = 0;
    virtual void OnDoubleClick(CGuiElement* /*element*/) {}
    virtual void OnBeforeDoubleClick() {}
    virtual void OnRightClick(CGuiElement* /*element*/) {}
    // The mouse wheel turned over the element by the steps (positive away from the player).
    virtual void OnWheel(CGuiElement* /*element*/, int32_t /*steps*/) {}
};
