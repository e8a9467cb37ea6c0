// CCharacter: the third sequential pass of the daily update with the monthly update, and the routines it
// shares with other callers: natural death and seppuku.
#include <cstdint>
#include <ostream>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/courtplacement.h"
#include "source/characters/objective.h"
#include "source/characters/playermessage.h"
#include "source/characters/plotcommands.h"
#include "source/characters/realmforecastday.h"
#include "source/map/province.h"
#include "source/military/armyreassignment.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/revoltmanager.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"

namespace {

const char* const SOURCE = "characterpassesrealm";

// A hostage whose relation's stay has ended goes home (true); the message is a log line until messages come.
// A stay that no relation records (the shared relation of a pair without a record answers the date 0)
// has ended too: a relation that holds nothing is not saved, and a loaded game must release him on the
// same day as the unbroken one, which may still have it.
bool ReleaseHostageIfDue(CCharacter& character, CDate today) {
    CLandedTitle* stay = character.GetHostageAt();
    if (!stay->IsValid()) return false;
    CDiplomaticRelation* relation = character.FindClan()->GetRelationWith(stay);
    if (!relation || today < relation->GetHostageEndFor(stay)) return false;
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "HOSTAGE_RELEASED: " << character.GetFullName() << " leaves " << stay->GetName() << std::endl;
    CTextParameterList parameters;
    parameters.Append("NAME", character.GetFullName());
    parameters.Append("TITLE", stay->GetName());
    RaiseMessage("HOSTAGE_RELEASED", parameters, &character, nullptr, stay->GetHolder(), character.GetId());
    character.ReturnHostage();
    return true;
}

}  // namespace

// The tests that decide whether a step of pass 3 does anything are shared by the step and by the
// forecast of the pass.

bool CCharacter::IsSeppukuDue() const { return m_honor <= CFixedPoint() && !m_rebel; }

bool CCharacter::IsMonthlyUpdateDue(const CDayContext& day) const {
    return IsMonthlySlot(day) || !m_monthlyStepDone;
}

bool CCharacter::IsMonthlyFinanceDue(const CDayContext& day) const {
    return day.GetDay() == 1 || !m_monthlyStepDone;
}

bool CCharacter::IsPlacelessDeathDue(int32_t unseatedLocationId) const {
    if (m_ronin || m_rebel) return false;
    return GetLocationId(unseatedLocationId) == 0;
}

bool CCharacter::DailyRealmUpdate(const CDayContext& day, CCharacter** confinedSpouse) {
    // Updating the titles writes their candidates and nominations and his cached heir, which no forecast
    // reads.
    if (m_demesne.AreTitlesDirty()) m_demesne.UpdateTitles();
    // The unit reference is looked up again: it is emptied when the army no longer exists.
    if (!m_ownedRegiments.empty() && m_unit.HasId() && !m_unit.Resolve()) m_unit.SetObject(nullptr);
    bool changed = CheckJobAction();
    changed |= UpdateMinorTitles();
    if (m_ambition) {
        UpdateAmbition();
        changed = true;
    }
    // The missions (for a playable character) come with their own records.
    // A birth adds a character and marks his family's titles for a new line of succession.
    if (!m_unborn.empty()) changed |= DeliverBirths();
    // A regency that begins or ends changes his own regent and marks, and the regent's minor titles and
    // marks. Of those another's forecast reads the regent title alone, and only a ward's whom the regent
    // serves (IsRegencyStepDue): a regency whose regent serves another lord is therefore reported when it
    // changes, and the others are not. (The forecast reads another's other minor titles only for an
    // automatic one, HoldsAutoMinorTitle; when the regent title is automatic, the database has automatic
    // minor titles and every forecast is busy, ForecastRealmPass, whatever he holds.)
    const CCharacter* regent = GetRegent();
    const bool foreignRegent = regent->IsValid() && regent->GetEmployer() != this;
    if (UpdateRegency() && foreignRegent) changed = true;
    if (IsSeppukuDue()) {
        CommitSeppuku(this, SEPPUKU_FORCED);
        changed = true;
    }
    changed |= ReleaseHostageIfDue(*this, day.GetDate());
    // His delayed events count down every day, with or without the day's draws; the due ones fire.
    if (m_pendingEvents.GetCount() > 0) {
        changed |= m_pendingEvents.HasRecordDueAtNextPass();
        m_pendingEvents.DailyPass();
    }
    // A plot whose target has died is left, as the leave-plot order of its owner.
    if (IsPlotOfDeadTarget()) {
        CLeavePlotCommand leave(this, this);
        leave.Execute();
        changed = true;
    }
    // The monthly finances write his own treasury alone, which no forecast reads.
    if (IsMonthlyFinanceDue(day)) UpdateMonthlyFinances();
    if (IsMonthlyUpdateDue(day)) {
        m_monthlyStepDone = true;
        changed |= MonthlyUpdate(confinedSpouse);
    }
    if (day.IsGameStarted()) {
        changed |= CheckCivilWarEnd();
        changed |= CheckNaturalDeath();
    }
    changed |= FinishRealmPass(day);
    return changed;
}

