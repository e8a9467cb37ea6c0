// CCharacterHoldings: the regiments a character holds and the base values of his retinue.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "source/military/militarytypes.h"

// The military holdings of one character that the daily walks do not read: the regiments he holds (leads
// for their owner), in regiment-id order, and his retinue's base attack values. The regiments he
// owns are read by the realm pass and stay at the front of his record.
// Enters the regiment into the list before the first regiment of a higher id: a character's lists of
// regiments are in id order however they were built, so that a loaded game rebuilds them as they were.
void InsertRegimentInIdOrder(std::vector<CSubUnit*>& regiments, CSubUnit* regiment);

class CCharacterHoldings {
public:
    // The indexes of the retinue's base values.
    enum ERetinueValue : int32_t {
        RETINUE_INFANTRY_FIRE,
        RETINUE_INFANTRY_SHOCK,
        RETINUE_INFANTRY_MORALE,
        RETINUE_CAVALRY_FIRE,
        RETINUE_CAVALRY_SHOCK,
        RETINUE_CAVALRY_MORALE,
        RETINUE_ARQUEBUS_SHOCK,
        RETINUE_ARQUEBUS_FIRE,
        RETINUE_VALUE_COUNT
    };

    // No held regiment; the retinue's values from the military defines (all 0 until the first reset).
    void Reset() {
        m_heldRegiments.clear();
        ResetRetinue();
    }

    const std::vector<CSubUnit*>& GetHeldRegiments() const { return m_heldRegiments; }
    // Appends the regiment; RemoveHeldRegiment takes its first occurrence out, keeping the order.
    // Enters the regiment in regiment-id order.
    void AddHeldRegiment(CSubUnit* regiment) { InsertRegimentInIdOrder(m_heldRegiments, regiment); }
    void RemoveHeldRegiment(const CSubUnit* regiment);

    // A base value of the retinue (ERetinueValue); 0 outside the range.
    CFixedPoint GetRetinueBase(int32_t index) const {
        return index >= 0 && index < RETINUE_VALUE_COUNT ? m_retinueBase[index] : CFixedPoint();
    }
    // The retinue's values from the military defines.
    void ResetRetinue();
    // Sets a base value of the retinue (nothing outside the range).
    void SetRetinueBase(int32_t index, CFixedPoint value) {
        if (index >= 0 && index < RETINUE_VALUE_COUNT) m_retinueBase[index] = value;
    }

private:
    std::vector<CSubUnit*> m_heldRegiments;
    CFixedPoint m_retinueBase[RETINUE_VALUE_COUNT];
};
