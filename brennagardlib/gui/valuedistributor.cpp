// CValueDistributor: rescaling to the total and moving value between entries in whole steps.
#include "brennagardlib/gui/valuedistributor.h"

#include <algorithm>

namespace {

// Splits a total over entries that each have a range and a step. SetTotal rescales the values
// through Distribute, while SetValue picks Increase or Decrease, which have Spread take the
// difference from the other entries or hand it to them. m_lastIndex carries over between calls, so
// single steps take turns among the others. Sums and products are done in 64 bits, and FromRaw
// narrows results to 32.
int64_t Raw(const CFixedPoint& value) { return value.GetRaw(); }
CFixedPoint FromRaw(int64_t raw) { return CFixedPoint::FromRaw(static_cast<int32_t>(raw)); }
int64_t Step(const CValueDistributor::SEntry& entry) { return Raw(entry.range.GetStep()); }
int64_t Min(const CValueDistributor::SEntry& entry) { return Raw(entry.range.GetMin()); }
int64_t Max(const CValueDistributor::SEntry& entry) { return Raw(entry.range.GetMax()); }
int64_t Remainder(const CValueDistributor::SEntry& entry, int64_t value) {
    return Raw(entry.range.Remainder(FromRaw(value)));
}

}  // namespace

void CValueDistributor::AddEntry(const CScrollRange& range) {
    SEntry entry;
    entry.range = range;
    m_entries.push_back(entry);
}

void CValueDistributor::SetTotal(const CFixedPoint& total) {
    m_total = total;
    Distribute();
}

void CValueDistributor::Distribute() {
    int64_t sum = 0;
    for (const SEntry& entry : m_entries) sum += Raw(entry.value);
    for (SEntry& entry : m_entries) {
        // The share is in thousandths of the sum: values 30 and 10 (raw 30000 and 10000) give 750
        // and 250, so a total of 100 yields targets 75 and 25. A sum of 0 gets -1 instead of a
        // division by zero.
        const int64_t share = sum == 0 ? -1 : Raw(entry.value) * 1000 / sum;
        const int64_t target = Raw(m_total) * share / 1000;
        const int64_t rest = Remainder(entry, target);
        const int64_t half = Step(entry) * 1000 / 2000;
        // With a step of 1000, a target of 75600 and a rest of 600, half is 500 and the value goes
        // up to 76000; a rest of 400 would be dropped.
        entry.value = FromRaw(half < rest ? target + Step(entry) - rest : target - rest);
    }
    int64_t now = 0, down = 0, up = 0;
    for (const SEntry& entry : m_entries) {
        now += Raw(entry.value);
        down += Raw(entry.value) - Min(entry);
        up += Max(entry) - Raw(entry.value);
    }
    const bool lower = Raw(m_total) < now;
    // Capped by the summed room to the minima or maxima, so the correction asks for no more than
    // the ranges hold.
    int64_t left = lower ? std::min(now - Raw(m_total), down) : std::min(Raw(m_total) - now, up);
    // A pass in which no entry can move a whole step ends the correction: the rest is smaller than any
    // step that still fits.
    bool moved = true;
    while (left > 0 && moved) {
        moved = false;
        for (SEntry& entry : m_entries) {
            if (left <= 0) break;
            const int64_t step = Step(entry);
            // A step of 0 would set moved without reducing left, and the loop would not end.
            if (step <= 0) continue;
            const bool fits =
                lower ? Raw(entry.value) >= Min(entry) + step : Max(entry) - step >= Raw(entry.value);
            if (!fits) continue;
            entry.value = FromRaw(Raw(entry.value) + (lower ? -step : step));
            left -= step;
            moved = true;
        }
    }
}

CFixedPoint CValueDistributor::SetValue(int32_t index, const CFixedPoint& value) {
    const int64_t difference = Raw(value) - Raw(GetEntry(index).value);
    if (difference > 0) Increase(index, FromRaw(difference));
    if (difference < 0) Decrease(index, FromRaw(-difference));
    return GetEntry(index).value;
}

void CValueDistributor::Increase(int32_t index, const CFixedPoint& amount) {
    SEntry& entry = GetEntry(index);
    int64_t requested = std::min(Raw(amount), Raw(m_total));
    requested -= Remainder(entry, requested);
    if (Raw(entry.value) + Step(entry) > Max(entry) || entry.locked) return;
    const int64_t left = Spread(index, requested, true);
    // Only what the others gave is added, which keeps the sum: if 5000 is requested and 2000 is
    // left, this entry gains the 3000 they lost.
    entry.value = FromRaw(Raw(entry.value) + requested - left);
}

void CValueDistributor::Decrease(int32_t index, const CFixedPoint& amount) {
    SEntry& entry = GetEntry(index);
    int64_t requested = Raw(amount);
    requested -= Remainder(entry, requested);
    if (Raw(entry.value) - Step(entry) < Min(entry) || entry.locked) return;
    const int64_t left = Spread(index, requested, false);
    entry.value = FromRaw(Raw(entry.value) - (requested - left));
}

int64_t CValueDistributor::Spread(int32_t index, int64_t amount, bool give) {
    std::vector<bool> done(m_entries.size(), false);
    done[static_cast<size_t>(index)] = true;
    const auto open = [&done]() { return std::find(done.begin(), done.end(), false) != done.end(); };
    while (amount > 0 && open()) {
        for (int32_t other = 0; other < GetCount() && amount > 0; ++other) {
            if (done[static_cast<size_t>(other)]) continue;
            SEntry& entry = GetEntry(other);
            const int64_t step = Step(entry);
            // An entry without a step could never move anything.
            const bool stuck =
                give ? Raw(entry.value) - step < Min(entry) : Raw(entry.value) + step > Max(entry);
            // Values move in one direction during a call, so an entry at its limit stays there and
            // can be closed for good.
            if (entry.locked || stuck || step <= 0) {
                done[static_cast<size_t>(other)] = true;
                continue;
            }
            if (other == m_lastIndex) {
                // The entry that moved last sits out one turn, even across calls: with entries 1
                // and 2 open and 1 last, a single step comes from 2, the next from 1. Clearing the
                // index lets a lone open entry move on the following pass.
                m_lastIndex = -1;
                continue;
            }
            const int64_t moved = std::min(step, amount);
            entry.value = FromRaw(Raw(entry.value) + (give ? -moved : moved));
            amount -= moved;
            m_lastIndex = other;
        }
    }
    return amount;
}
