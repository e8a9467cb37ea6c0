// CAIKing: the top agent of one AI-run character: its standing plans and defence plans, the sharing of
// its free money among the plans, the armies no plan uses and the choice of the provinces to defend.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "source/interactions/agent.h"

class CAIPlan;
class CLandedTitle;
class CAIPlanArmy;
class CAIPlanCourt;
class CAIPlanDefend;
class CAIPlanNinja;
class CAIPlanPlot;
class CAIPlanReligion;
class CAIPlanStrengthWealth;

// The character's AI personality as his AI record chose it: 0 .. 3, or 4 while none is chosen (the one
// that weighs no plan more than another).
int32_t GetAIPersonality(const CCharacter* character);
// A province's defence need: 4.0 x (its max_attrition + 1.0).
CFixedPoint GetDefenceNeed(const CProvince* province);

class CAIKing : public CAgent {
public:
    explicit CAIKing(CCharacter* character);
    // Stops the plans, frees the defence plans and the released agents.
    ~CAIKing() override;

    // Init: creates the six standing plans, the defence plans, and shares out the armies.
    void Start() override { Init(); }
    void Init();
    // Only while active: the monthly defence rebuild (day 15), the funding, the agent update, the known
    // provinces and the defence plans' updates.
    void Update() override;
    // The two halves of Update, which the AI queue runs as separate slices: the rebuild, the funding and
    // the standing plans' steps (false, and nothing done, while inactive); then the known provinces (on
    // the days a defence plan steps; forgotten without defence plans) and the defence plans' steps, after
    // a first half that ran.
    bool UpdatePlans();
    void UpdateDefence();
    // UpdatePlans in parts, for the AI queue's slices: BeginPlans does the rebuild, the funding and the
    // King's own timer step and begins the walk of the standing plans (false, and nothing done, while
    // inactive); each StepPlans steps the plans after the last stepped up to and with one whose timer runs
    // out today (or that has plans of its own), and is false once the walk is over. Nothing else may run
    // on the King between the parts.
    bool BeginPlans();
    bool StepPlans();
    // UpdateDefence in the two parts the AI queue runs apart, and the listing of the agents after them.
    // The first reads only the King's own and the world, which stays as it is within a run of the queue:
    // without defence plans the known provinces are forgotten; when a plan is due (IsDefencePlanDue) they
    // are gathered afresh. Returns whether a plan is due. The second walks the defence plans (none when
    // there are none), with `due` as the first part gave it.
    bool PrepareDefence();
    void WalkDefencePlans(bool due);
    // Whether today the first half rebuilds the defence plans (making and dropping agents, whose ids and
    // event subscriptions are shared by all Kings).
    static bool IsDefenceRebuildDay();
    // Whether the child's timer runs out in the King's next walk of its children. Reads only the King's
    // own record while it keeps the child's countdown.
    bool RunsOutNextWalk(const CAgent* child) const;
    void OnTimer() override;
    void OnAgentEvent(int32_t list, CUnit* army) override;
    // The King's children are walked from its own list of them (StepPlans): a change of the children
    // gives the countdowns it keeps back first.
    void StopChildren() override;
    void AddChild(CAgent* child) override;
    void RemoveChild(CAgent* child) override;
    CAgent* GetParentAgent() const override { return const_cast<CAIKing*>(this); }
    bool IsKing() const override { return true; }
    std::string GetName() const override { return "King"; }
    void OnChildSucceeded(CAgent*) override {}
    void OnChildFailed(CAgent*) override {}
    CList<CUnit*>* GetUnitList() override { return &m_units; }
    void AppendUnit(CUnit* army) override;
    bool DetachUnit(CUnit* army) override;
    // The King takes every army offered.
    bool OfferUnit(CUnit* army) override;
    void OnUnitLost(CUnit* army) override;

