// CValueDistributor: values on step grids that always add up to one total (a budget split over sliders).
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/gui/scrollrange.h"

// One entry per member in member order. Raising one entry takes whole steps from the others, one
// entry at a time in passes over the list, so the total stays unchanged; a locked entry neither gives
// nor takes. All arithmetic is in raw thousandths with truncating division.
class CValueDistributor {
public:
    struct SEntry {
        CFixedPoint value;
        CScrollRange range;
        bool locked = false;
    };

    // Appends an unlocked entry with value 0.
    void AddEntry(const CScrollRange& range);
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
    // The entry at the index (screens lock members through it).
    SEntry& GetEntry(int32_t index) { return m_entries[static_cast<size_t>(index)]; }
    const SEntry& GetEntry(int32_t index) const { return m_entries[static_cast<size_t>(index)]; }
    const CFixedPoint& GetTotal() const { return m_total; }
    int32_t GetLastIndex() const { return m_lastIndex; }

    // Rescales the values to the total, each to its nearest step (a tie goes down), then corrects the
    // sum a step at a time; the correction stops when no entry can move a step any more.
    void Distribute();
    void SetTotal(const CFixedPoint& total);
    // Moves the entry toward the value through Increase or Decrease; answers its new value.
    CFixedPoint SetValue(int32_t index, const CFixedPoint& value);
    // Raises the entry by the amount (cut to the total and to a multiple of its step) as far as the
    // others can give.
    void Increase(int32_t index, const CFixedPoint& amount);
    // Lowers the entry by the amount (cut to a multiple of its step) as far as the others can take.
    void Decrease(int32_t index, const CFixedPoint& amount);

private:
    // Moves up to the amount (raw) from or to the entries other than the index, one step at a time;
    // answers what could not be moved.
    int64_t Spread(int32_t index, int64_t amount, bool give);

    std::vector<SEntry> m_entries;
    CFixedPoint m_total;
    int32_t m_lastIndex = -1;
};
