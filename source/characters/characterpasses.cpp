// CCharacter: the character's share of the daily update (three sequential passes, the parallel
// recomputation) and his monthly steps.
#include "brennagardlib/core/gregoriandate.h"
#include "source/application/gamestate.h"
#include "source/characters/character.h"

namespace {

// Month lengths of the game calendar (no leap years).
constexpr int32_t MONTH_DAYS[CDate::MONTHS_PER_YEAR] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The current game date; year 1, January 1 while no game state exists.
CDate Today() {
    const CGameState* state = GetGameState();
    return state ? state->GetDate() : CDate();
}

}  // namespace

int32_t CCharacter::GetDailyDraw(const int32_t* draws, uint32_t offset) const {
    if (!draws) return 0;
    // Unsigned arithmetic: an id near the top of the range must not make the index negative.
    const uint32_t index = (GetId().GetId() + offset) % static_cast<uint32_t>(DAILY_DRAW_COUNT);
    return draws[index];
}

bool CCharacter::IsMonthlySlot(CDate date) const {
    const int32_t month = date.GetMonth();
    if (month < 0 || month >= CDate::MONTHS_PER_YEAR) return false;
    const uint32_t slot = GetId().GetId() % static_cast<uint32_t>(MONTH_DAYS[month]);
    return date.GetDay() >= 0 && static_cast<uint32_t>(date.GetDay()) == slot;
}

void CCharacter::DailyTick(const int32_t* draws) {
    if (!draws) return;
    // The attribute snapshot, the enemy list of a clan title and the pregnancy step (which takes his draw
    // of the day, GetDailyDraw(draws, DAILY_DRAW_OFFSET_IMPREGNATION)) come with their own records.
    if (IsMonthlySlot(Today())) m_portraitRefreshPending = true;
    // Choosing the portrait properties anew comes with the appearance; the request is served here.
    if (m_portraitRefreshPending) m_portraitRefreshPending = false;
}

void CCharacter::ProcessIncomingActions(const int32_t* draws) {
    if (!draws) return;
    // Expiring opinion modifiers, the age, the birthday step (with the draws), the spouses of different
    // employers and the incoming interactions come with their own records.
    if (IsMonthlySlot(Today())) MonthlyTick();
}

void CCharacter::MonthlyTick() {
    // Triggered modifiers, monthly honour and the forgetting of rejected actions come with their records.
}

void CCharacter::DailyRealmUpdate() {
    const CDate today = Today();
    // Titles, the unit reference, the character action, minor titles, the ambition, missions, births,
    // regency, seppuku, hostages, delayed events and plots come with their own records; so do the
    // monthly finances, due on the second day of each month or while the monthly step is not done.
    if (IsMonthlySlot(today) || !m_monthlyStepDone) {
        m_monthlyStepDone = true;
        MonthlyUpdate();
    }
    // The civil-war check and natural death (once the game has started) come with their records.
}

void CCharacter::MonthlyUpdate() {
    // Ambition, court size, succession nominations, plots, the revolt check, marriage of the betrothed,
    // army regrouping and the AI's monthly memory come with their own records.
}

void CCharacter::DailyUpdate() {
    // Runs in a parallel task: it writes this character only and draws nothing from the shared
    // generator.
    if (!IsLiving()) return;
    // The neighbour arrays, trait counters, retinue values and realm strength come with their records.
    const CGameState* state = GetGameState();
    if (state && state->IsGameStarted()) {
        const CDate due(static_cast<int32_t>(static_cast<int64_t>(m_aiRealmEvaluation.GetDate().GetRaw()) +
                                             CDate::HOURS_PER_YEAR));
        if (due < state->GetDate()) m_aiRealmEvaluation.SetForced(true);
    }
}

void CCharacter::RecalculateModifiers() {
    // The totals are summed from traits, titles and modifiers once those exist; the mark is cleared.
    m_modifiersDirty = false;
}

void RecalculateIfDirty(CCharacter* character) {
    if (character && character->AreModifiersDirty()) character->RecalculateModifiers();
}
