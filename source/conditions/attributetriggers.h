// The conditions that compare a character's attributes (martial, diplomacy, intrigue) with a number or
// with another character, and relative_power, which compares the strengths of two realms.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "source/conditions/trigger.h"

class CCharacter;

// His attribute of the kind (CAttributes::DIPLOMACY, MARTIAL, INTRIGUE) as these conditions read it: the
// base plus his own modifier total for it in whole points, at least 0; no regent's, spouse's or
// council's share.
int32_t GetOwnAttribute(const CCharacter& character, int32_t kind);

// martial (military), diplomacy, intrigue = N or a scope word: the scope's character's attribute is at
// least that of the character the scope word names when he is valid, else at least N.
class CAttributeTrigger : public CTrigger {
public:
    explicit CAttributeTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);
    static bool IsFamilyKeyword(int token);

    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    int m_token;
    int32_t m_kind;
    int32_t m_threshold = 0;
};

// relative_power = { who = root|from|prev|liege value = N }: neither realm strength of the scope's
// character and the named one is more than (1 + N) times the other; false when either is missing or
// has no strength. A `who` naming nobody is logged with file and line.
class CRelativePowerTrigger : public CTrigger {
public:
    void ReadField(CParser& parser, int keyId) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    // The character compared with (the liege first, then the scope word); the null character when none.
    const CCharacter* GetOther(const CEventScope& scope) const;

    CFixedPoint m_threshold;
    bool m_liege = false;
};
