// CAIKing: the King agent's step, the funding of the plans, the defence points and the armies' sharing.
#include "source/interactions/aiking.h"

#include "source/characters/characteraidata.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "brennagardlib/core/prefetch.h"
#include "brennagardlib/core/taskoutbox.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"
#include "source/characters/charactercommands.h"
#include "source/characters/demesne.h"
#include "source/interactions/aidaytables.h"
#include "source/interactions/aiplan.h"
#include "source/interactions/aiplanarmy.h"
#include "source/interactions/aiplancourt.h"
#include "source/interactions/aiplandefend.h"
#include "source/interactions/aiplanninja.h"
#include "source/interactions/aiplanplot.h"
#include "source/interactions/aiplanreligion.h"
#include "source/interactions/aiplanstrengthwealth.h"
#include "source/interactions/airecordview.h"
#include "source/map/adjacency.h"
#include "source/map/province.h"
#include "source/map/provincetemplate.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/military/unitlist.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

bool IsClanMember(const CCharacter* member, const CCharacter* character) {
    return member && member->IsValid() && member->GetClan()->IsValid() &&
           member->GetClan() == character->GetClan();
}

// Counts the passes of all Kings over their defence plans. A pass's number only tells it apart from every
// other: the Kings of different clans take theirs on different threads, in any order.
std::atomic<int64_t> g_planPasses{0};

// The most a single province asks of the troop budget, in whole regiments.
constexpr int32_t MAX_DEFENCE_NEED = 50;
// The AI flag that counts the plans the King could not fund.
constexpr int32_t AI_FLAG_UNFUNDED = 3;
// The funding order's slots.
enum { FUND_RELIGION, FUND_ARMY, FUND_COURT, FUND_NINJA, FUND_STRENGTH_WEALTH, FUND_COUNT };

int32_t WholeNeed(const CProvince* province) {
    return std::min(GetDefenceNeed(province).ToInt(), MAX_DEFENCE_NEED);
}

// True when at least `count` of the regiments the character holds are his own: counted only that far, as
// a lord may hold many and each is a record of its own.
bool HasOwnRegiments(const CCharacter* character, int32_t count) {
    for (const CSubUnit* regiment : character->GetHeldRegiments()) {
        if (regiment->GetOwner() == character && --count <= 0) return true;
    }
    return count <= 0;
}

CProvince* ProvinceById(int32_t id) {
    CWorldLists* lists = GetWorldLists();
    return lists ? lists->GetProvinceSlot(id) : nullptr;
}

}  // namespace

int32_t GetAIPersonality(const CCharacter* character) {
    return character ? character->GetAIData().GetPersonality() : CCharacterAIData::NO_PERSONALITY;
}

CFixedPoint GetDefenceNeed(const CProvince* province) {
    if (!province) return CFixedPoint();
    return CFixedPoint::FromRaw(4000) * (province->GetMaxAttrition() + CFixedPoint::FromRaw(1000));
}

// ---------------------------------------------------------------------------------------------------------
// Construction, start and end

CAIKing::CAIKing(CCharacter* character) : CAgent(character) {}

CAIKing::~CAIKing() {
    StopChildren();
    DeleteReleasedAgents();
    m_units.Clear();
}

template <class TPlan>
TPlan* CAIKing::AddStandingPlan() {
    TPlan* plan = new TPlan(this);
    plan->SetParent(this);
    AddChild(plan);
    plan->Start();
    return plan;
}

void CAIKing::Init() {
    CAgent::Start();
    m_religionPlan = AddStandingPlan<CAIPlanReligion>();
    m_armyPlan = AddStandingPlan<CAIPlanArmy>();
    m_courtPlan = AddStandingPlan<CAIPlanCourt>();
    m_ninjaPlan = AddStandingPlan<CAIPlanNinja>();
    m_plotPlan = AddStandingPlan<CAIPlanPlot>();
    m_strengthWealthPlan = AddStandingPlan<CAIPlanStrengthWealth>();
    RebuildDefencePlans();
    GatherArmies();
    DistributeArmies();
    SetTimer(1);
}

void CAIKing::StopChildren() {
    DropCountedChildren();
    CAgent::StopChildren();
    m_religionPlan = nullptr;
    m_armyPlan = nullptr;
    m_courtPlan = nullptr;
    m_ninjaPlan = nullptr;
    m_plotPlan = nullptr;
    m_strengthWealthPlan = nullptr;
    if (m_character) {
        for (CUnit* army : m_character->GetDemesne().GetUnits()) {
            if (CAgent* controller = army->GetAgent()) {
                army->SetAgent(nullptr);
                controller->OnUnitLost(army);
            }
        }
    }
    m_units.Clear();
    DropDefencePlans();
}

