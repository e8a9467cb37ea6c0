// CParsedConditionBlock: a condition block kept as the statements it was read from.
#pragma once

#include <string>
#include <vector>

#include "source/map/conditionblock.h"

// One statement of a condition block as read: key, operator and value, or key, operator and the
// statements of a nested block (AND, OR, NOT, scopes). A bare value of a list has only a key.
struct SConditionStatement {
    std::string m_key;
    // "=" (the operator token as read); empty for a bare value.
    std::string m_operator;
    // The value's text; empty when the value is a block.
    std::string m_value;
    bool m_isBlock = false;
    std::vector<SConditionStatement> m_children;
};

// The condition block used while the condition code has installed no factory: it keeps the statements
// of its block so that they are not lost and can be shown or handed on, and it holds only when it is
// empty. A block with conditions answers false, so that no modifier applies on a condition nobody tested.
class CParsedConditionBlock : public CConditionBlock {
public:
    // Reads the statements up to and including the block's "}"; a nested block is kept whole. Blocks
    // nested deeper than the parser allows are recorded as "Malformed" and skipped.
    void ReadBlock(CParser& parser) override;
    // True only for an empty block.
    bool Holds(CCharacter* character, CDate date) const override;
    bool IsEmpty() const override { return m_statements.empty(); }

    // The statements in the order read.
    const std::vector<SConditionStatement>& GetStatements() const { return m_statements; }

private:
    std::vector<SConditionStatement> m_statements;
};
