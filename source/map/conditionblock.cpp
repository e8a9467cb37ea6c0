// CConditionBlock: the factory hook through which the condition code supplies its blocks.
#include "source/map/conditionblock.h"

#include "brennagardlib/core/gregoriandate.h"
#include "source/map/parsedconditionblock.h"

namespace {

ConditionBlockFactory g_factory = nullptr;

}  // namespace

CConditionBlock::~CConditionBlock() = default;

bool CConditionBlock::HoldsOnProvince(CProvince* /*province*/, CCharacter* /*from*/, CDate /*date*/) const {
    return IsEmpty();
}

void SetConditionBlockFactory(ConditionBlockFactory factory) { g_factory = factory; }

std::unique_ptr<CConditionBlock> CreateConditionBlock() {
    if (g_factory) return g_factory();
    return std::make_unique<CParsedConditionBlock>();
}
