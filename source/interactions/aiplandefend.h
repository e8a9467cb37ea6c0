// CAIPlanDefend: the plan that holds a group of the character's armies around one province and decides,
// step by step, where the group's lead army goes: home, to a province of the realm that needs it, against
// a weaker hostile army, away from a stronger one, or into the fortress it besieges.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "source/interactions/aiplan.h"

// The travel days from one army's location to the provinces around it, found by one search: every
// question about arrival days during one step of the army reads this instead of searching again. The
// search goes only as far as the questions need: it settles provinces in order of travel time and
// stops once the asked province is settled, going on from there when a farther one is asked.
class CArrivalDays {
public:
    // Starts a search from the army's location over land, as far as `horizon` days.
    void Search(CUnit* army, int32_t horizon);
    // The days until the army enters the province; -1 when it cannot get there within the horizon.
    int32_t Get(const CProvince* province);
    // Whether Get(province) would answer more than `days` (an unreachable province counts as 100,000
    // days), settling only as far as that takes: no farther than `days` once the answer is known.
    bool ArrivesAfter(const CProvince* province, int32_t days);
    // The number of searches made since the program started (the benches and tests count them).
    static int64_t GetSearchCount();

private:
    // Settles provinces until the one of the id is settled, nothing is left to settle or the nearest
    // province left costs more than `bound` (thousandths of a day).
    void SettleUntil(int32_t id, int64_t bound);

    // Costs in thousandths of a day's march and the province id; ties leave in province id order.
    using SEntry = std::pair<int64_t, int32_t>;
    std::vector<int32_t> m_days;
    std::vector<int32_t> m_touched;
    std::vector<SEntry> m_open;
    CUnit* m_army = nullptr;
    int64_t m_perDay = 1;
    int64_t m_limit = 0;
};

class CAIPlanDefend : public CAIPlan {
public:
    // The cost of a province that is no target.
    static constexpr float UNSUITABLE = 100000.0f;
    // How far ahead (in days) a step looks for targets.
    static constexpr int32_t SEARCH_HORIZON = 120;

    CAIPlanDefend(CAgent* parent, int32_t provinceId);
    ~CAIPlanDefend() override;
    int32_t GetPlanType() const override { return 12; }
    // Priority 1000.0, the event list of new and moving armies (at the front), timer 1.
    void Start() override;
    void OnTimer() override;
    void OnAgentEvent(int32_t list, CUnit* army) override;
    // Its handler of list 0 reacts to its own armies only.
    bool HearsOwnArmiesOnly(int32_t list) const override { return list == 0; }
    // Leaves the event list and stops the children; the King releases the plan itself.
    void StopChildren() override;
    void OnChildFailed(CAgent* child) override { DropChild(child); }
    bool TakesHandedUnits() const override { return true; }
    CList<CUnit*>* GetUnitList() override { return &m_units; }
    void AppendUnit(CUnit* army) override;
    bool DetachUnit(CUnit* army) override;
    // Takes the army, clears its target and makes the plan's province its base (the marks stay while
    // AreArmyMarksKept).
    bool OfferUnit(CUnit* army) override;
    // Clears the army's target and base (unless AreArmyMarksKept) and drops it from the list.
    void OnUnitLost(CUnit* army) override;
    // The evading flag.
    std::vector<int> GetSavedFields() const override;
    void RestoreSavedFields(const std::vector<int>& fields) override;

    int32_t GetProvinceId() const { return m_provinceId; }
    // Moves the plan to another province; it keeps its armies.
    void MoveTo(int32_t provinceId) { m_provinceId = provinceId; }
    bool IsEvading() const { return m_evading; }

    // One step; the days to the next: 1 at war, else 2 to 4.
    int32_t Step();
    // Merges the first of the armies standing in the province with the others there; true when ordered.
    bool TryMerge(CProvince* province, const CList<CUnit*>& armies, bool onlyWholeGroups);
    // Clears the army's target and cancels its movement.
    void StopArmy(CUnit* army);
    // 0 moved, 1 nothing to do, 2 no path, 4 the first step is not safe.
    int32_t MoveArmy(CUnit* army, int32_t provinceId, bool noOrder, bool firstStepTest);
    // The best of the known provinces for the army (province id, 0 for none); `bestCost` in and out.
    int32_t ChooseTarget(CUnit* army, float& bestCost);
    // The province's cost as the army's target; lower is better, UNSUITABLE for none.
    float EvaluateProvince(CUnit* army, CProvince* province);
    bool IsKnownProvince(const CUnit* army, const CProvince* province) const;
    bool IsThreatened() const;
    // True when the army stays at its siege.
    bool HoldsSiege(CUnit* army) const;
    // True when the army fled from a stronger hostile army on its way.
    bool Evade(CUnit* army);
    // The neighbour the army flees to, or null; `bestDay` in and out.
    CProvince* ChooseRefuge(CUnit* army, int32_t& bestDay, int32_t dayLimit, bool inCombat);
    // True when an assault was ordered for a siege the plan's armies hold.
    bool TryAssault();
    // At least two armies and the lead army holds under a third of the plan's regiments.
    bool TooSmall() const;
    // Where the plan's armies gather (a province id).
    int32_t GatheringPoint();

private:
    CUnit* Lead() const;
    // The arrival days of the army, searched once per army and step.
    CArrivalDays& DaysOf(CUnit* army);
    // True when an army of another owner hostile to the character stands next to the province.
    bool HostileArmyNear(const CProvince* province) const;
    // True when another of the plan's armies has the province as its target.
    bool OtherArmyTargets(const CUnit* army, const CProvince* province) const;
    // The siege still needs the army: the other besiegers alone do not outnumber the garrison.
    bool SiegeNeeds(const CUnit* army) const;
    void LeadStep();
    void FollowerStep();

    int32_t m_provinceId;
    CList<CUnit*> m_units;
    bool m_evading = false;
    // Set by Evade when a hostile army heads for the lead army's location and it stayed.
    bool m_approached = false;
    CUnit* m_searchedArmy = nullptr;
    CArrivalDays m_days;
};
