// The price of regiments by category.
#include "source/military/regimentcost.h"

#include "brennagardlib/core/luadefines.h"
#include "source/military/militarytypes.h"

// Prices regiments as counts times the cost defines, with the single-regiment price going through
// the same sum.
CFixedPoint RegimentsCost(int32_t infantry, int32_t cavalry, int32_t arquebus) {
    return CFixedPoint(infantry) * NDefines::NMilitary::INFANTRY_COST +
           CFixedPoint(cavalry) * NDefines::NMilitary::CAVALRY_COST +
           CFixedPoint(arquebus) * NDefines::NMilitary::ARQUEBUS_COST;
}

CFixedPoint RegimentCost(int32_t category) {
    const int32_t cavalry = category == REGIMENT_CAVALRY ? 1 : 0;
    const int32_t arquebus = category == REGIMENT_ARQUEBUSIERS ? 1 : 0;
    // Infantry is the remainder: cavalry gives 0, 1, 0, and a category that is neither cavalry nor
    // arquebusiers gives 1, 0, 0.
    return RegimentsCost(1 - cavalry - arquebus, cavalry, arquebus);
}
