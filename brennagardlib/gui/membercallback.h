// CMemberCallback: a CGuiCallback that calls member functions of the screen that owns it.
#pragma once

#include "brennagardlib/gui/guicallback.h"

// Binds an owner and up to ten handlers, member functions of the owner; a notification calls its
// handler on the owner with the element's argument, or does nothing when the handler is empty.
// Screens embed it as a member and bind it to their elements; copying copies owner and handlers (list
// entries copy a view's callbacks).
template <class Owner>
class CMemberCallback : public CGuiCallback {
public:
    using Plain = void (Owner::*)();
    using WithElement = void (Owner::*)(CGuiElement*);
    using WithSteps = void (Owner::*)(CGuiElement*, int32_t);

    // The handlers, each empty unless set; fields in the order of their notifications.
    struct Handlers {
        Plain onRelease = nullptr;
        Plain onPress = nullptr;
        Plain onReleaseEnd = nullptr;
        Plain onDragStep = nullptr;
        Plain onChange = nullptr;
        Plain onBeforeDoubleClick = nullptr;
        WithElement onClick = nullptr;
        WithElement onRightClick = nullptr;
        WithElement onDoubleClick = nullptr;
        WithSteps onWheel = nullptr;
    };

    CMemberCallback(Owner* owner, const Handlers& handlers) : m_owner(owner), m_handlers(handlers) {}
    CMemberCallback(const CMemberCallback&) = default;
    CMemberCallback& operator=(const CMemberCallback&) = default;

    void OnClick(CGuiElement* element) override { Call(m_handlers.onClick, element); }
    void OnRelease() override { Call(m_handlers.onRelease); }
    void OnDragStep() override { Call(m_handlers.onDragStep); }
    void OnPress() override { Call(m_handlers.onPress); }
    void OnReleaseEnd() override { Call(m_handlers.onReleaseEnd); }
    void OnChange() override { Call(m_handlers.onChange); }
    void OnDoubleClick(CGuiElement* element) override { Call(m_handlers.onDoubleClick, element); }
    void OnBeforeDoubleClick() override { Call(m_handlers.onBeforeDoubleClick); }
    void OnRightClick(CGuiElement* element) override { Call(m_handlers.onRightClick, element); }
    void OnWheel(CGuiElement* element, int32_t steps) override {
        if (m_handlers.onWheel && m_owner) (m_owner->*m_handlers.onWheel)(element, steps);
    }

    Owner* GetOwner() const { return m_owner; }

private:
    void Call(Plain handler) {
        if (handler && m_owner) (m_owner->*handler)();
    }
    void Call(WithElement handler, CGuiElement* element) {
        if (handler && m_owner) (m_owner->*handler)(element);
    }

    Owner* m_owner;
    Handlers m_handlers;
};
