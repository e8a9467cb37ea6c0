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

#include "brennagardlib/session/worldcontext.h"
#include "source/application/gamestatepasses.h"
#include "source/application/realmprefetch.h"
#include "source/characters/character.h"

namespace {

bool g_forecastsEnabled = true;

}  // namespace

void SetRealmPassForecastsEnabled(bool enabled) { g_forecastsEnabled = enabled; }

bool AreRealmPassForecastsEnabled() { return g_forecastsEnabled; }

const int32_t CRealmPassForecast::BUSY = CCharacter::REALM_PASS_BUSY;
const int32_t CRealmPassForecast::SKIPPED = CCharacter::REALM_PASS_BUSY - 1;

CRealmPassForecast::CRealmPassForecast(const std::vector<CCharacter*>& list, const CDayContext& day,
                                       bool autoMinorTitles, bool enabled)
    : m_list(list), m_day(day), m_autoMinorTitles(autoMinorTitles), m_enabled(enabled) {}

int32_t CRealmPassForecast::Forecast(const CCharacter* character, uint8_t& monthly) const {
    monthly = 0;
    if (!character->IsLivingOn(m_day.GetDate())) return SKIPPED;
    const int32_t forecast = character->ForecastRealmPass(m_day, m_autoMinorTitles);
    // A busy one whose monthly step is due has his household counted here, in parallel.
    if (forecast == BUSY) {
        character->CountHouseholdAhead(m_day);
    } else {
        monthly = character->IsMonthlySlot(m_day) ? 1 : 0;
    }
    return forecast;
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
    m_values[j] = Forecast(characters[j], m_monthly[j]);
}

void CRealmPassForecast::ForgetFrom(size_t first) {
    if (first < m_known) m_known = first;
    m_nextBlock = FIRST_BLOCK;
}

void CRealmPassForecast::MakeAgain(size_t first, const CCharacter* character) {
    const size_t end = std::min(m_known, m_list.size());
    for (size_t j = first; j < end; ++j) {
        if (m_list[j] != character) continue;
        m_values[j] = Forecast(character, m_monthly[j]);
        return;
    }
}

void CRealmPassForecast::KeepAfterConfinedDeath(size_t first, size_t sizeBefore,
                                                const CCharacter* const (&readers)[3]) {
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
