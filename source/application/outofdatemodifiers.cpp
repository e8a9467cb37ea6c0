// The out-of-date modifier totals brought up to date before the day's passes. A recalculation writes its
// own character only; what it reads of others is the totals of a landed character's spouses (and it
// recalculates the dirty ones first) and of his regent, whose attributes stand in for his. So those whose
// order matters are exactly a character with an out-of-date spouse or regent that he reads and the
// characters he reads: they keep the list-order walk on the main thread. Every other recalculation reads
// nothing that another of the step writes, and runs in a parallel pass first.
#include "source/application/outofdatemodifiers.h"

#include <algorithm>
#include <cstdint>

#include "brennagardlib/core/gregoriandate.h"
#include "source/application/gamestatepasses.h"
#include "source/characters/character.h"

namespace {

// What the step does with the character at a position.
enum : uint8_t { UP_TO_DATE = 0, SHARED_OUT = 1, IN_LIST_ORDER = 2 };

}  // namespace

void BringModifiersUpToDate(const std::vector<CCharacter*>& living, CDate today) {
    CheckNotInParallelPass("the modifiers brought up to date");
    std::vector<uint8_t> marks(living.size(), UP_TO_DATE);
    RunParallelPassAt(living, [&marks, today](size_t i, const CCharacter* c) {
        if (!AreModifiersOutOfDate(c, today)) return;
        marks[i] =
            ReadsOutOfDateSpouse(c, today) || ReadsOutOfDateRegent(c, today) ? IN_LIST_ORDER : SHARED_OUT;
    });
    // The spouses and the regent that an ordered recalculation reads stay in the ordered walk too (a set
    // of addresses, asked only whether it holds one).
    std::vector<const CCharacter*> read;
    bool ordered = false;
    for (size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] != IN_LIST_ORDER) continue;
        ordered = true;
        for (const CCharacter* spouse : living[i]->GetSpouses()) read.push_back(spouse);
        if (const CCharacter* regent = living[i]->GetRegent()) read.push_back(regent);
    }
    if (!read.empty()) {
        std::sort(read.begin(), read.end());
        for (size_t i = 0; i < marks.size(); ++i) {
            if (marks[i] == SHARED_OUT && std::binary_search(read.begin(), read.end(), living[i]))
                marks[i] = IN_LIST_ORDER;
        }
    }
    // The shared-out recalculations are a few dozen a day, each costing microseconds: they are gathered
    // and shared out one per task rather than found by a second walk of the whole list.
    PrepareParallelRecalculations();
    RunCostlyParallelPass(GatherMarked(living, marks, SHARED_OUT),
                          [](CCharacter* c) { c->RecalculateModifiers(); });
    if (!ordered) return;
    for (size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] == IN_LIST_ORDER && AreModifiersOutOfDate(living[i], today))
            living[i]->RecalculateModifiers();
    }
}
