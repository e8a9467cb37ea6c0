// Marks memory that a pool keeps but has not handed out, so that the address sanitizer reports a use of
// a freed object although its memory never goes back to the heap. Without the sanitizer both calls do
// nothing.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define BRENNAGARD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRENNAGARD_ASAN 1
#endif
#endif

#ifdef BRENNAGARD_ASAN
#include <sanitizer/asan_interface.h>
#endif

// The bytes may not be touched until UnpoisonForSanitizer gives them back.
inline void PoisonForSanitizer(const void* memory, size_t size) {
#ifdef BRENNAGARD_ASAN
    ASAN_POISON_MEMORY_REGION(memory, size);
#else
    (void)memory;
    (void)size;
#endif
}

inline void UnpoisonForSanitizer(const void* memory, size_t size) {
#ifdef BRENNAGARD_ASAN
    ASAN_UNPOISON_MEMORY_REGION(memory, size);
#else
    (void)memory;
    (void)size;
#endif
}
