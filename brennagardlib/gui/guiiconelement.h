// CGuiIconElement: an element that notifies the callbacks bound to it.
#pragma once

#include "brennagardlib/gui/guicallbacklist.h"
#include "brennagardlib/gui/guielement.h"

class CGuiCallback;

// The element base of everything that tells screens of clicks and presses: a list of callbacks that it
// does not own, notified in the order they were added.
class CGuiIconElement : public CGuiElement {
public:
    CGuiIconElement(CGuiTypeBase* type, CGui* gui) : CGuiElement(type, gui) {}

    // Appends the callback (not owned; null ignored).
    void AddCallback(CGuiCallback* callback) { m_callbacks.AddCallback(callback); }
    // Removes the callback; safe while the list is being notified.
    void RemoveCallback(CGuiCallback* callback) { m_callbacks.RemoveCallback(callback); }
    // Whether the callback is registered (see CGuiCallbackList::HasCallback).
    bool HasCallback(const CGuiCallback* callback) const { return m_callbacks.HasCallback(callback); }
    int32_t GetCallbackCount() const { return m_callbacks.GetCount(); }

protected:
    CGuiCallbackList m_callbacks;
};
