// The out-of-date modifier totals brought up to date before the day's passes. A recalculation writes its
// own character only; what it reads of others is the totals of a landed character's spouses (and it
// recalculates the dirty ones first) and of his regent, whose attributes stand in for his. So those whose
// order matters are exactly a character with an out-of-date spouse or regent that he reads and the
// characters he reads: they keep the list-order walk on the main thread. Every other recalculation reads
// nothing that another of the step writes, and runs in a parallel pass first.
//
// Only the characters on the manager's modifier watch are looked at: a few dozen on most days, where a
// test of every living character would bring a cache line of each of ten thousand records.
#include "source/application/outofdatemodifiers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "source/application/gamestatepasses.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"

namespace {

// What the step does with the character at a position.
enum : uint8_t { UP_TO_DATE = 0, SHARED_OUT = 1, IN_LIST_ORDER = 2 };

}  // namespace

void BringModifiersUpToDate(CCharacterManager& manager, CDate today) {
    CheckNotInParallelPass("the modifiers brought up to date");
    const std::vector<size_t> watched = manager.TakeModifierWatch(today);
    const std::vector<CCharacter*>& living = manager.GetLivingCharacters();
    // A mark for each watched position (all of the living on a game's first day: a parallel pass then).
    std::vector<uint8_t> marks(watched.size(), UP_TO_DATE);
    RunParallelRange(0, watched.size(), [&marks, &watched, &living, today](size_t k) {
        const CCharacter* c = living[watched[k]];
        if (!AreModifiersOutOfDate(c, today)) return;
        marks[k] =
            ReadsOutOfDateSpouse(c, today) || ReadsOutOfDateRegent(c, today) ? IN_LIST_ORDER : SHARED_OUT;
    });
    // The spouses and the regent that an ordered recalculation reads stay in the ordered walk too (a set
    // of addresses, asked only whether it holds one).
    std::vector<const CCharacter*> read;
    bool ordered = false;
    for (size_t k = 0; k < marks.size(); ++k) {
        if (marks[k] != IN_LIST_ORDER) continue;
        ordered = true;
        const CCharacter* c = living[watched[k]];
        for (const CCharacter* spouse : c->GetSpouses()) read.push_back(spouse);
        if (const CCharacter* regent = c->GetRegent()) read.push_back(regent);
    }
    if (!read.empty()) {
        std::sort(read.begin(), read.end());
        for (size_t k = 0; k < marks.size(); ++k) {
            if (marks[k] == SHARED_OUT && std::binary_search(read.begin(), read.end(), living[watched[k]]))
                marks[k] = IN_LIST_ORDER;
        }
    }
    // The shared-out recalculations, each costing microseconds, are shared out one per task, in list
    // order.
    std::vector<CCharacter*> shared;
    for (size_t k = 0; k < marks.size(); ++k) {
        if (marks[k] == SHARED_OUT) shared.push_back(living[watched[k]]);
    }
    PrepareParallelRecalculations();
    RunCostlyParallelPass(shared, [](CCharacter* c) { c->RecalculateModifiers(); });
    if (ordered) {
        for (size_t k = 0; k < marks.size(); ++k) {
            CCharacter* c = living[watched[k]];
            if (marks[k] == IN_LIST_ORDER && AreModifiersOutOfDate(c, today)) c->RecalculateModifiers();
        }
    }
    manager.KeepWatchingModifiers(watched);
}