    // Shares the character's wealth out among the plans' requests.
    void FundPlans();
    // Whether the character stands in the line of his valid clan without leading it.
    bool IsPretender() const;
    // Asks the processor to fetch into its caches the lines of the agents the step walks (the children
    // and their list nodes, the funded plans' budgets, the defence plans and their lists), as NoteAgents
    // last listed them; changes nothing. The queue asks it of the holders a few places ahead of the one it
    // runs: their agents lie scattered in memory, and the step of one holder is short next to the wait for
    // memory it would otherwise begin with.
    void PrefetchAgents() const;
    // Lists the lines PrefetchAgents fetches (none while inactive). The end of the step calls it, when
    // the walk has just brought them into the caches: listing them ahead of the step would wait for each
    // again.
    void NoteAgents();
    // Makes, moves and fails defence plans to fit the provinces worth defending.
    void RebuildDefencePlans();
    // The provinces to defend with a budget of `troops` whole regiments: the first province of the
    // demesne, then the best placed provinces of the clan until the budget is spent. None without a
    // province.
    void ChooseDefencePoints(std::vector<int32_t>& wanted, int32_t troops) const;
    void RefreshKnownProvinces();
    // Whether a defence plan steps in today's walk of UpdateDefence (its timer runs out).
    bool IsDefencePlanDue() const;
    void GatherArmies();
    void DistributeArmies();
    // Queues an agent that released itself for deletion at the King's next step.
    void AddReleasedAgent(CAgent* agent);
    // A command raised the army for the agent with the id number: the defence plan of that id takes it.
    void OnUnitRaised(CUnit* army, int32_t agentId);

    // While the King steps its defence plans: the number of that pass, different from every other pass of
    // any King (nothing changes the world within one, so the plans may share what they gather of it);
    // 0 otherwise.
    int64_t GetPlanPass() const { return m_planPass; }
    // The group of the character's defence: his clan (a valid one), else himself alone. A defence plan
    // reads, of what the defences of the AI queue write, only the headings of the armies of its King's
    // group, and writes those of its own armies alone: the defences of different groups may run side by side.
    static const void* GetDefenceGroup(const CCharacter* character);
    // Whether a defence plan of his holds an army of another group than his (one whose owner changed
    // after it was handed to the plan): his defence writes that group's headings then.
    bool HoldsArmiesOfOtherGroups() const;

    CAIPlanReligion* GetReligionPlan() const { return m_religionPlan; }
    CAIPlanArmy* GetArmyPlan() const { return m_armyPlan; }
    CAIPlanCourt* GetCourtPlan() const { return m_courtPlan; }
    CAIPlanNinja* GetNinjaPlan() const { return m_ninjaPlan; }
    CAIPlanPlot* GetPlotPlan() const { return m_plotPlan; }
    CAIPlanStrengthWealth* GetStrengthWealthPlan() const { return m_strengthWealthPlan; }
    // The plans in the funding order: religion, army, court, ninja, strength and wealth.
    std::array<CAIPlan*, 5> GetFundedPlans() const;
    // The standing plans in the order of their creation.
    std::vector<CAIPlan*> GetStandingPlans() const;
    const std::vector<CAIPlanDefend*>& GetDefencePlans() const { return m_defencePlans; }
    // Takes the defence plan into the list (restoring a saved game).
    void AdoptDefencePlan(CAIPlanDefend* plan);
    // Frees every defence plan (their armies go back to nobody).
    void DropDefencePlans();
    const std::vector<CProvince*>& GetKnownProvinces() const { return m_knownProvinces; }
    // Whether the province is one of the known provinces (a look-up by its id).
    bool IsKnownProvince(const CProvince* province) const;
    CFixedPoint GetFreeMoney() const { return m_freeMoney; }
    // A plan spends the amount out of the free money (a negative amount gives money back).
    void SpendFreeMoney(CFixedPoint amount) { m_freeMoney -= amount; }
    bool HasHostileBorder() const { return m_hostileBorder; }
    // The count of unfunded plans last reported through the AI flags.
    int32_t GetReportedUnfunded() const { return m_reportedUnfunded; }
    void SetReportedUnfunded(int32_t count) { m_reportedUnfunded = count; }

private:
    template <class TPlan>
    TPlan* AddStandingPlan();
    void DeleteReleasedAgents();
    void AddClanProvinces(const CLandedTitle* clan);
    // Lists the province among the known ones.
    void MarkKnown(CProvince* province);
    // Forgets the known provinces.
    void ClearKnownProvinces();

