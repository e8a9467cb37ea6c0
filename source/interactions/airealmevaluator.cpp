// CAIRealmEvaluator: the AI's weighing of a realm and its registration with the world.
#include "source/interactions/airealmevaluator.h"

void CAIRealmEvaluator::Evaluate(const CCharacter& /*owner*/, CDate /*today*/) const {
    // The weighing of the realm (strength, threats, targets) comes with the AI's plans; the record that
    // says when it is due is kept by the world's evaluation record.
}

void RegisterAIRealmEvaluator() {
    static const CAIRealmEvaluator evaluator;
    CRealmEvaluator::Register(&evaluator);
}