void CAIKing::DropDefencePlans() {
    std::vector<CAIPlanDefend*> plans;
    plans.swap(m_defencePlans);
    for (CAIPlanDefend* plan : plans) {
        if (plan->IsActive()) plan->Fail();
        // The King only notes its plans' outcomes, so it frees the plan itself.
        AddReleasedAgent(plan);
    }
    if (!IsActive()) DeleteReleasedAgents();
}

void CAIKing::AdoptDefencePlan(CAIPlanDefend* plan) {
    if (plan) m_defencePlans.push_back(plan);
}

void CAIKing::AddReleasedAgent(CAgent* agent) {
    if (agent && agent != this && !m_released.Contains(agent)) m_released.AddTail(agent);
}

void CAIKing::DeleteReleasedAgents() {
    while (CListNode<CAgent*>* node = m_released.GetHead()) {
        CAgent* agent = node->GetValue();
        m_released.RemoveNode(node);
        RemoveChild(agent);
        // The destructor leaves the agent event lists, which all Kings share: in a step run in parallel
        // the agent is deleted when the step's outbox is replayed.
        RunOrDefer([agent] { delete agent; });
    }
}

std::array<CAIPlan*, 5> CAIKing::GetFundedPlans() const {
    return {m_religionPlan, m_armyPlan, m_courtPlan, m_ninjaPlan, m_strengthWealthPlan};
}

std::vector<CAIPlan*> CAIKing::GetStandingPlans() const {
    return {m_religionPlan, m_armyPlan, m_courtPlan, m_ninjaPlan, m_plotPlan, m_strengthWealthPlan};
}

// ---------------------------------------------------------------------------------------------------------
// The step

void CAIKing::Update() {
    if (UpdatePlans()) UpdateDefence();
}

bool CAIKing::UpdatePlans() {
    if (!BeginPlans()) return false;
    while (StepPlans()) {
    }
    return true;
}

bool CAIKing::BeginPlans() {
    if (!IsActive()) {
        m_prefetchedCount = 0;
        return false;
    }
    if (IsDefenceRebuildDay()) RebuildDefencePlans();
    FundPlans();
    // CAgent::Update, a plan at a time from here.
    AgentTimerStep();
    ++m_walks;
    if (!m_countedValid) ListCountedChildren();
    if (m_countedValid) {
        m_countedWalkAt = 0;
        m_countedWalking = true;
    } else {
        BeginChildWalk();
        m_planWalk = nullptr;
    }
    return true;
}

bool CAIKing::StepPlans() {
    if (m_countedValid) return StepCountedChildren();
    // A plan whose timer does not run out only counts down: those are stepped on with the next one that
    // does (on the first day every plan's does, and their steps together made the longest of the slices).
    while (CAgent* plan = NextChild(m_planWalk)) {
        const bool due = plan->GetTimer() == 1 || !plan->GetChildren().IsEmpty();
        plan->Update();
        if (due) return true;
    }
    return false;
}

bool CAIKing::StepCountedChildren() {
    while (m_countedWalkAt < m_countedCount) {
        const size_t k = m_countedWalkAt++;
        CAgent* plan = m_countedChildren[k];
        if (IsKept(k)) {
            if (m_countdownEnds[k] != m_walks) continue;
            // Its countdown runs out in this walk: the child steps from the timer of 1 it would hold.
            m_keptMask = static_cast<uint8_t>(m_keptMask & ~(1u << k));
            plan->m_timerKept = false;
            plan->m_timer = 1;
        }
        const bool due = plan->GetTimer() == 1 || !plan->GetChildren().IsEmpty();
        plan->Update();
        // A step that changed the King's children left the rest of the walk to the list.
        if (!m_countedValid) return due || StepPlans();
        KeepIfQuiet(k);
        if (due) return true;
    }
    m_countedWalking = false;
    return false;
}

void CAIKing::ListCountedChildren() {
    m_countedCount = 0;
    m_keptMask = 0;
    for (const CListNode<CAgent*>* node = m_children.GetHead(); node; node = node->GetNext()) {
        if (node->IsRemoved()) continue;
        if (m_countedCount == COUNTED_CHILDREN) {
            m_countedCount = 0;
            m_countedWalkAt = 0;
            return;
        }
        m_countedChildren[m_countedCount++] = node->GetValue();
    }
    m_countedWalkAt = m_countedCount;
    m_countedValid = true;
}