    std::vector<CProvince*> m_knownProvinces;
    // By province id: 1 for the known provinces (ids past the end are not known).
    std::vector<uint8_t> m_knownMarks;
    CAIPlanReligion* m_religionPlan = nullptr;
    CAIPlanArmy* m_armyPlan = nullptr;
    CAIPlanCourt* m_courtPlan = nullptr;
    CAIPlanNinja* m_ninjaPlan = nullptr;
    CAIPlanPlot* m_plotPlan = nullptr;
    CAIPlanStrengthWealth* m_strengthWealthPlan = nullptr;
    CList<CAgent*> m_released;
    CList<CUnit*> m_units;
    std::vector<CAIPlanDefend*> m_defencePlans;
    // The defence plans UpdateDefence walks, kept between days instead of a copy made each day.
    std::vector<CAIPlanDefend*> m_defenceWalk;
    CFixedPoint m_freeMoney;
    bool m_hostileBorder = false;
    int64_t m_planPass = 0;
    int32_t m_reportedUnfunded = 0;
    // What the funding reads: the character's wealth, the weight of each funded plan (in the funding
    // order) and each plan's request.
    static constexpr int32_t FUNDED_PLANS = 5;
    struct SFunding {
        CFixedPoint m_wealth;
        std::array<int32_t, FUNDED_PLANS> m_weights{};
        std::array<CFixedPoint, FUNDED_PLANS> m_requested{};
    };
    // Reads what the funding weighs, from the character's record and the plans.
    void CollectFunding(SFunding& funding) const;
    // An address on each line PrefetchAgents fetches: listed by NoteAgents, only ever handed to the
    // processor's prefetch (a line gone stale since costs nothing but the fetch). Room for the standing
    // plans' nodes, fronts and budgets, the defence plans' lists and two defence plans (the lines of any
    // more are not asked for).
    static constexpr size_t PREFETCHED_LINES = 40;
    std::array<const void*, PREFETCHED_LINES> m_prefetched{};
    int32_t m_prefetchedCount = 0;
    // The node of the standing plan StepPlans stepped last (null: none yet).
    CListNode<CAgent*>* m_planWalk = nullptr;

    // ---- The countdowns of the children ----
    // A child's step on a day its timer does not run out only counts it down. While the King keeps a
    // child's countdown (an active child without children of its own, after its first step), the walk
    // leaves such a child alone and counts it here instead: it gives the child the timer of 1 on the
    // walk in which it runs out and steps it then, as the child's own countdown would have. The walk then
    // reads no record of a child but those whose timers run out (the instructions of the children's
    // steps fell by about seven in ten, counted with callgrind): each child is an agent of its own on the
    // heap, with a list node of its own, and with the walk reading them all every day the AI queue took about
    // an eighth longer on one thread and a few percent on eight (measured with bench/daily_bench.cpp, weeks
    // alternating in one run, eight runs each, less what the same alternation measures between weeks that run
    // alike).
    friend class CAgent;
    // The counted walk of the children from the list below (StepPlans when the list is valid).
    bool StepCountedChildren();
    // Lists the children afresh (none kept): invalid when there are more than COUNTED_CHILDREN.
    void ListCountedChildren();
    // Gives every kept countdown back, and the rest of a counted walk in progress goes on by the list of
    // children (BeginChildWalk, NextChild); the list below is listed afresh at the next walk.
    void DropCountedChildren();
    // The child's position in the list below; COUNTED_CHILDREN when it is not listed.
    size_t FindCountedChild(const CAgent* child) const;
    bool IsKept(size_t k) const { return (m_keptMask >> k & 1u) != 0; }
    // The kept child's timer at the position, as its own countdown would stand now: a child the walk in
    // progress has not reached yet has not been counted down in it.
    int32_t KeptTimerAt(size_t k) const;
    // For CAgent: the kept child's timer; its countdown given back; the child going away.
    int32_t KeptTimerOf(const CAgent* child) const;
    void ReleaseKeptTimerOf(CAgent* child);
    void ForgetCountedChild(const CAgent* child);
    // Keeps the countdown of the child at the position when it is active and has no children.
    void KeepIfQuiet(size_t k);
    static constexpr size_t COUNTED_CHILDREN = 6;
    // The children in the order of their list, and the walks in which the kept ones' timers run out.
    std::array<CAgent*, COUNTED_CHILDREN> m_countedChildren{};
    std::array<uint32_t, COUNTED_CHILDREN> m_countdownEnds{};
    // The walks of the children begun so far (wraps).
    uint32_t m_walks = 0;
    uint8_t m_countedCount = 0;
    // The next position of the counted walk in progress; m_countedCount once it has ended.
    uint8_t m_countedWalkAt = 0;
    // Bit k: the countdown of the child at position k is kept.
    uint8_t m_keptMask = 0;
    bool m_countedValid = false;
    // A counted walk is in progress (from BeginPlans to the StepPlans that ends it).
    bool m_countedWalking = false;
};
