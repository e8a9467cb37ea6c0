// The conditions that describe a battle: its phase, a tactic, the share of a troop type, retreat and
// flanking, its length, and the guardian. No battle is handed to a condition: they are read and
// described, and false in every scope.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "source/conditions/trigger.h"

struct SCombatStateRow;
struct STroopTypeRow;

// The base of the battle conditions: false in every scope, so `not` makes them true and `or` is never
// decided by them.
class CCombatTrigger : public CTrigger {
public:
    bool Evaluate(const CEventScope&) const override { return false; }
};

// phase = skirmish|melee|pursue. Any other word leaves it without a phase and without a line.
class CPhaseTrigger : public CCombatTrigger {
public:
    static constexpr int32_t NO_PHASE = 3;

    bool SetValue(CToken token) override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
    int32_t GetPhase() const { return m_phase; }

private:
    int32_t m_phase = NO_PHASE;
};

// combat_tactic = NAME. No registry of tactics is kept: the name is stored and the condition has no
// tactic and no line.
class CCombatTacticTrigger : public CCombatTrigger {
public:
    bool SetValue(CToken token) override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    std::string m_name;
};

// heavy_infantry, horse_archers, archers, light_cavalry, light_infantry, knights, pikemen and galleys =
// share: the share of the troop type is at least the value (clamped to 0..1). No keyword names one of
// the three unit categories, so the line names the troop type by its own text, never a category.
class CTroopTypeTrigger : public CCombatTrigger {
public:
    explicit CTroopTypeTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    bool SetValue(CToken token) override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
    // The unit category of the keyword: -1 for every one of them.
    int32_t GetCategory() const;
    CFixedPoint GetShare() const { return m_share; }

private:
    const STroopTypeRow* m_row;
    CFixedPoint m_share;
};

// is_retreating and is_flanking = yes|no: the line is the row's text, the opposite one when the
// negation equals the value; no line break.
class CCombatStateTrigger : public CCombatTrigger {
public:
    explicit CCombatStateTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    bool SetValue(CToken token) override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const SCombatStateRow* m_row;
    bool m_value = false;
};

// days = N: the battle has lasted at least N days.
class CDaysTrigger : public CCombatTrigger {
public:
    bool SetValue(CToken token) override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    int32_t m_days = 0;
};

// is_guardian = scope word: names the character the scope word names as guardian; no line without a
// valid character in the scope.
class CIsGuardianTrigger : public CCombatTrigger {
public:
    bool SetValue(CToken token) override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    int32_t m_value = 0;
};
