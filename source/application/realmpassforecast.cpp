// CRealmPassForecast: after a step of pass 3 that may change what the forecasts read (a death above all),
// the forecasts of the positions after it are made again only as the walk reaches them: first a block of
// FIRST_BLOCK positions on the main thread, then, when the walk passes it without another change, the
// rest of the list in one pass shared out among threads (when there are several). A change soon after another
// thus wastes a small block at most, and the main thread waits for one shared pass per change rather than for
// one per block of a doubling series (a day has two or three such changes, each with half the list after it
// on average). Nothing changes between the last change and the use of a forecast, so a forecast made later
// reads what one made right after the change would have read.
#include "source/application/realmpassforecast.h"

#include <algorithm>
#include <cstring>

#include "source/application/gamestatepasses.h"
#include "source/application/realmprefetch.h"
#include "source/characters/character.h"
#include "source/world/worldcontext.h"

const int32_t CRealmPassForecast::BUSY = CCharacter::REALM_PASS_BUSY;
const int32_t CRealmPassForecast::SKIPPED = CCharacter::REALM_PASS_SKIPPED;

namespace {

bool g_forecastsEnabled = true;

// The searches below look at eight positions a step, the monthly marks read as one word: a quiet run
// between two busy positions is a few dozen positions long, and pass 3's walk searches every run and,
// at each busy position, the next three busy ones for its prefetches (a test a position cost about a
// tenth of the pass on one thread).
constexpr size_t SEARCH_STEP = 8;

// Whether one of the SEARCH_STEP forecasts from `values` is busy. BUSY and SKIPPED are the only forecasts
// below 0, and SKIPPED is rare: the sign of all of them together answers for nearly every step.
bool IsAnyBusy(const int32_t* values) {
    int32_t all = 0;
    for (size_t k = 0; k < SEARCH_STEP; ++k) all |= values[k];
    if (all >= 0) return false;
    for (size_t k = 0; k < SEARCH_STEP; ++k) {
        if (values[k] == CRealmPassForecast::BUSY) return true;
    }
    return false;
}

// Whether one of the SEARCH_STEP monthly marks from `marks` is set.
bool IsAnySet(const uint8_t* marks) {
    uint64_t word;
    static_assert(sizeof word == SEARCH_STEP, "one word holds a step's marks");
    std::memcpy(&word, marks, sizeof word);
    return word != 0;
}

}  // namespace

void SetRealmPassForecastsEnabled(bool enabled) { g_forecastsEnabled = enabled; }

bool AreRealmPassForecastsEnabled() { return g_forecastsEnabled; }

CRealmPassForecast::CRealmPassForecast(const std::vector<CCharacter*>& list, const CDayContext& day,
                                       bool autoMinorTitles, bool enabled)
    : m_list(list), m_day(day, autoMinorTitles), m_enabled(enabled) {}

int32_t CRealmPassForecast::Forecast(const CCharacter* character, uint8_t& monthly) const {
    return character->ForecastRealmPassOfDay(m_day, monthly);
}

size_t CRealmPassForecast::FindParting(size_t first, size_t end) const {
    const size_t known = std::min({end, m_known, m_list.size()});
    for (size_t j = first; j < known; ++j) {
        uint8_t monthly = 0;
        if (Forecast(m_list[j], monthly) != m_values[j] || monthly != m_monthly[j]) return j;
    }
    return known < end ? known : end;
}

void CRealmPassForecast::SetAllKnown() {
    m_values.resize(m_list.size(), SKIPPED);
    m_monthly.resize(m_list.size(), 0);
    m_known = m_list.size();
}

void CRealmPassForecast::MakeAt(size_t j, size_t end) {
    CCharacter* const* characters = m_list.data();
    // The forecast reads the front of the record and, for the placeless test, the front of his courts'
    // demesnes, which lie elsewhere on the heap.
    PrefetchRealmStepAhead(characters, j, end, PREFETCH_AHEAD);
    m_values[j] = characters[j]->ForecastRealmPassOfDay(m_day, m_monthly[j]);
}

