// CAgent: the common base of the agents of a character's AI (the King and its plans): the step timer,
// the tree of agents, the lifecycle, the control of armies, the orders for them and the agent event
// lists. Also the AI's own generator and the agents' id counter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/core/threadscope.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"

class CAIPlan;

// The id type of agents. Agents are not entered in the id registry: nothing looks them up by id.
constexpr int32_t ID_TYPE_AGENT = 48;

// The AI's generator: a generator of its own (not the shared one whose draws are checked between
// machines), seeded from the game's seed and counted, so that a save can put it back where it stood.
class CAIGenerator {
public:
    // Seeds the generator and sets the count of draws to 0.
    void Seed(int32_t seed);
    // The generator seeded and moved on by `count` draws (a negative count counts as 0).
    void Restore(int32_t seed, int32_t count);
    // The next output, 0 .. 2^31 - 1.
    uint32_t Draw();
    int32_t GetSeed() const { return m_seed; }
    // The draws since seeding (wraps past 2^31 - 1).
    int32_t GetCount() const { return m_count; }

private:
    CRandom m_random;
    int32_t m_seed = 0;
    int32_t m_count = 0;
};

// The generator of the running game (installed by the game state; null while none is).
void SetAIGenerator(CAIGenerator* generator);
CAIGenerator* GetAIGenerator();

// A holder's own draws during a run of the AI queue: the holders step in parallel, so each draws from a
// stream of its own, made from the run's key (drawn from the AI generator when the run starts) and the
// character's id. The same run key and id give the same draws whatever thread steps the holder and
// whatever the other holders draw.
class CAIDrawStream {
public:
    CAIDrawStream() = default;
    CAIDrawStream(uint64_t runKey, uint32_t characterId);
    // The next output, 0 .. 2^31 - 1.
    uint32_t Draw();

private:
    uint64_t m_state = 0;
};

// The calling thread's draw stream slot.
CAIDrawStream*& AIDrawStreamSlot();
// Makes CAgent::DrawRandom draw from the stream on the calling thread for the scope's lifetime.
using CAIDrawStreamScope = CThreadScope<CAIDrawStream, AIDrawStreamSlot>;

// While set, armies handed from agent to agent keep their AI marks (heading and base): a loaded game's
// holders are made and given back their saved agents, and the armies keep the marks the save gave them.
void SetArmyMarksKept(bool kept);
bool AreArmyMarksKept();

// The agents' id counter: the number of the last agent id handed out.
int32_t GetAgentIdCounter();
void SetAgentIdCounter(int32_t counter);

class CAgent;

// The agents one holder's step makes while the holders step in parallel. They take no id from the counter
// at once: the batches are numbered after the parallel part, one after another in queue order, so that
// every agent gets the id it would have had with the steps run one after another. Until then an agent's
// id is null, so the step that makes an agent must not read its id.
class CAgentIdBatch {
public:
    // Gives the agents their ids from the counter in the order they asked for them, and empties the batch.
    // An agent deleted before that still uses up its number.
    void Number();
    bool IsEmpty() const { return m_agents.empty(); }

private:
    friend class CAgent;
    // In the order of asking; null where the agent was deleted.
    std::vector<CAgent*> m_agents;
};

// The calling thread's id batch slot.
CAgentIdBatch*& AgentIdBatchSlot();
// Makes the agents made on the calling thread join the batch (null: take ids at once) for the scope's
// lifetime.
using CAgentIdBatchScope = CThreadScope<CAgentIdBatch, AgentIdBatchSlot>;

// The six agent event lists.
constexpr int32_t AGENT_EVENT_LIST_COUNT = 6;

// The base of every agent. Created on the heap, deleted through the virtual destructor; an agent owns
// its children. Every army (CUnit) is controlled by at most one agent, through the army's agent link.
class CAgent : public CIdHolder {
public:
    explicit CAgent(CCharacter* character);
    // Deletes the children and clears the agent link of every army of the character this agent controls.
    ~CAgent() override;
    CAgent(const CAgent&) = delete;
    CAgent& operator=(const CAgent&) = delete;

