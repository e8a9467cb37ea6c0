// CCharacter: his ambition (an objective or a plot), the plots he backs and those known to be aimed at
// him: taking, keeping, completing and losing an ambition, the AI's monthly choice and the plot steps.
#include <algorithm>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/characters/playermessage.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldplayers.h"

namespace {

// Keeps one owned ambition per character in m_ambition, beside non-owning lists of the plots he
// backs and the plots known to him. SetAmbition fills the slot. The monthly steps then choose,
// uncover or expire it, and UpdateAmbition settles success or failure. Removals by pointer, by
// name or on imprisonment end in EndAmbition, which brings the modifiers up to date once the
// objective is gone.
const char* const SOURCE = "characterambition";
constexpr int32_t DRAW_AMBITION = 35;
const char* const PLOT_IN_MOTION = "PLOT_IN_MOTION";

// Whole days of a date counted from the base of the game's dates.
int32_t Days(CDate date) { return (date.GetRaw() - 43800000) / 24; }

// A year is counted as 365 days and the rest is cut off: 729 days give 1, 730 give 2.
int32_t WholeYearsSince(CDate start) { return (Days(GetWorldDate()) - Days(start)) / 365; }

CCharacter* LocalPlayer() {
    const CWorldPlayers* players = GetWorldPlayers();
    return players ? players->GetLocalPlayerCharacter() : nullptr;
}

// A message for the local player: a log line, and the message about the character.
void RaiseAmbitionMessage(const char* type, const CCharacter& about, const std::string& text) {
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "Message " << type << ": " << about.GetFullName() << " " << text << std::endl;
    CTextParameterList parameters;
    parameters.Append("NAME", about.GetFullName());
    parameters.Append("OBJECTIVE", text);
    RaiseMessage(type, parameters, &about, nullptr, about.GetEmployer(), about.GetId());
}

// Takes out the first match only, so a plot entered twice stays listed once; a plot not in the
// list changes nothing.
void Remove(std::vector<CObjective*>& list, const CObjective* plot) {
    const auto it = std::find(list.begin(), list.end(), plot);
    if (it != list.end()) list.erase(it);
}

}  // namespace

bool CCharacter::HasAmbitionRunLong() const {
    // Having no ambition counts as having run long, so such a character may take one at once.
    return !m_ambition ||
           WholeYearsSince(m_ambition->GetStartDate()) >= NDefines::NCharacter::CHANGE_AMBITION_YEARS;
}

// Takes ownership of the objective in every case: when the present ambition is still too recent,
// the offered one is deleted on return. A null objective means one is chosen here from the seed.
void CCharacter::SetAmbition(bool notify, int32_t seed, CObjective* objective) {
    std::unique_ptr<CObjective> offered(objective);
    if (!HasAmbitionRunLong()) return;
    // The old ambition goes before a new one is chosen, so a choice that yields nothing valid
    // leaves him with none.
    m_ambition.reset();
    if (!offered) {
        offered.reset(new CObjective());
        offered->InitChosen(this, std::vector<std::string>(), seed);
        if (!offered->IsValid()) return;
    }
    m_ambition = std::move(offered);
    if (IsRandomLogEnabled())
        Log(SOURCE, __LINE__, LOGCAT_RANDOM)
            << "Added objective2 " << (objective ? "" : "NEW ") << GetId().GetId() << " "
            << m_ambition->GetDescription() << std::endl;
    // A plot read from a save was formed before; it is not told again.
    if (m_ambition->IsPlot() && !IsWorldBeingRead()) {
        // The target is asked for IsValid without a null test, so GetTargetCharacter must give a
        // character record even for a plot without a target.
        const CCharacter* target = m_ambition->GetTargetCharacter();
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << GetFullName() << " forms the plot " << m_ambition->GetType().GetKey()
            << (target->IsValid() ? " against " + target->GetFullName() : "") << std::endl;
    }
    const CCharacter* player = LocalPlayer();
    // Only the player who employs this character is told, and only if the caller asked for it.
    if (notify && player && player == GetEmployer())
        RaiseAmbitionMessage("OBJECTIVEACQUIRED", *this, m_ambition->GetDescription());
    MarkModifiersDirty();
}

// The order of the tests matters: a finished objective is released before success or abort is
// asked, so neither is handled again for it. An invalid objective is left untouched.
void CCharacter::UpdateAmbition() {
    if (!m_ambition || !m_ambition->IsValid()) return;
    if (m_ambition->IsFinished()) {
        m_ambition.reset();
        return;
    }
    if (m_ambition->IsSuccessful()) {
        if (IsRandomLogEnabled())
            Log(SOURCE, __LINE__, LOGCAT_RANDOM) << GetFullName() << " succeeded with Objective "
                                                 << m_ambition->GetType().GetKey() << std::endl;
        if (LocalPlayer() == this)
            RaiseAmbitionMessage(m_ambition->IsPlot() ? "PLOTSUCCEEDS" : "OBJECTIVEACHIEVED", *this,
                                 m_ambition->GetDescription());
        // The objective stays in place after success; a later call releases it once it reports
        // itself finished.
        m_ambition->Succeed();
        MarkModifiersDirty();
    } else if (m_ambition->ShouldAbort()) {
        if (IsRandomLogEnabled())
            Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "Remove rejected action " << GetId().GetId() << std::endl;
        RemoveAmbition(m_ambition.get(), false, true);
    }
}

// With abort set an ambition must exist, as it is dereferenced unchecked. Abort runs while the
// objective is still alive, and the modifiers are handled after the reset so that the new totals
// no longer count it.
void CCharacter::EndAmbition(bool abort, bool recalcNow) {
    if (abort) m_ambition->Abort();
    m_ambition.reset();
    if (recalcNow) {
        RecalculateModifiers();
    } else {
        MarkModifiersDirty();
    }
    m_flags.FindOrCreateMarked(PLOT_IN_MOTION);
}

