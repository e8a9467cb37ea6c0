// CCharacterAI: the AI holder's daily step and the hooks that let the game state manage holders.
#include "source/interactions/characterai.h"

#include <vector>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/prefetch.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/application/applicationtypes.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/eventscope.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/conditions/trigger.h"
#include "source/effects/decision.h"
#include "source/effects/decisioncommands.h"
#include "source/effects/decisiondatabase.h"
#include "source/interactions/aidaytables.h"
#include "source/interactions/aiking.h"
#include "source/interactions/aiplan.h"
#include "source/interactions/aiplanarmy.h"
#include "source/interactions/aiplandefend.h"
#include "source/interactions/aiplanreligion.h"
#include "source/interactions/aiplanstrengthwealth.h"
#include "source/interactions/marriagesearch.h"
#include "source/map/province.h"
#include "source/military/unit.h"
#include "source/military/unitlist.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// The best decision of the table for the scope: potential, allowed and of the greatest AI weight above
// `best` (the first of equal weights stays). Laws are skipped when asked.
const CDecision* ScanDecisions(CDecisionDatabase::ETable table, const CEventScope& scope, bool skipLaws,
                               float& best, const CDecision* chosen) {
    for (const CDecision* decision : CDecisionDatabase::GetInstance()->GetEntries(table)) {
        if (!decision || !decision->IsValid() || (skipLaws && decision->IsLaw())) continue;
        if (!decision->IsPotential(scope) || !decision->IsAllowed(scope)) continue;
        const float weight = decision->GetAIWeight(scope);
        if (weight > best) {
            best = weight;
            chosen = decision;
        }
    }
    return chosen;
}

}  // namespace

CCharacterAI::CCharacterAI(CCharacter* owner) : CAIWishes(owner), m_owner(owner) {
    if (!owner) return;
    m_king = new CAIKing(owner);
    m_king->AssignNewId();
    const CUnitList armies(owner->GetDemesne().GetUnits());
    armies.TakeSnapshots();
    m_king->Init();
    armies.ClearSnapshots();
}

CCharacterAI::~CCharacterAI() {
    Shutdown();
    if (m_owner && m_owner->GetMoneyLedger() == this) m_owner->SetMoneyLedger(nullptr);
}

void CCharacterAI::TakeArmySnapshots() {
    // The King's plans read the owner's armies as they stand when his slice begins; nothing changes
    // them between the slices of a step.
    CUnitList(m_owner->GetDemesne().GetUnits()).TakeSnapshots();
}

void CCharacterAI::ClearArmySnapshots() { CUnitList(m_owner->GetDemesne().GetUnits()).ClearSnapshots(); }

template <class TWork>
bool CCharacterAI::WithArmySnapshots(const TWork& work) {
    TakeArmySnapshots();
    const bool result = work();
    ClearArmySnapshots();
    return result;
}

bool CCharacterAI::IsSharedDefenceNext() const { return m_slice == SLICE_KING_DEFENCE && m_defenceDue; }

bool CCharacterAI::IsNextSliceOwn() const {
    if (m_disabled || !m_owner) return false;
    switch (m_slice) {
        case SLICE_KING_DEFENCE:
            // Without a plan due the walk only counts the defence plans' timers down and lists the agents.
            return !m_defenceDue;
        case SLICE_DECISION: {
            if (m_agentsToNote) return false;
            const SAICalendarDay today = GetAICalendarDay();
            if (IsDecisionDay(m_owner->GetId().GetId(), today.m_day, today.m_month)) return false;
        }
            [[fallthrough]];
        case SLICE_INTERACTIONS: {
            // The interactions' opening draw, taken from a copy of the stream.
            const CAIDrawStream* stream = AIDrawStreamSlot();
            if (!stream) return false;
            CAIDrawStream ahead = *stream;
            return !IsInteractionsDraw(ahead.Draw());
        }
        default:
            return false;
    }
}

bool CCharacterAI::IsInteractionsDraw(uint32_t draw) { return draw % 10 == 0; }

void CCharacterAI::Update() {
    while (UpdateSlice()) {
    }
}

