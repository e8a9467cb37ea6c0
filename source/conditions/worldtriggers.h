// The conditions on the world as a whole and on the script's stored state: the calendar, constants, the
// scope's own character, the global flags, the script variables, western influence and the difficulty.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "source/conditions/trigger.h"

class CDate;
class CFlagRecord;
class CPersistentList;

// The set flag's record of the name in the flags (null: none), null when there is none or it is
// cleared; creates nothing.
const CFlagRecord* FindSetFlag(const CPersistentList* flags, const std::string& name);

// The whole years and the month index (0..11) of a date, counted from year 0 in days of 24 hours and
// years of 365 days with the month lengths of the calendar.
int32_t GetWholeYears(CDate date);
int32_t GetMonthIndex(CDate date);

// These conditions only read: asking about a flag or a variable that was never written creates no
// entry (an unset flag and a zero variable answer as missing ones do).

// A condition on one whole number.
class CIntWorldTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;

protected:
    int32_t m_value = 0;
};

// year = N: the whole years of the world's date are at least N.
class CYearTrigger : public CIntWorldTrigger {
public:
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
};

// month = N (0 January .. 11 December): the month of the world's date is N or later. A value outside
// 0..11 is described as the month it reaches counting on from January (13 is February, -1 December).
class CMonthTrigger : public CIntWorldTrigger {
public:
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
};

// difficulty = N: the game settings' difficulty is at least N.
class CDifficultyTrigger : public CIntWorldTrigger {
public:
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
};

// A yes/no condition with a pass and a fail text: the fail text when negate equals the value.
class CBoolWorldTrigger : public CYesNoTrigger {
public:
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

protected:
    CBoolWorldTrigger(const char* passKey, const char* failKey) : m_passKey(passKey), m_failKey(failKey) {}

private:
    const char* m_passKey;
    const char* m_failKey;
};

// always = yes|no: the value.
class CAlwaysTrigger : public CBoolWorldTrigger {
public:
    CAlwaysTrigger() : CBoolWorldTrigger("ALWAYS", "NEVER") {}
    bool Evaluate(const CEventScope&) const override { return m_value; }
};

// western = yes|no: the value while western influence is complete; otherwise whether the scope's
// province is western equals the value (false without a province).
class CWesternTrigger : public CBoolWorldTrigger {
public:
    CWesternTrigger() : CBoolWorldTrigger("IS_WESTERN_INFLUENCE_INPROV", "IS_NOT_WESTERN_INFLUENCE_INPROV") {}
    bool Evaluate(const CEventScope& scope) const override;
};

// western_active = yes|no: the world's western influence is active as the value says.
class CWesternActiveTrigger : public CBoolWorldTrigger {
public:
    CWesternActiveTrigger()
        : CBoolWorldTrigger("IS_WESTERN_INFLUENCE_ACTIVE", "IS_NOT_WESTERN_INFLUENCE_ACTIVE") {}
    bool Evaluate(const CEventScope& scope) const override;
};

// western_complete = yes|no: the world's western influence is complete as the value says.
class CWesternCompleteTrigger : public CBoolWorldTrigger {
public:
    CWesternCompleteTrigger()
        : CBoolWorldTrigger("IS_WESTERN_INFLUENCE_COMPLETE", "IS_NOT_WESTERN_INFLUENCE_COMPLETE") {}
    bool Evaluate(const CEventScope& scope) const override;
};

// character = root|from|prev|this: the scope's valid character is the one the scope word names. Its line
// names the scope word whatever negate is.
class CCharacterTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;
};

// has_global_flag = name: the world's flag of the name is set.
class CHasGlobalFlagTrigger : public CTrigger {
public:
    bool SetValue(CToken token) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    std::string m_flag;
};

// had_global_flag = { flag = name days = N }: the world's flag is set and was set at least N days ago. A
// flag set before year 3 counts as never set.
class CHadGlobalFlagTrigger : public CTrigger {
public:
    void ReadField(CParser& parser, int keyId) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    std::string m_flag;
    int32_t m_days = 0;
};

// check_variable = { which = name value = X }: the variable of the scope's province (else of its valid
// character) is strictly greater than X; false in a scope with neither.
class CCheckVariableTrigger : public CTrigger {
public:
    void ReadField(CParser& parser, int keyId) override;
    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    std::string m_name;
    CFixedPoint m_value;
};