void CCharacter::RemoveAmbition(CObjective* objective, bool recalcNow, bool abort) {
    // Compared by address alone, so a pointer to an objective he no longer holds is ignored
    // without being read.
    if (!objective || objective != m_ambition.get()) return;
    EndAmbition(abort, recalcNow);
}

void CCharacter::RemoveAmbitionByName(const std::string& typeName, bool recalcNow) {
    if (m_ambition && m_ambition->GetType().GetKey() == typeName) EndAmbition(false, recalcNow);
}

// A plain ambition outlasts imprisonment; only a plot is aborted.
void CCharacter::AbortPlotOnImprisonment() {
    if (m_ambition && m_ambition->IsPlot()) EndAmbition(true, false);
}

bool CCharacter::IsPlotOfDeadTarget() const {
    return m_ambition && m_ambition->IsValid() && m_ambition->IsPlot() && !m_ambition->IsFinished() &&
           !m_ambition->GetTargetCharacter()->IsLiving();
}

bool CCharacter::ChooseAmbitionMonthly() {
    if (IsHuman() || !IsLivingForPlots(this) || m_age < GetAdultAge() || m_prisoner) return false;
    // Only characters without provinces choose here. SetAmbition tests the running time again, but
    // asking it first spares the draws below.
    if (!GetClan()->IsValid() || m_demesne.GetProvinceCount() > 0 || !HasAmbitionRunLong()) return false;
    // One month in twelve on average passes; the draw is taken only for those who met every
    // condition above.
    if (GetGameRandom(DRAW_AMBITION, 0) % 12 != 0) return false;
    // Noted beforehand because SetAmbition may drop the old ambition and find no new one, which
    // still counts as a change.
    const bool had = m_ambition != nullptr;
    SetAmbition(true, GetGameRandom(DRAW_AMBITION, 0), nullptr);
    if (IsRandomLogEnabled())
        Log(SOURCE, __LINE__, LOGCAT_RANDOM)
            << "Added objective " << GetId().GetId() << " "
            << (m_ambition ? m_ambition->GetDescription() : "NULL") << std::endl;
    // Without an ambition before or after (no objective type fits him), nothing of his or anyone's
    // changed but the draws.
    return had || m_ambition != nullptr;
}

bool CCharacter::UpdatePlotMonthly() {
    if (!m_ambition) return false;
    CObjective* plot = m_ambition.get();
    const bool wasKnown = plot->IsKnown();
    // Uncovering tells the target's player itself.
    if (!wasKnown) plot->TryUncover(false);
    if (plot->IsExposureOver() && plot == m_ambition.get()) {
        EndAmbition(true, true);
        return true;
    }
    // True for any plot that was still unknown at the start, whether or not the attempt uncovered
    // it.
    return !wasKnown;
}

void CCharacter::AddBackedPlot(CObjective* plot) { m_backedPlots.push_back(plot); }

void CCharacter::LeavePlot(CObjective* plot) { Remove(m_backedPlots, plot); }

void CCharacter::AddKnownPlot(CObjective* plot) { m_knownPlots.push_back(plot); }

void CCharacter::ForgetKnownPlot(CObjective* plot) { Remove(m_knownPlots, plot); }

void CCharacter::DropAmbitionAndPlots() {
    // Each removal takes the plot off his list; a plot that does not leaves the walk.
    while (!m_backedPlots.empty()) {
        // The size must shrink with each removal, as from 3 to 2; without this test a plot that
        // stayed listed would loop forever.
        const size_t before = m_backedPlots.size();
        m_backedPlots.back()->RemoveBacker(this);
        if (m_backedPlots.size() >= before) break;
    }
    m_ambition.reset();
}

void CCharacter::ForgetPlotsAtTeardown() {
    // The world is going: nobody else is told, their records go as well.
    if (m_ambition) m_ambition->ForgetCharacters();
    m_backedPlots.clear();
    m_knownPlots.clear();
}

// A plot against the player outranks the rest and ends the search. The flags can still combine: a
// plain ambition does not stop the walk over backed plots, and a shared plot met earlier stays
// reported.
void CCharacter::GetPlotStatus(const CCharacter* player, bool& plotAgainstPlayer, bool& sharedWithPlayer,
                               bool& ambitionNoPlot) const {
    plotAgainstPlayer = sharedWithPlayer = ambitionNoPlot = false;
    if (!player || GetId().GetId() == player->GetId().GetId()) return;
    if (m_ambition) {
        if (!m_ambition->IsPlot()) {
            ambitionNoPlot = true;
        } else {
            plotAgainstPlayer = m_ambition->IsKnown() && m_ambition->GetTargetCharacter() == player;
            if (plotAgainstPlayer) return;
        }
    }
    for (const CObjective* plot : m_backedPlots) {
        if (!plot->IsPlot()) continue;
        if (plot->IsKnown() && plot->GetTargetCharacter() == player) {
            plotAgainstPlayer = true;
            return;
        }
        const std::vector<CObjective*>& shared = player->GetBackedPlots();
        if (plot->GetOwner() == player || std::find(shared.begin(), shared.end(), plot) != shared.end())
            sharedWithPlayer = true;
    }
}

// The pointer stays owned by the character and is valid only until his ambition is replaced or
// ended.
CObjective* CCharacter::GetAmbitionOfType(const std::string& typeName) const {
    return m_ambition && m_ambition->GetType().GetKey() == typeName ? m_ambition.get() : nullptr;
}
