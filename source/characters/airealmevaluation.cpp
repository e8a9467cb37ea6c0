// CAIRealmEvaluation: the due test and the daily refresh of a character's realm evaluation.
#include "source/characters/airealmevaluation.h"

#include "source/characters/realmevaluator.h"

void CAIRealmEvaluation::Update(const CCharacter& owner, CDate today) {
    // What the daily update relies on is that an evaluated record is not due again until it is forced.
    m_evaluated = true;
    m_forced = false;
    m_date = today;
    if (const CRealmEvaluator* evaluator = CRealmEvaluator::Get()) evaluator->Evaluate(owner, today);
}

void CAIRealmEvaluation::Reset() {
    m_evaluated = false;
    m_forced = false;
    m_blocked = false;
    m_date = CDate();
}
