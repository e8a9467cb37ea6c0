// CCharacterHoldings: the held regiments' list and the retinue's base values from the defines.
#include "source/characters/characterholdings.h"

#include <algorithm>

#include "brennagardlib/core/luadefines.h"

void CCharacterHoldings::RemoveHeldRegiment(const CSubUnit* regiment) {
    const auto it = std::find(m_heldRegiments.begin(), m_heldRegiments.end(), regiment);
    if (it != m_heldRegiments.end()) m_heldRegiments.erase(it);
}

void CCharacterHoldings::ResetRetinue() {
    const CFixedPoint retinue[RETINUE_VALUE_COUNT] = {
        NDefines::NMilitary::INF_BASE_FIRE,   NDefines::NMilitary::INF_BASE_SHOCK,
        NDefines::NMilitary::INF_BASE_MORALE, NDefines::NMilitary::CAV_BASE_FIRE,
        NDefines::NMilitary::CAV_BASE_SHOCK,  NDefines::NMilitary::CAV_BASE_MORALE,
        NDefines::NMilitary::ARQ_BASE_SHOCK,  NDefines::NMilitary::ARQ_BASE_FIRE};
    std::copy(std::begin(retinue), std::end(retinue), std::begin(m_retinueBase));
}
