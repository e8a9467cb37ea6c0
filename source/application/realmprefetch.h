// Prefetches of the records that pass 3's steps and its forecasts read beyond the character's own.
#pragma once

#include <cstddef>

#include "source/characters/character.h"

// Asks for the front of the demesnes of the character's host and employer (their first fields after the
// base class: the title and province counts and the seat's id), which CCharacter::GetLocationId reads in
// his step of pass 3 and in its forecast: the courts' records lie elsewhere on the heap, and a walk would
// otherwise wait for each. His own record must have come (its front holds both references).
// Always inlined: as a function of its own, which has no effect the compiler must keep (a prefetch is
// only a hint), GCC finds it pure and drops every call to it.
[[gnu::always_inline]] inline void PrefetchCourtDemesnes(const CCharacter* character) {
    const CCharacter* host = character->GetHost();
    const CCharacter* employer = character->GetEmployer();
    for (const CCharacter* court : {host, employer == host ? nullptr : employer}) {
        if (!court) continue;
        __builtin_prefetch(reinterpret_cast<const char*>(&court->GetDemesne()) + sizeof(CPersistent));
    }
}

// Asks, at position i of a walk over a list of `end` characters, for the record `distance` positions ahead
// and, half as far ahead, where the record asked for before has come, for that character's courts'
// demesnes: what a step of pass 3 or its forecast reads. Always inlined, as PrefetchCourtDemesnes.
[[gnu::always_inline]] inline void PrefetchRealmStepAhead(CCharacter* const* list, size_t i, size_t end,
                                                          size_t distance) {
    if (i + distance < end) list[i + distance]->PrefetchForRealmPass();
    if (i + distance / 2 < end) PrefetchCourtDemesnes(list[i + distance / 2]);
}
