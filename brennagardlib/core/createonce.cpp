#include "brennagardlib/core/createonce.h"

#include <mutex>

namespace {

// One lock for every object made once: they are made a few times in a program's life. It is recursive
// because a maker may ask for another object made once.
std::recursive_mutex& CreationLock() {
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace

CCreateOnceLock::CCreateOnceLock() { CreationLock().lock(); }

CCreateOnceLock::~CCreateOnceLock() { CreationLock().unlock(); }
