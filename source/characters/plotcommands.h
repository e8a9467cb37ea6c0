// The orders on ambitions and plots: picking an objective, leaving and exposing a plot, and the
// assassination and smear orders, which nothing carries out.
#pragma once

#include <memory>
#include <string>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/session/declaredcommand.h"
#include "source/characters/characterstypes.h"

class CObjective;

// The base of these orders (key `character`). From another machine the sender check lets one run only
// when that machine's player plays the command's character. No order acts on a character that is gone.
class CPlotCommand : public CCommand {
protected:
    explicit CPlotCommand(int32_t typeId) : CCommand(typeId) {}
    CPlotCommand(const CPlotCommand& other) = default;
    SSenderNeeds GetSenderNeeds() const final;
    CId GetActingCharacterId() const final { return m_character.GetId(); }
    // The character the reference names (resolved again); null when he is gone.
    CCharacter* ResolveCharacter() const;
    // The other character the type names (leader or actor), resolved again; null when gone.
    static CCharacter* Resolve(const CNamedObjectRef& reference);

    CNamedObjectRef m_character;
};

// pick_objective: the character takes the objective the command carries (owned until then) as his
// ambition, unless his ambition is younger than CHANGE_AMBITION_YEARS.
class CPickObjectiveCommand : public TDeclaredCommand<CPickObjectiveCommand, CPlotCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CPickObjectiveCommand();
    // The command carries its own copy of the objective.
    CPickObjectiveCommand(const CCharacter* character, const CObjective& objective);
    CPickObjectiveCommand(const CPickObjectiveCommand& other);
    ~CPickObjectiveCommand() override;
    void Execute() override;
    const CObjective* GetObjective() const { return m_objective.get(); }

private:
    friend struct SPickObjectiveFields;
    std::unique_ptr<CObjective> m_objective;
};

// leave_plot: the leader's ambition is left: by the leader himself it is cancelled and ended (abort
// effect); by anyone else he leaves it as a backer.
class CLeavePlotCommand : public TDeclaredCommand<CLeavePlotCommand, CPlotCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CLeavePlotCommand() = default;
    CLeavePlotCommand(const CCharacter* character, const CCharacter* leader);
    void Execute() override;

private:
    CNamedObjectRef m_leader;
};

// expose_plot: the leader's ambition is exposed. Valid while he has one that is not exposed.
class CExposePlotCommand : public TDeclaredCommand<CExposePlotCommand, CPlotCommand> {
public:
    static const SCommandDeclaration& Declaration();
    CExposePlotCommand() = default;
    CExposePlotCommand(const CCharacter* character, const CCharacter* leader);
    void Execute() override;

protected:
    bool IsValidHere() const override;

private:
    CNamedObjectRef m_leader;
};

// assassinate_character_command and smear_character_command (keys `character` and `actor`): orders that
// only arrive from a save or another machine and that nothing carries out. They are refused (logged)
// rather than accepted as if they had done something.
class CUnperformedOrder : public CPlotCommand {
public:
    void Execute() override {}

protected:
    explicit CUnperformedOrder(int32_t typeId) : CPlotCommand(typeId) {}
    CUnperformedOrder(const CUnperformedOrder& other) = default;
    bool IsValidHere() const override;
    // The declaration of an order of the type (the same fields for both).
    template <class TOrder>
    static const SCommandDeclaration& DeclarationOf(int32_t type);

    CNamedObjectRef m_actor;
};

class CAssassinateCharacterCommand
    : public TDeclaredCommand<CAssassinateCharacterCommand, CUnperformedOrder> {
public:
    static const SCommandDeclaration& Declaration();
};

class CSmearCharacterCommand : public TDeclaredCommand<CSmearCharacterCommand, CUnperformedOrder> {
public:
    static const SCommandDeclaration& Declaration();
};
