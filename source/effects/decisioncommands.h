// The decision and law orders: a decision taken or a law enacted, and a law revoked, executed on every
// machine in the order of commands.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/session/declaredcommand.h"
#include "source/characters/characterorder.h"
#include "source/characters/eventscope.h"

class CCharacter;
class CDecision;
class CLandedTitle;

// The fields and checks both orders share: the entry's name (`decision`) and the scope it executes on
// (`scope`: the character taking the decision, or the title whose law changes). A refusal is logged with
// the sending machine. Another machine may send them only for the character its player holds (the
// ruler: the scope's character, else the holder of its title); the host answers for AI-run ones.
class CDecisionOrder : public CWorldCommand {
public:
    const std::string& GetDecisionName() const { return m_decision; }
    const CEventScope& GetScope() const { return m_scope; }

protected:
    explicit CDecisionOrder(int32_t typeId) : CWorldCommand(typeId) {}
    CDecisionOrder(const CDecisionOrder& other) = default;
    bool IsAllowedFrom(const SCommandSender& sender, std::string& reason) const override;
    // The ruler the order acts for: the scope's valid character, else its title's holder (the null
    // character when neither).
    static CCharacter* GetRuler(const CEventScope& scope);
    // The scope with its pending character looked up and ROOT, FROM and PREV pointed at itself.
    static void Prepare(CEventScope& scope);

    std::string m_decision;
    CEventScope m_scope;
};

// execute_decision_command: takes a decision or enacts a law (the decisions are searched first, then the
// laws, the plot and the religion decisions). Valid while the entry exists, its ruler lives and its
// potential and allow conditions hold on the scope with its generator restarted. Executing raises the
// message, runs the entry on the restarted scope, updates the ruler at once and, for a succession law,
// gives the characters concerned their opinion of the change.
class CExecuteDecisionCommand : public TDeclaredCommand<CExecuteDecisionCommand, CDecisionOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CExecuteDecisionCommand() = default;
    CExecuteDecisionCommand(const std::string& name, const CEventScope& scope);
    void Execute() override;
    // The entry of the name, searched in the four tables in order; the fallback when none holds it.
    static CDecision* FindEntry(const std::string& name);

protected:
    bool IsValidHere() const override;
};

// revoke_decision_command: revokes a law the scope's title holds. Valid while the law exists, the title
// holds it, its holder lives and the law's revoke_allowed conditions hold.
class CRevokeDecisionCommand : public TDeclaredCommand<CRevokeDecisionCommand, CDecisionOrder> {
public:
    static const SCommandDeclaration& Declaration();
    CRevokeDecisionCommand() = default;
    CRevokeDecisionCommand(const std::string& name, const CEventScope& scope);
    void Execute() override;

protected:
    bool IsValidHere() const override;
};

// The opinion of a change of the title's succession law (`oldKind` the law before it): the date of the
// change is noted, the ruler's titles are updated, which makes the new line of succession, and the heirs
// who lose their place, their relatives, the new heirs and the ruler's direct vassals take
// "bad_succ_law_change", "good_succ_law_change" or "succ_law_change" toward the ruler (who himself takes
// none).
void ApplySuccessionLawReactions(CLandedTitle* title, CCharacter* ruler, int32_t oldKind);
