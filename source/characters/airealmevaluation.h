// CAIRealmEvaluation: a character's AI evaluation of his realm and the flags that say when it is due.
#pragma once

#include "brennagardlib/core/gregoriandate.h"
#include "source/characters/characterstypes.h"

// The AI's record of how a character judges his realm. Every character carries one; the daily update
// refreshes it in a parallel pass for the characters who hold provinces, so Update touches nothing but
// this record and reads only its own character.
//
// The weighing itself belongs to the AI, which sits above the world: it registers its evaluator at
// start-up (CRealmEvaluator::Register), and Update calls it. Without one the record is still kept, so the due
// test and the saves do not depend on whether an AI is linked.
class CAIRealmEvaluation {
public:
    CAIRealmEvaluation() = default;

    // True when the evaluation should run today: forced, or neither evaluated nor blocked.
    bool IsDue() const { return m_forced || (!m_evaluated && !m_blocked); }
    // Runs the evaluation for the character: marks the record evaluated on the date, clears forced, and
    // has the registered evaluator weigh the owner's realm.
    void Update(const CCharacter& owner, CDate today);

    bool IsEvaluated() const { return m_evaluated; }
    // Asks for a fresh evaluation on the next daily update (a year-old record, a change of titles).
    void SetForced(bool forced) { m_forced = forced; }
    bool IsForced() const { return m_forced; }
    // A blocked record is not evaluated unless forced.
    void SetBlocked(bool blocked) { m_blocked = blocked; }
    bool IsBlocked() const { return m_blocked; }
    // The date of the last evaluation.
    CDate GetDate() const { return m_date; }
    // Back to a record never evaluated.
    void Reset();

private:
    bool m_evaluated = false;
    bool m_forced = false;
    bool m_blocked = false;
    CDate m_date;
};
