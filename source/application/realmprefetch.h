// Prefetches of the records that pass 3's steps and its forecasts read beyond the character's own.
#pragma once

#include <cstddef>

#include "source/characters/character.h"
#include "source/map/modifier.h"
#include "source/titles/landedtitle.h"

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

// Asks, at position i of a walk that runs the monthly finances of the characters of a list of `end`, for
// the records `distance` positions ahead (CCharacter::PrefetchForMonthlyFinances) and, half as far ahead,
// where the record asked for before has come, for the values of his modifier total that the finances read
// (the upkeep's and the arquebuses'; the tax modifier's lies in the same lines for a lord).
[[gnu::always_inline]] inline void PrefetchFinancesAhead(CCharacter* const* list, size_t i, size_t end,
                                                         size_t distance) {
    if (i + distance < end) list[i + distance]->PrefetchForMonthlyFinances();
    if (i + distance / 2 < end) {
        const CFixedPoint* values = list[i + distance / 2]->GetModifierTotal().GetValues();
        __builtin_prefetch(values + MODIFIER_MAINTENANCE_COST);
        __builtin_prefetch(values + MODIFIER_MUSKET_VALUE);
    }
}

// Asks for the front of the character's clan title, betrothed and employer, and for his employer's primary
// title (its front and the lines of its holder, succession law and nominations): his monthly step reads them
// for his ambition and his succession vote. His record and his courts' demesnes (PrefetchCourtDemesnes) must
// have come: the demesne's front holds the primary title.
[[gnu::always_inline]] inline void PrefetchMonthlyStepCourts(const CCharacter* character) {
    __builtin_prefetch(character->GetClan());
    __builtin_prefetch(character->GetBetrothed());
    const CCharacter* employer = character->GetEmployer();
    if (!employer) return;
    __builtin_prefetch(employer);
    const CLandedTitle* title = employer->GetDemesne().GetPrimaryTitle();
    const char* nominations = reinterpret_cast<const char*>(&title->GetNominations());
    __builtin_prefetch(title);
    __builtin_prefetch(nominations - prefetch::LINE_BYTES / 2);
    __builtin_prefetch(nominations);
}
