// CreateOnce: a shared object made at its first use, safely when that first use comes from several
// threads at once.
#pragma once

#include <atomic>

// Databases and null objects are made at start-up, but a test, a benchmark or a tool that skips part of
// start-up makes them at their first use instead, and that use can be a task of a parallel pass on many
// threads at once. A plain "if none, make one" there makes several and keeps one, leaking the others and
// handing threads different objects for a moment.
//
// CreateOnce returns the object in `slot`, making it with `make()` when there is none. Only one thread
// makes it; the others wait for it and get the same object. The maker may itself ask for other objects
// made once (a database whose constructor asks for a null object): the lock is held per thread.
// Once made, asking costs one load.
class CCreateOnceLock {
public:
    CCreateOnceLock();
    ~CCreateOnceLock();
    CCreateOnceLock(const CCreateOnceLock&) = delete;
    CCreateOnceLock& operator=(const CCreateOnceLock&) = delete;
};

template <class T, class Make>
T* CreateOnce(std::atomic<T*>& slot, Make&& make) {
    if (T* made = slot.load(std::memory_order_acquire)) return made;
    CCreateOnceLock lock;
    if (T* made = slot.load(std::memory_order_acquire)) return made;
    T* made = make();
    slot.store(made, std::memory_order_release);
    return made;
}

// Deletes the object in `slot`, if any, and empties the slot. The slot still holds the object while it is
// destroyed, so that what its destructor calls finds it rather than making a new one; the next CreateOnce
// makes a new one.
// A class whose destructor is private passes a deleter written where it is accessible.
template <class T, class Delete>
void DestroyOnce(std::atomic<T*>& slot, Delete&& destroy) {
    destroy(slot.load(std::memory_order_acquire));
    slot.store(nullptr, std::memory_order_release);
}

template <class T>
void DestroyOnce(std::atomic<T*>& slot) {
    DestroyOnce(slot, [](T* made) { delete made; });
}
