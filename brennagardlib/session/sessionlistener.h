// CSessionListener, the interface of objects told about a session's events, and the session's listener list.
#pragma once

#include <cstdint>

#include "brennagardlib/core/listenerlist.h"

// An object registered with a session (CSession::AddListener). The session calls it on the main thread.
class CSessionListener {
public:
    virtual ~CSessionListener();
    // The session sent an event: a state change or a connection event (codes in session.h).
    virtual void OnSessionEvent(int32_t event) = 0;
    // An application message has been appended to the session's list (CSession::GetApplicationMessages).
    virtual void OnApplicationMessage() = 0;
};

// The registered listeners of a session in order of registration (not owned); AddListener and
// RemoveListener come from the list base and are safe to call while the session notifies.
class CSessionListenerList : public CListenerList<CSessionListener> {
public:
    ~CSessionListenerList() override;
};