void CAIKing::DropCountedChildren() {
    if (!m_countedValid) return;
    const bool walking = m_countedWalking;
    // The last child the walk in progress stepped, from whose node the walk goes on.
    const CAgent* last = walking && m_countedWalkAt > 0 ? m_countedChildren[m_countedWalkAt - 1u] : nullptr;
    for (size_t k = 0; k < m_countedCount; ++k) {
        if (!IsKept(k)) continue;
        CAgent* child = m_countedChildren[k];
        child->m_timer = KeptTimerAt(k);
        child->m_timerKept = false;
    }
    m_keptMask = 0;
    m_countedValid = false;
    m_countedWalking = false;
    m_countedCount = 0;
    m_countedWalkAt = 0;
    if (!walking) return;
    BeginChildWalk();
    m_planWalk = nullptr;
    if (!last) return;
    for (CListNode<CAgent*>* node = m_children.GetHead(); node; node = node->GetNext()) {
        if (node->GetValue() == last) m_planWalk = node;
    }
}

size_t CAIKing::FindCountedChild(const CAgent* child) const {
    for (size_t k = 0; k < m_countedCount; ++k) {
        if (m_countedChildren[k] == child) return k;
    }
    return COUNTED_CHILDREN;
}

int32_t CAIKing::KeptTimerAt(size_t k) const {
    const int32_t timer = static_cast<int32_t>(m_countdownEnds[k] - m_walks);
    return k >= m_countedWalkAt ? timer + 1 : timer;
}

int32_t CAIKing::KeptTimerOf(const CAgent* child) const {
    const size_t k = FindCountedChild(child);
    return k < m_countedCount && IsKept(k) ? KeptTimerAt(k) : child->m_timer;
}

void CAIKing::ReleaseKeptTimerOf(CAgent* child) {
    const size_t k = FindCountedChild(child);
    if (k < m_countedCount && IsKept(k)) {
        child->m_timer = KeptTimerAt(k);
        m_keptMask = static_cast<uint8_t>(m_keptMask & ~(1u << k));
    }
    child->m_timerKept = false;
}

void CAIKing::ForgetCountedChild(const CAgent* child) {
    if (FindCountedChild(child) < m_countedCount) DropCountedChildren();
}

void CAIKing::KeepIfQuiet(size_t k) {
    CAgent* child = m_countedChildren[k];
    if (child->m_timerKept || !child->IsActive() || !child->m_children.IsEmpty()) return;
    m_countdownEnds[k] = m_walks + static_cast<uint32_t>(child->m_timer);
    m_keptMask = static_cast<uint8_t>(m_keptMask | 1u << k);
    child->m_timerKept = true;
}

void CAIKing::AddChild(CAgent* child) {
    DropCountedChildren();
    CAgent::AddChild(child);
}

void CAIKing::RemoveChild(CAgent* child) {
    // The released agents that the King deletes are mostly defence plans, which are not its children.
    ForgetCountedChild(child);
    CAgent::RemoveChild(child);
}

bool CAIKing::RunsOutNextWalk(const CAgent* child) const {
    if (!child) return false;
    const size_t k = m_countedValid ? FindCountedChild(child) : COUNTED_CHILDREN;
    if (k < m_countedCount && IsKept(k)) return m_countdownEnds[k] == m_walks + 1;
    return child->IsActive() && child->GetTimer() == 1;
}

bool CAIKing::IsDefenceRebuildDay() { return GetAICalendarDay().m_day == 15; }

void CAIKing::UpdateDefence() {
    WalkDefencePlans(PrepareDefence());
    // The agents are listed for the next step now, while the walk has just brought them into the caches.
    NoteAgents();
}

bool CAIKing::PrepareDefence() {
    if (m_defencePlans.empty()) {
        ClearKnownProvinces();
        return false;
    }
    const bool due = IsDefencePlanDue();
    // Only a defence plan's own step reads the known provinces: on a day none steps they are left as they
    // are, and the next day one does they are gathered afresh before it.
    if (due) RefreshKnownProvinces();
    return due;
}