bool CCharacter::FinishRealmPass(const CDayContext& day) {
    bool died = false;
    if (day.IsGameStarted() && IsLivingOn(day.GetDate()) && IsPlacelessDeathDue()) {
        Die(DEATH_NATURAL, DEATH_NOTIFY | DEATH_INHERIT,
            "found in no province, no court of his holding land");
        died = true;
    }
    m_rebel = GetDynasty()->IsRebel();
    return died;
}

SRealmForecastDay::SRealmForecastDay(const CDayContext& day, bool autoMinorTitles)
    : day(day),
      autoMinorTitles(autoMinorTitles),
      nullTitle(GetNullLandedTitle()),
      nullCharacter(GetNullCharacter()),
      nullDynasty(GetNullDynasty()),
      unseatedLocationId(CCharacter::GetUnseatedLocationId()) {}

int32_t CCharacter::ForecastRealmPassWithSlot(const SRealmForecastDay& forecastDay, bool monthlySlot) const {
    // The tests of DailyRealmUpdate, which read his own record, his host's and employer's titles and
    // provinces (his place), his clan title's holder and civil-war rival, his dynasty's marks, the minor
    // titles and, for a ward, his regent's age, life, traits, employer and minor titles. A reference to an
    // army makes him busy: looking it up writes the reference. A step added to DailyRealmUpdate needs its
    // test here: without it, a year of the generated world with the forecasts ends otherwise than without
    // them (GeneratedWorldThreadsTest).
    // Nearly everyone is quiet, so every test runs for nearly everyone: those of his own fields come
    // first, and a call that walks a list is made only when the list is not empty (the walk costs a call
    // and a test for each of ten thousand characters every day).
    const CDayContext& day = forecastDay.day;
    if (m_demesne.AreTitlesDirty() || m_unit.HasId() || forecastDay.autoMinorTitles) return REALM_PASS_BUSY;
    // A job action is checked for its place every day (CheckJobAction).
    if (m_pendingEvents.GetCount() > 0 || m_ambition || m_jobAction) return REALM_PASS_BUSY;
    // The monthly finances are not counted: they write his own treasury alone, which no forecast reads, and
    // draw nothing, so the walk runs them for a quiet character whose finances are due (the first of a
    // month; a character whose monthly step is not done is busy with it).
    if (IsSeppukuDue() || !m_monthlyStepDone) return REALM_PASS_BUSY;
    if (m_hostageAt && m_hostageAt != forecastDay.nullTitle && m_hostageAt->IsValid()) return REALM_PASS_BUSY;
    if (!m_minorTitles.empty() && HoldsAutoMinorTitle()) return REALM_PASS_BUSY;
    if (!m_unborn.empty() && IsBirthDue(day.GetDate())) return REALM_PASS_BUSY;
    // A child who holds nothing is quiet on his monthly slot too, as far as his own record tells: the walk
    // asks the rest of IsMonthlyStepOwn (what another's step may have changed) when it reaches him.
    if (monthlySlot && !IsMonthlyStepOwnAhead()) return REALM_PASS_BUSY;
    const CCharacter* regent = GetRegent();
    if (IsRegencyStepDue(regent != forecastDay.nullCharacter && regent->IsValid())) return REALM_PASS_BUSY;
    // His dynasty is looked up once for its two tests (as GetDynasty, with the day's null dynasty), and the
    // civil war's asks its mark inline first, as IsCivilWarEndDue does: outside a civil war (nearly always)
    // the call is spared.
    const CDynasty* dynasty = m_dynasty ? m_dynasty : forecastDay.nullDynasty;
    if (dynasty->IsRebel() != m_rebel) return REALM_PASS_BUSY;
    if (!day.IsGameStarted()) return 0;
    if (dynasty->HasCivilWarReference() && IsCivilWarEndDue()) return REALM_PASS_BUSY;
    if (IsPlacelessDeathDue(forecastDay.unseatedLocationId)) return REALM_PASS_BUSY;
    return GetNaturalDeathThreshold(m_age, GetHealth());
}

int32_t CCharacter::ForecastRealmPass(const CDayContext& day, bool autoMinorTitles) const {
    return ForecastRealmPassWithSlot(SRealmForecastDay(day, autoMinorTitles), IsMonthlySlot(day));
}

int32_t CCharacter::ForecastRealmPassOfDay(const SRealmForecastDay& forecastDay, uint8_t& monthly) const {
    if (!IsLivingOn(forecastDay.day.GetDate())) {
        monthly = 0;
        return REALM_PASS_SKIPPED;
    }
    return ForecastRealmPassOfLiving(forecastDay, IsMonthlySlot(forecastDay.day), monthly);
}

