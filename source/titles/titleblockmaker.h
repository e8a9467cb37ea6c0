// CTitleBlockMaker: makes the condition and effect blocks a title reads; registered by the scripting.
#pragma once

#include <memory>

#include "brennagardlib/core/registeredinterface.h"
#include "source/characters/characterstypes.h"

class CPersistent;

// The maker of a title's script blocks: its `allow` condition block and its gain and lose effect blocks.
// The blocks' readers and the condition test belong to the scripting, which registers its maker at
// start-up (Register); a title holds the blocks it read as handles and asks the maker whether its allow
// block holds. Without a maker a title logs its blocks and skips them.
class CTitleBlockMaker : public CRegisteredInterface<CTitleBlockMaker> {
public:
    virtual ~CTitleBlockMaker() = default;

    // A new, empty condition block (it holds while empty), to be read with CPersistent::Read.
    virtual std::unique_ptr<CPersistent> MakeConditionBlock() const = 0;
    // A new, empty effect block.
    virtual std::unique_ptr<CPersistent> MakeEffectBlock() const = 0;
    // Whether a condition block this maker made holds for a character scope of the character with the
    // generator seed 4455 (the scope of the minor titles' update and of the grant test).
    virtual bool IsAllowedFor(const CPersistent& condition, const CCharacter* character) const = 0;
    // Runs an effect block this maker made on a scope of the holder (seed 0) whose FROM is a scope of the
    // actor (seed 0): the scopes an appointment gives a title's gain and lose blocks.
    virtual void RunHolderEffect(const CPersistent& effect, CCharacter* actor, CCharacter* holder) const = 0;
};
