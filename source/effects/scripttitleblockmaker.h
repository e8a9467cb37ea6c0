// CScriptTitleBlockMaker: the titles' condition and effect blocks made and asked by the script readers.
#pragma once

#include "source/titles/titleblockmaker.h"

// Makes a title's `allow` block a condition block (CAndTrigger) and its gain and lose blocks effect
// blocks (CEffect), and asks the allow block on an event scope of the character.
class CScriptTitleBlockMaker : public CTitleBlockMaker {
public:
    std::unique_ptr<CPersistent> MakeConditionBlock() const override;
    std::unique_ptr<CPersistent> MakeEffectBlock() const override;
    bool IsAllowedFor(const CPersistent& condition, const CCharacter* character) const override;
    void RunHolderEffect(const CPersistent& effect, CCharacter* actor, CCharacter* holder) const override;
};

// Registers the script readers' maker of the titles' blocks (a shared instance). The program does so at
// start-up, before the titles are read.
void RegisterTitleBlockMaker();
