// The yes/no conditions on one character (is_alive, is_female, is_ruler, first_son, ...): one family,
// whose keywords are rows of its table.
#pragma once

#include <memory>
#include <string>

#include "source/conditions/trigger.h"

struct SCharacterStateRow;

// keyword = yes|no: the property of the row of the scope's character (or, in the rows that allow it, of
// the character a scope word names) is as the value says; false without a valid character, for either
// answer (ai excepted). Its line is the pass text, or the fail text when the negation equals the value.
class CCharacterStateTrigger : public CYesNoTrigger {
public:
    explicit CCharacterStateTrigger(int token);
    static std::unique_ptr<CTrigger> Make(int token);
    static bool IsFamilyKeyword(int token);

    bool Evaluate(const CEventScope& scope) const override;
    std::string Describe(const CEventScope& scope, bool negate, int level) const override;

private:
    const SCharacterStateRow* m_row;
};
