// CAIPlan: the base of the plans below a character's King agent and the plan-type names. Each plan the
// King creates lives in its own file.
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
    // Hands `note` the address of the budgets, which the King's funding reads and writes every day (for
    // CAIKing::NoteAgents, as NoteQuietStepLines).
    template <class TNote>
    void NoteBudgetLine(const TNote& note) const {
        note(&m_requestedBudget);
    }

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
    // Whether the plan's character holds the price in his treasury: the budget is a share of what he
    // held when the King last funded his plans, and the order he posts is paid from what he holds now.
    bool CanPayFromTreasury(CFixedPoint price) const;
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