void CAIKing::WalkDefencePlans(bool due) {
    // Nothing to walk: no walk is counted (the count is shared by all Kings), so that a King without
    // defence plans writes only what is his own here.
    if (m_defencePlans.empty()) return;
    // A copy: a plan's step may change the list. The copy borrows the member's room, kept from day to day,
    // and gives it back after the walk (a walk begun inside this one would find no room and make its own).
    std::vector<CAIPlanDefend*> plans;
    plans.swap(m_defenceWalk);
    plans.assign(m_defencePlans.begin(), m_defencePlans.end());
    // A walk in which no plan steps shares nothing and takes no number (the count is shared by all Kings,
    // and such a walk runs among other Kings' steps).
    m_planPass = due ? g_planPasses.fetch_add(1, std::memory_order_relaxed) + 1 : 0;
    for (CAIPlanDefend* plan : plans) plan->Update();
    m_planPass = 0;
    plans.swap(m_defenceWalk);
}

const void* CAIKing::GetDefenceGroup(const CCharacter* character) {
    if (!character) return nullptr;
    const CLandedTitle* clan = character->GetClan();
    if (clan && clan->IsValid()) return clan;
    return character;
}

bool CAIKing::HoldsArmiesOfOtherGroups() const {
    const void* group = GetDefenceGroup(m_character);
    for (CAIPlanDefend* plan : m_defencePlans) {
        for (const CUnit* army : *plan->GetUnitList()) {
            const CCharacter* owner = army->GetOwner();
            if (owner != m_character && GetDefenceGroup(owner) != group) return true;
        }
    }
    return false;
}

bool CAIKing::IsDefencePlanDue() const {
    // The walk steps a plan whose timer runs out today: an active one at 1. A walk in which no plan
    // steps changes no timer but by the count, so none falls due in the middle of it.
    return std::any_of(m_defencePlans.begin(), m_defencePlans.end(),
                       [](const CAIPlanDefend* plan) { return plan->IsActive() && plan->GetTimer() == 1; });
}

void CAIKing::OnTimer() {
    // Nothing fills the tables of armies handed between agents yet, so there is nothing to read back.
    if (IsActive()) {
        GatherArmies();
        DistributeArmies();
    }
    SetTimer(1);
    DeleteReleasedAgents();
}

void CAIKing::OnAgentEvent(int32_t list, CUnit* army) {
    // Lists 0 and 5 only test whether the King can order the army; nothing follows from it yet.
    if ((list == 0 || list == 5) && army) (void)(army->GetAgent() == this && army->CanBeOrdered());
}

// ---------------------------------------------------------------------------------------------------------
// Armies

void CAIKing::AppendUnit(CUnit* army) {
    if (army && !m_units.Contains(army)) m_units.AddTail(army);
}

bool CAIKing::DetachUnit(CUnit* army) { return m_units.Remove(army); }

bool CAIKing::OfferUnit(CUnit* army) {
    TakeUnit(army);
    return true;
}

void CAIKing::OnUnitLost(CUnit* army) { m_units.Remove(army); }

void CAIKing::OnUnitRaised(CUnit* army, int32_t agentId) {
    if (!army || !army->IsValid() || agentId == static_cast<int32_t>(GetId().GetId())) return;
    for (CAIPlanDefend* plan : m_defencePlans) {
        if (static_cast<int32_t>(plan->GetId().GetId()) == agentId) plan->OfferUnit(army);
    }
}

void CAIKing::GatherArmies() {
    if (!m_character) return;
    std::vector<CUnit*> armies;
    for (CUnit* army : m_character->GetDemesne().GetUnits()) armies.push_back(army);
    for (CUnit* army : armies) {
        if (!army->IsValid() || (army->GetAgent() && army->GetAgent() != this)) continue;
        bool offered = false;
        if (army->GetHome() > 0) {
            for (CAIPlanDefend* plan : m_defencePlans) {
                if (plan->GetProvinceId() != army->GetHome()) continue;
                plan->OfferUnit(army);
                offered = true;
            }
        }
        if (!offered && army->GetAgent() != this) OfferUnit(army);
    }
}

