// CCharacter: the character's share of the daily update: the first two sequential passes with the monthly
// tick, the parallel recomputation and the steps around it. Every pass reads the day from the day context
// it is handed, so that no per-character call decomposes the date again.
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/random.h"
#include "source/characters/character.h"
#include "source/map/staticmodifiermanager.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titlerelations.h"
#include "source/world/worldcontext.h"
#include "source/world/worldevents.h"

namespace {

// True when the day of the month (from 0) equals the id number mod the month's length (0: no month).
bool IsSlotIn(uint32_t idNumber, int32_t length, int32_t day) {
    return length > 0 && day >= 0 && static_cast<uint32_t>(day) == idNumber % static_cast<uint32_t>(length);
}

bool IsSlot(uint32_t idNumber, int32_t month, int32_t day) {
    if (month < 0 || month >= CDate::MONTHS_PER_YEAR) return false;
    return IsSlotIn(idNumber, CDate::GetDaysInMonth(month), day);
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
    // The day's test, made ready once for the day: every pass asks this of every character.
    return day.IsSlotOf(GetId().GetId());
}

// Inline in its two callers here: the first pass runs it for everyone every day, and for nearly everyone
// it only tests a few marks on the line of the first passes, which a call made cost more than.
inline uint8_t CCharacter::RunOwnDailyTickSteps(const CDayContext& day, bool monthlySlot) {
    // The birthday's growth step weighs by the attributes of the morning, which are the attributes as they
    // now are until their next change copies them aside (KeepMorningAttributes). The mark is stored only
    // when set (seldom): the store would claim the record's line from every other core's cache.
    if (m_attributesChanged) m_attributesChanged = false;
    const uint8_t read = m_female ? UpdatePregnancy(day) : 0;
    if (monthlySlot) m_portraitRefreshPending = true;
    if (m_portraitRefreshPending) RegeneratePortraitProperties();
    // Most days the step reads no draw: the random log's switch is asked only when it did.
    return read != 0 && IsRandomLogEnabled() ? read : 0;
}

bool CCharacter::HoldsEmperorPrimaryTitle() const {
    // Every character is asked every day and few are emperors: the demesne keeps the answer with its
    // primary title, so that neither the title list's node nor the title's record is read.
    return m_demesne.IsPrimaryTitleEmperorTier();
}

void CCharacter::DailyTick(const CDayContext& day) {
    if (!day.GetDraws()) return;
    LogPregnancyDraws(day, RunOwnDailyTickSteps(day, IsMonthlySlot(day)));
    if (HoldsEmperorPrimaryTitle()) m_demesne.GetPrimaryTitle()->RefreshEnemies();
}

void CCharacter::PartFromSpouseOfOtherEmployer() {
    // Both totals lose the spouse's share.
    if (!IsMarried()) return;
    CCharacter* spouse = GetCurrentSpouse();
    if (spouse->GetEmployer() == m_employer) return;
    RemoveSpouse(spouse);
    spouse->RemoveSpouse(this);
    MarkModifiersDirty();
    spouse->MarkModifiersDirty();
}

void CCharacter::ProcessIncomingActions(const CDayContext& day) {
    if (!day.GetDraws()) return;
    ExpireOpinionModifiers(day.GetDate());
    UpdateAge(day.GetDate());
    if (IsBirthdayOn(day.GetDate()) && BirthdayStep(day, true)) RaiseEducationMessage();
    PartFromSpouseOfOtherEmployer();
    // The waiting offers: declined when no longer possible, else answered by the AI on the host.
    if (m_incomingWaiting) ProcessIncomingQueue(day);
    if (IsMonthlySlot(day)) MonthlyTick();
}

uint8_t CCharacter::RunOwnFirstPassSteps(const CDayContext& day, bool monthlySlot) {
    // Runs in a parallel task: it writes this character only and draws nothing from the shared
    // generator.
    if (!day.GetDraws()) return 0;
    // The random log's lines of the pregnancy step are written by the main thread.
    uint8_t left = static_cast<uint8_t>(RunOwnDailyTickSteps(day, monthlySlot) << 4);
    if (HoldsEmperorPrimaryTitle()) left |= FIRST_PASSES_REFRESH_ENEMIES;
    ExpireOpinionModifiers(day.GetDate());
    // The growth weighs by the father's attributes of the morning, which his own task takes: it is left
    // to the main thread, after every task.
    if (UpdateAgeOfDay(day)) left |= FIRST_PASSES_BIRTHDAY;
    // The spouse is looked up once: the lookup walks his spouses and asks each whether he lives. Without
    // a last spouse and with one entry at most it finds none (seven in ten: the lookup is not called);
    // the last spouse, valid by RefreshLastSpouse, is not asked again (whose record's first line the
    // virtual call would read).
    if (m_lastSpouse || m_spouses.GetCount() > 1) {
        const CCharacter* spouse = GetCurrentSpouse();
        if ((spouse == m_lastSpouse || spouse->IsValid()) && spouse->GetEmployer() != m_employer)
            left |= FIRST_PASSES_PART_FROM_SPOUSE;
    }
    // The waiting offers reach the other characters and the random log: the main thread walks them.
    if (m_incomingWaiting) left |= FIRST_PASSES_INCOMING;
    // The monthly tick reads his modifier totals, which parting only marks for recalculation. Its first
    // step, the triggered modifiers, asks conditions about other characters and logs: it is left to the
    // main thread, where it runs after every task of the day, in list order. What it changes (his list)
    // reaches nothing of the two passes: the total takes it only at his next recalculation.
    if (monthlySlot) {
        left |= FIRST_PASSES_TRIGGERED_MODIFIERS;
        AddMonthlyHonor();
    }
    return left;
}

void CCharacter::FinishFirstPassSteps(const CDayContext& day, uint8_t steps) {
    if ((steps & FIRST_PASSES_PREGNANCY_READS) != 0) LogPregnancyDraws(day, static_cast<uint8_t>(steps >> 4));
    if ((steps & FIRST_PASSES_REFRESH_ENEMIES) != 0) m_demesne.GetPrimaryTitle()->RefreshEnemies();
    if ((steps & FIRST_PASSES_BIRTHDAY) != 0 && BirthdayStep(day, true)) RaiseEducationMessage();
    if ((steps & FIRST_PASSES_PART_FROM_SPOUSE) != 0) PartFromSpouseOfOtherEmployer();
    if ((steps & FIRST_PASSES_INCOMING) != 0) ProcessIncomingQueue(day);
    if ((steps & FIRST_PASSES_TRIGGERED_MODIFIERS) != 0) {
        UpdateTriggeredModifiers();
        // The monthly forgetting of refusals asks opinions of other characters: after every task.
        ForgetRejectedActions(day.GetDate());
    }
}

bool CCharacter::IsBirthdayOn(CDate today) const {
    return IsBirthdayAfter(today.GetRaw(), m_birthDate.GetRaw());
}

bool CCharacter::UpdateAgeOfDay(const CDayContext& day) {
    // AgeOn of one living on the day, whose reference is the day itself, with its whole days taken from the
    // day. Stored only when it changed, as UpdateAge does.
    const int32_t today = day.GetDate().GetRaw();
    const int32_t age = YearsFromBirth(today, day.GetRawDays(), m_birthDate.GetRaw());
    if (m_age != age) m_age = age;
    return IsBirthdayAfter(today, m_birthDate.GetRaw());
}

bool CCharacter::HasPendingEventDueToday() const { return m_pendingEvents.HasRecordDueAtNextPass(); }

void CCharacter::MonthlyTick() {
    UpdateTriggeredModifiers();
    AddMonthlyHonor();
    ForgetRejectedActions(GetWorldDate());
}

void CCharacter::AddMonthlyHonor() { AddHonor(m_monthlyHonor); }

bool CCharacter::DailyUpdate(const CDayContext& day) {
    // Runs in a parallel task: it writes this character only and draws nothing from the shared
    // generator.
    if (!IsLivingOn(day.GetDate())) return false;
    // Reads other characters' titles, clans and provinces, which no task writes in this pass. Only a
    // demesne with provinces has neighbours: the test is made here, for the nine in ten without.
    if (m_demesne.GetProvinceCount() > 0) m_demesne.UpdateNeighbours(day.GetBorderingClans());
    UpdateOwnRealmValues(day);
    return true;
}

void CCharacter::UpdateOwnRealmValues(const CDayContext& day) {
    // The trait counters need no recount: AddTrait and RemoveTrait keep them, and nothing else changes the
    // held traits.
    RefreshStaleRetinueValues();
    if (day.IsGameStarted()) {
        const CDate due(
            static_cast<int32_t>(static_cast<int64_t>(m_aiData.GetDate().GetRaw()) + CDate::HOURS_PER_YEAR));
        // Stored only when not already set: the record of one who holds nothing is never rebuilt, so
        // his mark stays set, and a store of it every day would claim its line from the other cores.
        if (due < day.GetDate() && !m_aiData.IsDirty()) m_aiData.SetDirty();
    }
    // The AI record's trait sums, which the personality choice of pass C reads (of his traits, or his
    // regent's, which nothing in this pass changes), taken again only when stale: the test reads the AI
    // record's marks alone, not the regent on the line of his family.
    m_aiData.SumStaleTraitWeights(*this);
    // Every vassal's value read here is yesterday's: today's is kept aside until the pass has ended
    // (CommitRealmStrength), so that no task reads a value another task is writing.
    // Stored only when it changed, as the commit below: most realms' strength stays from day to day.
    // One with nothing that CalcRealmStrength sums (no province of a held title, no army, no vassal: most
    // characters) has none, and is not summed.
    const bool none = m_demesne.GetTitleProvinceIds().size() == 0 && m_demesne.GetUnits().IsEmpty() &&
                      m_demesne.GetVassals().empty();
    const CFixedPoint strength = none ? CFixedPoint() : CalcRealmStrength();
    if (m_pendingRealmStrength != strength) m_pendingRealmStrength = strength;
}

void CCharacter::CommitRealmStrength(const CDayContext& day) {
    // Stored only when it changed: an unchanged value written would still claim the record's line from the
    // other cores' caches, where the passes after this one and the main thread's steps read it.
    if (IsRealmStrengthPending(day)) m_realmStrength = m_pendingRealmStrength;
}

bool CCharacter::IsRealmStrengthPending(const CDayContext& day) const {
    return IsLivingOn(day.GetDate()) && m_realmStrength != m_pendingRealmStrength;
}

void CommitRealmStrengths(const std::vector<CCharacter*>& characters, const CDayContext& day) {
    for (CCharacter* character : characters) character->CommitRealmStrength(day);
}

void RecalculateIfDirty(CCharacter* character) {
    if (character && character->AreModifiersDirty()) character->RecalculateModifiers();
}

bool AreModifiersOutOfDate(const CCharacter* character, CDate today) {
    return character->IsLivingOn(today) &&
           (character->AreModifiersDirty() || character->HasExpiredTimedModifier(today));
}

void RecalculateOutOfDateModifiers(const std::vector<CCharacter*>& characters, CDate today,
                                   const std::vector<uint8_t>* marks) {
    CheckNotInParallelPass("the modifiers brought up to date");
    for (size_t i = 0; i < characters.size(); ++i) {
        // A recalculation clears marks and removes its own expired entries and sets no one else's: a
        // character whose totals were up to date before the walk has nothing to do in it.
        if (marks && (i >= marks->size() || !(*marks)[i])) continue;
        if (!marks && i + CCharacter::WALK_PREFETCH_AHEAD < characters.size())
            characters[i + CCharacter::WALK_PREFETCH_AHEAD]->PrefetchForDailyWalk();
        CCharacter* character = characters[i];
        if (AreModifiersOutOfDate(character, today)) character->RecalculateModifiers();
    }
}

bool CCharacter::HasDirtySpouse() const {
    if (!m_modifiersDirty) return false;
    for (const CCharacter* spouse : m_spouses) {
        if (spouse && spouse->IsValid() && spouse->AreModifiersDirty() && spouse->IsLiving()) return true;
    }
    return false;
}

void PrepareParallelRecalculations() {
    // The clans' shared empty relation table, the static modifier manager (empty when no file was read)
    // and the text entries of the modifier sets' names are made here, before any task of a parallel pass
    // asks for them.
    GetEmptyTitleRelations();
    CStaticModifierManager::GetInstance();
    CCharacter::MakeModifierSetNames();
}

bool ReadsOutOfDateSpouse(const CCharacter* character, CDate today) {
    // Only a landed character's recalculation reads his spouses' totals (and recalculates the dirty ones).
    if (character->GetDemesne().GetTitles().IsEmpty()) return false;
    for (const CCharacter* spouse : character->GetSpouses()) {
        if (spouse && spouse->IsValid() && AreModifiersOutOfDate(spouse, today)) return true;
    }
    return false;
}

bool ReadsOutOfDateRegent(const CCharacter* character, CDate today) {
    const CCharacter* regent = character->GetRegent();
    return regent && regent->IsValid() && AreModifiersOutOfDate(regent, today);
}

void RecalculateDirtySpouses(const std::vector<CCharacter*>& characters, const std::vector<uint8_t>* marks) {
    CheckNotInParallelPass("a spouse's modifiers");
    PrepareParallelRecalculations();
    for (size_t i = 0; i < characters.size(); ++i) {
        // Recalculating only clears marks: a character unmarked before the walk has nothing to do in it.
        if (marks && (i >= marks->size() || !(*marks)[i])) continue;
        CCharacter* character = characters[i];
        if (!character || !character->AreModifiersDirty()) continue;
        for (CCharacter* spouse : character->GetSpouses()) {
            if (spouse && spouse->IsValid() && spouse->AreModifiersDirty() && spouse->IsLiving())
                spouse->RecalculateModifiers();
        }
    }
}

void CCharacter::OnNinjaDiscovered() {
    m_lastNinja = GetWorldDate();
    const uint32_t seed = static_cast<uint32_t>(GetGameRandom(32, 0));
    FireOnAction("on_ninja_discovered", this, seed);
}
