// The conditions on a clan's religious faction and on its civil wars: sided with a faction, leading
// one, in a civil war, pretenders, the strength against the clan leader and the AI's wish to rise.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "source/conditions/trigger.h"

class CCharacter;

// has_sided_with_faction = RELIGION and is_faction_leader = RELIGION (buddhist, shinto, christian; any
// other word is "no faction"): the scope's character's tier-5 primary title has sided with the faction,
// or he leads his clan and is of the faction himself.
class CFactionTrigger : public CTrigger {
public:
    explicit CFactionTrigger(bool leader) : m_leader(leader) {}
    static std::unique_ptr<CTrigger> Make(int token);

    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    int32_t m_faction = 3;
    bool m_leader;
};

// civil_war = yes|no: the clan of the scope's character is (not) at civil war; the null character's is
// not. Without a character in the scope the line is empty, and logged once.
class CCivilWarTrigger : public CYesNoTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    std::string m_place;
    mutable std::atomic<bool> m_reported{false};
};

// civil_war_pretender = yes|no: the named (else the scope's) character stands in the line of succession
// of his clan title without leading the clan. is_pretender = yes|no: the scope's character (else ROOT's)
// is the second or third in the line of succession of the scope's title (else ROOT's, else his liege's
// primary title). False without a character.
class CPretenderTrigger : public CYesNoTrigger {
public:
    explicit CPretenderTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    bool m_civilWar;
};

// civil_war_power = X: the living scope's character has at least X times his clan leader's realm troops,
// or his clan leader has none.
class CCivilWarPowerTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    CFixedPoint m_threshold;
};

// ai_want_civil_war = yes|no: the AI of the scope's character wishes (or not) to rise against his liege:
// his civil-war desire, read through the installed function, is above 99 (never without one).
class CAiWantCivilWarTrigger : public CYesNoTrigger {
public:
    typedef int32_t (*DesireFunction)(const CCharacter* character);
    // Installs the desire (the AI installs its own; null: none).
    static void SetDesireFunction(DesireFunction function);

    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
};
