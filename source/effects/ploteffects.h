// The plot, objective, job-action and crown effects. Characters hold no objectives or job actions yet: those
// effects read their values and keep them, and act on what exists (a character without an objective, whose
// plot effects change nothing and show nothing). The crown flags are flags of the landed titles.
#pragma once

#include <memory>
#include <string>

#include "source/effects/valueeffect.h"

// add_objective and cancel_objective = <objective type>: the scope's character takes or gives up an
// objective of the type. Without objective types nothing happens and nothing is shown.
class CObjectiveEffect : public CStringValueEffect {
public:
    static std::unique_ptr<CEffect> Make(int token);
};

// back_plot, reverse_back_plot, leave_plot and reverse_leave_plot = <scope word>: one of the two characters
// backs or leaves the other's plot. A character without an objective has no plot to back or leave.
class CPlotBackingEffect : public CEffect {
public:
    static std::unique_ptr<CEffect> Make(int token);
};

// reveal_plot = yes and execute_plot = yes: the scope's character's plot is uncovered or carried out.
// reveal_plot shows "PLOT_IS_REVEALED" for a valid character.
class CPlotActionEffect : public CEffect {
public:
    static std::unique_ptr<CEffect> Make(int token);
    explicit CPlotActionEffect(bool reveal) : m_reveal(reveal) {}
    bool SetValue(const CToken& value) override;
    std::string GetTooltip(CEventScope& scope) const override;

private:
    bool m_reveal;
};

// cancel_job_action = yes/no: the scope's character comes back from his job action. He has none to cancel.
class CCancelJobActionEffect : public CBoolValueEffect {
public:
    static std::unique_ptr<CEffect> Make(int token);
    std::string GetTooltip(CEventScope& scope) const override;
};

// set_crown_city_charters_only and set_the_kings_peace = yes/no: a flag of the scope's landed title (saved
// with it only while set); outside a title scope nothing changes. Their line shows in every scope.
class CCrownFlagEffect : public CBoolValueEffect {
public:
    static std::unique_ptr<CEffect> Make(int token);
    explicit CCrownFlagEffect(bool charters) : m_charters(charters) {}
    void Execute(CEventScope& scope) const override;
    std::string GetTooltip(CEventScope& scope) const override;

private:
    bool m_charters;
};
