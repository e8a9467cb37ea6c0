// CWorldContext and CDayContext: the running world's narrow view and the daily update's day.
#include "source/world/worldcontext.h"

#include <utility>

#include "brennagardlib/core/parallelpassmark.h"

void CWorldContext::SetLandProvinceCount(int32_t count) {
    CheckNotInParallelPass("the land-province count");
    m_landProvinceCount = count;
}

CDayContext::CDayContext(CDate date, bool gameStarted, int32_t landProvinceCount, std::vector<int32_t> draws)
    : m_date(date),
      m_rawDays(date.GetRaw() / CDate::HOURS_PER_DAY),
      m_year(date.GetYear()),
      m_month(date.GetMonth()),
      m_day(date.GetDay()),
      m_dayOfYear(date.GetDayOfYear()),
      m_daysInMonth(CDate::GetDaysInMonth(m_month)),
      m_gameStarted(gameStarted),
      m_landProvinceCount(landProvinceCount),
      m_draws(std::move(draws)) {
    if (m_daysInMonth <= 0 || m_day < 0 || m_day >= m_daysInMonth) return;
    m_slotDay = static_cast<uint32_t>(m_day);
    // A number n of 32 bits is a multiple of d (at least 2) exactly when n times the rounded-up inverse,
    // mod 2^64, is below the inverse; every number is a multiple of 1.
    m_slotInverse = UINT64_MAX / static_cast<uint64_t>(m_daysInMonth) + 1;
    m_slotBound = m_daysInMonth == 1 ? 1 : m_slotInverse;
}

CDayContext CDayContext::FromWorld(std::vector<int32_t> draws) {
    const CWorldContext* world = GetWorldContext();
    if (!world) return CDayContext(CDate(), false, 0, std::move(draws));
    return CDayContext(world->GetDate(), world->IsGameStarted(), world->GetLandProvinceCount(),
                       std::move(draws));
}
