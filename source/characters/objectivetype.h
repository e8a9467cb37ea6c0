// CObjectiveType: a kind of goal of "objectives.txt" (an ambition or a plot): its kind of target, its
// weight, condition and effect blocks and its modifier values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "source/map/modifier.h"

class CAndTrigger;
class CEffect;
class CEventScope;
class CMeanTimeToHappen;

// What an objective aims at (the `type` key of a block; another word, or none, gives OBJECTIVE_SELF).
enum EObjectiveKind : int32_t {
    OBJECTIVE_SELF = 0,
    OBJECTIVE_SPOUSE = 1,
    OBJECTIVE_RIVALS = 2,
    OBJECTIVE_FRIENDS = 3,
    OBJECTIVE_CHILDREN = 4,
    OBJECTIVE_SIBLINGS = 5,
    OBJECTIVE_LIEGE_TITLES = 6,
    OBJECTIVE_REALM_CHARACTERS = 7,
    OBJECTIVE_INDEPENDENT_RULERS = 8,
    OBJECTIVE_CLAN_CHIEF = 9,
    OBJECTIVE_FORM_CLAN = 10,
    OBJECTIVE_TAKE_OVER_CLAN = 11,
    OBJECTIVE_ATTACK_TITLE = 12,
};

// One block of "objectives.txt". The modifier values are read and shown, never added to the owner's.
class CObjectiveType : public CModifier {
public:
    // A type named `name` with every block empty; the display name is the text of "CURRENT_AMBITION".
    explicit CObjectiveType(const std::string& name);
    ~CObjectiveType() override;

    // type, chance, potential, allow, success, abort, effect, abort_effect, cancel_effect, leave_effect,
    // expose_effect, plot; any other key is a modifier value (or the modifier reader's log line).
    void ReadField(CParser& parser, int keyId) override;
    std::string GetName() const override { return m_displayName; }
    // True for a type of the file; the shared "no_objective" answers false.
    virtual bool IsValid() const { return true; }

    const std::string& GetKey() const { return m_key; }
    std::string GetTitleKey() const { return m_key + "_title"; }
    std::string GetDescKey() const { return m_key + "_desc"; }
    int32_t GetKind() const { return m_kind; }
    bool IsPlot() const { return m_plot; }
    // Kinds 6 to 12 aim at a character (a title for kind 6).
    bool HasTargetCharacter() const { return m_kind >= OBJECTIVE_LIEGE_TITLES; }

    bool IsPotential(const CEventScope& scope) const;
    bool IsAllowed(const CEventScope& scope) const;
    // The value of `chance` for the scope.
    CFixedPoint GetWeight(const CEventScope& scope) const;
    const CAndTrigger& GetSuccess() const { return *m_success; }
    const CAndTrigger& GetAbort() const { return *m_abort; }
    const CEffect& GetEffect() const { return *m_effect; }
    const CEffect& GetAbortEffect() const { return *m_abortEffect; }
    const CEffect& GetLeaveEffect() const { return *m_leaveEffect; }
    const CEffect& GetCancelEffect() const { return *m_cancelEffect; }
    const CEffect& GetExposeEffect() const { return *m_exposeEffect; }

private:
    std::string m_key;
    std::string m_displayName;
    int32_t m_kind = OBJECTIVE_SELF;
    std::unique_ptr<CMeanTimeToHappen> m_chance;
    std::unique_ptr<CAndTrigger> m_potential;
    std::unique_ptr<CAndTrigger> m_allow;
    std::unique_ptr<CAndTrigger> m_success;
    std::unique_ptr<CAndTrigger> m_abort;
    std::unique_ptr<CEffect> m_effect;
    std::unique_ptr<CEffect> m_abortEffect;
    std::unique_ptr<CEffect> m_leaveEffect;
    std::unique_ptr<CEffect> m_cancelEffect;
    std::unique_ptr<CEffect> m_exposeEffect;
    bool m_plot = false;
};

// The shared invalid type "no_objective" that every objective starts with.
class CNullObjectiveType : public CObjectiveType {
public:
    CNullObjectiveType() : CObjectiveType("no_objective") {}
    bool IsValid() const override { return false; }
};
