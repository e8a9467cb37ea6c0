// CParsedConditionBlock: reading a condition block into a tree of statements.
#include "source/map/parsedconditionblock.h"

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/parser.h"

namespace {

void ReadStatements(CParser& parser, std::vector<SConditionStatement>& statements) {
    if (!parser.EnterObject()) {
        // Nested deeper than any data needs: hostile input. Pass over the rest of the block.
        parser.ReportMalformed();
        parser.SkipToBlockEnd();
        return;
    }
    while (!parser.AtBlockEnd()) {
        parser.Next();
        if (parser.GetKeyToken().Is(TOKEN_OPEN_BRACE)) {
            // A block without a key names no condition.
            parser.ReportMalformed();
            parser.SkipValue();
            continue;
        }
        SConditionStatement statement;
        statement.m_key = parser.GetKeyToken().GetText();
        statement.m_operator = parser.GetOperatorToken().GetText();
        if (parser.IsValueBlock()) {
            statement.m_isBlock = true;
            ReadStatements(parser, statement.m_children);
        } else if (!statement.m_operator.empty()) {
            statement.m_value = parser.GetValueToken().GetText();
        }
        statements.push_back(std::move(statement));
    }
    parser.ConsumeBlockEnd();
    parser.LeaveObject();
}

}  // namespace

void CParsedConditionBlock::ReadBlock(CParser& parser) { ReadStatements(parser, m_statements); }

bool CParsedConditionBlock::Holds(CCharacter* /*character*/, CDate /*date*/) const {
    return m_statements.empty();
}
