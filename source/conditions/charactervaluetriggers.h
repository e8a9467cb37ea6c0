// The at-least conditions on a number of one character (age, health, honor, wealth, ruled_years, ...):
// one family, whose keywords are rows of its table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "source/conditions/trigger.h"

class CCharacter;
class CDate;
struct SCharacterValueTriggerRow;

// The whole years of rule of the character on the date, counted in days of 365 from the day of his
// reign start; -1 when he never ruled (his reign start lies before year 2).
int32_t GetRuledYears(const CCharacter& character, CDate today);

// keyword = N: the row's quantity of the scope's character is at least N (whole numbers or thousandths,
// by row). Rows that need a valid character are false without one; the others read the null
// character's defaults.
class CCharacterValueTrigger : public CTrigger {
public:
    explicit CCharacterValueTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);
    static bool IsFamilyKeyword(int token);

    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const SCharacterValueTriggerRow* m_row;
    // The threshold: whole units in m_value's raw for integer rows, thousandths for fixed-point rows.
    CFixedPoint m_value;
};
