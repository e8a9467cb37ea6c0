// CAgent: the agents' timer, tree, lifecycle, army control and orders, the agent event lists, the AI's
// generator and the agents' id counter.
#include "source/interactions/agent.h"

#include <atomic>
#include <vector>

#include "brennagardlib/core/parallelpassmark.h"
#include "brennagardlib/core/taskoutbox.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/interactions/aiking.h"
#include "source/interactions/characterai.h"
#include "source/map/province.h"
#include "source/military/pathsearch.h"
#include "source/military/unit.h"
#include "source/military/unitagentevents.h"
#include "source/military/unitcommands.h"
#include "source/military/unitlist.h"

// ---------------------------------------------------------------------------------------------------------
// The AI's generator and the id counter

void CAIGenerator::Seed(int32_t seed) { Restore(seed, 0); }

void CAIGenerator::Restore(int32_t seed, int32_t count) {
    m_seed = seed;
    m_count = count < 0 ? 0 : count;
    m_random.Seed(seed);
    m_random.Skip(m_count);
}

uint32_t CAIGenerator::Draw() {
    m_count = m_count == INT32_MAX ? 0 : m_count + 1;
    return m_random.NextUInt();
}

namespace {

CAIGenerator* g_aiGenerator = nullptr;
// The draw stream of the holder the calling thread steps, or null.
thread_local CAIDrawStream* t_drawStream = nullptr;
// The id batch of the step the calling thread runs, or null.
thread_local CAgentIdBatch* t_idBatch = nullptr;
int32_t g_agentIdCounter = 0;
bool g_armyMarksKept = false;

// The six agent event lists. A node whose agent is null counts as removed.
CList<CAgent*>& EventList(int32_t list) {
    static CList<CAgent*> lists[AGENT_EVENT_LIST_COUNT];
    return lists[list];
}

bool IsEventList(int32_t list) { return list >= 0 && list < AGENT_EVENT_LIST_COUNT; }

// Counts the clearings of the event lists: subscriptions of agents that hear only their own armies count
// only while they were made after the last one.
uint32_t g_eventListsEpoch = 1;
// The live subscriptions of such agents, by list: a sum, which steps running in parallel add to and take
// from (the total after them does not depend on their order).
std::atomic<int32_t> g_ownArmySubscriptions[AGENT_EVENT_LIST_COUNT] = {};

int32_t NextAgentIdNumber() {
    g_agentIdCounter = g_agentIdCounter == INT32_MAX ? 1 : g_agentIdCounter + 1;
    return g_agentIdCounter;
}

CCharacterAI* HolderOf(const CCharacter* character) {
    return character ? character->GetMoneyLedger() : nullptr;
}

}  // namespace

void SetAIGenerator(CAIGenerator* generator) { g_aiGenerator = generator; }
CAIGenerator* GetAIGenerator() { return g_aiGenerator; }
void SetArmyMarksKept(bool kept) { g_armyMarksKept = kept; }
bool AreArmyMarksKept() { return g_armyMarksKept; }
int32_t GetAgentIdCounter() { return g_agentIdCounter; }
void SetAgentIdCounter(int32_t counter) { g_agentIdCounter = counter < 0 ? 0 : counter; }

void CAgentIdBatch::Number() {
    CheckNotInParallelPass("the agents' id counter");
    for (CAgent* agent : m_agents) {
        const int32_t number = NextAgentIdNumber();
        if (agent) agent->SetId(CId(ID_TYPE_AGENT, static_cast<uint32_t>(number)));
    }
    m_agents.clear();
}

CAgentIdBatch*& AgentIdBatchSlot() { return t_idBatch; }

// ---------------------------------------------------------------------------------------------------------
// Construction and identity

CAgent::CAgent(CCharacter* character) : m_character(character) {}

CAgent::~CAgent() {
    if (m_timerKept) static_cast<CAIKing*>(m_parent)->ForgetCountedChild(this);
    // An agent deleted before its batch is numbered leaves its place empty (its number is still used up).
    if (t_idBatch && m_id.IsNull()) {
        for (CAgent*& waiting : t_idBatch->m_agents) {
            if (waiting == this) waiting = nullptr;
        }
    }
    // The agent's own subscriptions must not outlive it.
    for (int32_t list = 0; list < AGENT_EVENT_LIST_COUNT; ++list) UnsubscribeEvent(list);
    while (CListNode<CAgent*>* node = m_children.GetHead()) {
        CAgent* child = node->GetValue();
        m_children.RemoveNode(node);
        delete child;
    }
    if (m_character) {
        for (CUnit* army : m_character->GetDemesne().GetUnits()) {
            if (army->GetAgent() == this) army->SetAgent(nullptr);
        }
    }
}

void CAgent::SetId(const CId& id) { m_id = id; }

