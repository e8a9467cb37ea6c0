// The named in-process lock interface of the platform services.
#pragma once

#include <string>

// A named re-entrant lock: every object of one name shares the same lock.
class CCriticalSection {
public:
    virtual ~CCriticalSection() = default;
    // Takes the lock when it is free (or already held by this thread); false otherwise.
    virtual bool TryEnter() = 0;
    // Takes the lock, waiting while another thread holds it.
    virtual void Enter() = 0;
    // Releases one Enter of this thread.
    virtual void Leave() = 0;
    // The lock's name.
    virtual const std::string& GetName() const = 0;
};
