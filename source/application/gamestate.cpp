// CGameState: the world object's construction and accessors, the global instance and the game-wide
// counters. The save record: gamestatesave.cpp; players, controllers and AI holders:
// gamestateplayers.cpp; units, wars, rebel factions, map objects and the victory race: gamestateworld.cpp;
// time: gamestatetime.cpp; the daily update's steps: gamestateday.cpp; setup: gamestatesetup.cpp; save game
// files: gamestatefiles.cpp.
#include "source/application/gamestate.h"
#include "source/characters/mission.h"
#include "source/characters/objective.h"
#include "source/characters/statisticsseries.h"
#include "source/ingame/hint_manager.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "brennagardlib/core/persistentlist.h"
#include "source/application/gameworldservices.h"
#include "source/characters/borderingclancache.h"
#include "source/characters/character.h"
#include "source/interactions/aidaytables.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/combatmanager.h"
#include "source/military/rebelfaction.h"
#include "source/military/retinuemanager.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldcontext.h"

namespace {

CGameState* g_gameState = nullptr;

// Game-wide values that live outside the world object but belong to its save record.
int32_t g_nextRebelFactionId = 1;
int32_t g_unitCounter = 1;
int32_t g_nextInteractionId = 0;

// The installation of the global instance's context and services.
std::unique_ptr<CWorldServicesScope> g_installed;

// Makes the world the global instance and its context and services the running world's (null: none).
void Install(CGameState* state) {
    g_gameState = state;
    g_installed.reset();
    if (state)
        g_installed =
            std::make_unique<CWorldServicesScope>(&state->GetWorldContext(), &state->GetWorldServices());
    SetWorldRetinueManager(state ? &state->GetRetinueManager() : nullptr);
    CPersistentList::SetCurrentDateProvider(&GetWorldDate);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Construction

CGameState::CGameState()
    : m_combatManager(std::make_unique<CCombatManager>()),
      m_retinueManager(std::make_unique<CRetinueManager>()),
      m_hintManager(std::make_unique<CHintManager>()),
      m_randomCheckValues(2, 0) {
    // This machine's own generators: never kept in step between machines.
    m_localRandom.SeedFromTime();
    m_lcgRandom.Reset();
    m_lcgRandom.SeedFromCounter();
    m_timeRandom.SeedFromTime();
    m_services = std::make_unique<CGameWorldServices>(*this);
    BindWorldContext();
}

void CGameState::BindWorldContext() {
    m_world.SetWesternSwitches(&m_westernInfluence, &m_westernComplete);
    m_world.SetClaimSources(&m_technology, &m_claimant);
    m_world.SetLeadingRulerSource(&m_leadingClan);
    ::SetChronicle(&m_chronicle);
    SetAIGenerator(&m_aiGenerator);
    m_services->SetProvinceTable(m_provinces.data(), static_cast<int32_t>(m_provinces.size()));
    // A new province table: what the AI gathered about the old one is dropped.
    CAIDayTables::InvalidateMap();
}

CGameState::~CGameState() {
    // A title must not keep a holder who goes with this world.
    for (CLandedTitle* title : GetTitleDatabase()->GetLandedTitles()) {
        CCharacter* holder = title->GetHolder();
        if (holder->IsValid() && m_characterManager.Holds(holder)) title->Reset();
    }
    DestroyAIHolders(false);
    DestroyReleasedAIHolders();
    if (GetAIGenerator() == &m_aiGenerator) SetAIGenerator(nullptr);
    if (::GetChronicle() == &m_chronicle) ::SetChronicle(nullptr);
    // The combats go without detaching (the provinces they would detach from may already serve the world
    // that replaces this one); the armies then leave the provinces, which outlive the world, and go before
    // the characters that own them.
    m_combatManager->DropAll();
    // The bands and recruitments name characters of this world: they go first.
    m_retinueManager->Clear();
    DeleteAllUnits();
    // The world's context and services must not stay installed after it.
    if (::GetWorldServices() == m_services.get()) g_installed.reset();
    // The wars, the spare war and the rebel factions go with their owning members; the character manager
    // deletes the characters with itself.
}

// ---------------------------------------------------------------------------------------------------------
// The global instance

CGameState* GetGameState() { return g_gameState; }

CGameState* CreateGameState() {
    DestroyGameState();
    Install(new CGameState());
    return g_gameState;
}

CGameState* ExchangeGameState(CGameState* state) {
    CGameState* previous = g_gameState;
    Install(state);
    return previous;
}

void DestroyGameState() {
    CGameState* state = g_gameState;
    Install(nullptr);
    delete state;
}

int32_t GetNextRebelFactionId() { return g_nextRebelFactionId; }
void SetNextRebelFactionId(int32_t id) { g_nextRebelFactionId = id; }
int32_t GetUnitCounter() { return g_unitCounter; }
void SetUnitCounter(int32_t value) { g_unitCounter = value; }
int32_t GetNextInteractionId() { return g_nextInteractionId; }
void SetNextInteractionId(int32_t id) { g_nextInteractionId = id; }

void ResetGameCounters() {
    g_nextRebelFactionId = 1;
    g_nextInteractionId = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Accessors

CProvince* CGameState::GetProvince(int32_t id) const {
    if (id < 0 || id >= GetProvinceCount()) return nullptr;
    return m_provinces[static_cast<size_t>(id)];
}

void CGameState::SetProvinces(const std::vector<CProvince*>& provinces) {
    m_provinces = provinces;
    int32_t land = 0;
    for (size_t i = 1; i < m_provinces.size(); ++i) {
        const CProvince* province = m_provinces[i];
        if (province && province->GetTemplate() && province->GetTemplate()->IsLand()) ++land;
    }
    m_world.SetLandProvinceCount(land);
    m_services->SetProvinceTable(m_provinces.data(), static_cast<int32_t>(m_provinces.size()));
    // A new province table: what the AI gathered about the old one is dropped.
    CAIDayTables::InvalidateMap();
}

bool CGameState::IsRealmRebuildEnabled() const { return m_services->IsRealmRebuildEnabled(); }

void CGameState::SetRealmRebuildEnabled(bool enabled) { m_services->SetRealmRebuildEnabled(enabled); }

bool CGameState::TakePlayersChanged() {
    const bool changed = m_playersChanged;
    m_playersChanged = false;
    return changed;
}

void CGameState::SetDate(CDate date) {
    m_world.SetDate(date);
    RefreshCalendarCache();
}

int32_t CGameState::GetCalendarValue(int index) const {
    return index >= 0 && index < CALENDAR_VALUE_COUNT ? m_calendar[index] : 0;
}

void CGameState::RefreshCalendarCache() {
    const CDate date = m_world.GetDate();
    const int32_t dayNumber =
        static_cast<int32_t>((static_cast<int64_t>(date.GetRaw()) - CDate::YEAR_ZERO) / 24);
    const int32_t year = static_cast<int32_t>(dayNumber / 365.0);
    const int32_t dayOfYear = dayNumber - year * 365;
    int32_t month = 0;
    int32_t rest = dayOfYear;
    while (month < 11 && rest - CDate::GetDaysInMonth(month) >= 0) {
        rest -= CDate::GetDaysInMonth(month);
        ++month;
    }
    const int32_t dateMonth = date.GetMonth();
    m_calendar[0] = year;
    m_calendar[1] = CDate::GetDaysInMonth(dateMonth >= 0 && dateMonth < 12 ? dateMonth : 0);
    m_calendar[2] = date.GetDay();
    m_calendar[3] = dayOfYear;
    m_calendar[4] = month;
    m_calendar[5] = dayNumber;
}

CCharacter* CGameState::GetPlayerCharacter() const {
    return m_localPlayerCharacter ? m_localPlayerCharacter : GetNullCharacter();
}

CCharacter* CGameState::GetLeadingClan() const { return m_leadingClan ? m_leadingClan : GetNullCharacter(); }

CCharacter* CGameState::GetClaimant() const { return m_claimant ? m_claimant : GetNullCharacter(); }

void CGameState::SetSessionRole(bool host, int32_t machineId) {
    m_host = host;
    m_machineId = machineId;
}