int32_t CCharacter::ForecastRealmPassOfLiving(const SRealmForecastDay& forecastDay, bool monthlySlot,
                                              uint8_t& monthly) const {
    const int32_t forecast = ForecastRealmPassWithSlot(forecastDay, monthlySlot);
    // A busy one whose monthly step is due has his household counted here, in parallel.
    if (forecast == REALM_PASS_BUSY) {
        monthly = 0;
        CountHouseholdAhead(forecastDay.day);
    } else {
        monthly = monthlySlot ? 1 : 0;
    }
    return forecast;
}

bool CCharacter::IsMonthlyStepOwnAhead() const {
    // His own record alone, which the first passes write only in his own task: no ambition to choose (a
    // child) nor to pursue, no title, province, army or courtier, and no player.
    return m_age < GetAdultAge() && !m_ambition && !m_human && !HoldsTitles() &&
           m_demesne.GetProvinceCount() == 0 && GetHeldRegiments().empty() &&
           m_demesne.GetCourtiers().IsEmpty();
}

bool CCharacter::IsMonthlyStepOwn() const {
    // The tests of MonthlyUpdate, in its order. ChooseAmbitionMonthly returns before its draws.
    const bool ambitionDrawn = !IsHuman() && IsLivingForPlots(this) && m_age >= GetAdultAge() &&
                               !m_prisoner && GetClan()->IsValid() && m_demesne.GetProvinceCount() == 0 &&
                               HasAmbitionRunLong();
    if (ambitionDrawn) return false;
    // No surplus courtier to send away, no court to fill.
    const CWorldContext* world = GetWorldContext();
    if (world && world->IsGameStarted() && !m_rebel) {
        const int32_t household = GetMonthlyHousehold();
        if (household > NDefines::NCharacter::BIG_COURT) return false;
        if (household < NDefines::NCharacter::SMALL_COURT && m_demesne.HasTitles() &&
            m_demesne.GetProvinceCount() > 0)
            return false;
    }
    // No title of his own to name an heir to and no vote in his liege's title (CLandedTitle::CanVote asks
    // for a holder), no plot, no title for the revolt roll, no marriage and no army to reassign.
    if (HoldsTitles() || m_demesne.GetPrimaryTitle()->IsValid() || m_ambition) return false;
    if (m_demesne.GetTitles().GetLiveCount() != 0) return false;
    const CCharacter* betrothed = GetBetrothed();
    if (betrothed && betrothed->IsValid() && m_age >= GetAdultAge() && betrothed->GetAge() >= GetAdultAge())
        return false;
    return GetHeldRegiments().empty() && m_demesne.GetProvinceCount() == 0;
}

void CCharacter::RunOwnMonthlyStep() {
    m_monthlyStepDone = true;
    if (!IsHuman()) m_aiData.SumTraitWeights(*this);
}

int32_t CCharacter::GetMonthlyHousehold() const {
    const bool counted = m_householdAhead >= 0 && m_householdAheadChanges == m_demesne.GetCourtChanges();
    return counted ? m_householdAhead : CountHousehold(this);
}

bool CCharacter::MonthlyUpdate(CCharacter** confinedSpouse) {
    bool changed = ChooseAmbitionMonthly();
    // The court's size: a crowded court sends a courtier away, a small one is filled.
    if (GetWorldContext() && GetWorldContext()->IsGameStarted() && !m_rebel) {
        const int32_t household = GetMonthlyHousehold();
        if (household > NDefines::NCharacter::BIG_COURT) {
            changed |= RelocateSurplusCourtier(this);
        } else if (household < NDefines::NCharacter::SMALL_COURT && m_demesne.HasTitles() &&
                   m_demesne.GetProvinceCount() > 0) {
            // (A lord who lost his lands keeps his old holdings' provinces listed, but has no court to
            // fill.)
            changed |= FillCourt();
        }
    }
    // His nominations are written into the titles alone. They read his AI record's trait sums, taken
    // anew from his traits first (the record writes nothing but his own).
    if (!IsHuman()) {
        m_aiData.SumTraitWeights(*this);
        UpdateSuccessionNominations(true);
    }
    changed |= UpdatePlotMonthly();
    // The revolt roll over his provinces draws from the shared generator: this step runs in a
    // sequential pass.
    changed |= CRevoltManager::GetInstance()->CheckCharacter(this);
    CCharacter* betrothed = GetBetrothed();
    if (betrothed && betrothed->IsValid() && m_age >= GetAdultAge() && betrothed->GetAge() >= GetAdultAge()) {
        if (confinedSpouse && IsMarriageMoveConfined(this, betrothed)) {
            *confinedSpouse = betrothed;
        } else {
            changed = true;
        }
        Marry(betrothed);
    }
    if (!GetHeldRegiments().empty() || m_demesne.GetProvinceCount() > 0) ReassignCharacterArmies(this);
    // The AI's monthly memory comes with the AI.
    return changed;
}