    // Stores the id without entering the registry.
    void SetId(const CId& id) override;
    // Takes the next agent id; while a batch is installed on the calling thread, joins it instead and
    // gets its id when the batch is numbered.
    void AssignNewId() override;

    CCharacter* GetCharacter() const { return m_character; }
    // The timer; while the King above the agent keeps its countdown (CAIKing::StepPlans), as the King
    // counts it.
    int32_t GetTimer() const { return m_timerKept ? KeptTimer() : m_timer; }
    void SetTimer(int32_t timer) {
        if (m_timerKept) ReleaseKeptTimer();
        m_timer = timer;
    }
    bool IsFailed() const { return m_failed; }
    bool IsSucceeded() const { return m_succeeded; }
    CAgent* GetParent() const { return m_parent; }
    const CList<CAgent*>& GetChildren() const { return m_children; }

    // ---- Virtual operations ----

    virtual bool IsActive() const { return m_active; }
    // The timer step, then every child's Update (also while this agent is inactive).
    virtual void Update();
    // The agent's own step, run when its timer runs out.
    virtual void OnTimer() {}
    // The handlers of the agent event lists 0 to 5.
    virtual void OnAgentEvent(int32_t list, CUnit* army);
    // True when the handler of list n reacts only to armies this agent controls. Such an agent is not
    // entered in the list: it is called for its own armies only (once as their controller and once more
    // for each of its subscriptions, as a list entry would be), not for every army of every character.
    virtual bool HearsOwnArmiesOnly(int32_t /*list*/) const { return false; }
    // Stores the parent and takes a new id.
    virtual void SetParent(CAgent* parent);
    // Clears the active flag and ends every child: an active one fails, an inactive one is dropped.
    virtual void StopChildren();
    // Hands the armies over to the parent agent, leaves every list and is queued for deletion at the King.
    virtual void Release();
    virtual void Cancel() { Fail(); }
    virtual void Start() { m_active = true; }
    virtual void Succeed();
    virtual void Fail();
    // The orders that bring the army to the province, leaving out the last `stopShort` steps: 0 posted,
    // 1 already there or nothing left to do, 2 no path, 3 the army takes no orders.
    virtual int32_t MoveUnitTo(CUnit* army, CProvince* province, int32_t stopShort);
    // The agent that releases reach: the parent for plans, the King itself.
    virtual CAgent* GetParentAgent() const = 0;
    virtual bool IsKing() const { return false; }
    virtual bool IsPlan() const { return false; }
    virtual CAIPlan* AsPlan() { return nullptr; }
    virtual std::string GetName() const { return "Agent"; }
    // True for agents that keep armies to defend a province and take armies other agents hand over.
    virtual bool TakesHandedUnits() const { return false; }
    virtual void AddChild(CAgent* child);
    virtual void RemoveChild(CAgent* child);
    // RemoveChild; the child is released when this agent is its parent.
    virtual void DropChild(CAgent* child);
    virtual void OnChildSucceeded(CAgent* child) { DropChild(child); }
    virtual void OnChildFailed(CAgent* child) { DropChild(child); }
    // The memberships: agent lists joined (by key) and plain keys.
    virtual void JoinList(uint32_t key);
    virtual void LeaveAllLists();
    virtual bool HasKey(uint32_t key) const;
    virtual void ForgetKey(uint32_t key);
    virtual void RememberKey(uint32_t key);
    // The armies the agent keeps (null: it keeps none).
    virtual CList<CUnit*>* GetUnitList() { return nullptr; }
    virtual void AppendUnit(CUnit* /*army*/) {}
    virtual bool DetachUnit(CUnit* /*army*/) { return false; }
    // False: the army is refused. Agents that keep armies take it (TakeUnit) and answer true.
    virtual bool OfferUnit(CUnit* /*army*/) { return false; }
    // The army is no longer this agent's.
    virtual void OnUnitLost(CUnit* /*army*/) {}

    // ---- Other operations ----

