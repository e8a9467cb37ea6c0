// A list of listener pointers of one listener type, safe to change while it notifies.
#pragma once

#include "brennagardlib/core/list.h"

// The registered listeners of type T, in order of registration. The list does not own
// them: destroying it frees its nodes without calling any listener.
template <typename T>
class CListenerList : public CCallbackBase<T> {
public:
    // Appends the listener (the same pointer may be added twice).
    void AddListener(T* listener) override { m_listeners.AddTail(listener); }

    // Removes the first registration of the listener; during a notification the node is
    // only marked and freed when the notification ends. An unknown pointer changes nothing.
    void RemoveListener(T* listener) override { m_listeners.Remove(listener); }

    // No shared listener is installed for any list type.
    T* GetSharedListener() override { return nullptr; }

    // Calls `notify(listener)` for every listener that is still registered when its turn
    // comes; listeners may add or remove listeners meanwhile.
    template <typename F>
    void Notify(F notify) {
        for (T* listener : m_listeners.Walk()) {
            if (listener) notify(listener);
        }
    }

    // The list of registered listeners.
    CList<T*>& GetListeners() { return m_listeners; }
    const CList<T*>& GetListeners() const { return m_listeners; }

private:
    CList<T*> m_listeners;
};