void CAgent::AssignNewId() {
    if (t_idBatch) {
        SetId(CId());
        t_idBatch->m_agents.push_back(this);
        return;
    }
    CheckNotInParallelPass("the agents' id counter");
    SetId(CId(ID_TYPE_AGENT, static_cast<uint32_t>(NextAgentIdNumber())));
}

// ---------------------------------------------------------------------------------------------------------
// Timer and tree

int32_t CAgent::KeptTimer() const { return static_cast<const CAIKing*>(m_parent)->KeptTimerOf(this); }

void CAgent::ReleaseKeptTimer() { static_cast<CAIKing*>(m_parent)->ReleaseKeptTimerOf(this); }

void CAgent::AgentTimerStep() {
    if (m_timerKept) ReleaseKeptTimer();
    if (!IsActive()) return;
    --m_timer;
    if (m_timer == 0) OnTimer();
}

void CAgent::Update() {
    AgentTimerStep();
    BeginChildWalk();
    CListNode<CAgent*>* at = nullptr;
    while (CAgent* child = NextChild(at)) child->Update();
}

CAgent* CAgent::NextChild(CListNode<CAgent*>*& at) {
    // The node after the last one stepped is read after its step: a child added at the end meanwhile is
    // stepped too.
    CListNode<CAgent*>* node = at ? at->GetNext() : m_children.GetHead();
    while (node && node->IsRemoved()) node = node->GetNext();
    at = node;
    if (node) return node->GetValue();
    m_children.EndIteration();
    return nullptr;
}

void CAgent::OnAgentEvent(int32_t /*list*/, CUnit* /*army*/) {}

void CAgent::SetParent(CAgent* parent) {
    m_parent = parent;
    AssignNewId();
}

void CAgent::AddChild(CAgent* child) {
    // A King keeps the countdowns of children without children only.
    if (m_timerKept) ReleaseKeptTimer();
    if (child) m_children.AddTail(child);
}

void CAgent::RemoveChild(CAgent* child) { m_children.Remove(child); }

void CAgent::DropChild(CAgent* child) {
    RemoveChild(child);
    if (child && child->GetParent() == this) child->Release();
}

