// CScrollRange: the range of a scrollbar or slider: its ends, its step and the positions between them.
#pragma once

#include <cstdint>

#include "brennagardlib/core/fixedpoint.h"

// A value record copied freely: min, max and step in thousandths and the number of positions the step
// divides the range into, min and max included. A step of 0 has one position.
class CScrollRange {
public:
    CScrollRange() = default;
    CScrollRange(const CFixedPoint& min, const CFixedPoint& max, const CFixedPoint& step);

    // The remainder of the value's thousandths divided by the step's, with the value's sign; 0 when
    // there is no step.
    CFixedPoint Remainder(const CFixedPoint& value) const;
    // The allowed value (min + i * step, i from 0 to positions - 1) nearest to the raw value, the lower
    // one on a tie; a step of one thousandth only clamps to the ends; no positions give min.
    int32_t Snap(int32_t raw) const;

    const CFixedPoint& GetMin() const { return m_min; }
    const CFixedPoint& GetMax() const { return m_max; }
    const CFixedPoint& GetStep() const { return m_step; }
    int32_t GetPositions() const { return m_positions; }

private:
    CFixedPoint m_min;
    CFixedPoint m_max;
    CFixedPoint m_step;
    int32_t m_positions = 1;
};