void CCharacter::CountHouseholdAhead(const CDayContext& day) const {
    if (!day.IsGameStarted() || m_rebel || !IsMonthlyUpdateDue(day)) return;
    // A count made before, on any day, holds while his court has not changed since: most courts stay the
    // same from one month to the next, and a count reads the court's list nodes and its courtiers' records,
    // which no walk has brought in.
    if (m_householdAhead >= 0 && m_householdAheadChanges == m_demesne.GetCourtChanges()) return;
    m_householdAhead = CountHousehold(this);
    m_householdAheadChanges = m_demesne.GetCourtChanges();
}

namespace {

// The natural-death base by age: 2,000 up to 40 (8,000 under 5), then 4,000 above 40, 16,000 above 50,
// 40,000 above 60, 200,000 above 70, 1,200,000 above 80 and 4,000,000 above 90.
constexpr int32_t NaturalDeathBase(int32_t age) {
    constexpr int32_t BASES[8] = {2000, 4000, 16000, 40000, 200000, 1200000, 4000000, 8000};
    int32_t bracket = (age > 40) + (age > 50) + (age > 60) + (age > 70) + (age > 80) + (age > 90);
    if (age < 5) bracket = 7;
    return BASES[bracket];
}

// The bases of the ages 0 to OLDEST_TABLED_AGE; a younger age has the first, an older one the last.
constexpr int32_t OLDEST_TABLED_AGE = 91;
struct SNaturalDeathBases {
    int32_t byAge[OLDEST_TABLED_AGE + 1];
};

constexpr SNaturalDeathBases MakeNaturalDeathBases() {
    SNaturalDeathBases bases{};
    for (int32_t age = 0; age <= OLDEST_TABLED_AGE; ++age) bases.byAge[age] = NaturalDeathBase(age);
    return bases;
}

constexpr SNaturalDeathBases NATURAL_DEATH_BASES = MakeNaturalDeathBases();
static_assert(NATURAL_DEATH_BASES.byAge[0] == NaturalDeathBase(-1), "a younger age has the first base");
static_assert(NATURAL_DEATH_BASES.byAge[OLDEST_TABLED_AGE] == NaturalDeathBase(1000),
              "an older age has the last base");

}  // namespace

int32_t GetNaturalDeathThreshold(int32_t age, CFixedPoint health) {
    // The base is looked up by age in a table rather than counted from the brackets: pass 3 asks this of
    // nearly every character every day, and the count of six comparisons was about an eighth of a
    // forecast's instructions (callgrind).
    const int32_t tabled = age < 0 ? 0 : (age > OLDEST_TABLED_AGE ? OLDEST_TABLED_AGE : age);
    const int32_t base = NATURAL_DEATH_BASES.byAge[tabled];
    // Health in thousandths over 5, at least 50: a health of 0.25 or less counts as 0.25.
    int32_t divisor = health.GetRaw() / 5;
    if (divisor < 50) divisor = 50;
    // base * 1000 / divisor / 1000 in whole numbers, which is base / divisor (both positive): one division
    // of every character's daily roll instead of two, and in 32 bits (the base is at most 4,000,000).
    return base / divisor;
}

bool CCharacter::CheckNaturalDeath() {
    return TakeNaturalDeathRoll(GetNaturalDeathThreshold(m_age, GetHealth()));
}

bool CCharacter::TakeNaturalDeathRoll(int32_t threshold) {
    // One draw for every character served, whoever he is: no id is singled out.
    const int32_t roll = GetGameRandom(13, 0) % NATURAL_DEATH_DAYS;
    if (roll >= threshold) return false;
    DieOfNaturalCauses();
    return true;
}

void CCharacter::DieOfNaturalCauses() { Die(DEATH_NATURAL, DEATH_NOTIFY | DEATH_INHERIT, "natural causes"); }

void CommitSeppuku(CCharacter* character, SeppukuOptions options) {
    if (!character) return;
    const bool forced = options.Has(SEPPUKU_FORCED);
    if (!options.Has(SEPPUKU_DEMANDED) && !forced)
        character->AddHonor(NDefines::NCharacter::VOLUNTARY_SEPPUKU_HONOR);
    const char* cause = forced                          ? "forced seppuku, his honour gone"
                        : options.Has(SEPPUKU_DEMANDED) ? "seppuku on demand"
                                                        : "seppuku";
    character->Die(forced ? CCharacter::DEATH_DISHONORED : CCharacter::DEATH_SEPPUKU,
                   CCharacter::DEATH_NOTIFY | CCharacter::DEATH_INHERIT, cause);
}