void CAgent::StopChildren() {
    // A King keeps the countdowns of active children only.
    if (m_timerKept) ReleaseKeptTimer();
    m_active = false;
    while (CListNode<CAgent*>* node = m_children.GetHead()) {
        if (node->IsRemoved()) {
            m_children.RemoveNode(node);
            continue;
        }
        CAgent* child = node->GetValue();
        if (child->IsActive()) {
            child->Fail();
        } else {
            DropChild(child);
        }
        // A child its parent's answer left listed (the King only notes outcomes) is dropped all the same.
        if (m_children.GetHead() == node) DropChild(child);
        if (m_children.GetHead() == node) m_children.RemoveNode(node);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Lifecycle

void CAgent::Succeed() {
    m_succeeded = true;
    StopChildren();
    if (m_parent) m_parent->OnChildSucceeded(this);
}

void CAgent::Fail() {
    m_failed = true;
    StopChildren();
    if (m_parent) {
        m_parent->OnChildFailed(this);
    } else {
        Release();
    }
}

void CAgent::Release() {
    CAgent* parent = GetParentAgent();
    if (parent && parent != this && parent->IsActive()) {
        if (CList<CUnit*>* units = GetUnitList()) {
            // Offered in list order until the first refusal; a copy, as the offers change the list.
            std::vector<CUnit*> offered;
            for (CUnit* army : *units) offered.push_back(army);
            for (CUnit* army : offered) {
                if (!parent->OfferUnit(army)) break;
            }
        }
        if (parent->IsActive() && m_character) {
            for (CUnit* army : m_character->GetDemesne().GetUnits()) {
                if (army->GetAgent() == this) army->SetAgent(parent);
            }
        }
    }
    LeaveAllLists();
    if (parent && parent != this && parent->IsKing()) static_cast<CAIKing*>(parent)->AddReleasedAgent(this);
}

// ---------------------------------------------------------------------------------------------------------
// Memberships

void CAgent::JoinList(uint32_t key) { RememberKey(key); }

void CAgent::LeaveAllLists() { m_memberships.Clear(); }

bool CAgent::HasKey(uint32_t key) const { return m_memberships.Contains(key); }

void CAgent::ForgetKey(uint32_t key) { m_memberships.Remove(key); }

void CAgent::RememberKey(uint32_t key) { m_memberships.AddHead(key); }

// ---------------------------------------------------------------------------------------------------------
// Armies

void CAgent::TakeUnit(CUnit* army) {
    if (!army || !army->IsValid()) return;
    CAgent* former = army->GetAgent();
    if (former && former != this) {
        army->SetAgent(nullptr);
        former->OnUnitLost(army);
    }
    if (m_failed || m_succeeded) return;
    army->SetAgent(this);
    CList<CUnit*>* units = GetUnitList();
    if (!units || !units->Contains(army)) AppendUnit(army);
}

int32_t CAgent::MoveUnitTo(CUnit* army, CProvince* province, int32_t stopShort) {
    if (!army || !province) return 3;
    if (army->GetLocation() == province) return 1;
    if (!army->CanBeOrdered()) return 3;
    CList<int32_t> path;
    CPlainPathRule rule;
    if (!FindPath(rule, army, army->GetLocation(), province, path)) return 2;
    for (int32_t i = 0; i < stopShort && path.GetTail(); ++i) path.RemoveNode(path.GetTail());
    if (!path.GetHead()) {
        StopUnit(army);
        return 1;
    }
    CSessionRole* role = GetSessionRole();
    const CId id = army->GetId();
    bool first = true;
    for (CListNode<int32_t>* node = path.GetHead(); node; node = node->GetNext()) {
        // The army is looked up again before each order: one that went is given no more.
        CUnit* current = dynamic_cast<CUnit*>(FindById(id));
        if (!current || !role) break;
        role->PostCommand(new CMoveOrderCommand(current, node->GetValue(), first, false));
        first = false;
    }
    return 0;
}

void CAgent::StopUnit(CUnit* army) {
    if (!army || !army->IsMoving() || !army->CanBeOrdered()) return;
    CAgent* controller = army->GetAgent();
    army->SetAgent(nullptr);
    bool listed = false;
    if (GetUnitList()) listed = DetachUnit(army);
    const CId id = army->GetId();
    if (CSessionRole* role = GetSessionRole()) role->PostCommand(new CCancelMovementCommand(army));
    CUnit* current = dynamic_cast<CUnit*>(FindById(id));
    if (!current || current->GetAgent()) return;
    if (listed) AppendUnit(current);
    current->SetAgent(controller);
}

bool CAgent::MergeUnits(CUnit* army, CList<CUnit*>& candidates, bool onlyWholeGroups) {
    if (!army) return false;
    CProvince* location = army->GetLocation();
    if (!location || !location->GetOwner()->IsValid() || army->IsRetreating()) return false;
    for (const CUnit* present : location->GetUnits()) {
        if (present->IsInCombat()) return false;
    }
    CList<CUnit*> group;
    group.AddTail(army);
    std::vector<CUnit*> found;
    for (CUnit* candidate : candidates) {
        if (candidate != army && candidate->GetLocation() == location) found.push_back(candidate);
    }
    for (CUnit* candidate : found) {
        candidates.Remove(candidate);
        group.AddTail(candidate);
    }
    if (group.GetCount() < 2) return false;
    if (onlyWholeGroups && !CUnitList(group).CanMerge()) return false;
    std::vector<CUnit*> armies;
    for (CUnit* member : group) armies.push_back(member);
    if (CSessionRole* role = GetSessionRole()) role->PostCommand(new CMergeUnitsCommand(armies));
    return true;
}

bool CAgent::HasUnitTarget(const CUnit* army) const { return army && army->GetAITarget() > 0; }

CProvince* CAgent::GetUnitTarget(const CUnit* army) const { return CCharacterAI::GetArmyTarget(army); }

void CAgent::SetUnitTarget(CUnit* army, int32_t provinceId) const {
    if (army) army->SetAITarget(provinceId);
}

CAIDrawStream::CAIDrawStream(uint64_t runKey, uint32_t characterId)
    : m_state(runKey ^ (static_cast<uint64_t>(characterId) * 0xD1B54A32D192ED03ULL)) {}

uint32_t CAIDrawStream::Draw() {
    // SplitMix64: a counter through a mixing function, so that streams from nearby ids do not run alike.
    m_state += 0x9E3779B97F4A7C15ULL;
    uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<uint32_t>(z >> 33);
}

CAIDrawStream*& AIDrawStreamSlot() { return t_drawStream; }

uint32_t CAgent::DrawRandom() {
    if (t_drawStream) return t_drawStream->Draw();
    CheckNotInParallelPass("a draw of the AI generator");
    return g_aiGenerator ? g_aiGenerator->Draw() : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Agent event lists

void CAgent::SubscribeEvent(int32_t list, bool atFront) { AddAgentEventSubscriber(list, this, atFront); }

int32_t CAgent::OwnArmySubscriptions(int32_t list) const {
    return m_subscriptionEpoch == g_eventListsEpoch ? m_ownArmySubscriptions[list] : 0;
}

void CAgent::UnsubscribeEvent(int32_t list) {
    if (!IsEventList(list)) return;
    g_ownArmySubscriptions[list].fetch_sub(OwnArmySubscriptions(list), std::memory_order_relaxed);
    m_ownArmySubscriptions[list] = 0;
    // Such an agent never enters the list. (In CAgent's own destructor the answer is always false, and
    // the list is searched.)
    if (HearsOwnArmiesOnly(list)) return;
    // Only the address is kept: the agent may be deleted by the time the outbox is replayed.
    const CAgent* self = this;
    RunOrDefer([list, self] {
        CheckNotInParallelPass("the agent event lists");
        for (CListNode<CAgent*>* node = EventList(list).GetHead(); node; node = node->GetNext()) {
            if (node->GetValue() == self) node->GetValue() = nullptr;
        }
    });
}

void AddAgentEventSubscriber(int32_t list, CAgent* agent, bool atFront) {
    if (!IsEventList(list) || !agent) return;
    if (agent->HearsOwnArmiesOnly(list)) {
        if (agent->m_subscriptionEpoch != g_eventListsEpoch) {
            for (int32_t& count : agent->m_ownArmySubscriptions) count = 0;
            agent->m_subscriptionEpoch = g_eventListsEpoch;
        }
        ++agent->m_ownArmySubscriptions[list];
        g_ownArmySubscriptions[list].fetch_add(1, std::memory_order_relaxed);
        return;
    }
    RunOrDefer([list, agent, atFront] {
        CheckNotInParallelPass("the agent event lists");
        if (atFront) {
            EventList(list).AddHead(agent);
        } else {
            EventList(list).AddTail(agent);
        }
    });
}

void RaiseAgentEvent(int32_t list, CUnit* army) {
    if (!IsEventList(list) || !army) return;
    if (CAgent* controller = army->GetAgent()) {
        controller->OnAgentEvent(list, army);
        // Its subscriptions as an agent that hears only its own armies: the calls its list entries
        // would have had. No other agent of that kind reacts to this army.
        for (int32_t n = controller->OwnArmySubscriptions(list); n > 0; --n)
            controller->OnAgentEvent(list, army);
    }
    CList<CAgent*>& agents = EventList(list);
    agents.BeginIteration();
    for (CListNode<CAgent*>* node = agents.GetHead(); node; node = node->GetNext()) {
        if (node->IsRemoved()) continue;
        if (!node->GetValue()) {
            agents.RemoveNode(node);
            continue;
        }
        node->GetValue()->OnAgentEvent(list, army);
    }
    agents.EndIteration();
}

void ClearAgentEventLists() {
    for (int32_t list = 0; list < AGENT_EVENT_LIST_COUNT; ++list) {
        EventList(list).Clear();
        g_ownArmySubscriptions[list].store(0, std::memory_order_relaxed);
    }
    ++g_eventListsEpoch;
}

int32_t CountAgentEventSubscribers(int32_t list) {
    if (!IsEventList(list)) return 0;
    int32_t count = g_ownArmySubscriptions[list].load(std::memory_order_relaxed);
    for (CAgent* agent : EventList(list)) count += agent != nullptr;
    return count;
}

// ---------------------------------------------------------------------------------------------------------
// Army notices

void AssignNewUnit(CUnit* army) {
    if (!army) return;
    if (CAgent* controller = army->GetAgent()) controller->OfferUnit(army);
    RaiseAgentEvent(2, army);
    if (!army->GetAgent()) {
        CCharacterAI* holder = HolderOf(army->GetOwner());
        CAIKing* king = holder ? holder->GetKing() : nullptr;
        if (king && king->IsActive()) king->OfferUnit(army);
    }
    RaiseAgentEvent(0, army);
}

void ForgetUnit(CUnit* army) {
    if (!army) return;
    if (CAgent* controller = army->GetAgent()) {
        army->SetAgent(nullptr);
        controller->OnUnitLost(army);
    }
    RaiseAgentEvent(3, army);
}

namespace {

void OnArmyRaised(CUnit* army, int32_t agentId) {
    CCharacterAI* holder = HolderOf(army->GetOwner());
    if (!holder) return;
    if (CAIKing* king = holder->GetKing()) king->OnUnitRaised(army, agentId);
    AssignNewUnit(army);
}

void OnArmyMoved(CUnit* army) { RaiseAgentEvent(0, army); }

void OnArmyReleased(CUnit* army) {
    if (CAgent* controller = army->GetAgent()) {
        army->SetAgent(nullptr);
        controller->OnUnitLost(army);
    }
}

bool HoldsForDefence(const CAgent* agent) { return agent->TakesHandedUnits(); }

}  // namespace

void InstallAgentEvents() {
    SUnitAgentEvents events;
    events.m_raised = &OnArmyRaised;
    events.m_moved = &OnArmyMoved;
    events.m_released = &OnArmyReleased;
    events.m_deleted = &ForgetUnit;
    events.m_holdsForDefence = &HoldsForDefence;
    SetUnitAgentEvents(events);
}
