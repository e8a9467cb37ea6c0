// The conditions on what a character carries: a named trait, his traits counted in all or by category,
// a character flag and a timed modifier.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "source/conditions/trigger.h"

class CNamedModifier;
class CTrait;
struct STraitCountRow;

// trait = key: the scope's character holds the trait. A key the trait database does not hold is logged
// with its file and line and the condition is false for everybody.
class CTraitTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const CTrait* m_trait = nullptr;
    std::string m_key;
};

// The trait counts (num_of_traits, num_traits, personality_traits, congenital_traits, ...): the scope's
// character holds at least the threshold of traits, in all or of the row's category.
class CTraitCountTrigger : public CTrigger {
public:
    explicit CTraitCountTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);
    static bool IsFamilyKeyword(int token);

    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const STraitCountRow* m_row;
    int32_t m_count = 0;
};

// has_character_flag = name: the scope's valid character has the flag set. Asking leaves his flags as
// they are.
class CHasCharacterFlagTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    std::string m_flag;
};

// has_character_modifier = name: the scope's character has a timed modifier of the static or event
// modifier of the name. A name no modifier has is logged with file and line; the condition is then
// false for everybody and its line shows the name as written.
class CHasCharacterModifierTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const CNamedModifier* m_modifier = nullptr;
    std::string m_name;
};
