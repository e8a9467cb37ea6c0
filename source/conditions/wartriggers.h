// The conditions on war, alliances and the ownership and control of provinces.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "source/conditions/trigger.h"

class CRebelType;

// war = yes|no: the scope's character's clan has enemies.
class CWarTrigger : public CYesNoTrigger {
public:
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
};

// war_with = KEY|scope word and alliance_with = KEY|scope word: the scope's character is hostile to, or
// allied with, the target: the character the scope word names, else the holder of the named title. A
// key that names no landed title is logged and names nobody: the condition is then false.
class CTitleRefTrigger : public CTrigger {
public:
    explicit CTitleRefTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
    // The target character; null when a key named no title.
    const CCharacter* GetTargetCharacter(const CEventScope& scope) const;

private:
    bool m_alliance;
    CLandedTitle* m_title = nullptr;
};

// war_exhaustion = X: the war exhaustion of the scope's character's employer's realm, else of the owner
// of the scope's province, is at least X.
class CWarExhaustionTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    CFixedPoint m_value;
};

// owns = id|scope word and controls = id: the scope's character holds the province's county (control is
// ownership). An id outside the province table is logged and names no province.
class COwnsTrigger : public CTrigger {
public:
    explicit COwnsTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    int32_t GetProvinceId(const CEventScope& scope) const;

    bool m_controls;
    int32_t m_province = 0;
};

// owned_by = id|scope word and controlled_by = id|scope word|owner: the scope's province is held by the
// character (controlled_by = owner: by its own owner, always).
class COwnedByTrigger : public CTrigger {
public:
    explicit COwnedByTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);

    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const CCharacter* GetComparedCharacter(const CEventScope& scope) const;

    bool m_controlled;
    bool m_owner = false;
    const CCharacter* m_character = nullptr;
};

// owned_by_rebels = TYPE: the scope's province is held by the rebels of the type. An unknown type is
// logged and the condition false.
class COwnedByRebelsTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const CRebelType* m_type = nullptr;
};
