// CMemberNotifier: a CGuiNotifier that calls member functions of the screen that owns it.
#pragma once

#include "brennagardlib/gui/guinotifier.h"

// Binds an owner and six handlers, one per notification in the notifier's order; an empty handler
// makes its notification do nothing.
template <class Owner>
class CMemberNotifier : public CGuiNotifier {
public:
    using Plain = void (Owner::*)();
    using WithButton = void (Owner::*)(CGuiElement*);

    struct Handlers {
        Plain onClick = nullptr;
        Plain onRelease = nullptr;
        Plain onDragStep = nullptr;
        WithButton onPress = nullptr;
        WithButton onReleaseEnd = nullptr;
        WithButton onChange = nullptr;
    };

    CMemberNotifier(Owner* owner, const Handlers& handlers) : m_owner(owner), m_handlers(handlers) {}
    CMemberNotifier(const CMemberNotifier&) = default;
    CMemberNotifier& operator=(const CMemberNotifier&) = default;

    void OnClick() override { Call(m_handlers.onClick); }
    void OnRelease() override { Call(m_handlers.onRelease); }
    void OnDragStep() override { Call(m_handlers.onDragStep); }
    void OnPress(CGuiElement* button) override { Call(m_handlers.onPress, button); }
    void OnReleaseEnd(CGuiElement* button) override { Call(m_handlers.onReleaseEnd, button); }
    void OnChange(CGuiElement* button) override { Call(m_handlers.onChange, button); }

private:
    void Call(Plain handler) {
        if (handler && m_owner) (m_owner->*handler)();
    }
    void Call(WithButton handler, CGuiElement* button) {
        if (handler && m_owner) (m_owner->*handler)(button);
    }

    Owner* m_owner;
    Handlers m_handlers;
};