bool CCharacterAI::UpdateSlice() {
    const ESlice slice = m_slice;
    // Each slice but the last names the next; whatever ends the step starts the next one afresh.
    m_slice = SLICE_KING;
    if (m_disabled || !m_owner) return false;
    switch (slice) {
        case SLICE_KING: {
            if (!m_owner->IsPlayable()) return false;
            if (m_owner->GetMoneyLedger() != this) m_owner->SetMoneyLedger(this);
            if (m_owner->IsRebel()) return false;
            RefreshArmyTargets();
            if (!m_king) {
                m_slice = SLICE_DECISION;
                return true;
            }
            // The snapshots stay taken through the plans' slices, which run next, one after another.
            TakeArmySnapshots();
            if (m_king->BeginPlans()) {
                m_slice = SLICE_KING_PLANS;
            } else {
                ClearArmySnapshots();
                m_slice = SLICE_DECISION;
            }
            return true;
        }
        case SLICE_KING_PLANS:
            if (m_king && m_king->StepPlans()) {
                m_slice = SLICE_KING_PLANS;
                return true;
            }
            ClearArmySnapshots();
            // The part of the defence that reads only the King's own and the world runs here, with the
            // rest of the King's slices: the queue runs the defences in which a plan steps one after
            // another on one thread, and what can run before them in parallel does.
            m_defenceDue = m_king && m_king->PrepareDefence();
            m_slice = SLICE_KING_DEFENCE;
            return true;
        case SLICE_KING_DEFENCE:
            if (m_king && m_defenceDue) {
                // Only a defence plan's own step reads the armies' snapshots: a defence in which none steps
                // takes none. The King's agents are listed by the next slice, which the queue runs in
                // parallel.
                WithArmySnapshots([this] {
                    m_king->WalkDefencePlans(true);
                    return true;
                });
                m_agentsToNote = true;
            } else if (m_king) {
                m_king->WalkDefencePlans(false);
                m_king->NoteAgents();
            }
            m_defenceDue = false;
            m_slice = SLICE_DECISION;
            return true;
        case SLICE_DECISION: {
            if (m_agentsToNote) {
                // After a defence in which a plan stepped (CAIKing::UpdateDefence lists them at its end).
                m_agentsToNote = false;
                if (m_king) m_king->NoteAgents();
            }
            const SAICalendarDay today = GetAICalendarDay();
            if (IsDecisionDay(m_owner->GetId().GetId(), today.m_day, today.m_month)) {
                ChooseDecision();
                m_slice = SLICE_INTERACTIONS;
                return true;
            }
            // No decision today: the interactions follow in the same slice.
        }
            [[fallthrough]];
        case SLICE_INTERACTIONS:
            if (UseEarlyInteractions()) return false;
            m_slice = m_marriage ? SLICE_MARRIAGE : SLICE_LATE_INTERACTIONS;
            return true;
        case SLICE_MARRIAGE: {
            bool sent = false;
            if (!ContinueMarriageSearch(sent)) {
                m_slice = SLICE_MARRIAGE;
                return true;
            }
            if (sent) return false;
            m_slice = SLICE_LATE_INTERACTIONS;
            return true;
        }
        case SLICE_LATE_INTERACTIONS:
            UseLateInteractions();
            return false;
    }
    return false;
}

namespace {

// The first lines of a title, where its tier lies.
constexpr size_t TITLE_HEAD_BYTES = 4 * 64;

// How far ahead in a list of holders each stage of PrefetchStages asks (0: the stage is left out). Each
// stage reads only what an earlier stage asked for, so that the asking never waits for memory itself.
struct SAheadStages {
    // The holder.
    size_t m_holder;
    // The lines of the owner's record that the step reads (CCharacter::PrefetchForAIStep).
    size_t m_owner;
    // The King.
    size_t m_king;
    // The King's agents as he last listed them.
    size_t m_agents;
    // The religion plan's read on the day its timer runs out: the tier of the owner's primary title, a
    // record of its own elsewhere on the heap (asked for on the other days too, it gained less).
    size_t m_religion;
};

void PrefetchStages(CCharacterAI* const* list, size_t count, size_t next, const SAheadStages& ahead) {
    const auto at = [list, next, count](size_t distance) -> const CCharacterAI* {
        return distance > 0 && next + distance < count ? list[next + distance] : nullptr;
    };
    if (const CCharacterAI* holder = at(ahead.m_holder)) prefetch::Bytes(holder, sizeof(CCharacterAI));
    if (const CCharacterAI* holder = at(ahead.m_owner)) {
        if (holder->GetOwner()) holder->GetOwner()->PrefetchForAIStep();
    }
    if (const CCharacterAI* holder = at(ahead.m_king)) {
        if (holder->GetKing()) prefetch::Bytes(holder->GetKing(), sizeof(CAIKing));
    }
    if (const CCharacterAI* holder = at(ahead.m_agents)) {
        if (holder->GetKing()) holder->GetKing()->PrefetchAgents();
    }
    if (const CCharacterAI* holder = at(ahead.m_religion)) {
        const CAIKing* king = holder->GetKing();
        if (king && king->RunsOutNextWalk(king->GetReligionPlan()) && holder->GetOwner())
            prefetch::Bytes(holder->GetOwner()->GetDemesne().GetPrimaryTitle(), TITLE_HEAD_BYTES);
    }
}

}  // namespace

