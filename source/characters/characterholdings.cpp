// CCharacterHoldings: the held regiments' list and the retinue's base values from the defines.
#include "source/characters/characterholdings.h"

#include <algorithm>

#include "brennagardlib/core/luadefines.h"
#include "source/military/subunit.h"

// Keeps the held regiments sorted by id, through an insertion that finds its place and a removal
// that leaves the order alone, and loads the retinue's base values from the defines.
void InsertRegimentInIdOrder(std::vector<CSubUnit*>& regiments, CSubUnit* regiment) {
    const uint32_t id = regiment ? regiment->GetId().GetId() : 0;
    // Strictly higher, so an equal id goes behind the one listed: 5 entered into 3, 5, 9 lands
    // before the 9. Empty entries are skipped over.
    const auto later = std::find_if(regiments.begin(), regiments.end(), [id](const CSubUnit* listed) {
        return listed && listed->GetId().GetId() > id;
    });
    regiments.insert(later, regiment);
}

void CCharacterHoldings::RemoveHeldRegiment(const CSubUnit* regiment) {
    const auto it = std::find(m_heldRegiments.begin(), m_heldRegiments.end(), regiment);
    if (it != m_heldRegiments.end()) m_heldRegiments.erase(it);
}

void CCharacterHoldings::ResetRetinue() {
    // The order must match ERetinueValue, where the arquebusiers have shock before fire, unlike
    // the other two.
    const CFixedPoint retinue[RETINUE_VALUE_COUNT] = {
        NDefines::NMilitary::INF_BASE_FIRE,   NDefines::NMilitary::INF_BASE_SHOCK,
        NDefines::NMilitary::INF_BASE_MORALE, NDefines::NMilitary::CAV_BASE_FIRE,
        NDefines::NMilitary::CAV_BASE_SHOCK,  NDefines::NMilitary::CAV_BASE_MORALE,
        NDefines::NMilitary::ARQ_BASE_SHOCK,  NDefines::NMilitary::ARQ_BASE_FIRE};
    std::copy(std::begin(retinue), std::end(retinue), std::begin(m_retinueBase));
}
