// CAIRealmEvaluation: the due test and the daily refresh of a character's realm evaluation.
#include "source/characters/airealmevaluation.h"

#include "source/characters/realmevaluator.h"

namespace {

const CRealmEvaluator*& Evaluator() {
    static const CRealmEvaluator* evaluator = nullptr;
    return evaluator;
}

}  // namespace

void CAIRealmEvaluation::RegisterEvaluator(const CRealmEvaluator* evaluator) { Evaluator() = evaluator; }

const CRealmEvaluator* CAIRealmEvaluation::GetEvaluator() { return Evaluator(); }

void CAIRealmEvaluation::Update(const CCharacter& owner, CDate today) {
    // What the daily update relies on is that an evaluated record is not due again until it is forced.
    m_evaluated = true;
    m_forced = false;
    m_date = today;
    if (const CRealmEvaluator* evaluator = Evaluator()) evaluator->Evaluate(owner, today);
}

void CAIRealmEvaluation::Reset() {
    m_evaluated = false;
    m_forced = false;
    m_blocked = false;
    m_date = CDate();
}