    // Takes control of the army: its former agent is told it lost it; a failed or succeeded agent keeps
    // no link.
    void TakeUnit(CUnit* army);
    // Stops a moving army that takes orders, keeping its control and list place.
    void StopUnit(CUnit* army);
    // Merges the army with the candidates standing with it; true when a merge was ordered. Each
    // candidate found is taken out of `candidates`.
    bool MergeUnits(CUnit* army, CList<CUnit*>& candidates, bool onlyWholeGroups);
    // The army targets kept by the character's AI holder.
    bool HasUnitTarget(const CUnit* army) const;
    CProvince* GetUnitTarget(const CUnit* army) const;
    void SetUnitTarget(CUnit* army, int32_t provinceId) const;
    // The next output of the calling thread's draw stream while one is installed, else of the AI's
    // generator (0 while none is installed).
    static uint32_t DrawRandom();
    // The timer step: an active agent counts down and steps when its timer reaches exactly 0.
    void AgentTimerStep();
    // Update's walk of the children, a child at a time: BeginChildWalk starts it (removed children stay
    // listed, marked, until it ends); NextChild gives the next child not removed after the node `at`
    // (null: from the first) and makes `at` its node, or ends the walk and gives null. Whoever walks steps
    // each child given before asking for the next, as Update does.
    void BeginChildWalk() { m_children.BeginIteration(); }
    CAgent* NextChild(CListNode<CAgent*>*& at);
    void SubscribeEvent(int32_t list, bool atFront);
    void UnsubscribeEvent(int32_t list);
    // Hands `note` three addresses that lie on the lines of the agent that its step reads on a day its
    // timer does not run out: the front (the table pointer of the virtual calls), the timer and flags, and
    // the end of the children list (which may lie on the next line). For the lines a King asks for ahead
    // of its step (CAIKing::NoteAgents).
    template <class TNote>
    void NoteQuietStepLines(const TNote& note) const {
        note(this);
        note(&m_timer);
        note(reinterpret_cast<const char*>(&m_children) + sizeof(m_children) - 1);
    }

protected:
    CCharacter* m_character;
    int32_t m_timer = 0;
    bool m_active = false;
    bool m_failed = false;
    bool m_succeeded = false;
    // While set (by the King alone), the agent is a child of a King that keeps its countdown in its own
    // record on the days the timer does not run out (CAIKing::StepPlans): m_timer holds the timer as it
    // was when the King took the countdown over, and every read, write or step of the timer, the end of
    // the active mark (StopChildren; only Start and StopChildren write it) and a new child give the
    // countdown back first (ReleaseKeptTimer). Beside the timer, which every read of it reads too.
    bool m_timerKept = false;
    CAgent* m_parent = nullptr;
    CList<CAgent*> m_children;
    CList<uint32_t> m_memberships;

private:
    friend class CAIKing;
    friend void AddAgentEventSubscriber(int32_t list, CAgent* agent, bool atFront);
    friend void RaiseAgentEvent(int32_t list, CUnit* army);
    // The timer as the King that keeps the countdown counts it.
    int32_t KeptTimer() const;
    // The King writes the countdown it keeps back into m_timer and keeps it no longer.
    void ReleaseKeptTimer();
    // The subscriptions to list n of an agent that hears only its own armies (0 when they were made
    // before the lists were last cleared).
    int32_t OwnArmySubscriptions(int32_t list) const;
    int32_t m_ownArmySubscriptions[AGENT_EVENT_LIST_COUNT] = {};
    // The clearing of the lists the counts were made after.
    uint32_t m_subscriptionEpoch = 0;
};

// Enters the agent into event list n (0..5), at the head or the tail. The lists are shared by all Kings:
// in a step with an outbox the entry (and a later UnsubscribeEvent's removal) is made when the outbox is
// replayed. An agent that hears only its own armies is counted instead, at once.
void AddAgentEventSubscriber(int32_t list, CAgent* agent, bool atFront);
// The handler of list n on the army's controlling agent, then on every agent of the list in order.
void RaiseAgentEvent(int32_t list, CUnit* army);
// Empties the six lists.
void ClearAgentEventLists();
// The number of live subscribers of list n.
int32_t CountAgentEventSubscribers(int32_t list);
// The army notices: a new army (the owner's King hears of it first, then its agent, the lists and the
// King), and a deleted one.
void AssignNewUnit(CUnit* army);
void ForgetUnit(CUnit* army);
// Installs the AI's handlers of the armies' notices (SetUnitAgentEvents).
void InstallAgentEvents();