void CRealmPassForecast::MakeOfLivingAt(size_t j, size_t end, bool monthlySlot) {
    CCharacter* const* characters = m_list.data();
    PrefetchRealmStepAhead(characters, j, end, PREFETCH_AHEAD);
    m_values[j] = characters[j]->ForecastRealmPassOfLiving(m_day, monthlySlot, m_monthly[j]);
}

size_t CRealmPassForecast::FindKnownBusy(size_t i) const {
    const size_t end = std::min(m_known, i + LOOK_AHEAD);
    const int32_t* values = m_values.data();
    while (i + SEARCH_STEP <= end && !IsAnyBusy(values + i)) i += SEARCH_STEP;
    for (; i < end; ++i) {
        if (values[i] == BUSY) return i;
    }
    return m_list.size();
}

size_t CRealmPassForecast::FindStop(size_t i, size_t end) const {
    const size_t known = std::min(end, m_known);
    const int32_t* values = m_values.data();
    const uint8_t* monthly = m_monthly.data();
    while (i + SEARCH_STEP <= known && !IsAnyBusy(values + i) && !IsAnySet(monthly + i)) i += SEARCH_STEP;
    for (; i < known; ++i) {
        if (values[i] == BUSY || monthly[i] != 0) return i;
    }
    return i;
}

size_t CRealmPassForecast::FindMonthlySlot(size_t i, size_t end) const {
    const size_t known = std::min(end, m_known);
    const uint8_t* monthly = m_monthly.data();
    while (i + SEARCH_STEP <= known && !IsAnySet(monthly + i)) i += SEARCH_STEP;
    for (; i < known; ++i) {
        if (monthly[i] != 0) return i;
    }
    return end;
}

void CRealmPassForecast::ForgetFrom(size_t first) {
    ++m_changes;
    if (first < m_known) m_known = first;
    m_nextBlock = FIRST_BLOCK;
}

void CRealmPassForecast::MakeAgain(size_t first, const CCharacter* character) {
    ++m_changes;
    const size_t end = std::min(m_known, m_list.size());
    // Over the living list (the walks' list) the character's filed position names his place, which is
    // then the only one: a search of the list from `first`, two or three a death, cost about 1.5% of
    // pass 3 on all threads (bench/daily_bench.cpp, days alternating in one run). Another list is
    // searched.
    const size_t filed = character->GetFiledPosition();
    if (filed < m_list.size() && m_list[filed] == character) {
        if (filed >= first && filed < end) m_values[filed] = Forecast(character, m_monthly[filed]);
        return;
    }
    for (size_t j = first; j < end; ++j) {
        if (m_list[j] != character) continue;
        m_values[j] = Forecast(character, m_monthly[j]);
        return;
    }
}

void CRealmPassForecast::KeepAfterConfinedDeath(size_t first, size_t sizeBefore,
                                                const CCharacter* const (&readers)[3]) {
    ++m_changes;
    if (m_list.size() + 1 < sizeBefore) {
        ForgetFrom(first);
        return;
    }
    if (sizeBefore > 0 && sizeBefore - 1 < m_known) m_known = sizeBefore - 1;
    for (const CCharacter* reader : readers) {
        if (reader) MakeAgain(first, reader);
    }
}

void CRealmPassForecast::MakeBlock(size_t i) {
    ++m_changes;
    const size_t size = m_list.size();
    m_values.resize(size, SKIPPED);
    m_monthly.resize(size, 0);
    const size_t first = std::min(m_known, i);
    const size_t end = std::min(size, std::max(first + m_nextBlock, i + 1));
    // The main thread waits for every block: those past the first few are shared out, as a step that
    // reads more than the usual one (its host's and his dynasty's records too).
    RunParallelRange(
        first, end, [this, end](size_t j) { MakeAt(j, end); }, GetHeavyParallelPassMinimum());
    m_known = end;
    m_nextBlock = size;
}
