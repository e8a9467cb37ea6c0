// CScrollRange: positions, remainders and snapping to the step grid.
#include "brennagardlib/gui/scrollrange.h"

CScrollRange::CScrollRange(const CFixedPoint& min, const CFixedPoint& max, const CFixedPoint& step)
    : m_min(min), m_max(max), m_step(step) {
    if (step.GetRaw() == 0) {
        m_positions = 1;
        return;
    }
    // In 64 bits: the width times 1000 may pass 32 bits for wide ranges.
    const int64_t width = static_cast<int64_t>(max.GetRaw()) - min.GetRaw();
    const int64_t quotient = width * 1000 / step.GetRaw();
    m_positions = static_cast<int32_t>(quotient / 1000 + 1);
}

CFixedPoint CScrollRange::Remainder(const CFixedPoint& value) const {
    if (m_step.GetRaw() == 0) return CFixedPoint();
    return CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<int64_t>(value.GetRaw()) % m_step.GetRaw()));
}

int32_t CScrollRange::Snap(int32_t raw) const {
    const int64_t first = m_min.GetRaw();
    const int64_t step = m_step.GetRaw();
    if (step == 1) {
        if (raw >= m_max.GetRaw()) return m_max.GetRaw();
        if (raw <= first) return static_cast<int32_t>(first);
        return raw;
    }
    if (m_positions <= 0 || step == 0) return static_cast<int32_t>(first);
    // The candidates run from first in steps of step: measured along the step's direction, the nearest
    // index is the quotient, or the next one when the remainder passes half a step (a tie keeps the
    // lower index).
    const int64_t magnitude = step < 0 ? -step : step;
    const int64_t distance = step < 0 ? first - raw : raw - first;
    int64_t index = 0;
    if (distance > 0) {
        index = distance / magnitude;
        if (2 * (distance % magnitude) > magnitude) ++index;
    }
    if (index > m_positions - 1) index = m_positions - 1;
    return static_cast<int32_t>(first + index * step);
}
