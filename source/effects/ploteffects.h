// The plot, objective, job-action and crown effects. Characters hold no job actions yet: that effect
// reads its value and acts on nothing. The crown flags are flags of the landed titles.
#pragma once

#include <memory>
#include <string>

#include "source/effects/valueeffect.h"

// add_objective and cancel_objective = <objective type>: the scope's character takes (when the type is
// allowed for the scope; one shared draw) or gives up an ambition of the type.
class CObjectiveEffect : public CStringValueEffect {
public:
    static std::unique_ptr<CEffect> Make(int token);
    explicit CObjectiveEffect(bool add) : m_add(add) {}
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    bool m_add;
};

// back_plot, reverse_back_plot, leave_plot and reverse_leave_plot = <scope word>: one of the two characters
// backs (stake 0) or leaves the other's plot; the reverse forms have the named character back or leave
// the scope character's, falling back on the plain form when he has none.
class CPlotBackingEffect : public CEffect {
public:
    static std::unique_ptr<CEffect> Make(int token);
    CPlotBackingEffect(bool leave, bool reverse) : m_leave(leave), m_reverse(reverse) {}
    void Execute(CEventScope& scope) const override;
    std::string GetTooltipLine(CEventScope& scope) const override;

private:
    bool m_leave;
    bool m_reverse;
};

// reveal_plot = yes and execute_plot = yes: the scope's character's plot is uncovered (one shared draw)
// or carried out. reveal_plot shows "PLOT_IS_REVEALED" for a valid character; execute_plot lists, by the
// plot's kind, the backers who join a clan and those who attack the target (only backers heading a clan
// attack). Carrying out an attack plot brings the target's vassals among the backers into the plotter's
// clan and has the other backers who head a clan declare war on the target (at once, free of cost), then
// ends the plot, its backers keeping their stakes paid. A plot to form a clan or to take one over sends
// its request to the head of the plotter's clan (as if sent, free of cost) and marks the plot in motion.
class CPlotActionEffect : public CEffect {
public:
    static std::unique_ptr<CEffect> Make(int token);
    explicit CPlotActionEffect(bool reveal) : m_reveal(reveal) {}
    bool SetValue(const CToken& value) override;
    void Execute(CEventScope& scope) const override;
    std::string GetTooltip(CEventScope& scope) const override;

private:
    bool m_reveal;
};

// cancel_job_action = yes/no: with yes the scope's character is called back from his job action: he
// comes back RETURN_FROM_ACTION_DAYS days on, when the daily check ends it. A return date already set
// is never moved; no does nothing.
class CCancelJobActionEffect : public CBoolValueEffect {
public:
    void Execute(CEventScope& scope) const override;
    // "CANCEL_JOB_DESC" with WHO when the call would take effect; empty otherwise.
    std::string GetTooltip(CEventScope& scope) const override;

private:
    // The scope's character when the effect calls him back; null otherwise.
    CCharacter* FindCalledBack(const CEventScope& scope) const;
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
