// CScriptTitleBlockMaker: condition and effect blocks for the titles, and its registration.
#include "source/effects/scripttitleblockmaker.h"

#include "source/characters/eventscope.h"
#include "source/conditions/trigger.h"
#include "source/effects/effect.h"

// IsAllowedFor casts the block back to CAndTrigger without a check, so the type made here and that
// cast must change together.
std::unique_ptr<CPersistent> CScriptTitleBlockMaker::MakeConditionBlock() const {
    return std::make_unique<CAndTrigger>();
}

// RunHolderEffect relies on this type in the same unchecked way.
std::unique_ptr<CPersistent> CScriptTitleBlockMaker::MakeEffectBlock() const {
    return std::make_unique<CEffect>();
}

bool CScriptTitleBlockMaker::IsAllowedFor(const CPersistent& condition, const CCharacter* character) const {
    CEventScope scope(4455);
    // The scope only reads the character.
    scope.SetCharacter(const_cast<CCharacter*>(character));
    return static_cast<const CAndTrigger&>(condition).Evaluate(scope);
}

void CScriptTitleBlockMaker::RunHolderEffect(const CPersistent& effect, CCharacter* actor,
                                             CCharacter* holder) const {
    // The actor becomes the FROM of the scope the effect runs in, and the holder its character.
    // Declared first, the giver outlives that scope.
    CEventScope giver(0);
    giver.SetCharacter(actor);
    CEventScope scope(0);
    scope.SetFrom(giver);
    scope.SetCharacter(holder);
    static_cast<const CEffect&>(effect).Execute(scope);
}

void RegisterTitleBlockMaker() {
    // Static, so the address handed to Register stays valid after this function returns.
    static const CScriptTitleBlockMaker maker;
    CTitleBlockMaker::Register(&maker);
}