void CCharacterAI::PrefetchAhead(const std::vector<CCharacterAI*>& queue, size_t next, bool alone) {
    // The owner's record and the King are asked into the first-level cache, and only four holders ahead:
    // asked for earlier, or only as far as the second level, they were often gone again when the step
    // read them (the queue ran about a tenth slower, measured on alternate days of one run).
    if (alone) {
        PrefetchStages(queue.data(), queue.size(), next, {6, 4, 4, 2, 1});
    } else {
        PrefetchStages(queue.data(), queue.size(), next, {6, 4, 4, 0, 0});
    }
}

void CCharacterAI::PrefetchDefenceAhead(CCharacterAI* const* defenders, size_t count, size_t next) {
    // A defence is short (a few hundred nanoseconds), so the stages lie farther apart than in the queue;
    // it reads little of the owner's record, whose lines are not asked for (asking for the whole record
    // made the defences about a tenth slower, measured on alternate days of one run).
    PrefetchStages(defenders, count, next, {12, 0, 8, 4, 0});
}

void CCharacterAI::Shutdown() {
    CAIKing* king = m_king;
    m_king = nullptr;
    delete king;
}

bool CCharacterAI::IsDecisionDay(uint32_t ownerId, int32_t dayOfMonth, int32_t month) {
    const int32_t length = CDate::GetDaysInMonth(month);
    return length > 0 && static_cast<uint32_t>(dayOfMonth) == ownerId % static_cast<uint32_t>(length);
}

void CCharacterAI::RefreshArmyTargets() {
    for (CUnit* army : m_owner->GetDemesne().GetUnits()) {
        const CListNode<int32_t>* last = army->GetPath().GetTail();
        army->SetAITarget(last ? last->GetValue() : 0);
    }
}

bool CCharacterAI::HasArmyTarget(const CUnit* army) { return army && army->GetAITarget() > 0; }

void CCharacterAI::SetArmyTarget(CUnit* army, int32_t provinceId) {
    if (army) army->SetAITarget(provinceId);
}

CProvince* CCharacterAI::GetArmyTarget(const CUnit* army) {
    if (!army) return nullptr;
    if (army->GetAITarget() > 0) {
        CWorldLists* lists = GetWorldLists();
        return lists ? lists->GetProvinceSlot(army->GetAITarget()) : nullptr;
    }
    return army->IsMoving() ? army->GetDestination() : nullptr;
}

void CCharacterAI::ChooseDecision() {
    CEventScope scope(CAgent::DrawRandom());
    scope.SetCharacter(m_owner);
    scope.SetDate(GetWorldDate());
    const CEventScope root = scope;
    scope.SetRoot(root);
    float best = 0.0f;
    const CDecision* chosen = nullptr;
    bool plots = false;
    if (const CObjective* ambition = m_owner->GetAmbition()) {
        const std::string& kind = ambition->GetType().GetKey();
        plots = kind != "form_clan" && kind != "take_over_clan";
        const CAIPlanStrengthWealth* plan = m_king ? m_king->GetStrengthWealthPlan() : nullptr;
        if (!plots && plan) {
            const CFixedPoint requested = plan->GetRequestedBudget();
            const CFixedPoint granted = plan->GetGrantedBudget();
            const CFixedPoint income = m_owner->GetEstimatedYearlyIncome();
            plots = granted > requested * CFixedPoint::FromRaw(850) &&
                    (income < CFixedPoint() || granted + income < requested || granted >= requested);
        }
    }
    if (plots) chosen = ScanDecisions(CDecisionDatabase::TABLE_PLOT, scope, false, best, chosen);
    if (!chosen) {
        chosen = ScanDecisions(CDecisionDatabase::TABLE_RELIGION, scope, false, best, chosen);
        chosen = ScanDecisions(CDecisionDatabase::TABLE_DECISIONS, scope, true, best, chosen);
    }
    CSessionRole* role = GetSessionRole();
    if (chosen && role && role->HasCommandSink())
        role->PostCommand(new CExecuteDecisionCommand(chosen->GetKey(), scope));
}

SAIHolderHooks GetCharacterAIHooks() {
    SAIHolderHooks hooks;
    hooks.m_create = [](CCharacter* owner) { return new CCharacterAI(owner); };
    hooks.m_disable = [](CCharacterAI* holder) { holder->SetDisabled(true); };
    hooks.m_destroy = [](CCharacterAI* holder) {
        holder->Shutdown();
        delete holder;
    };
    return hooks;
}

void CCharacterAI::RefreshGoals(const CTrigger* success, const CEventScope& scope) {
    // The weight an ambition's goals are pursued with.
    constexpr int GOAL_WEIGHT = 400;
    ClearWishes();
    if (success) success->CollectAIGoals(*this, scope, false, GOAL_WEIGHT);
}
