// CThreadScope: installs a pointer in a slot of the calling thread for the scope's lifetime and puts the
// previous one back at its end, so that scopes nest. The slot is a function returning the thread's own
// variable (a thread_local defined beside its readers).
#pragma once

template <typename T, T*& (*Slot)()>
class CThreadScope {
public:
    explicit CThreadScope(T* value) : m_previous(Slot()) { Slot() = value; }
    ~CThreadScope() { Slot() = m_previous; }
    CThreadScope(const CThreadScope&) = delete;
    CThreadScope& operator=(const CThreadScope&) = delete;

private:
    T* m_previous;
};
