// CAIPlan: the base of the plans below a character's King agent, the plan-type names, and the standing
// plans the King creates (their own steps come with the plans' work: until then each only keeps its
// timer) and the defence plan that holds the armies of one province.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "source/interactions/agent.h"

class CAIKing;
class CCommand;

// The number of entries of the plan-type table.
constexpr int32_t AI_PLAN_TYPE_COUNT = 60;
// The name of plan type t (0 .. 59); null outside.
const char* GetAIPlanTypeName(int32_t type);

// A plan: an agent below the King (or below another plan) that looks after one area of the character's
// affairs. Plans never change the world themselves: they post commands.
class CAIPlan : public CAgent {
public:
    // A plan of the parent's character, its own root, inactive, priority 0.0, no budget.
    explicit CAIPlan(CAgent* parent);

    // The root becomes the parent's root when the parent is a plan; then a new id.
    void SetParent(CAgent* parent) override;
    // Notes today as the start date, then sets the active flag.
    void Start() override;
    // The type's name when 0 <= type < 60, else the plan's own name.
    std::string GetName() const override;
    CAgent* GetParentAgent() const override { return m_parentAgent; }
    bool IsPlan() const override { return true; }
    CAIPlan* AsPlan() override { return this; }
    // A failing child fails an active plan; a succeeding one is only dropped.
    void OnChildFailed(CAgent* child) override;
    // The memberships live at the root plan.
    void JoinList(uint32_t key) override;
    void LeaveAllLists() override;
    bool HasKey(uint32_t key) const override;
    void ForgetKey(uint32_t key) override;
    void RememberKey(uint32_t key) override;

    // The plan's type (an index of the plan-type table, or -1).
    virtual int32_t GetPlanType() const = 0;
    void ResetPriority() { m_priority = 1.0f; }
    // 1.0 when the other plan's root has a strictly lower priority than this plan's root, else 0.0.
    float IsLowerPriority(const CAIPlan& other) const;

    CAIPlan* GetRootPlan() const { return m_root; }
    float GetPriority() const { return m_priority; }
    void SetPriority(float priority) { m_priority = priority; }
    CDate GetStartDate() const { return m_startDate; }
    void SetStartDate(CDate date) { m_startDate = date; }
    // What the plan asks the King to fund next, and what the King set aside for it.
    CFixedPoint GetRequestedBudget() const { return m_requestedBudget; }
    void SetRequestedBudget(CFixedPoint budget) { m_requestedBudget = budget; }
    CFixedPoint GetGrantedBudget() const { return m_grantedBudget; }
    void SetGrantedBudget(CFixedPoint budget) { m_grantedBudget = budget; }

    // The plan's own state beyond what every plan keeps, as numbers for the save (empty: nothing).
    virtual std::vector<int> GetSavedFields() const { return {}; }
    // Takes back what GetSavedFields gave; a list it cannot read is logged and leaves the plan as it is.
    virtual void RestoreSavedFields(const std::vector<int>& fields) { (void)fields; }

protected:
    // The King above the plan (null for a plan outside a King's tree).
    CAIKing* FindKing() const;
    // The money the plan may spend now: the King's free money plus the plan's granted budget.
    CFixedPoint GetSpendableMoney() const;
    // The plan pays the price: the King's free money gives what the granted budget does not cover, and
    // the plan's requested and granted budgets go back to 0.
    void PayFromBudget(CFixedPoint price);
    // Hands the order to the session (dropped when there is none).
    static void PostOrder(CCommand* command);
    // The start of the court, plot, strength and wealth and religion plans: priority 25.0, Start, timer 1.
    void StartConcrete();

    CAgent* m_parentAgent;
    CAIPlan* m_root;
    float m_priority = 0.0f;
    CDate m_startDate;
    std::string m_name = "_CAI_PLAN_UNDEFINED_";
    CFixedPoint m_requestedBudget;
    CFixedPoint m_grantedBudget;
};

// The religion plan: the religion the character leans to (3: none chosen yet).
class CAIPlanReligion : public CAIPlan {
public:
    using CAIPlan::CAIPlan;
    int32_t GetPlanType() const override { return 43; }
    void Start() override { StartConcrete(); }
    void OnTimer() override;
    int32_t GetChosenReligion() const { return m_chosenReligion; }

private:
    int32_t m_chosenReligion = 3;
};

// The army plan.
class CAIPlanArmy : public CAIPlan {
public:
    using CAIPlan::CAIPlan;
    int32_t GetPlanType() const override { return 7; }
    void Start() override;
    void OnTimer() override;
};

// The strength and wealth plan: the money held back for troops; steps every 10 to 12 days.
class CAIPlanStrengthWealth : public CAIPlan {
public:
    using CAIPlan::CAIPlan;
    int32_t GetPlanType() const override { return 43; }
    void Start() override { StartConcrete(); }
    void OnTimer() override;
};

// The defence plan of one province: it keeps the armies handed to it (its own moves come with the plans'
// work). Not a child of the King: the King keeps and updates it.
class CAIPlanDefend : public CAIPlan {
public:
    CAIPlanDefend(CAgent* parent, int32_t provinceId);
    ~CAIPlanDefend() override;
    int32_t GetPlanType() const override { return 12; }
    void Start() override;
    void OnTimer() override;
    bool TakesHandedUnits() const override { return true; }
    CList<CUnit*>* GetUnitList() override { return &m_units; }
    void AppendUnit(CUnit* army) override;
    bool DetachUnit(CUnit* army) override;
    bool OfferUnit(CUnit* army) override;
    void OnUnitLost(CUnit* army) override;

    int32_t GetProvinceId() const { return m_provinceId; }
    // Moves the plan to another province; it keeps its armies.
    void MoveTo(int32_t provinceId) { m_provinceId = provinceId; }

private:
    int32_t m_provinceId;
    CList<CUnit*> m_units;
};
