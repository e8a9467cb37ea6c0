// The map's condition blocks as condition trees of the condition language.
#include "source/conditions/triggerconditionblock.h"

#include <memory>

#include "brennagardlib/core/gregoriandate.h"
#include "source/characters/eventscope.h"
#include "source/conditions/trigger.h"
#include "source/map/province.h"

namespace {

// The seed of the character scope the blocks are asked on.
constexpr uint32_t SCOPE_SEED = 10700;

CEventScope CharacterScope(CCharacter* character, CDate date) {
    CEventScope scope(SCOPE_SEED);
    scope.SetDate(date);
    scope.SetCharacter(character);
    return scope;
}

std::unique_ptr<CConditionBlock> MakeBlock() { return std::make_unique<CTriggerConditionBlock>(); }

}  // namespace

CTriggerConditionBlock::CTriggerConditionBlock() : m_root(new CAndTrigger()) {}

// The root is owned here as a raw pointer. The header only forward-declares CAndTrigger, so the
// delete has to stay in a file that includes the full type.
CTriggerConditionBlock::~CTriggerConditionBlock() { delete m_root; }

void CTriggerConditionBlock::ReadBlock(CParser& parser) { m_root->Read(parser); }

bool CTriggerConditionBlock::Holds(CCharacter* character, CDate date) const {
    return m_root->Evaluate(CharacterScope(character, date));
}

bool CTriggerConditionBlock::HoldsOnProvince(CProvince* province, CCharacter* from, CDate date) const {
    // With no province there is nothing to ask on, so no condition is evaluated: an empty block
    // gives true, a block with at least one condition gives false.
    if (!province) return IsEmpty();
    const CEventScope fromScope = CharacterScope(from, date);
    CEventScope scope(SCOPE_SEED);
    scope.SetDate(date);
    scope.SetProvince(province->GetId());
    // The character goes in as FROM and not as the scope's own character, so that the province
    // stays the subject of the conditions.
    scope.SetFrom(fromScope);
    return m_root->Evaluate(scope);
}

bool CTriggerConditionBlock::IsEmpty() const { return m_root->GetChildren().empty(); }

std::string CTriggerConditionBlock::Describe(CCharacter* character, CDate date) const {
    return m_root->DescribeChildren(CharacterScope(character, date), false, 0);
}

void InstallConditionBlocks() { SetConditionBlockFactory(&MakeBlock); }
