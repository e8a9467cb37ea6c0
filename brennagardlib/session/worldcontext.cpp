// CWorldContext and CDayContext: the running world's narrow view and the daily update's day.
#include "brennagardlib/session/worldcontext.h"

#include <utility>

#include "brennagardlib/core/random.h"

namespace {

const CWorldContext* g_worldContext = nullptr;

}  // namespace

void CWorldContext::SetDate(CDate date) {
    CheckNotInParallelPass("the world's date");
    m_date = date;
}

void CWorldContext::SetGameStarted(bool started) {
    CheckNotInParallelPass("the game-started flag");
    m_gameStarted = started;
}

void CWorldContext::SetLandProvinceCount(int32_t count) {
    CheckNotInParallelPass("the land-province count");
    m_landProvinceCount = count;
}

void CWorldContext::SetRealmRebuildEnabled(bool enabled) {
    CheckNotInParallelPass("the realm-rebuild flag");
    m_realmRebuildEnabled = enabled;
}

void CWorldContext::SetProvinceTable(CProvince* const* provinces, int32_t count) {
    CheckNotInParallelPass("the province table");
    m_provinces = count > 0 ? provinces : nullptr;
    m_provinceCount = m_provinces ? count : 0;
}

const CWorldContext* GetWorldContext() { return g_worldContext; }

void SetWorldContext(const CWorldContext* context) {
    CheckNotInParallelPass("the running world");
    g_worldContext = context;
}

CDate GetWorldDate() { return g_worldContext ? g_worldContext->GetDate() : CDate(); }

bool SetWorldRealmRebuildEnabled(bool enabled) {
    if (!g_worldContext) return false;
    const bool was = g_worldContext->IsRealmRebuildEnabled();
    // The installed context is the world owner's own (mutable) member; it is installed read-only so that
    // game code reads it, and this flag is the one setting that game code changes.
    const_cast<CWorldContext*>(g_worldContext)->SetRealmRebuildEnabled(enabled);
    return was;
}

CDayContext::CDayContext(CDate date, bool gameStarted, int32_t landProvinceCount, std::vector<int32_t> draws)
    : m_date(date),
      m_year(date.GetYear()),
      m_month(date.GetMonth()),
      m_day(date.GetDay()),
      m_dayOfYear(date.GetDayOfYear()),
      m_daysInMonth(CDate::GetDaysInMonth(m_month)),
      m_gameStarted(gameStarted),
      m_landProvinceCount(landProvinceCount),
      m_draws(std::move(draws)) {}

CDayContext CDayContext::FromWorld(std::vector<int32_t> draws) {
    const CWorldContext* world = GetWorldContext();
    if (!world) return CDayContext(CDate(), false, 0, std::move(draws));
    return CDayContext(world->GetDate(), world->IsGameStarted(), world->GetLandProvinceCount(),
                       std::move(draws));
}
