// The price of regiments by category: what hiring or keeping them costs a year.
#pragma once

#include <cstdint>

#include "brennagardlib/core/fixedpoint.h"

// infantry x INFANTRY_COST + cavalry x CAVALRY_COST + arquebus x ARQUEBUS_COST.
CFixedPoint RegimentsCost(int32_t infantry, int32_t cavalry, int32_t arquebus);
// The price of one regiment of the category (ERegimentCategory); any other value is priced as infantry.
CFixedPoint RegimentCost(int32_t category);
