// CDecision: a decision or law of the "decisions" directory: its name, its group's flags, its modifier
// values, its condition and effect blocks and its AI weights.
#pragma once

#include <memory>
#include <string>

#include "source/titles/law.h"

class CAndTrigger;
class CEffect;
class CEventScope;
class CMeanTimeToHappen;

// An entry of a decision file. A law is kept by a realm's title while it is in force (as a CLaw, with
// its key and kind); the succession laws and the de jure laws are laws too. The modifier values are read
// with the modifier keys.
class CDecision : public CLaw {
public:
    // An entry with its name and its group's flags; the display name is the localised name + "_title".
    // Its blocks start empty (potential and allowed everywhere, no effect).
    CDecision(const std::string& name, uint8_t flags);
    ~CDecision() override;

    // potential, allow, revoke_allowed (condition blocks), effect, revoke_effect (effect blocks),
    // ai_will_do, ai_will_revoke (weight blocks); any other key is a modifier value (CModifier).
    void ReadField(CParser& parser, int keyId) override;
    // The display name.
    std::string GetName() const override { return m_displayName; }

    // Whether the decision is shown at all for the scope (an empty block: always).
    bool IsPotential(const CEventScope& scope) const;
    // Whether it may be taken.
    bool IsAllowed(const CEventScope& scope) const;
    // Whether a law may be revoked; the orders that revoke a law ask it.
    bool IsRevokeAllowed(const CEventScope& scope) const;
    // Runs the effect block on the scope; a law that is no succession law then goes into the law list of
    // the scope's title.
    void Execute(CEventScope& scope) const;
    // Runs the revoke effect block; a law that is no succession law then leaves the title's law list.
    void Revoke(CEventScope& scope) const;
    // The AI's weight for taking it: the ai_will_do value / 1000 (1.0 without a weight block).
    float GetAIWeight(const CEventScope& scope) const;
    // The AI's weight for revoking a law: the ai_will_revoke value / 1000 (1.0 without a weight block).
    float GetAIRevokeWeight(const CEventScope& scope) const;
    // The text of name + "_desc" with the scope's event text arguments filled, without leading and
    // trailing blanks and line breaks.
    std::string GetDescription(const CEventScope& scope) const;
    // The tooltip of the effect block, trimmed the same way.
    std::string GetEffectTooltip(CEventScope& scope) const;

    // The condition blocks (never null).
    const CAndTrigger& GetPotential() const { return *m_potential; }
    const CAndTrigger& GetAllow() const { return *m_allow; }
    const CAndTrigger& GetRevokeAllowed() const { return *m_revokeAllowed; }

private:
    std::unique_ptr<CAndTrigger> m_potential;
    std::unique_ptr<CAndTrigger> m_allow;
    std::unique_ptr<CAndTrigger> m_revokeAllowed;
    std::unique_ptr<CEffect> m_effect;
    std::unique_ptr<CEffect> m_revokeEffect;
    std::unique_ptr<CMeanTimeToHappen> m_aiWillDo;
    std::unique_ptr<CMeanTimeToHappen> m_aiWillRevoke;
    std::string m_displayName;
};

// The fallback entry "no_decision" that failed lookups answer; IsValid false.
class CNullDecision : public CDecision {
public:
    CNullDecision() : CDecision("no_decision", 0) {}
    bool IsValid() const override { return false; }
};
