// CCharacter: the character's share of the daily update (three sequential passes, the parallel
// recomputation) and his monthly steps. Every pass reads the day from the day context it is handed.
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/session/worldcontext.h"
#include "source/characters/character.h"
#include "source/map/revoltmanager.h"
#include "source/map/staticmodifiermanager.h"
#include "source/titles/titlerelations.h"

namespace {

// True when the day of the month (from 0) equals the id number mod the month's length.
bool IsSlot(uint32_t idNumber, int32_t month, int32_t day) {
    if (month < 0 || month >= CDate::MONTHS_PER_YEAR) return false;
    const uint32_t slot = idNumber % static_cast<uint32_t>(CDate::GetDaysInMonth(month));
    return day >= 0 && static_cast<uint32_t>(day) == slot;
}

}  // namespace

int32_t CCharacter::GetDailyDraw(const CDayContext& day, uint32_t offset) const {
    if (day.GetDrawCount() < DAILY_DRAW_COUNT) return 0;
    // Unsigned arithmetic: an id near the top of the range must not make the index negative.
    const uint32_t index = (GetId().GetId() + offset) % static_cast<uint32_t>(DAILY_DRAW_COUNT);
    return day.GetDraws()[index];
}

bool CCharacter::IsMonthlySlot(CDate date) const {
    return IsSlot(GetId().GetId(), date.GetMonth(), date.GetDay());
}

bool CCharacter::IsMonthlySlot(const CDayContext& day) const {
    return IsSlot(GetId().GetId(), day.GetMonth(), day.GetDay());
}

void CCharacter::DailyTick(const CDayContext& day) {
    if (!day.GetDraws()) return;
    // The attribute snapshot, the enemy list of a clan title and the pregnancy step (which takes his draw
    // of the day, GetDailyDraw(day, DAILY_DRAW_OFFSET_IMPREGNATION)) come with their own records.
    if (IsMonthlySlot(day)) m_portraitRefreshPending = true;
    if (m_portraitRefreshPending) RegeneratePortraitProperties();
}

void CCharacter::ProcessIncomingActions(const CDayContext& day) {
    if (!day.GetDraws()) return;
    ExpireOpinionModifiers(day.GetDate());
    // The age, the birthday step (with the draws), the spouses of different employers and the incoming
    // interactions come with their own records.
    if (IsMonthlySlot(day)) MonthlyTick();
}

void CCharacter::MonthlyTick() {
    // Triggered modifiers, monthly honour and the forgetting of rejected actions come with their records.
}

void CCharacter::DailyRealmUpdate(const CDayContext& day) {
    if (m_demesne.AreTitlesDirty()) m_demesne.UpdateTitles();
    // The unit reference, the character action, minor titles, the ambition, missions, births,
    // regency, seppuku, hostages, delayed events and plots come with their own records; so do the
    // monthly finances, due on the second day of each month or while the monthly step is not done.
    if (IsMonthlySlot(day) || !m_monthlyStepDone) {
        m_monthlyStepDone = true;
        MonthlyUpdate();
    }
    // The civil-war check and natural death (once the game has started) come with their records.
}

void CCharacter::MonthlyUpdate() {
    // Ambition, court size and plots come with their own records.
    if (!IsHuman()) UpdateSuccessionNominations(true);
    // The revolt roll over his provinces draws from the shared generator: this step runs in a
    // sequential pass.
    CRevoltManager::GetInstance()->CheckCharacter(this);
    // Marriage of the betrothed, army regrouping and the AI's monthly memory come with their records.
}

void CCharacter::DailyUpdate(const CDayContext& day) {
    // Runs in a parallel task: it writes this character only and draws nothing from the shared
    // generator.
    if (!IsLivingOn(day.GetDate())) return;
    // Reads other characters' titles, clans and provinces, which no task writes in this pass.
    m_demesne.UpdateNeighbours();
    // Trait counters, retinue values and realm strength come with their records.
    if (day.IsGameStarted()) {
        const CDate due(static_cast<int32_t>(static_cast<int64_t>(m_aiRealmEvaluation.GetDate().GetRaw()) +
                                             CDate::HOURS_PER_YEAR));
        if (due < day.GetDate()) m_aiRealmEvaluation.SetForced(true);
    }
}

void RecalculateIfDirty(CCharacter* character) {
    if (character && character->AreModifiersDirty()) character->RecalculateModifiers();
}

void RecalculateDirtySpouses(const std::vector<CCharacter*>& characters) {
    CheckNotInParallelPass("a spouse's modifiers");
    // The clans' shared empty relation table and the static modifier manager (empty when no file was
    // read) are made here, before any task of the pass asks for them.
    GetEmptyTitleRelations();
    CStaticModifierManager::GetInstance();
    for (CCharacter* character : characters) {
        if (!character || !character->AreModifiersDirty()) continue;
        for (CCharacter* spouse : character->GetSpouses()) {
            if (spouse && spouse->IsValid() && spouse->AreModifiersDirty() && spouse->IsLiving())
                spouse->RecalculateModifiers();
        }
    }
}
