// The conditions on a character's ambition or plot and his missions: an objective of a type, a completed
// one, the target of a plot, its backers, months and power, and a mission in play that he may take.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "source/conditions/deferredname.h"
#include "source/conditions/trigger.h"

struct SPlotValueRow;

// has_objective = TYPE|yes|no|scope word: the scope's character has an ambition of the type, any
// ambition (yes) or none (no); with a scope word naming another character, both have ambitions of one
// type over the same province.
class CHasObjectiveTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    // Under not the line says the opposite (the plain lines would read the same either way).
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    std::string m_type;
    bool m_value = false;
};

// completed_objective = TYPE: the scope's character has finished an ambition of the type.
class CCompletedObjectiveTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    std::string m_type;
};

// has_mission = TYPE: a mission of the type is in play whose potential_taker condition holds for the
// scope's character (its ROOT the mission's creation scope, its FROM the mission's root scope). The
// type is looked up when asked (the missions file may name its own types); a name that names none is
// logged once with the statement's place and holds for nobody.
class CHasMissionTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    CDeferredName m_type{"trigger"};
};

// is_plot_target_of = scope word: the named character's plot is aimed at the scope's character.
class CIsPlotTargetOfTrigger : public CTrigger {
public:
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
};

// num_of_plot_backers = N, plot_months = N and plot_power = X: the scope's character's plot has at least
// that many backers, months or power.
class CPlotValueTrigger : public CTrigger {
public:
    explicit CPlotValueTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const SPlotValueRow* m_row;
    CFixedPoint m_threshold;
    int32_t m_count = 0;
};
