// CAIRealmEvaluator: the AI's weighing of a character's realm, run by the daily update's evaluation pass.
#pragma once

#include "source/characters/realmevaluator.h"

// The AI's realm evaluator. The program registers one at start-up (RegisterAIRealmEvaluator); the world's
// evaluation records call it from the daily update.
class CAIRealmEvaluator : public CRealmEvaluator {
public:
    void Evaluate(const CCharacter& owner, CDate today) const override;
};

// Registers the AI's realm evaluator with the world's evaluation records (a shared instance).
void RegisterAIRealmEvaluator();