void CAIKing::DistributeArmies() {
    std::vector<CUnit*> armies;
    for (CUnit* army : m_units) armies.push_back(army);
    const CFixedPoint one = CFixedPoint::FromRaw(1000);
    for (CUnit* army : armies) {
        CAIPlanDefend* best = nullptr;
        int64_t score = 1000000;
        for (CAIPlanDefend* plan : m_defencePlans) {
            CProvince* province = ProvinceById(plan->GetProvinceId());
            if (!province) continue;
            CFixedPoint strength;
            CUnitList(*plan->GetUnitList()).GetSnapshotStrength(strength);
            const CFixedPoint need = CFixedPoint::FromRaw(WholeNeed(province) * 1000);
            if (!(strength < need) || need - strength < one) continue;
            const CProvince* location = army->GetLocation();
            const int64_t distance = location ? location->GetDistanceTo(*province).ToInt() : 0;
            const int64_t s = distance * 10 + 10;
            if (s < score) {
                best = plan;
                score = s;
            }
        }
        if (best) best->OfferUnit(army);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Funding

bool CAIKing::IsPretender() const {
    const CLandedTitle* clan = m_character->GetClan();
    const std::vector<CCharacter*>& line = clan->GetCandidates();
    return clan->IsValid() && !m_character->IsClanLeader() &&
           std::find(line.begin(), line.end(), m_character) != line.end();
}

void CAIKing::NoteAgents() {
    m_prefetchedCount = 0;
    if (!IsActive()) return;
    // Only the lines the step reads of each agent on a quiet day are listed (a line listed twice costs a
    // prefetch that finds it asked for): the whole front of each agent and of its list node (four lines
    // each) asked for lines the step never reads, and took ten times the instructions to ask (the
    // queue's time stayed as it was, measured with bench/daily_bench.cpp, weeks alternating in one run).
    size_t count = 0;
    const auto note = [this, &count](const void* address) { m_prefetched[count++] = address; };
    // A child's node and its three lines; walked from the King's own list of them, only the children that
    // the next walk steps (those whose countdowns the King does not keep or that run out in it), and no
    // nodes.
    constexpr size_t CHILD_LINES = 4;
    if (m_countedValid) {
        for (size_t k = 0; k < m_countedCount && count + CHILD_LINES <= PREFETCHED_LINES; ++k) {
            if (!IsKept(k) || m_countdownEnds[k] == m_walks + 1)
                m_countedChildren[k]->NoteQuietStepLines(note);
        }
    } else {
        for (const CListNode<CAgent*>* node = m_children.GetHead();
             node && count + CHILD_LINES <= PREFETCHED_LINES; node = node->GetNext()) {
            note(node);
            node->GetValue()->NoteQuietStepLines(note);
        }
    }
    for (const CAIPlan* plan : GetFundedPlans()) {
        if (plan && count < PREFETCHED_LINES) plan->NoteBudgetLine(note);
    }
    if (!m_defencePlans.empty() && count + 2 <= PREFETCHED_LINES) {
        note(m_defencePlans.data());
        if (m_defenceWalk.data()) note(m_defenceWalk.data());
    }
    // A defence plan whose timer runs out reads more of its front, and the defences that the queue runs one
    // after another ask for those lines ahead (CCharacterAI::PrefetchDefenceAhead): its first four lines.
    constexpr size_t DEFENCE_PLAN_LINES = 4;
    for (const CAIPlanDefend* plan : m_defencePlans) {
        if (count + DEFENCE_PLAN_LINES > PREFETCHED_LINES) break;
        const char* front = reinterpret_cast<const char*>(plan);
        for (size_t line = 0; line < DEFENCE_PLAN_LINES; ++line) note(front + line * prefetch::LINE_BYTES);
    }
    m_prefetchedCount = static_cast<int32_t>(count);
}

void CAIKing::PrefetchAgents() const {
    // Into the first-level cache: the step reads them two holders on, and fetched only as far as the
    // second level they cost the queue a few percent more.
    for (int32_t i = 0; i < m_prefetchedCount; ++i)
        __builtin_prefetch(m_prefetched[static_cast<size_t>(i)], 0, 3);
}

void CAIKing::CollectFunding(SFunding& funding) const {
    // A debt is no money to hand out: the plans are funded from nothing, not granted a debt.
    funding.m_wealth = std::max(m_character->GetWealth(), CFixedPoint());
    std::array<int32_t, FUNDED_PLANS>& weights = funding.m_weights;
    weights.fill(0);
    const int32_t personality = GetAIPersonality(m_character);
    switch (personality) {
        case 0:
            weights[FUND_STRENGTH_WEALTH] += 3;
            weights[FUND_ARMY] += 2;
            weights[FUND_NINJA] += 1;
            break;
        case 1:
            weights[FUND_RELIGION] += 1;
            weights[FUND_COURT] += 2;
            break;
        case 2:
            weights[FUND_STRENGTH_WEALTH] += 1;
            weights[FUND_ARMY] += 2;
            weights[FUND_COURT] += 2;
            break;
        case 3:
            weights[FUND_NINJA] += 2;
            weights[FUND_RELIGION] += 1;
            break;
        default:
            break;
    }
    const int32_t enemies = static_cast<int32_t>(m_character->GetEnemyTitles().size());
    if (enemies > 0) {
        weights[FUND_ARMY] += enemies + 2;
        weights[FUND_STRENGTH_WEALTH] += enemies + 4;
    } else if (m_character->GetAmbition()) {
        weights[FUND_STRENGTH_WEALTH] += 2 + (personality == 1 ? 1 : personality == 3 ? 5 : 0);
    } else {
        if (IsPretender()) {
            weights[FUND_STRENGTH_WEALTH] += 1;
        } else {
            // A clan worth attacking asks for strength and wealth: a hundredth of the first war
            // target's value.
            CAIRecordView::STitleEntry first{};
            if (CAIRecordView::GetFirstWarTarget(m_character, first))
                weights[FUND_STRENGTH_WEALTH] += first.m_value / 100;
            if (!HasOwnRegiments(m_character, 2)) weights[FUND_ARMY] += 1;
            weights[FUND_COURT] += 1;
        }
    }
    if (m_religionPlan->GetChosenReligion() != 3) weights[FUND_RELIGION] += 1;

    static_assert(FUND_COUNT == FUNDED_PLANS, "one funding slot per funded plan");
    const std::array<CAIPlan*, FUNDED_PLANS> plans = GetFundedPlans();
    for (int32_t i = 0; i < FUND_COUNT; ++i) funding.m_requested[i] = plans[i]->GetRequestedBudget();
}

void CAIKing::FundPlans() {
    if (!m_character || !m_religionPlan) return;
    SFunding funding;
    CollectFunding(funding);
    m_freeMoney = funding.m_wealth;
    std::array<int32_t, FUNDED_PLANS>& weights = funding.m_weights;
    const std::array<CAIPlan*, FUNDED_PLANS> plans = GetFundedPlans();
    int32_t unfunded = 0;
    for (int32_t pass = 0; pass < FUND_COUNT; ++pass) {
        int32_t best = 0;
        for (int32_t i = 1; i < FUND_COUNT; ++i) {
            if (weights[i] > weights[best]) best = i;
        }
        if (weights[best] <= 0) continue;
        CAIPlan* plan = plans[best];
        const CFixedPoint requested = funding.m_requested[best];
        if (requested > m_freeMoney) {
            plan->SetGrantedBudget(m_freeMoney);
            m_freeMoney = CFixedPoint();
            ++unfunded;
        } else {
            plan->SetGrantedBudget(requested);
            m_freeMoney -= requested;
        }
        weights[best] = -1;
    }
    if (unfunded != m_reportedUnfunded) {
        m_reportedUnfunded = unfunded;
        if (CSessionRole* role = GetSessionRole())
            role->PostCommand(new CSetAIFlagCommand(m_character, AI_FLAG_UNFUNDED, unfunded));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Defence points

void CAIKing::ChooseDefencePoints(std::vector<int32_t>& wanted, int32_t troops) const {
    wanted.clear();
    if (!m_character) return;
    const std::vector<CProvince*>& own = m_character->GetDemesne().GetProvinces();
    // A character without a province has nothing to defend.
    if (own.empty() || !own.front()) return;
    const CProvince* first = own.front();
    wanted.push_back(first->GetId());
    troops -= WholeNeed(first);
    if (troops <= 0) return;
    CWorldLists* lists = GetWorldLists();
    if (!lists) return;
    // The clan's land provinces in id order (none for a character without a valid clan).
    const CLandedTitle* clan = m_character->GetClan();
    static const std::vector<CProvince*> none;
    const std::vector<CProvince*>& candidates =
        clan && clan->IsValid() ? CAIDayTables::Current().GetClanProvinces(clan) : none;
    // Each candidate's score is a part of its own (its need and its borders) and a part for its distance
    // to the nearest point chosen so far: the first is worked out once, and the nearest distance is
    // brought down by each new point alone, not measured again to every point in every round.
    struct SCandidate {
        int32_t id;
        int32_t score;
        // The distance to the nearest chosen point; -1 while no chosen point is in the table.
        int64_t nearest;
        bool chosen;
    };
    const auto nearer = [](SCandidate& candidate, const CProvince* province, const CProvince* point) {
        if (!point) return;
        const int64_t distance = province->GetDistanceTo(*point).ToInt();
        if (candidate.nearest < 0 || distance < candidate.nearest) candidate.nearest = distance;
    };
    const CProvince* firstPoint = lists->GetProvinceSlot(first->GetId());
    std::vector<SCandidate> scored;
    scored.reserve(candidates.size());
    for (const CProvince* p : candidates) {
        SCandidate candidate{p->GetId(), 0, -1, p->GetId() == first->GetId()};
        const int32_t need = GetDefenceNeed(p).ToInt();
        bool kindOne = false, otherKind = false, clanNeighbour = false;
        bool foreignOne = false, foreignTwo = false, foreign = false;
        if (const CProvinceTemplate* shape = p->GetTemplate()) {
            for (const CAdjacency& adjacency : shape->GetAdjacencies()) {
                if (adjacency.m_type == CAdjacency::TYPE_IMPASSABLE) continue;
                const CProvince* neighbour = lists->GetProvinceSlot(adjacency.m_neighbour);
                if (!neighbour || !neighbour->IsLand()) continue;
                (adjacency.m_type == CAdjacency::TYPE_SEA ? kindOne : otherKind) = true;
                if (IsProvinceOfSameClan(neighbour, m_character)) {
                    clanNeighbour = true;
                    continue;
                }
                foreign = true;
                if (adjacency.m_type == CAdjacency::TYPE_SEA) foreignOne = true;
                if (adjacency.m_type == CAdjacency::TYPE_RIVER) foreignTwo = true;
            }
        }
        int32_t u = otherKind ? need : need - 1000;
        if (!clanNeighbour) u -= 200;
        if (kindOne && otherKind) u += 5;
        candidate.score = u + (foreignOne ? 20 : 0) + (foreignTwo ? 5 : 0) + (foreign ? 35 : 0);
        if (!candidate.chosen) nearer(candidate, p, firstPoint);
        scored.push_back(candidate);
    }
    for (;;) {
        int32_t bestId = 0;
        int32_t bestScore = -10000;
        for (const SCandidate& candidate : scored) {
            if (candidate.chosen) continue;
            int32_t w = candidate.score;
            if (candidate.nearest >= 0)
                w += static_cast<int32_t>(-0.5 * static_cast<double>(std::llabs(candidate.nearest - 500)));
            if (w > bestScore) {
                bestScore = w;
                bestId = candidate.id;
            }
        }
        if (bestId == 0) return;
        wanted.push_back(bestId);
        const CProvince* point = lists->GetProvinceSlot(bestId);
        troops -= WholeNeed(point);
        if (troops < 1) return;
        for (size_t i = 0; i < scored.size(); ++i) {
            SCandidate& candidate = scored[i];
            if (candidate.chosen) continue;
            if (candidate.id == bestId) {
                candidate.chosen = true;
                continue;
            }
            nearer(candidate, candidates[i], point);
        }
    }
}

void CAIKing::RebuildDefencePlans() {
    if (!m_character) return;
    std::vector<int32_t> wanted;
    ChooseDefencePoints(wanted, CUnitList(m_character->GetDemesne().GetUnits()).CountSnapshotRegiments());
    std::vector<int32_t> toAdd;
    for (int32_t id : wanted) {
        const bool planned =
            std::any_of(m_defencePlans.begin(), m_defencePlans.end(),
                        [id](const CAIPlanDefend* plan) { return plan->GetProvinceId() == id; });
        if (!planned) toAdd.push_back(id);
    }
    std::vector<CAIPlanDefend*> toDrop;
    for (CAIPlanDefend* plan : m_defencePlans) {
        if (std::find(wanted.begin(), wanted.end(), plan->GetProvinceId()) == wanted.end())
            toDrop.push_back(plan);
    }
    for (CAIPlanDefend* plan : toDrop) {
        const CProvince* from = ProvinceById(plan->GetProvinceId());
        auto nearest = toAdd.end();
        int64_t shortest = 100000;
        for (auto it = toAdd.begin(); from && it != toAdd.end(); ++it) {
            const CProvince* to = ProvinceById(*it);
            if (!to) continue;
            const int64_t distance = from->GetDistanceTo(*to).ToInt();
            if (distance < shortest) {
                shortest = distance;
                nearest = it;
            }
        }
        if (nearest != toAdd.end()) {
            plan->MoveTo(*nearest);
            toAdd.erase(nearest);
            continue;
        }
        m_defencePlans.erase(std::find(m_defencePlans.begin(), m_defencePlans.end(), plan));
        plan->Fail();
        // The King only notes its plans' outcomes, so the plan is released here: its armies come back.
        plan->Release();
    }
    for (int32_t id : toAdd) {
        CAIPlanDefend* plan = new CAIPlanDefend(this, id);
        plan->SetParent(this);
        plan->Start();
        m_defencePlans.push_back(plan);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Known provinces

void CAIKing::AddClanProvinces(const CLandedTitle* clan) {
    CWorldLists* lists = GetWorldLists();
    if (!lists || !clan || !clan->IsValid()) return;
    // The clan's land provinces of the day in id order, gathered once for all Kings.
    const CAIDayTables& tables = CAIDayTables::Current();
    const CLandedTitle* ownClan = m_character->GetClan();
    for (CProvince* province : tables.GetClanProvinces(clan)) {
        const CCharacter* owner = tables.GetOwner(province);
        const bool own = IsClanMember(owner, m_character);
        bool add = own || !m_hostileBorder;
        bool hostileNeighbour = false;
        // The borders are read only while they can still decide something: whether a foreign province
        // is added, or whether a hostile border is first found for a character with defence plans.
        const bool decides = own ? !m_hostileBorder && !m_defencePlans.empty() : !add;
        const CProvinceTemplate* shape = decides ? province->GetTemplate() : nullptr;
        if (shape) {
            for (const CAdjacency& adjacency : shape->GetAdjacencies()) {
                const CProvince* neighbour = lists->GetProvinceSlot(adjacency.m_neighbour);
                if (!neighbour) continue;
                if (!own) {
                    // A clan member's province: its owner's clan (valid) is the character's.
                    const CLandedTitle* otherClan = tables.GetOwnerClan(neighbour);
                    if (otherClan && otherClan == ownClan) add = true;
                } else {
                    const CCharacter* other = tables.GetOwner(neighbour);
                    if (other->IsValid() && m_character->IsHostileTo(other)) hostileNeighbour = true;
                }
                if (add && (!own || hostileNeighbour)) break;
            }
        }
        if (own && hostileNeighbour && !m_defencePlans.empty()) m_hostileBorder = true;
        // A province of several of the clans walked is listed once, where first met.
        if (!add || IsKnownProvince(province)) continue;
        MarkKnown(province);
    }
}

bool CAIKing::IsKnownProvince(const CProvince* province) const {
    if (!province || province->GetId() < 0) return false;
    const size_t id = static_cast<size_t>(province->GetId());
    // The known provinces are the map's own: a province of a marked id is known when it is the map's.
    return id < m_knownMarks.size() && m_knownMarks[id] && ProvinceById(province->GetId()) == province;
}

void CAIKing::ClearKnownProvinces() {
    m_knownProvinces.clear();
    std::fill(m_knownMarks.begin(), m_knownMarks.end(), 0);
}

namespace {

// The known provinces and the hostile border as the characters of one clan and side (rebel or not) with
// or without defence plans find them: the walk reads the character only through those (hostility is a
// matter of clan and side), and the world only as the day's tables and the clans' relations give it,
// which stay as they are while the AI queue runs. Kept for one gathering of the tables, one set for each
// thread (the Kings gather theirs in the parallel part of the queue): the same for whichever thread first
// walks it.
struct SKnownWalk {
    std::vector<CProvince*> m_provinces;
    bool m_hostileBorder = false;
    bool m_walked = false;
};
struct SKnownWalks {
    int64_t m_build = -1;
    // By clan: the walk for each side and with or without defence plans (index rebel * 2 + plans).
    std::unordered_map<const CLandedTitle*, std::array<SKnownWalk, 4>> m_byClan;
};

}  // namespace

void CAIKing::RefreshKnownProvinces() {
    ClearKnownProvinces();
    m_hostileBorder = false;
    if (!m_character) return;
    thread_local SKnownWalks walks;
    CAIDayTables::Current();
    const int64_t build = CAIDayTables::GetBuildCount();
    if (walks.m_build != build) {
        walks.m_byClan.clear();
        walks.m_build = build;
    }
    const CLandedTitle* clan = m_character->GetClan();
    SKnownWalk& walk =
        walks.m_byClan[clan][(m_character->IsRebel() ? 2 : 0) + (m_defencePlans.empty() ? 0 : 1)];
    if (walk.m_walked) {
        for (CProvince* province : walk.m_provinces) MarkKnown(province);
        m_hostileBorder = walk.m_hostileBorder;
        return;
    }
    AddClanProvinces(clan);
    for (const CLandedTitle* enemy : m_character->GetEnemyTitles()) AddClanProvinces(enemy);
    // The rebel factions' leaders come with the AI's use of the rebels.
    walk.m_provinces = m_knownProvinces;
    walk.m_hostileBorder = m_hostileBorder;
    walk.m_walked = true;
}

void CAIKing::MarkKnown(CProvince* province) {
    const size_t id = static_cast<size_t>(province->GetId());
    if (id >= m_knownMarks.size()) m_knownMarks.resize(id + 1, 0);
    m_knownMarks[id] = 1;
    m_knownProvinces.push_back(province);
}
